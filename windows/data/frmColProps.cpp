/*
 * Builds the column properties dialog in code: three captions, two line edits, a TypeCodeList and
 * three buttons, placed at twips positions that widen or move down where the system's font needs
 * more room. The constructor fills the controls from a ColumnProperties, centerOn() places the
 * dialog before it is shown, and chosen() reads the controls back after exec(). OK and Cancel end
 * the dialog through accept and reject, Help opens its help topic, and presses on the background
 * or the label caption are passed to DragForm.
 */
#include "windows/data/frmColProps.h"

#include "project/ColumnAttributes.h"
#include "project/SheetEditing.h"
#include "windows/common/CoreText.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/data/TypeCodeList.h"
#include "windows/help/HelpCommands.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace brevol {

namespace {

// The dialog's topic in the help (the page on column roles and labels).
constexpr int kColumnPropertiesHelpTopic = 2400;

// Places in twips: left, top, width, height.
struct TwipsRect
{
    int left, top, width, height;
};
// Derived gaps, in twips: boxes start 105 right of the caption (1380 - 120 - 1155), the format box
// 105 below the label box (540 - 120 - 315), the buttons 195 below the list (2190 - 960 - 1035);
// placeControls keeps them as things grow.
constexpr TwipsRect kLabelCaption{120, 180, 1155, 195};
constexpr TwipsRect kLabelBox{1380, 120, 1755, 315};
constexpr TwipsRect kFormatBox{1380, 540, 1755, 315};
constexpr TwipsRect kTypeList{1380, 960, 1755, 1035};
constexpr TwipsRect kOkButton{180, 2190, 945, 345};
constexpr int kButtonStep = 1020; // from one button's left edge to the next
// The inner area: room right of the widest control and below the buttons.
constexpr int kInnerWidth = 3300;
// The margins right of the boxes and below the buttons are both 165 twips (3300 - 1380 - 1755,
// 2700 - 2190 - 345).
constexpr int kInnerHeight = 2700;

} // namespace

