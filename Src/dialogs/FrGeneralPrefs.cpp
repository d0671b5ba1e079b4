/*
 * Shows one choice, the unit of measurement, as a combo box in a titled group. Activate selects
 * the entry for the unit in the preferences and Deactivate writes the selected one back; nothing
 * is kept in between but the combo box itself. Each entry carries its enum value as item data, so
 * captions may be translated or reordered freely.
 */
#include "FrGeneralPrefs.h"

#include "UCtrlArranger.h"
#include "UPreferences.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

TGeneralPrefsFrame::TGeneralPrefsFrame(QWidget* parent) : TPrefsBaseFrame(parent)
{
    SetHelpKeyword(QStringLiteral("GeneralPrefs"));
    gbMeasurement = new QGroupBox(tr(" Measurement "), this);
    gbMeasurement->setObjectName(QStringLiteral("gbMeasurement"));
    lblUnits = new QLabel(tr("Preferred units of &measurement:"), gbMeasurement);
    lblUnits->setObjectName(QStringLiteral("lblUnits"));
    cbUnits = new QComboBox(gbMeasurement);
    cbUnits->setObjectName(QStringLiteral("cbUnits"));
    cbUnits->addItem(tr("Inches"), int(TMeasurementUnits::muInches));
    cbUnits->addItem(tr("Millimeters"), int(TMeasurementUnits::muMillimeters));
    lblUnits->setBuddy(cbUnits);
}

QString TGeneralPrefsFrame::DisplayName()
{
    return tr("Misc.");
}

void TGeneralPrefsFrame::Activate(const std::shared_ptr<IPreferences>& prefs)
{
    // A unit without an entry makes findData return -1, which clears the selection.
    cbUnits->setCurrentIndex(cbUnits->findData(int(prefs->GetMeasurementUnits())));
}

void TGeneralPrefsFrame::Deactivate(const std::shared_ptr<IPreferences>& prefs)
{
    // With nothing selected, the preferences keep the unit they have.
    if (cbUnits->currentIndex() >= 0)
        prefs->SetMeasurementUnits(TMeasurementUnits(cbUnits->currentData().toInt()));
}

void TGeneralPrefsFrame::ArrangeControls()
{
    TCtrlArranger::SetLabelHeights(this);
    // Sizes come first, because the steps below place the box by the label's width.
    lblUnits->adjustSize();
    cbUnits->adjustSize();
    // The group's title takes the top of the box.
    const int top = gbMeasurement->fontMetrics().height() + 8;
    lblUnits->move(8, 0);
    TCtrlArranger::MoveToRightOf(lblUnits, cbUnits, 8);
    TCtrlArranger::AlignVCentres(top, {lblUnits, cbUnits});
    gbMeasurement->setGeometry(0, 0, width(), TCtrlArranger::BottomOf({lblUnits, cbUnits}, 10));
}
