#include "DB.USnippetKind.h"

#include <QCoreApplication>

TSnippetKindInfo::TSnippetKindInfo(TSnippetKind kind, const QString& displayName)
    : fKind(kind), fDisplayName(displayName)
{
}

TSnippetKindInfoArray TSnippetKindInfoList::Items()
{
    // Built once from the translatable names, on first use; a function-local static is made safely
    // even when first asked for from two threads.
    static const TSnippetKindInfoArray table = [] {
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("TSnippetKindInfoList", text);
        };
        return TSnippetKindInfoArray{
            TSnippetKindInfo(TSnippetKind::skFreeform, tr("Freeform")),
            TSnippetKindInfo(TSnippetKind::skRoutine, tr("Routine")),
            TSnippetKindInfo(TSnippetKind::skConstant, tr("Constant")),
            TSnippetKindInfo(TSnippetKind::skTypeDef, tr("Type Definition")),
            TSnippetKindInfo(TSnippetKind::skUnit, tr("Unit")),
            TSnippetKindInfo(TSnippetKind::skClass, tr("Class / Advanced Record")),
        };
    }();
    return table;
}
