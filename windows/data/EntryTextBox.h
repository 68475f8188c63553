#pragma once

#include <QLineEdit>

namespace brevol {

// A text box of the model settings: it remembers the text it had when it
// received the focus (its entry text) and reports, when the focus leaves
// it, that entry text beside the text it holds then, so that the rules of
// the field can normalise the text and tell a real change from none. A
// pop-up menu taking the focus for a moment does not count as leaving.
class EntryTextBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit EntryTextBox(QWidget* parent = nullptr);

    // Runs the leaving steps now when the box has the focus, and keeps the
    // focus with the text after them as the new entry text: what the
    // commands that read the whole project call first.
    void finish();

signals:
    void left(const QString& entryText, const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void leave();

    QString m_entryText;
    bool m_entered = false;
};

} // namespace brevol
