/*
 * Turns F1 and the help calls into a request to the help manager, with fDisableHelp checked on the
 * way.
 */
#include "FmHelpAware.h"

#include "UHelpMgr.h"
#include "UKeysHelper.h"

#include <QKeyEvent>

THelpAwareForm::THelpAwareForm(QWidget* owner) : TBaseForm(owner) {}

void THelpAwareForm::ShowHelp()
{
    if (fDisableHelp)
        return;
    const QString keyword = fHelpKeyword.isEmpty() ? DefaultHelpKeyword() : fHelpKeyword;
    if (!keyword.isEmpty())
        DisplayHelp(keyword);
}

void THelpAwareForm::DisplayHelp(const QString& keyword)
{
    // Checked again here because a descendant may call DisplayHelp with a topic of its own,
    // without going through ShowHelp.
    if (fDisableHelp)
        return;
    HelpMgr()->ShowHelp(keyword);
}

QString THelpAwareForm::DefaultHelpKeyword() const
{
    return objectName();
}

bool THelpAwareForm::FormKeyDown(QKeyEvent* event)
{
    if (TBaseForm::FormKeyDown(event))
        return true;
    if (event->key() == Qt::Key_F1 && !HasShiftKeys(event->modifiers())) {
        ShowHelp();
        return true;
    }
    return false;
}