frmColProps::frmColProps(WorkbenchServices& services, const ColumnProperties& shown,
                         QWidget* parent)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmColProps"));
    setWindowTitle(tr("Column Properties"));
    // A dialog of fixed size: a caption and a close box, nothing to resize.
    setWindowFlags(kFixedSizeDialogFlags);
    setModal(true);
    SetHelpTopic(this, kColumnPropertiesHelpTopic);

    m_lblHeader = new QLabel(tr("Column Label: "), this);
    m_lblHeader->setObjectName(QStringLiteral("lblHeader"));
    m_txtHeader = new QLineEdit(this);
    m_txtHeader->setObjectName(QStringLiteral("txtHeader"));
    m_txtHeader->setMaxLength(static_cast<int>(kMaxLabelLength));
    m_lblFormatCode = new QLabel(tr("Column Format: "), this);
    m_lblFormatCode->setObjectName(QStringLiteral("lblFormatCode"));
    m_txtFormatCode = new QLineEdit(this);
    m_txtFormatCode->setObjectName(QStringLiteral("txtFormatCode"));
    m_txtFormatCode->setMaxLength(kMaxFormatCodeLength);
    m_lblDecPlaces = new QLabel(tr("Column Type: "), this);
    m_lblDecPlaces->setObjectName(QStringLiteral("lblDecPlaces"));
    m_lstType = new TypeCodeList(this);
    m_lstType->setObjectName(QStringLiteral("lstType"));
    m_lblHeader->setBuddy(m_txtHeader);
    m_lblFormatCode->setBuddy(m_txtFormatCode);
    m_lblDecPlaces->setBuddy(m_lstType);

    m_cmdOK = new QPushButton(tr("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(tr("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdHelp = new QPushButton(tr("&Help"), this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this,
            [this] { ShowHelpTopic(m_services, kColumnPropertiesHelpTopic, this); });

    setTabOrder(m_txtHeader, m_txtFormatCode);
    setTabOrder(m_txtFormatCode, m_lstType);
    setTabOrder(m_lstType, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_cmdHelp);

    // Dragging by the label's caption moves the dialog too.
    m_lblHeader->installEventFilter(this);
    placeControls();

    // Opening: the type's item selected (none for no type), the label
    // selected whole in its box, the format code.
    if (shown.typeIndex >= 0 && shown.typeIndex < kTypeIndexCount) {
        m_lstType->setCurrentRow(shown.typeIndex);
    } else {
        m_lstType->setCurrentIndex(QModelIndex());
        m_lstType->clearSelection();
    }
    m_txtHeader->setText(ToQString(shown.label));
    m_txtHeader->selectAll();
    m_txtFormatCode->setText(ToQString(shown.formatCode));
    m_txtHeader->setFocus(Qt::OtherFocusReason);
}

// The order matters: the boxes' left edge depends on the captions' width, each row's top on the
// row above, the buttons' top on the list's bottom, and the dialog's size on all of them.
void frmColProps::placeControls()
{
    // The design's places in twips; where the system's font needs more room
    // the boxes move right and the buttons down by what it needs.
    const auto rect = [](const TwipsRect& r) {
        return QRect(TwipsToPixelsX(r.left), TwipsToPixelsY(r.top), TwipsToPixelsX(r.width),
                     TwipsToPixelsY(r.height));
    };
    const QRect caption = rect(kLabelCaption);
    const int captionWidth =
        std::max({caption.width(), m_lblHeader->sizeHint().width(),
                  m_lblFormatCode->sizeHint().width(), m_lblDecPlaces->sizeHint().width()});
    // Example in twips: a caption needing 1400 instead of 1155 puts the boxes at 120 + 1400 + 105
    // = 1625 instead of 1380.
    const int boxLeft =
        std::max(rect(kLabelBox).left(),
                 caption.left() + captionWidth +
                     TwipsToPixelsX(kLabelBox.left - kLabelCaption.left - kLabelCaption.width));
    // Room for the longest format code and every role's caption.
    int widestRole = 0;
    for (int i = 0; i < m_lstType->count(); ++i) {
        widestRole = std::max(
            widestRole, m_lstType->fontMetrics().horizontalAdvance(m_lstType->item(i)->text()));
    }
    const int boxWidth =
        std::max({rect(kLabelBox).width(),
                  m_txtFormatCode->fontMetrics().averageCharWidth() * kMaxFormatCodeLength + 12,
                  widestRole + 4 * m_lstType->fontMetrics().averageCharWidth() +
                      2 * m_lstType->frameWidth()});
    const int boxHeight = std::max(rect(kLabelBox).height(), m_txtHeader->sizeHint().height());
    const int boxGap = TwipsToPixelsY(kFormatBox.top - kLabelBox.top - kLabelBox.height);

    int top = rect(kLabelBox).top();
    // Each row's top is the larger of the running top and its design top, so a row never sits
    // above its design place nor overlaps a grown row above; after the row the running top moves
    // past it by the box gap. For the list, lineHeight is one box's height.
    const auto placeRow = [&](QLabel* label, QWidget* field, int height, int designTop) {
        top = std::max(top, TwipsToPixelsY(designTop));
        field->setGeometry(boxLeft, top, boxWidth, height);
        // The caption's middle on the box's first line.
        const int lineHeight = std::min(height, boxHeight);
        const int captionHeight = std::max(caption.height(), label->sizeHint().height());
        label->setGeometry(caption.left(), top + (lineHeight - captionHeight) / 2, captionWidth,
                           captionHeight);
        top += height + boxGap;
    };
    placeRow(m_lblHeader, m_txtHeader, boxHeight, kLabelBox.top);
    placeRow(m_lblFormatCode, m_txtFormatCode, boxHeight, kFormatBox.top);
    int rows = 0;
    for (int i = 0; i < m_lstType->count(); ++i) {
        rows += m_lstType->sizeHintForRow(i);
    }
    // The list is as high as all its rows and its frame together, since it has no scroll bars to
    // reach hidden items.
    const int listHeight = std::max(rect(kTypeList).height(), rows + 2 * m_lstType->frameWidth());
    placeRow(m_lblDecPlaces, m_lstType, listHeight, kTypeList.top);

    const QRect ok = rect(kOkButton);
    // top - boxGap is the list's bottom edge, as placeRow added the gap after it.
    const int buttonTop = std::max(
        ok.top(), top - boxGap + TwipsToPixelsY(kOkButton.top - kTypeList.top - kTypeList.height));
    const int buttonWidth =
        std::max({ok.width(), m_cmdOK->sizeHint().width(), m_cmdCancel->sizeHint().width(),
                  m_cmdHelp->sizeHint().width()});
    const int buttonHeight = std::max(ok.height(), m_cmdOK->sizeHint().height());
    // The step is the button width plus the design's 75-twip gap (1020 - 945), never less than
    // 1020 twips.
    const int step = std::max(TwipsToPixelsX(kButtonStep),
                              buttonWidth + TwipsToPixelsX(kButtonStep - kOkButton.width));
    int left = ok.left();
    for (QPushButton* button : {m_cmdOK, m_cmdCancel, m_cmdHelp}) {
        button->setGeometry(left, buttonTop, buttonWidth, buttonHeight);
        left += step;
    }
    // After the loop left is one step past the Help button, so left - step + buttonWidth is Help's
    // right edge.
    const int right = std::max(boxLeft + boxWidth, left - step + buttonWidth);
    setFixedSize(std::max(TwipsToPixelsX(kInnerWidth),
                          right + TwipsToPixelsX(kInnerWidth - kLabelBox.left - kLabelBox.width)),
                 std::max(TwipsToPixelsY(kInnerHeight),
                          buttonTop + buttonHeight +
                              TwipsToPixelsY(kInnerHeight - kOkButton.top - kOkButton.height)));
}

// The list allows one selected item at most; its row is the type index.
ColumnProperties frmColProps::chosen() const
{
    const QList<QListWidgetItem*> selected = m_lstType->selectedItems();
    return {FromQString(m_txtHeader->text()), FromQString(m_txtFormatCode->text()),
            selected.isEmpty() ? -1 : m_lstType->row(selected.front())};
}

// The frame margins come in twips and become pixels by integer division. CenterOnPointer gets the
// point relative to the screen's available area and its result is shifted back to global
// coordinates. With no screen at the point the primary one is used, and with none at all an empty
// area at 0, 0.
void frmColProps::centerOn(const QPoint& globalPos)
{
    const FrameMargins frame = FrameMarginsTwips(this);
    const int frameWidth = (frame.left + frame.right) / TwipsPerPixelX();
    const int frameHeight = (frame.top + frame.bottom) / TwipsPerPixelY();
    QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const DialogPlace place =
        CenterOnPointer(globalPos.x() - area.left(), globalPos.y() - area.top(),
                        width() + frameWidth, height() + frameHeight, area.width(), area.height());
    move(area.left() + place.left, area.top() + place.top);
}

void frmColProps::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    KeepDialogFromMinimising(this, event);
}

// The press goes to DragForm before the dialog's own handling.
void frmColProps::mousePressEvent(QMouseEvent* event)
{
    DragForm(this, event->button());
    QDialog::mousePressEvent(event);
}

// A press on the label caption goes to DragForm and is consumed, so the label never sees it.
bool frmColProps::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lblHeader && event->type() == QEvent::MouseButtonPress) {
        DragForm(this, static_cast<QMouseEvent*>(event)->button());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace brevol
