// The preview dialog on each kind of document, and the markup preview dialog.
#include "ActiveText.UMain.h"
#include "FmActiveTextPreviewDlg.h"
#include "FmPreviewDlg.h"
#include "Screens.h"

namespace
{
// The dialogs are made only by their Execute; the pictures need them shown without a modal loop.
class TScreenPreviewDlg : public TPreviewDlg
{
public:
    TScreenPreviewDlg(const TEncodedData& doc, const QString& title, TPreviewDocType docType)
        : TPreviewDlg(nullptr, doc, title, docType)
    {
    }
};

class TScreenActiveTextPreviewDlg : public TActiveTextPreviewDlg
{
public:
    explicit TScreenActiveTextPreviewDlg(const IActiveTextPtr& text)
        : TActiveTextPreviewDlg(nullptr, text)
    {
    }
};

// A complete RTF document built from adjoining literals, with each RTF backslash doubled for C++.
// The colour table opens with an empty entry, index 0, so \cf1 is black, \cf2 blue for the numbers
// and \cf3 green for the comment. Sizes are in half points, so \fs20 is 10 point. The braces have
// to balance, as the last one closes the document's group.
const char* const kUnit = "{\\rtf1\\ansi\\ansicpg1252\\deff0"
                          "{\\fonttbl{\\f0\\fmodern Courier New;}}"
                          "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;"
                          "\\red0\\green128\\blue0;}"
                          "\\pard\\f0\\fs20\\cf3\\i // Reverses a string\\i0\\par "
                          "\\cf1\\b function\\b0  ReverseStr(\\b const\\b0  S: "
                          "\\b string\\b0 ): \\b string\\b0 ;\\par "
                          "\\b var\\b0\\par   I: Integer;\\par "
                          "\\b begin\\b0\\par   SetLength(Result, Length(S));\\par "
                          "  \\b for\\b0  I := \\cf2 1\\cf1  \\b to\\b0  Length(S) \\b do\\b0\\par "
                          "    Result[Length(S) - I + \\cf2 1\\cf1 ] := S[I];\\par "
                          "\\b end\\b0 ;\\par }";

// Appends a single opening or closing element. Nothing here checks the pairing, so the caller must
// close what it opens, in reverse order. Without an attrs argument a new attribute object is
// created on each call.
void Add(const IActiveTextPtr& text, TActiveTextActionElemKind kind, TActiveTextElemState state,
         const IActiveTextAttrsPtr& attrs = TActiveTextFactory::CreateAttrs())
{
    text->AddElem(TActiveTextFactory::CreateActionElem(kind, attrs, state));
}

// Appends three elements: open, the text, close. It suits a block holding plain text only; one
// that holds other elements is opened and closed with Add around its content.
void AddBlock(const IActiveTextPtr& text, TActiveTextActionElemKind kind, const QString& s)
{
    Add(text, kind, TActiveTextElemState::fsOpen);
    text->AddElem(TActiveTextFactory::CreateTextElem(s));
    Add(text, kind, TActiveTextElemState::fsClose);
}

// Builds the markup as a flat run of elements, in which nesting is expressed only by the order of
// the opening and closing ones. The text has a heading, a paragraph with inline elements and a
// link, a paragraph holding a warning, and then the extra paragraphs.
IActiveTextPtr MarkupText(int extraParas)
{
    using enum TActiveTextActionElemKind;
    auto text = TActiveTextFactory::CreateActiveText();
    AddBlock(text, ekHeading, QStringLiteral("Reversing strings"));
    // This paragraph stays open across the variable, the strong text and the link, and is closed
    // only after the final full stop. The spaces around the inline elements belong to the
    // neighbouring text pieces; without them the words would run together.
    Add(text, ekPara, TActiveTextElemState::fsOpen);
    text->AddElem(TActiveTextFactory::CreateTextElem(QStringLiteral("Returns ")));
    AddBlock(text, ekVar, QStringLiteral("S"));
    text->AddElem(TActiveTextFactory::CreateTextElem(QStringLiteral(" with its characters in ")));
    AddBlock(text, ekStrong, QStringLiteral("reverse"));
    text->AddElem(TActiveTextFactory::CreateTextElem(QStringLiteral(" order. See ")));
    // The same attribute object goes to both the opening and the closing link element, so the two
    // carry the same href.
    const auto link = TActiveTextFactory::CreateAttrs(
        {QStringLiteral("href"), QStringLiteral("https://example.com/strings")});
    Add(text, ekLink, TActiveTextElemState::fsOpen, link);
    text->AddElem(TActiveTextFactory::CreateTextElem(QStringLiteral("the string routines")));
    Add(text, ekLink, TActiveTextElemState::fsClose, link);
    text->AddElem(TActiveTextFactory::CreateTextElem(QStringLiteral(".")));
    Add(text, ekPara, TActiveTextElemState::fsClose);
    Add(text, ekPara, TActiveTextElemState::fsOpen);
    AddBlock(text, ekWarning, QStringLiteral("Surrogate pairs are reversed as two characters."));
    Add(text, ekPara, TActiveTextElemState::fsClose);
    // The count starts at 1 because it is printed in the text: 12 gives "Note 1" to "Note 12", and
    // 0 adds nothing.
    for (int i = 1; i <= extraParas; ++i)
        AddBlock(text, ekPara,
                 QStringLiteral("Note %1: the result has the same length as the argument, so the "
                                "routine allocates once.")
                     .arg(i));
    return text;
}
} // namespace

