#pragma once

#include "import/ImportPreview.h"
#include "import/ImportState.h"
#include "support/Prompt.h"
#include "windows/rules/WindowPlacement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brevol {

// The import format dialog ("Specify import file format") without its
// widgets: the state of its controls, what each of the user's actions does to
// them, to the preview and to the shared ImportState, the OK checks and the
// "ImportFormat" settings. The window shows this model, turns events into its
// calls and maps preview column widths (in characters) to pixels.
class DataFormatModel
{
public:
    // `state` (ImportFile, LineEstimate, FileLength set) outlives the model;
    // messages go to `prompt`.
    DataFormatModel(ImportState& state, Prompt& prompt);

    // The delimiter list's entries, in order.
    static const std::vector<std::string>& DelimiterList();

    // The opening steps: PreviewRows = previewRows; the stored "Delimiter",
    // "FileType" and "InitialSeg" set the controls (an empty delimiter becomes
    // "<tab>", a file type other than 1 or 2 becomes 1); the first worksheet
    // is selected; the file type is selected (filling the preview); no header
    // row yet.
    void open(std::int64_t previewRows);
    // The worksheet view of a workbook: the settings are read as above and
    // the names listed with the first selected, but the workbook's bytes are
    // not previewed as text; FileType becomes 0.
    void openWorksheets(std::int64_t previewRows, const std::vector<std::string>& names);

    // The controls.
    int fileType() const { return m_fileType; }
    const std::string& delimiterText() const { return m_delimiterText; }
    bool autoSegment() const { return m_autoSegment; }
    bool headerRowChecked() const { return m_headerRow; }
    bool touched() const { return m_touched; }
    std::int64_t topLine() const { return m_topLine; }
    bool worksheetView() const { return m_worksheetView; }
    const std::vector<std::string>& worksheetNames() const { return m_worksheetNames; }
    int selectedWorksheet() const { return m_selectedWorksheet; } // -1: none
    ImportPreview& preview() { return m_preview; }
    const ImportPreview& preview() const { return m_preview; }

    // The user's actions.
    void selectFileType(int fileType);               // an option button
    void typeDelimiter(const std::string& text);     // typing: takes effect at the next action
    void pickDelimiter(const std::string& text);     // chosen from the list
    void clickAutoSegment(bool checked);             // "Autosegment initial digits"
    void clickHeaderRow(bool checked);               // stops the header guess for good
    void scrollTo(std::int64_t newTopLine);          // the preview's top row changed
    void dragColumnBorder(int column, double width); // fixed-column mode only
    void selectWorksheet(int index);
    void showWorksheets(); // "Select Excel Format"
    void showTextFormat(); // "Select Text Format"

    // Where the window stands when OK is pressed, and where it stood when it
    // opened (stored instead while maximised or minimised); twips.
    struct Placement
    {
        WindowState state = WindowState::Normal;
        WindowRect current;
        WindowRect atOpening;
    };
    // OK: false (the dialog stays open) after "Please select a worksheet to
    // import." or "Please select or enter a delimiter."; else Accepted, the
    // file type, delimiter and header row go into the state, the settings are
    // written, and the dialog closes.
    bool ok(const Placement& placement);
    // Cancel: not accepted. (The import closes the data window for any
    // import that is not accepted.)
    void cancel();

private:
    void readSettings();
    void runFileTypeSteps();
    void refill();
    void guessHeader();
    void widthsFromWidestTexts();

    ImportState& m_state;
    Prompt& m_prompt;
    ImportPreview m_preview;
    int m_fileType = kFileTypeFixed;
    std::string m_delimiterText;
    bool m_autoSegment = false;
    bool m_headerRow = false;
    bool m_touched = false;
    std::int64_t m_topLine = 1;
    bool m_worksheetView = false;
    std::vector<std::string> m_worksheetNames;
    int m_selectedWorksheet = -1;
};

// Where the dialog opens is RestoreWindowPosition(kImportFormatSection, …)
// (windows/rules/WindowPlacement.h): a stored "Position", else (`stored` false) the
// window centres itself on the main window.

// The help topic of the worksheet view, and its caption.
inline constexpr int kWorksheetViewHelpTopic = 1500;
inline constexpr const char* kWorksheetViewCaption = "Select worksheet to import";
inline constexpr const char* kDataFormatCaption = "Specify import file format";
inline constexpr const char* kImportFormatSection = "ImportFormat";

} // namespace brevol
