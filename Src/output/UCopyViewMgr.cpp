/*
 * Puts two forms of one content on the clipboard, converting both before opening it so that a
 * failed conversion leaves it untouched.
 */
#include "UCopyViewMgr.h"

#include "UClipboardHelper.h"
#include "URTFUtils.h"

void TCopyViewMgr::CopyToClipboard(const TEncodedData& plain, const TEncodedData& rich)
{
    const QString text = plain.ToString();
    const TRTF rtf(rich); // refuses data that is not ASCII
    TClipboardHelper clipboard;
    clipboard.Open();
    clipboard.AddUnicodeText(text);
    clipboard.AddRTF(rtf.ToBytes());
    clipboard.Close();
}