std::unique_ptr<QWidget> MakePreviewTextScreen()
{
    // The line breaks are part of the literal, since plain text has no other layout. The data is
    // encoded as UTF-16LE here, while the RTF picture uses ASCII and the HTML one UTF-8, so the
    // three previews also cover three encodings.
    const QString unit = QStringLiteral(
        "{\n * Generated unit: string routines.\n}\n\nunit UStrings;\n\ninterface\n\n"
        "function ReverseStr(const S: string): string;\n\nimplementation\n\n"
        "function ReverseStr(const S: string): string;\nvar\n  I: Integer;\nbegin\n"
        "  SetLength(Result, Length(S));\n  for I := 1 to Length(S) do\n"
        "    Result[Length(S) - I + 1] := S[I];\nend;\n\nend.\n");
    return std::make_unique<TScreenPreviewDlg>(TEncodedData(unit, TEncodingType::etUTF16LE),
                                               QStringLiteral("Save Unit Preview"),
                                               TPreviewDocType::dtPlainText);
}

std::unique_ptr<QWidget> MakePreviewRTFScreen()
{
    // QByteArray copies the characters up to the terminating null. ASCII is enough because kUnit
    // holds no other characters. The title argument is empty, unlike in the plain text picture.
    return std::make_unique<TScreenPreviewDlg>(
        TEncodedData(QByteArray(kUnit), TEncodingType::etASCII), QString(), TPreviewDocType::dtRTF);
}

std::unique_ptr<QWidget> MakePreviewHTMLScreen()
{
    // The styles are inside the document, so it needs no outside file. The pre element keeps the
    // line breaks and the indentation of the code, which HTML would otherwise collapse.
    const QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><title>ReverseStr</title><style>"
        "pre { font-family: monospace; } .kw { font-weight: bold; } .cm { color: green; "
        "font-style: italic; }</style></head><body><h2>ReverseStr</h2><pre>"
        "<span class=\"cm\">// Reverses a string</span>\n"
        "<span class=\"kw\">function</span> ReverseStr(<span class=\"kw\">const</span> S: "
        "<span class=\"kw\">string</span>): <span class=\"kw\">string</span>;\n"
        "<span class=\"kw\">begin</span>\n  ...\n<span class=\"kw\">end</span>;</pre>"
        "</body></html>");
    return std::make_unique<TScreenPreviewDlg>(TEncodedData(html, TEncodingType::etUTF8), QString(),
                                               TPreviewDocType::dtHTML);
}

std::unique_ptr<QWidget> MakeActiveTextPreviewScreen()
{
    // Without extra paragraphs the text is short; the long variant below passes 12 to show the
    // same dialog with much more content.
    return std::make_unique<TScreenActiveTextPreviewDlg>(MarkupText(0));
}

std::unique_ptr<QWidget> MakeActiveTextPreviewLongScreen()
{
    return std::make_unique<TScreenActiveTextPreviewDlg>(MarkupText(12));
}
