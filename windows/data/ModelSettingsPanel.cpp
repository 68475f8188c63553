/*
 * Lays out and wires the settings area: two captioned entry boxes and the factor-name list, placed
 * from twip constants and pushed apart where the font needs more room. When a box loses the focus,
 * its entry text and current text go to a rules function, and the text that function returns is
 * shown in the box if it differs. Leaving the factors box and editing a name both redraw the list
 * from the project's factorNames. After each of these steps, settingsLeft is emitted.
 */
#include "windows/data/ModelSettingsPanel.h"

#include "windows/common/CoreText.h"
#include "windows/common/FormManipulation.h"
#include "windows/data/EntryTextBox.h"
#include "windows/data/FactorNameList.h"
#include "windows/rules/ModelSettingsRules.h"

#include <QHeaderView>
#include <QLabel>
#include <algorithm>

namespace brevol {

namespace {

// The settings area and its fields, in twips from the area's top left.
constexpr int kAreaWidth = 4995;
constexpr int kAreaHeight = 1575;
constexpr int kCaptionRight = 1935; // both captions end here
constexpr int kBoxLeft = 2040;
constexpr int kBoxWidth = 615;
constexpr int kBoxHeight = 285;
constexpr int kNewtonCyclesTop = 60;
constexpr int kFactorsTop = 420;
constexpr int kListLeft = 2820;
constexpr int kListTop = 60;
constexpr int kListWidth = 2115;
constexpr int kListHeight = 1455;

} // namespace

ModelSettingsPanel::ModelSettingsPanel(Project& project, QWidget* parent)
    : QWidget(parent), m_project(project)
{
    setObjectName(QStringLiteral("settingsPanel"));
    m_lblITN = new QLabel(tr("Number of Newton Cycles:"), this);
    m_lblITN->setObjectName(QStringLiteral("lblITN"));
    m_txtITN = new EntryTextBox(this);
    m_txtITN->setObjectName(QStringLiteral("txtITN"));
    m_lblITN->setBuddy(m_txtITN);
    m_lblNFAC = new QLabel(tr("Number of Factors:"), this);
    m_lblNFAC->setObjectName(QStringLiteral("lblNFAC"));
    m_txtNFAC = new EntryTextBox(this);
    m_txtNFAC->setObjectName(QStringLiteral("txtNFAC"));
    m_lblNFAC->setBuddy(m_txtNFAC);
    m_fpsFAC = new FactorNameList(this);
    for (QLabel* caption : {m_lblITN, m_lblNFAC}) {
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Tab moves from the Newton cycles box to the factors box, then to the list.
    setTabOrder(m_txtITN, m_txtNFAC);
    setTabOrder(m_txtNFAC, m_fpsFAC);
    placeFields();

    connect(m_txtITN, &EntryTextBox::left, this,
            [this](const QString& entryText, const QString& text) {
                const QString shown = ToQString(
                    LeaveNewtonCyclesBox(m_project, FromQString(entryText), FromQString(text)));
                // setText clears the box's undo history and moves the cursor, so it is called only
                // when the rules changed the text.
                if (shown != m_txtITN->text()) {
                    m_txtITN->setText(shown);
                }
                emit settingsLeft();
            });
    connect(m_txtNFAC, &EntryTextBox::left, this,
            [this](const QString& entryText, const QString& text) {
                const QString shown = ToQString(
                    LeaveFactorsBox(m_project, FromQString(entryText), FromQString(text)));
                if (shown != m_txtNFAC->text()) {
                    m_txtNFAC->setText(shown);
                }
                // The list is redrawn from whatever the rules stored, so it follows the factor
                // count just entered.
                m_fpsFAC->showNames(m_project.settings.factorNames);
                emit settingsLeft();
            });
    connect(m_fpsFAC, &FactorNameList::nameEdited, this, [this](int row, const QString& text) {
        EditFactorName(m_project, row, FromQString(text));
        m_fpsFAC->showNames(m_project.settings.factorNames);
        emit settingsLeft();
    });
    showSettings();
}

void ModelSettingsPanel::placeFields()
{
    // The places of the design in twips; where the system's font needs more
    // room, the captions, boxes and list move apart by what it needs.
    const int captionWidth = std::max({TwipsToPixelsX(kCaptionRight), m_lblITN->sizeHint().width(),
                                       m_lblNFAC->sizeHint().width()});
    // The design gap between the captions' right edge and the boxes (2040 - 1935 = 105 twips) is
    // kept after the caption width, however wide that grows.
    const int boxLeft = captionWidth + TwipsToPixelsX(kBoxLeft - kCaptionRight);
    const int boxWidth =
        std::max(TwipsToPixelsX(kBoxWidth),
                 m_txtITN->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    const int boxHeight = std::max(TwipsToPixelsY(kBoxHeight), m_txtITN->sizeHint().height());
    const int newtonTop = TwipsToPixelsY(kNewtonCyclesTop);
    const int factorsTop = std::max(
        TwipsToPixelsY(kFactorsTop),
        newtonTop + boxHeight + TwipsToPixelsY(kFactorsTop - kNewtonCyclesTop - kBoxHeight));
    m_lblITN->setGeometry(0, newtonTop, captionWidth, boxHeight);
    m_txtITN->setGeometry(boxLeft, newtonTop, boxWidth, boxHeight);
    m_lblNFAC->setGeometry(0, factorsTop, captionWidth, boxHeight);
    m_txtNFAC->setGeometry(boxLeft, factorsTop, boxWidth, boxHeight);

    const int listLeft =
        std::max(TwipsToPixelsX(kListLeft),
                 boxLeft + boxWidth + TwipsToPixelsX(kListLeft - kBoxLeft - kBoxWidth));
    const int listTop = TwipsToPixelsY(kListTop);
    // At least the heading and three names in sight.
    const int listHeight = std::max(TwipsToPixelsY(kListHeight),
                                    m_fpsFAC->horizontalHeader()->sizeHint().height() +
                                        3 * m_fpsFAC->verticalHeader()->defaultSectionSize() +
                                        2 * m_fpsFAC->frameWidth());
    const int listWidth = TwipsToPixelsX(kListWidth);
    m_fpsFAC->setGeometry(listLeft, listTop, listWidth, listHeight);

    // The design margins right of and below the list (4995 - 2820 - 2115 = 60 and 1575 - 60 - 1455
    // = 60 twips) are kept when the list moves or grows.
    const int marginRight = TwipsToPixelsX(kAreaWidth - kListLeft - kListWidth);
    const int marginBottom = TwipsToPixelsY(kAreaHeight - kListTop - kListHeight);
    setFixedSize(std::max(TwipsToPixelsX(kAreaWidth), listLeft + listWidth + marginRight),
                 std::max(TwipsToPixelsY(kAreaHeight), listTop + listHeight + marginBottom));
}

void ModelSettingsPanel::showSettings()
{
    // setText emits no left signal, so no rules run here and the project is not touched.
    m_txtITN->setText(ToQString(m_project.settings.itn));
    m_txtNFAC->setText(ToQString(m_project.settings.nfac));
    m_fpsFAC->showNames(m_project.settings.factorNames);
}

void ModelSettingsPanel::finishEditing()
{
    // All three can be called: finish returns at once on a box that was not entered, and the list
    // returns when no editor is open.
    m_txtITN->finish();
    m_txtNFAC->finish();
    m_fpsFAC->finishEditing();
}

} // namespace brevol
