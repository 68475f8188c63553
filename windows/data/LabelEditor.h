#pragma once

#include <QLineEdit>
#include <QPointer>

namespace brevol {

// The label editor (`txtLabel`) shown over a column's label-row cell: one
// line of at most 8 characters. It commits, and hides, when Enter is pressed
// and when the focus leaves it; Escape hides it without a change. Closed by a
// key, it hands the focus back to the widget set by setReturnFocus().
class LabelEditor : public QLineEdit
{
    Q_OBJECT

public:
    explicit LabelEditor(QWidget* parent = nullptr);

    // Shows the editor for a column with its label and gives it the focus.
    void openFor(int column, const QString& label);
    int column() const { return m_column; }
    void setReturnFocus(QWidget* widget) { m_returnFocus = widget; }

    // Commits now if the editor is open.
    void commit();

signals:
    void committed(int column, const QString& text);
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void hideAndReturnFocus();

    QPointer<QWidget> m_returnFocus;
    int m_column = 0;
    bool m_open = false;
};

} // namespace brevol
