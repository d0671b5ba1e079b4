#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A titled group of radio buttons, one of which is chosen: the dialogs read and set the choice by
// its index. The buttons are stacked inside the group by its layout; the group itself is placed
// by the dialog that holds it.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    // Names: the object names of the buttons, one for each item.
    TRadioGroup(const QString& title, const QStringList& items, const QStringList& names,
                QWidget* parent);

    // The chosen item, or -1 when none is.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const { return fButtons.at(index); }
    int Count() const { return int(fButtons.size()); }

Q_SIGNALS:
    // The user or the program chose another item.
    void ItemIndexChanged(int index);

private:
    QButtonGroup* fGroup;
    QList<QRadioButton*> fButtons;
};
