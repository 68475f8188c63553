#pragma once

#include "import/ImportState.h"
#include "import/TextImportObserver.h"
#include "support/Prompt.h"

#include <string>
#include <vector>

namespace brevol {

// What the import command needs of the windows: the data window, the file
// and format dialogs, message boxes, the busy pointer and the progress of
// long reads. The workbench implements it; tests fake it. From
// TextImportObserver: keepGoing() drives a progress dialog with Cancel
// (false cancels; the import then closes the data window as Cancel in the
// dialog does), tokenizerError() asks LineFaultQuestion of the line's error
// text + " at " + its number in a message box titled "Brevol" without an
// icon (Cancel, or closing the box, cancels as the progress does), and
// faultsPassedOver() shows FaultyLinesMessage.
class ImportUi : public TextImportObserver
{
public:
    // A second workbench, started with `argument` ("/i") in a normal window
    // that does not take the focus.
    virtual void startSecondInstance(const std::string& argument) = 0;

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

    // The data window that holds the project: closed (an import that was not
    // accepted or failed leaves no empty window behind).
    virtual void closeDataWindow() = 0;
    // Sheet painting suspended (true) while the sheet fills, resumed (false).
    virtual void suspendPainting(bool suspended) = 0;
    // The busy pointer on (true) or back to normal (false).
    virtual void setBusy(bool busy) = 0;
    // Every sheet column to width 8 (before a text file is read).
    virtual void setDefaultColumnWidths() = 0;
    // After a worksheet replaced the sheet's content: the sheet set-up and
    // header layout again (corner captions "Type" and "Label") and the sheet
    // font on every cell.
    virtual void reapplySheetLayout() = 0;
    // The row-number column's width in characters.
    virtual void setRowNumberColumnWidth(int characters) = 0;
    // The data window's "&Import Data File..." command, off while the sheet
    // holds data.
    virtual void disableImportCommand() = 0;
    // The program directory, with its trailing separator (where "import.log"
    // goes).
    virtual std::string programDirectory() = 0;
};

} // namespace brevol
