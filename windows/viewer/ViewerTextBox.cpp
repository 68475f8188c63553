/*
 * Filters paste and drop in the viewer's text box: both the check and the insert reach
 * QPlainTextEdit only when the mime data is not null and holds text.
 */
#include "windows/viewer/ViewerTextBox.h"

#include <QMimeData>

namespace brevol {

namespace {

bool HoldsText(const QMimeData* source)
{
    return source && source->hasText();
}

} // namespace

ViewerTextBox::ViewerTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

bool ViewerTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    return HoldsText(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void ViewerTextBox::insertFromMimeData(const QMimeData* source)
{
    if (HoldsText(source)) {
        QPlainTextEdit::insertFromMimeData(source);
    }
}

} // namespace brevol
