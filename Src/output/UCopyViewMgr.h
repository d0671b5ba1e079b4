#pragma once

#include "UBaseObjects.h"
#include "UEncodings.h"
#include "UExceptions.h"
#include "UView.h"

#include <QString>

// Copies what a view shows to the clipboard as plain Unicode text and RTF together, so that a
// text editor pastes the one and a word processor the other.
class TCopyViewMgr : public TNoConstructObject
{
protected:
    // Puts Plain (decoded) and Rich (which must be ASCII RTF) on the clipboard in one go.
    static void CopyToClipboard(const TEncodedData& plain, const TEncodedData& rich);
};

// The class methods of a copy manager, bound at compile time: Self provides ClassName,
// CanHandleView, GeneratePlainText and GenerateRichText.
template <class Self> class TCopyViewMgrOf : public TCopyViewMgr
{
public:
    static void Execute(const IViewPtr& view)
    {
        Assert(view != nullptr, Self::ClassName() + QStringLiteral(".Execute: View is nil"));
        Assert(Self::CanHandleView(view),
               Self::ClassName() + QStringLiteral(".Execute: View not supported"));
        CopyToClipboard(Self::GeneratePlainText(view), Self::GenerateRichText(view));
    }
};
