/*
 * Owns the text document that RTF is read into and zeroes its margin after each read.
 */
#include "UHiddenRichEdit.h"

#include "URTFDocReader.h"

#include <QTextDocument>

THiddenRichEdit::THiddenRichEdit() : fRichEdit(std::make_unique<QTextDocument>()) {}

THiddenRichEdit::~THiddenRichEdit() = default;

void THiddenRichEdit::Load(const QByteArray& rtf)
{
    TRTFDocReader::Read(rtf, *fRichEdit);
    fRichEdit->setDocumentMargin(0);
}
