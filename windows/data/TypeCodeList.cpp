#include "windows/data/TypeCodeList.h"

#include "project/ColumnAttributes.h"
#include "windows/common/CoreText.h"

namespace brevol {

TypeCodeList::TypeCodeList(QWidget* parent) : QListWidget(parent)
{
    for (int i = 0; i < kTypeIndexCount; ++i) {
        addItem(ToQString(TypeCaption(i)));
    }
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TypeCodeList::keyboardSearch(const QString& search)
{
    // The captions' first letters do not tell the roles apart (two begin
    // with R, none with W), so a role's code letter goes straight to it.
    if (const int index = TypeIndexOf(FromQString(search.toUpper())); index >= 0) {
        setCurrentRow(index);
        return;
    }
    QListWidget::keyboardSearch(search);
}

} // namespace brevol
