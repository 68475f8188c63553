/*
 * Runs the workbench's open and save dialogs. ShowOpenDialog and ShowSaveDialog build a
 * FileDialogRequest from the file-dialog rules, hand it to a FileDialogRunner, and turn the answer
 * into a path whose folder is remembered. QtFileDialogRunner is the real runner: a non-native
 * QFileDialog sized to the screen, whose columns are refitted each time a folder loads and whose
 * name box takes the focus once it shows. Filters travel in the rules' "description|pattern" form
 * and are turned into Qt's form by QtNameFilters. The answer's filter index, counted from 1, picks
 * the extension the save dialog applies.
 */
#include "windows/common/FileDialogs.h"

#include "support/FileUtils.h"
#include "windows/common/CoreText.h"
#include "windows/common/FormManipulation.h"
#include "windows/rules/FileDialogRules.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace brevol {

namespace {

// Qt's default size cuts the file list's columns; open wide enough for the
// name, size, type and date of a file, within the screen.
QSize DefaultDialogSize(const QWidget* owner)
{
    // Without an owner the primary screen is used; with no screen at all, the size is worked out
    // from a 1024 by 768 area.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // At most 900 by 560 pixels, and no more than nine tenths of the available width and four
    // fifths of its height. For example, an available area of 800 by 600 gives 720 by 480.
    return {std::min(900, available.width() * 9 / 10), std::min(560, available.height() * 4 / 5)};
}

// Widens the detail list's size, type and date columns to what they show
// and gives the name what is left, never narrowing what the user widened.
void FitColumns(QTreeView* view)
{
    QHeaderView* header = view->header();
    // sizeHintForColumn is called through the QAbstractItemView base, where it is public; the call
    // still reaches the tree view's own version.
    auto* items = static_cast<QAbstractItemView*>(view);
    int others = 0;
    // Column 0 is the name and is sized last; hidden columns take no width.
    for (int i = 1; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) {
            continue;
        }
        // The wider of the header's and the contents' hint is used. A column already wider than
        // both is left as it is.
        const int wanted = std::max(header->sectionSizeHint(i), items->sizeHintForColumn(i));
        if (wanted > header->sectionSize(i)) {
            header->resizeSection(i, wanted);
        }
        others += header->sectionSize(i);
    }
    // The name column takes what remains of the viewport, but only when that is more than it
    // already has. For example, with a 700-pixel viewport and 400 pixels for the others, it grows
    // to 300 if it was narrower.
    const int rest = view->viewport()->width() - others;
    if (rest > header->sectionSize(0)) {
        header->resizeSection(0, rest);
    }
}

} // namespace

FileDialogAnswer QtFileDialogRunner::run(const FileDialogRequest& request)
{
    QFileDialog dialog(request.owner, request.title, request.folder);
    // Qt's own dialog everywhere: it can be placed, and it looks the same on
    // every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The save path asks about overwriting itself through ConfirmOverwrite, so Qt's own question
    // is turned off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening accepts only an existing file; saving accepts any typed name.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.nameFilters);
    // filterIndex counts from 1. An index outside the list leaves Qt's default filter selected.
    if (request.filterIndex >= 1 && request.filterIndex <= request.nameFilters.size()) {
        dialog.selectNameFilter(request.nameFilters.at(request.filterIndex - 1));
    }
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }
    dialog.resize(DefaultDialogSize(request.owner));
    if (auto* view = dialog.findChild<QTreeView*>()) {
        if (auto* files = dialog.findChild<QFileSystemModel*>()) {
            // Queued, so the fit runs from the event loop after the model has reported the folder.
            // directoryLoaded fires for each folder loaded, so the fit repeats as the user moves
            // between folders.
            QObject::connect(
                files, &QFileSystemModel::directoryLoaded, view, [view] { FitColumns(view); },
                Qt::QueuedConnection);
        }
    }
    // Placement waits for the dialog's first show, so it has to be set up before exec.
    PlaceDialogOnShow(&dialog, request.placementMode, request.owner);
    // Qt gives the focus to the file list, whose type-ahead would swallow a
    // typed path; once the dialog shows, the name box takes it.
    if (auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        QMetaObject::invokeMethod(
            nameBox, [nameBox] { nameBox->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    }
    // Cancelling, or accepting with nothing selected, gives an empty answer.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // The chosen filter is looked up in the request's list and made to count from 1. A filter
    // missing from the list gives indexOf -1, so 0.
    return {dialog.selectedFiles().constFirst(),
            static_cast<int>(request.nameFilters.indexOf(dialog.selectedNameFilter())) + 1};
}

QStringList QtNameFilters(const QString& filter)
{
    // Matches a trailing parenthesised part with its surrounding blanks, so a description that
    // already shows its patterns does not show them twice.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    for (const DialogFilterPair& pair : SplitDialogFilter(FromQString(filter))) {
        QString description = ToQString(pair.description);
        description.remove(trailingPatterns);
        // Patterns split on semicolons, with empty parts dropped, and each is trimmed.
        QStringList patterns = ToQString(pair.pattern).split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*")) {
                pattern = QStringLiteral("*");
            }
        }
        // For example, the pair "All Files (*.*)" and "*.*" becomes "All Files (*)".
        filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

