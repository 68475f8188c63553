#include "windows/common/FileDialogs.h"

#include "support/FileDialogRules.h"
#include "windows/common/FormManipulation.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <utility>

namespace brevol {

namespace {

std::function<FileDialogAnswer(const FileDialogRequest&)> g_runner;

FileDialogAnswer RunQtDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(request.owner, request.title, request.folder);
    // Qt's own dialog everywhere: it can be placed, and it looks the same on
    // every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.nameFilters);
    if (request.filterIndex >= 1 && request.filterIndex <= request.nameFilters.size()) {
        dialog.selectNameFilter(request.nameFilters.at(request.filterIndex - 1));
    }
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }
    PlaceDialogOnShow(&dialog, request.placementMode, request.owner);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return {dialog.selectedFiles().constFirst(),
            static_cast<int>(request.nameFilters.indexOf(dialog.selectedNameFilter())) + 1};
}

FileDialogAnswer Run(const FileDialogRequest& request)
{
    return g_runner ? g_runner(request) : RunQtDialog(request);
}

QString FromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

void SetFileDialogRunner(std::function<FileDialogAnswer(const FileDialogRequest&)> runner)
{
    g_runner = std::move(runner);
}

QStringList QtNameFilters(const QString& filter)
{
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    for (const DialogFilterPair& pair : SplitDialogFilter(filter.toStdString())) {
        QString description = FromStd(pair.description);
        description.remove(trailingPatterns);
        QStringList patterns = FromStd(pair.pattern).split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*")) {
                pattern = QStringLiteral("*");
            }
        }
        filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

QString ShowOpenDialog(const QString& kindText, const QString& extension,
                       const QString& defaultName, const QString& filter, int placementMode,
                       QWidget* owner)
{
    FileDialogRequest request;
    request.title = FromStd(OpenDialogTitle(kindText.toStdString()));
    request.folder = FromStd(RememberedFolder());
    request.fileName =
        FromStd(InitialDialogFileName(defaultName.toStdString(), extension.toStdString()));
    request.nameFilters = QtNameFilters(filter);
    request.placementMode = placementMode;
    request.owner = owner;
    const FileDialogAnswer answer = Run(request);
    if (answer.path.isEmpty()) {
        return {};
    }
    RememberFolderOf(answer.path.toStdString());
    return answer.path;
}

QString ShowSaveDialog(const QString& kindText, const QString& extension,
                       const QString& defaultName, bool confirmOverwrite, const QString& titleVerb,
                       const QString& filter, int placementMode, QWidget* owner,
                       const QString& initialFolder)
{
    const std::string kind = kindText.toStdString();
    const std::string ext = extension.toStdString();
    const std::string shownFilter = SaveDialogFilter(kind, ext, filter.toStdString());

    FileDialogRequest request;
    request.save = true;
    request.title = FromStd(SaveDialogTitle(titleVerb.toStdString(), kind));
    request.folder = initialFolder.isEmpty() ? FromStd(RememberedFolder()) : initialFolder;
    // With a filter of the caller's the dialog's filter supplies the extension.
    request.fileName = filter.isEmpty()
                           ? FromStd(InitialDialogFileName(defaultName.toStdString(), ext))
                           : defaultName;
    request.nameFilters = QtNameFilters(FromStd(shownFilter));
    request.placementMode = placementMode;
    request.owner = owner;

    for (;;) {
        const FileDialogAnswer answer = Run(request);
        if (answer.path.isEmpty()) {
            return {};
        }
        const QString name = FromStd(
            EnforceExtension(answer.path.toStdString(), ext, shownFilter, answer.filterIndex));
        if (initialFolder.isEmpty()) {
            RememberFolderOf(name.toStdString());
        }
        if (name.trimmed().isEmpty()) {
            return {};
        }
        if (!confirmOverwrite) {
            return name;
        }
        switch (ConfirmOverwrite(name.toStdString(), kind)) {
        case OverwriteDecision::UseName:
            return name;
        case OverwriteDecision::Cancel:
            return {};
        case OverwriteDecision::ChooseAgain:
            // The dialog opens again where the user left it.
            request.fileName = name;
            request.filterIndex = answer.filterIndex;
            break;
        }
    }
}

} // namespace brevol
