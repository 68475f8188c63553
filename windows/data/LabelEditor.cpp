#include "windows/data/LabelEditor.h"

#include "project/SheetEditing.h"
#include "windows/common/FormManipulation.h"
#include "windows/rules/DataSheetLayout.h"

#include <QKeyEvent>
#include <algorithm>

namespace brevol {

LabelEditor::LabelEditor(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("txtLabel"));
    setMaxLength(static_cast<int>(kMaxLabelLength));
    // Its size in twips, or what eight characters of the system's font need.
    const QSize needed = sizeHint();
    setFixedSize(std::max(TwipsToPixelsX(kLabelEditorWidthTwips),
                          fontMetrics().horizontalAdvance(QString(9, u'W')) + 8),
                 std::max(TwipsToPixelsY(kLabelEditorHeightTwips), needed.height()));
    hide();
}

void LabelEditor::openFor(int column, const QString& label)
{
    m_column = column;
    setText(label);
    selectAll();
    m_open = true;
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void LabelEditor::commit()
{
    if (!m_open) {
        return;
    }
    const QString typed = text();
    hideAndReturnFocus();
    emit committed(m_column, typed);
}

void LabelEditor::hideAndReturnFocus()
{
    m_open = false;
    // Hidden with the focus, the editor would pass it on to the next widget
    // in the tab chain (the title box), and the next keys would land there.
    if (hasFocus() && m_returnFocus) {
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    }
    hide();
}

void LabelEditor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        commit();
        return;
    case Qt::Key_Escape:
        // Closes without a change.
        event->accept();
        if (m_open) {
            hideAndReturnFocus();
            emit cancelled();
        }
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void LabelEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    commit();
}

} // namespace brevol