QString ShowOpenDialog(FileDialogRunner& dialogs, const QString& kindText, const QString& extension,
                       const QString& defaultName, const QString& filter, int placementMode,
                       QWidget* owner)
{
    FileDialogRequest request;
    request.title = ToQString(OpenDialogTitle(FromQString(kindText)));
    request.folder = ToQString(RememberedFolder());
    request.fileName =
        ToQString(InitialDialogFileName(FromQString(defaultName), FromQString(extension)));
    request.nameFilters = QtNameFilters(filter);
    request.placementMode = placementMode;
    request.owner = owner;
    const FileDialogAnswer answer = dialogs.run(request);
    if (answer.path.isEmpty()) {
        return {};
    }
    // Only a chosen file moves the remembered folder; cancelling leaves it where it was.
    RememberFolderOf(FromQString(answer.path));
    return answer.path;
}

QString AddMissingExtension(const QString& name, const QString& filter, int filterIndex)
{
    const std::string path = FromQString(name);
    // StripExtension returns a name without an extension unchanged, so a name it changes already
    // has one.
    if (path.empty() || StripExtension(path) != path) {
        return name; // a typed extension, or a name that ends in a dot, stays
    }
    const std::vector<DialogFilterPair> pairs = SplitDialogFilter(FromQString(filter));
    // An index outside the filter's pairs adds nothing.
    if (filterIndex < 1 || static_cast<std::size_t>(filterIndex) > pairs.size()) {
        return name;
    }
    const std::string& pattern = pairs[static_cast<std::size_t>(filterIndex - 1)].pattern;
    const std::size_t dot = pattern.rfind('.');
    // Only a single fixed extension after the last dot is added. "*.txt" gives ".txt"; "*.*",
    // "*.t?t" or a pattern without a dot leave the name alone.
    if (dot == std::string::npos || pattern.find_first_of("*?;", dot) != std::string::npos) {
        return name;
    }
    return name + ToQString(pattern.substr(dot));
}

QString ShowSaveDialog(FileDialogRunner& dialogs, UserInterface& ui, const QString& kindText,
                       const QString& extension, const QString& defaultName, bool confirmOverwrite,
                       const QString& titleVerb, const QString& filter, int placementMode,
                       QWidget* owner, const QString& initialFolder, SaveExtension rule)
{
    const std::string kind = FromQString(kindText);
    const std::string ext = FromQString(extension);
    // The same shown filter is used both to build the dialog's list and to read the answer's
    // filter index, so the index and the pairs agree.
    const std::string shownFilter = SaveDialogFilter(kind, ext, FromQString(filter));

    FileDialogRequest request;
    request.save = true;
    request.title = ToQString(SaveDialogTitle(FromQString(titleVerb), kind));
    request.folder = initialFolder.isEmpty() ? ToQString(RememberedFolder()) : initialFolder;
    // With a filter of the caller's the dialog's filter supplies the extension.
    request.fileName = filter.isEmpty()
                           ? ToQString(InitialDialogFileName(FromQString(defaultName), ext))
                           : defaultName;
    request.nameFilters = QtNameFilters(ToQString(shownFilter));
    request.placementMode = placementMode;
    request.owner = owner;

    // Loops only when the user declines overwriting and chooses again; every other outcome
    // returns.
    for (;;) {
        const FileDialogAnswer answer = dialogs.run(request);
        if (answer.path.isEmpty()) {
            return {};
        }
        // Enforce hands the extension choice to the rules; AddWhenMissing only fills in an
        // extension that is missing.
        const QString name =
            rule == SaveExtension::Enforce
                ? ToQString(EnforceExtension(FromQString(answer.path), ext, shownFilter,
                                             answer.filterIndex))
                : AddMissingExtension(answer.path, ToQString(shownFilter), answer.filterIndex);
        // A caller's own starting folder is never remembered. Otherwise the folder is remembered
        // even if the overwrite question is then cancelled.
        if (initialFolder.isEmpty()) {
            RememberFolderOf(FromQString(name));
        }
        // A name the extension rule left blank counts as no choice.
        if (name.trimmed().isEmpty()) {
            return {};
        }
        if (!confirmOverwrite) {
            return name;
        }
        switch (ConfirmOverwrite(FromQString(name), kind, ui)) {
        case OverwriteDecision::UseName:
            return name;
        case OverwriteDecision::Cancel:
            return {};
        case OverwriteDecision::ChooseAgain:
            // The dialog opens again where the user left it.
            request.fileName = name;
            // Keeping the filter as well means the next run offers the same extension.
            request.filterIndex = answer.filterIndex;
            break;
        }
    }
}

} // namespace brevol
