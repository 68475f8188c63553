#pragma once

#include <QListWidget>

namespace brevol {

// A list of the five column roles in the type lists' order. A role's letter
// (R, C, F, W or X, as its caption shows it in capitals) chooses that role;
// other letters search the captions as lists do.
class TypeCodeList : public QListWidget
{
    Q_OBJECT

public:
    explicit TypeCodeList(QWidget* parent = nullptr);

    void keyboardSearch(const QString& search) override;
};

} // namespace brevol
