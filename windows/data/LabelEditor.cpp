#include "windows/data/LabelEditor.h"

#include "project/SheetEditing.h"
#include "project/SheetLayout.h"
#include "windows/common/FormManipulation.h"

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
    m_open = false;
    const QString typed = text();
    hide();
    emit committed(m_column, typed);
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
        m_open = false;
        hide();
        emit cancelled();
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
