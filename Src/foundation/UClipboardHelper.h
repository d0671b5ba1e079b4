#pragma once

#include "UExceptions.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QMimeData;

class EClipboard : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EClipboard, EPelorin)
};

// Puts several formats of one piece of content on the clipboard together: Open, the additions,
// Close. Nothing reaches the clipboard before Close, and then everything at once.
class TClipboardHelper
{
public:
    TClipboardHelper();
    ~TClipboardHelper();

    void Open();
    // Hands the added formats to the clipboard.
    void Close();
    // Plain Unicode text ("text/plain").
    void AddUnicodeText(const QString& text);
    // RTF code ("text/rtf"), as the ASCII bytes of the document.
    void AddRTF(const QByteArray& rtf);

private:
    QMimeData& Data();

    std::unique_ptr<QMimeData> fData;
};
