/*
 * Adapts the switches page to a compiler's list of namespaces by supplying its texts and
 * overriding its hooks. The base class runs the list and calls these hooks to load, check and
 * store items. The compiler keeps the namespaces as one string with spaces between them, where the
 * base class uses commas.
 */
#include "FmCompilersDlg.FrNamespaces.h"

#include "UExceptions.h"

#include <QLineEdit>

namespace
{
bool IsIdentStart(QChar c)
{
    // Plain ASCII comparisons keep accented and other Unicode letters out, which QChar::isLetter
    // would let in.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool IsIdentChar(QChar c)
{
    return IsIdentStart(c) || (c >= u'0' && c <= u'9');
}
} // namespace

TCompilersDlgNamespacesFrame::TCompilersDlgNamespacesFrame(QWidget* parent)
    : TCompilersDlgSwitchesFrame(
          parent, {"frmNamespaces", "edNamespace", "lbNamespaces", tr("Add or &edit namespace:"),
                   tr("&Namespaces:"),
                   tr("Enter a new namespace in the edit box and click Add. Click a namespace to "
                      "edit then click Replace. Delete removes selected namespace.")})
{
}

bool TCompilersDlgNamespacesFrame::IsValidNamespace(const QString& name)
{
    if (name.isEmpty())
        return false;
    // Empty parts are kept by this split, so "System..Win", ".System" and "System." each yield one
    // and are refused, while "System.Win" passes as two identifiers.
    for (const QString& part : name.split(u'.')) {
        if (part.isEmpty() || !IsIdentStart(part.front()))
            return false;
        for (QChar c : part)
            if (!IsIdentChar(c))
                return false;
    }
    return true;
}

QStringList TCompilersDlgNamespacesFrame::CompilerItems() const
{
    return fCompiler->GetRTLNamespaces().split(u' ', Qt::SkipEmptyParts);
}

QStringList TCompilersDlgNamespacesFrame::DefaultItems() const
{
    return fCompiler->GetDefaultRTLNamespaces().split(u' ', Qt::SkipEmptyParts);
}

void TCompilersDlgNamespacesFrame::StoreItems(const QStringList& items)
{
    fCompiler->SetRTLNamespaces(items.join(u' '));
}

void TCompilersDlgNamespacesFrame::ValidateItem(const QString& item) const
{
    // The exception carries the edit box, found by the object name that the constructor passes to
    // the base class; the two names must stay the same.
    if (!IsValidNamespace(item))
        throw EDataEntry(tr("Invalid namespace. A namespace must be a valid Pascal identifier, "
                            "optionally containing dots."),
                         findChild<QLineEdit*>(QStringLiteral("edNamespace")));
}

QString TCompilersDlgNamespacesFrame::ListName() const
{
    return QStringLiteral("TCompilersDlgNamespacesFrame.%1 lbNamespaces.ItemIndex < 0");
}
