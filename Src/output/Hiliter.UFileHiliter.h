#pragma once

#include "UEncodings.h"
#include "USourceFileInfo.h"

#include <QString>

// Highlights source for saving in a file of a given type: XHTML and RTF files can carry the
// user's highlighter style, every other type is written as the plain source.
class TFileHiliter
{
public:
    TFileHiliter(bool wantHiliting, TSourceFileType fileType);

    // The document for the file: without highlighting (not wanted, or not supported by the
    // type) an XHTML or RTF document still comes out, just without colours or font styles.
    TEncodedData Hilite(const QString& sourceCode, const QString& docTitle) const;

    // True for sfHTML and sfRTF only.
    static bool IsHilitingSupported(TSourceFileType fileType);

private:
    bool fWantHiliting;
    TSourceFileType fFileType;
};
