#pragma once

#include "ActiveText.UMain.h"

#include <QString>

// Checks an active text before it is stored: its structure must be one that the REML writer saves
// as mark-up the reader takes back (errBadStructure), and each link must use one of the protocols
// of the table below and be long enough to hold more than the protocol.
struct TActiveTextValidator
{
    enum class TErrorCode
    {
        errBadStructure,
        errBadLinkProtocol,
        errBadLinkURL
    };

    struct TErrorInfo
    {
        TErrorCode Code = TErrorCode::errBadStructure;
        IActiveTextElemPtr Element; // the offending element
        QString Description;

        TErrorInfo() = default;
        TErrorInfo(TErrorCode code, const IActiveTextElemPtr& element, const QString& description)
            : Code(code), Element(element), Description(description)
        {
        }
    };

    struct TProtocolInfo
    {
        QString Protocol;
        int MinURLLength;
    };

    // The protocols a link may use, in the order they are tried.
    static const QList<TProtocolInfo>& Protocols();

    // True when every link is valid and the structure is sound; otherwise False with the first
    // fault found, links first.
    static bool Validate(const IActiveTextPtr& activeText, TErrorInfo& errorInfo);

    // True when the text's structure writes back as REML that reads again: every closing
    // element closes the innermost open element and is of its kind, nothing is left open, a
    // block (paragraph, heading) opens only where nothing is open, and every element whose tag
    // carries an attribute has a value for it. Inline elements and text outside blocks are
    // sound: they read back inside paragraphs. The messages are those of the REML reader.
    static bool ValidateStructure(const IActiveTextPtr& activeText, TErrorInfo& errorInfo);

private:
    static bool ValidateLink(const IActiveTextActionElemPtr& link, TErrorInfo& errorInfo);
};
