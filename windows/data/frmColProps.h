#pragma once

#include "project/ColumnProperties.h"
#include "windows/common/WorkbenchServices.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brevol {

class TypeCodeList;

// The column properties dialog: one column's label (`txtHeader`, at most 8
// characters), format code (`txtFormatCode`, at most 16) and type
// (`lstType`), with OK, Cancel and Help. It only shows and collects; the data
// window applies what OK chose (ApplyColumnProperties, through its sheet
// model). It is dragged by its background and its "Column Label: " caption as
// by its title bar.
class frmColProps : public QDialog
{
    Q_OBJECT

public:
    frmColProps(WorkbenchServices& services, const ColumnProperties& shown,
                QWidget* parent = nullptr);

    // What the boxes and the list hold now (the type -1 when no item is
    // selected).
    ColumnProperties chosen() const;

    // Centres the dialog, its frame included, on a point of the screen (the
    // mouse pointer), keeping it on that screen.
    void centerOn(const QPoint& globalPos);

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeControls();

    WorkbenchServices& m_services;
    QLabel* m_lblHeader = nullptr;
    QLineEdit* m_txtHeader = nullptr;
    QLabel* m_lblFormatCode = nullptr;
    QLineEdit* m_txtFormatCode = nullptr;
    QLabel* m_lblDecPlaces = nullptr;
    TypeCodeList* m_lstType = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdHelp = nullptr;
};

} // namespace brevol
