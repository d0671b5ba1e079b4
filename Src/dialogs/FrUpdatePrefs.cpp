/*
 * Offers one drop-down of check intervals for the program and one for the database. Both are
 * filled from the same table, and each item carries its day count as data, so loading and storing
 * go by the number and not by the row. Activate selects the stored counts, a pick by the user sets
 * fChanged, and Deactivate writes the selected counts back.
 */
#include "FrUpdatePrefs.h"

#include "UCtrlArranger.h"
#include "UPreferences.h"

#include <QComboBox>
#include <QLabel>

namespace
{
struct TFrequency
{
    const char* Text;
    uint16_t Days;
};

// A month is four weeks here, so that checks fall on the same weekday.
constexpr TFrequency kFrequencies[] = {
    {QT_TRANSLATE_NOOP("TUpdatePrefsFrame", "Never"), 0},
    {QT_TRANSLATE_NOOP("TUpdatePrefsFrame", "Daily"), 1},
    {QT_TRANSLATE_NOOP("TUpdatePrefsFrame", "Every 3 days"), 3},
    {QT_TRANSLATE_NOOP("TUpdatePrefsFrame", "Weekly"), 7},
    {QT_TRANSLATE_NOOP("TUpdatePrefsFrame", "Fortnightly"), 14},
    {QT_TRANSLATE_NOOP("TUpdatePrefsFrame", "Monthly"), 28},
};

// Selects the entry of Days; a count that no entry has leaves nothing selected, so that it is
// kept unless the user picks another.
void SelectDays(QComboBox* box, uint16_t days)
{
    // findData gives -1 for a count outside the table, such as 10, and setCurrentIndex(-1) clears
    // the selection. The cast matches the int under which the items store their days.
    box->setCurrentIndex(box->findData(int(days)));
}
} // namespace

TUpdatePrefsFrame::TUpdatePrefsFrame(QWidget* parent) : TPrefsBaseFrame(parent)
{
    SetHelpKeyword(QStringLiteral("UpdatePrefs"));
    lblProgAutoCheckFreq = new QLabel(tr("Check for &program updates:"), this);
    lblProgAutoCheckFreq->setObjectName(QStringLiteral("lblProgAutoCheckFreq"));
    cbProgAutoCheckFreq = NewFrequencyBox("cbProgAutoCheckFreq");
    lblProgAutoCheckFreq->setBuddy(cbProgAutoCheckFreq);
    lblDBAutoCheckFreq = new QLabel(tr("Check for &database updates:"), this);
    lblDBAutoCheckFreq->setObjectName(QStringLiteral("lblDBAutoCheckFreq"));
    cbDBAutoCheckFreq = NewFrequencyBox("cbDBAutoCheckFreq");
    lblDBAutoCheckFreq->setBuddy(cbDBAutoCheckFreq);
}

QString TUpdatePrefsFrame::DisplayName()
{
    return tr("Updates");
}

QComboBox* TUpdatePrefsFrame::NewFrequencyBox(const char* name)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    for (const TFrequency& f : kFrequencies)
        box->addItem(tr(f.Text), int(f.Days));
    // Connected after the items are added: the first item put into an empty box becomes current,
    // and that signal would set fChanged.
    connect(box, &QComboBox::currentIndexChanged, this, [this] { fChanged = true; });
    return box;
}

void TUpdatePrefsFrame::Activate(const std::shared_ptr<IPreferences>& prefs)
{
    // Showing the stored values is no change.
    const bool changed = fChanged;
    SelectDays(cbProgAutoCheckFreq, prefs->GetAutoCheckProgramFrequency());
    SelectDays(cbDBAutoCheckFreq, prefs->GetAutoCheckDatabaseFrequency());
    // The selections above can emit currentIndexChanged and so set the flag. Restoring the old
    // value, not false, keeps a change that was noted earlier.
    fChanged = changed;
}

void TUpdatePrefsFrame::Deactivate(const std::shared_ptr<IPreferences>& prefs)
{
    // With nothing selected, currentData() is invalid and converts to 0, which would store "Never"
    // over a count that the table does not list.
    if (cbProgAutoCheckFreq->currentIndex() >= 0)
        prefs->SetAutoCheckProgramFrequency(uint16_t(cbProgAutoCheckFreq->currentData().toInt()));
    if (cbDBAutoCheckFreq->currentIndex() >= 0)
        prefs->SetAutoCheckDatabaseFrequency(uint16_t(cbDBAutoCheckFreq->currentData().toInt()));
}

void TUpdatePrefsFrame::ArrangeControls()
{
    TCtrlArranger::SetLabelHeights(this);
    for (QLabel* lbl : {lblProgAutoCheckFreq, lblDBAutoCheckFreq})
        lbl->adjustSize();
    for (QComboBox* box : {cbProgAutoCheckFreq, cbDBAutoCheckFreq})
        box->adjustSize();
    TCtrlArranger::AlignLefts({lblProgAutoCheckFreq, lblDBAutoCheckFreq}, 0);
    // The column is worked out from both labels, so they must have their final sizes by now; both
    // boxes then share one left edge.
    const int column = TCtrlArranger::RightOf({lblProgAutoCheckFreq, lblDBAutoCheckFreq}, 12);
    TCtrlArranger::AlignLefts({cbProgAutoCheckFreq, cbDBAutoCheckFreq}, column);
    const int first = TCtrlArranger::AlignVCentres(0, {lblProgAutoCheckFreq, cbProgAutoCheckFreq});
    TCtrlArranger::AlignVCentres(first + 12, {lblDBAutoCheckFreq, cbDBAutoCheckFreq});
}
