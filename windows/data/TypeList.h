#pragma once

#include "windows/data/TypeCodeList.h"

#include <QPointer>
#include <string>

namespace brevol {

// The type list (`lstType`) shown over a column's type-row cell: the five
// roles in the type lists' order. It commits, and hides, when a character key
// is pressed in it (Enter and Escape included; the letters R, C, F, W and X
// first choose their role), when it loses the focus, and when a mouse button
// is released over it after being pressed over it. There is no way to close
// it without committing. Closed while it has the focus, it hands the focus
// back to the widget set by setReturnFocus().
class TypeList : public TypeCodeList
{
    Q_OBJECT

public:
    explicit TypeList(QWidget* parent = nullptr);

    // Shows the list for a column with the item of its type code selected
    // (none for an empty or unknown code) and gives it the focus.
    void openFor(int column, const std::string& typeCode);
    int column() const { return m_column; }
    void setReturnFocus(QWidget* widget) { m_returnFocus = widget; }

    // Commits now if the list is open.
    void commit();

signals:
    // The column and the chosen list index, or -1 when no item is selected.
    void committed(int column, int typeIndex);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_returnFocus;
    int m_column = 0;
    bool m_open = false;
    bool m_ready = false; // a button was pressed over the list
};

} // namespace brevol
