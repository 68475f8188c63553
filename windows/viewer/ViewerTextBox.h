#pragma once

#include <QPlainTextEdit>

class QMimeData;

namespace brevol {

// The viewer's text box: plain text that pastes and drops text only. An empty
// clipboard on X11 offers data in no format at all, which Qt's own paste
// dereferences and crashes on; here anything without text is ignored.
class ViewerTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ViewerTextBox(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace brevol
