/*
 * Builds one radio button per item and uses its position as its id in an exclusive button group,
 * so the checked id is directly the chosen index, with -1 for none.
 */
#include "URadioGroup.h"

#include "UExceptions.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, const QStringList& names,
                         QWidget* parent)
    : QGroupBox(title, parent), fGroup(new QButtonGroup(this))
{
    Assert(items.size() == names.size(), "TRadioGroup.Create: one name is needed for each item");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(2);
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(names[i]);
        fGroup->addButton(button, int(i));
        layout->addWidget(button);
        fButtons.append(button);
    }
    // Moving the choice toggles two buttons, the old one off and the new one on; passing on only
    // the second gives one signal per change.
    connect(fGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            Q_EMIT ItemIndexChanged(id);
    });
}

int TRadioGroup::ItemIndex() const
{
    return fGroup->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < fButtons.size()) {
        fButtons[index]->setChecked(true);
        return;
    }
    // No choice at all: the group must stop being exclusive to let go of its checked button.
    fGroup->setExclusive(false);
    // Clearing reports nothing, since only checked buttons emit ItemIndexChanged.
    for (QRadioButton* button : fButtons)
        button->setChecked(false);
    fGroup->setExclusive(true);
}
