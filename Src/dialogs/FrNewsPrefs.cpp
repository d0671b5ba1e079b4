/*
 * Edits the age limit for news, in days, with a spin box set between two labels that read as one
 * sentence. Activate fills the box from the preferences and Deactivate writes its number back,
 * which the box keeps within the limits of TNewsFeed.
 */
#include "FrNewsPrefs.h"

#include "UCtrlArranger.h"
#include "UNewsFeed.h"
#include "UPreferences.h"

#include <QLabel>
#include <QSpinBox>

TNewsPrefsFrame::TNewsPrefsFrame(QWidget* parent) : TPrefsBaseFrame(parent)
{
    SetHelpKeyword(QStringLiteral("NewsPrefs"));
    lblAgeInfo1 = new QLabel(tr("&Display news going back"), this);
    lblAgeInfo1->setObjectName(QStringLiteral("lblAgeInfo1"));
    seAge = new QSpinBox(this);
    seAge->setObjectName(QStringLiteral("seAge"));
    // The same two constants appear in the text of the second label, so the limits shown are those
    // enforced.
    seAge->setRange(TNewsFeed::MinNewsAge, TNewsFeed::MaxNewsAge);
    lblAgeInfo1->setBuddy(seAge);
    lblAgeInfo2 = new QLabel(
        tr("days. (min %1, max %2).").arg(TNewsFeed::MinNewsAge).arg(TNewsFeed::MaxNewsAge), this);
    lblAgeInfo2->setObjectName(QStringLiteral("lblAgeInfo2"));
}

QString TNewsPrefsFrame::DisplayName()
{
    return tr("News");
}

void TNewsPrefsFrame::Activate(const std::shared_ptr<IPreferences>& prefs)
{
    // A hand-edited settings file may hold an age out of range: the box shows the nearest one.
    seAge->setValue(TNewsFeed::NewsAge(*prefs));
}

void TNewsPrefsFrame::Deactivate(const std::shared_ptr<IPreferences>& prefs)
{
    // A half-typed number is taken as the box would correct it.
    seAge->interpretText();
    prefs->SetNewsAge(seAge->value());
}

void TNewsPrefsFrame::ArrangeControls()
{
    for (QLabel* lbl : {lblAgeInfo1, lblAgeInfo2})
        lbl->adjustSize();
    // At least 60 pixels wide, even if the style asks for less.
    seAge->resize(qMax(seAge->sizeHint().width(), 60), seAge->sizeHint().height());
    // Each control is placed from the one to its left, so this order matters. AlignVCentres
    // settles the heights last.
    lblAgeInfo1->move(0, lblAgeInfo1->y());
    TCtrlArranger::MoveToRightOf(lblAgeInfo1, seAge, 6);
    TCtrlArranger::MoveToRightOf(seAge, lblAgeInfo2, 6);
    TCtrlArranger::AlignVCentres(8, {lblAgeInfo1, seAge, lblAgeInfo2});
}
