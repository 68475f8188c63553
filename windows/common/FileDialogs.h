#pragma once

#include "support/UserInterface.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace brevol {

// The workbench's open and save dialogs: the remembered folder, titles,
// "description|pattern" filters, the save dialog's extension rule and its
// overwrite question come from the window rules (windows/rules/FileDialogRules.h); this
// layer shows the dialog and places it. Both return an empty text for every
// way of not choosing a file.

// What a dialog is asked to show, and what it answered.
struct FileDialogRequest
{
    bool save = false;
    QString title;
    QString folder;
    QString fileName;        // initial name, may be empty
    QStringList nameFilters; // in Qt's "Description (*.x *.y)" form
    int filterIndex = 1;     // counts from 1
    int placementMode = 0;
    QWidget* owner = nullptr;
};
struct FileDialogAnswer
{
    QString path; // empty when cancelled
    int filterIndex = 1;
};

// Shows a file dialog and returns what the user chose. The real one is
// QtFileDialogRunner (assembled in SystemServices); tests pass
// test::ScriptedFileDialogs.
class FileDialogRunner
{
public:
    virtual ~FileDialogRunner() = default;
    virtual FileDialogAnswer run(const FileDialogRequest& request) = 0;
};

// Qt's own QFileDialog (not the desktop's, so it can be placed and looks the
// same on every desktop), placed as the request's placement mode says.
class QtFileDialogRunner : public FileDialogRunner
{
public:
    FileDialogAnswer run(const FileDialogRequest& request) override;
};

// "Text Files (*.txt)|*.txt|All Files (*.*)|*.*" in Qt's form. "*.*" means
// every file, so it becomes "*" (a name without a dot has no extension here).
QStringList QtNameFilters(const QString& filter);

QString ShowOpenDialog(FileDialogRunner& dialogs, const QString& kindText, const QString& extension,
                       const QString& defaultName, const QString& filter, int placementMode,
                       QWidget* owner);

// What the save dialog does with the extension of the name the user chose.
enum class SaveExtension
{
    // The workbench's rule for its own files: the extension (or the chosen
    // filter's) replaces whatever the name ends in.
    Enforce,
    // For files of the user's own kind: a name without an extension gets
    // the chosen filter's (none for "*.*"), a typed extension is kept.
    AddWhenMissing
};

// `initialFolder` empty: start in the remembered folder and remember the
// chosen one. With `confirmOverwrite`, an existing file is asked about
// through `ui` (Yes takes the name and leaves the file for the save to
// replace, No shows the dialog again, Cancel gives up).
QString ShowSaveDialog(FileDialogRunner& dialogs, UserInterface& ui, const QString& kindText,
                       const QString& extension, const QString& defaultName, bool confirmOverwrite,
                       const QString& titleVerb, const QString& filter, int placementMode,
                       QWidget* owner, const QString& initialFolder = QString(),
                       SaveExtension rule = SaveExtension::Enforce);

// The AddWhenMissing rule: `name` with the extension of filter pair
// `filterIndex` (counting from 1) when it has none and that pattern names
// one; otherwise `name` as it is.
QString AddMissingExtension(const QString& name, const QString& filter, int filterIndex);

} // namespace brevol
