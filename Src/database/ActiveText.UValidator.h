#pragma once

#include "ActiveText.UMain.h"

#include <QString>

// Checks the links of an active text before it is stored: each must use one of the protocols of
// the table below and be long enough to hold more than the protocol.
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

    // True when every link is valid; otherwise False with the first fault found.
    static bool Validate(const IActiveTextPtr& activeText, TErrorInfo& errorInfo);

private:
    static bool ValidateLink(const IActiveTextActionElemPtr& link, TErrorInfo& errorInfo);
};
