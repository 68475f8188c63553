#include "windows/data/TypeList.h"

#include "project/ColumnAttributes.h"
#include "windows/common/FormManipulation.h"
#include "windows/rules/DataSheetLayout.h"

#include <QKeyEvent>
#include <algorithm>

namespace brevol {

TypeList::TypeList(QWidget* parent) : TypeCodeList(parent)
{
    setObjectName(QStringLiteral("lstType"));
    // Its size in twips, or what the system's font needs to show every item.
    const int frame = 2 * frameWidth();
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        widest = std::max(widest, fontMetrics().horizontalAdvance(item(i)->text()));
    }
    const int width = std::max(TwipsToPixelsX(kTypeListWidthTwips),
                               widest + 4 * fontMetrics().averageCharWidth() + frame);
    const int height =
        std::max(TwipsToPixelsY(kTypeListHeightTwips), sizeHintForRow(0) * count() + frame);
    setFixedSize(width, height);
    hide();
}

void TypeList::openFor(int column, const std::string& typeCode)
{
    m_column = column;
    m_ready = false;
    clearSelection();
    const int index = TypeIndexOf(typeCode);
    if (index >= 0) {
        setCurrentRow(index);
    } else {
        // No item at all, not even the focus on the first: Down then
        // selects the first item.
        setCurrentIndex(QModelIndex());
    }
    m_open = true;
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void TypeList::commit()
{
    if (!m_open) {
        return;
    }
    m_open = false;
    m_ready = false;
    const QList<QListWidgetItem*> chosen = selectedItems();
    const int index = chosen.isEmpty() ? -1 : row(chosen.front());
    // Hidden with the focus, the list would pass it on to the next widget in
    // the tab chain (the title box), and the next keys would land there.
    if (hasFocus() && m_returnFocus) {
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    }
    hide();
    emit committed(m_column, index);
}

void TypeList::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty()) {
        // Arrows and the like move through the list.
        TypeCodeList::keyPressEvent(event);
        return;
    }
    if (text.at(0).isLetterOrNumber()) {
        keyboardSearch(text);
    }
    event->accept();
    commit();
}

void TypeList::focusOutEvent(QFocusEvent* event)
{
    TypeCodeList::focusOutEvent(event);
    commit();
}

void TypeList::mousePressEvent(QMouseEvent* event)
{
    TypeCodeList::mousePressEvent(event);
    m_ready = true;
}

void TypeList::mouseReleaseEvent(QMouseEvent* event)
{
    TypeCodeList::mouseReleaseEvent(event);
    if (m_ready) {
        commit();
    }
}

} // namespace brevol
