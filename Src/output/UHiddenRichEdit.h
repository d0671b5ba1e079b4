#pragma once

#include <QByteArray>
#include <memory>

class QTextDocument;

// A rich-text document that is never shown: RTF goes in, and the document is laid out and drawn
// on whatever device its user gives it (a printer, a PDF file), never on screen.
class THiddenRichEdit
{
public:
    THiddenRichEdit();
    virtual ~THiddenRichEdit();
    THiddenRichEdit(const THiddenRichEdit&) = delete;
    THiddenRichEdit& operator=(const THiddenRichEdit&) = delete;

protected:
    // Replaces the content by the RTF document; the document's own margin is dropped, so the
    // user places it exactly.
    void Load(const QByteArray& rtf);
    QTextDocument& RichEdit() const { return *fRichEdit; }

private:
    std::unique_ptr<QTextDocument> fRichEdit;
};
