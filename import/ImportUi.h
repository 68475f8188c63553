#pragma once

#include "import/ImportState.h"
#include "import/TextImportObserver.h"
#include "support/Prompt.h"

#include <string>
#include <vector>

namespace brevol {

// What the import command asks of the user: the file and format dialogs,
// message boxes and the progress of long reads. The workbench implements it;
// tests fake it. Laying out the data window is the window's own affair, done
// from the import's outcome. From TextImportObserver: keepGoing() drives a
// progress dialog with Cancel (false cancels; the import then closes the data
// window as Cancel in the dialog does), tokenizerError() asks
// LineFaultQuestion of the line's error text + " at " + its number in a
// message box titled "Brevol" without an icon (Cancel, or closing the box,
// cancels as the progress does), and faultsPassedOver() shows
// FaultyLinesMessage.
class ImportUi : public TextImportObserver
{
public:
    // The open-file dialog, owned by the main window (placement mode 2): the
    // chosen path, or empty when the user cancelled.
    struct FileRequest
    {
        std::string kindText;  // the title is "Open " + kindText
        std::string extension; // none
        std::string filter;    // "description|pattern|…"
        int placementMode = 2;
    };
    virtual std::string chooseFile(const FileRequest& request) = 0;

    // A message box: empty title means "Brevol".
    virtual void showMessage(const std::string& text, const std::string& title,
                             PromptIcon icon) = 0;

    // Shows the format dialog modally (DataFormatModel over `state`): in the
    // text view with a preview of state.ImportFile (room for
    // PreviewRowCapacity(state.LineEstimate) rows), or, when `worksheetNames`
    // is not empty, in the worksheet view (fraExcel shown, chkGotoText
    // hidden, caption kWorksheetViewCaption, help topic 1500). The dialog
    // leaves the user's choice in `state` (Accepted false on Cancel).
    virtual void runFormatDialog(ImportState& state,
                                 const std::vector<std::string>& worksheetNames) = 0;
};

} // namespace brevol
