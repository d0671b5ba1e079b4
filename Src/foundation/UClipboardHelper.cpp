/*
 * Collects formats in one QMimeData that exists from Open until Close passes it on; adding or
 * closing outside that span throws EClipboard.
 */
#include "UClipboardHelper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// Defined here because the unique_ptr's deleter needs the complete QMimeData type.
TClipboardHelper::TClipboardHelper() = default;
TClipboardHelper::~TClipboardHelper() = default;

void TClipboardHelper::Open()
{
    fData = std::make_unique<QMimeData>();
}

QMimeData& TClipboardHelper::Data()
{
    if (!fData)
        throw EClipboard("Can't add to the clipboard: it has not been opened");
    return *fData;
}

void TClipboardHelper::Close()
{
    QMimeData& data = Data();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw EClipboard("The clipboard is not available");
    // The clipboard takes ownership of the data.
    clipboard->setMimeData(&data);
    // Gives up the pointer without deleting it, since two owners would free it twice.
    fData.release();
}

void TClipboardHelper::AddUnicodeText(const QString& text)
{
    Data().setText(text);
}

void TClipboardHelper::AddRTF(const QByteArray& rtf)
{
    Data().setData(QStringLiteral("text/rtf"), rtf);
}
