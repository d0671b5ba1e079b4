#pragma once

#include "URTFUtils.h"

#include <memory>

class TCategory;
class TSnippet;

// A document to print, as RTF made with the print options in force.
class IPrintDocument
{
public:
    virtual ~IPrintDocument() = default;
    virtual TRTF Generate() const = 0;
};
using IPrintDocumentPtr = std::shared_ptr<IPrintDocument>;

// A snippet's RTF document: its source highlighted only when the snippet asks for it and syntax
// printing is on, in colour only when colour printing is on.
class TSnippetPrintDocument : public IPrintDocument
{
public:
    explicit TSnippetPrintDocument(const TSnippet* snippet);
    TRTF Generate() const override;

private:
    const TSnippet* fSnippet; // not owned
};

// A category's RTF document, in colour only when colour printing is on.
class TCategoryPrintDocument : public IPrintDocument
{
public:
    explicit TCategoryPrintDocument(const TCategory* category);
    TRTF Generate() const override;

private:
    const TCategory* fCategory; // not owned
};
