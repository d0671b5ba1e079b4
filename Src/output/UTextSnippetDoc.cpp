/*
 * Builds a snippet document as plain text. InitialiseDoc makes a fresh line buffer, the Render
 * methods append to it, and FinaliseDoc turns the buffer into data and drops it. The Render
 * methods use fWriter unchecked, so they may run only between those two calls.
 */
#include "UTextSnippetDoc.h"

#include "ActiveText.UTextRenderer.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UStrUtils.h"

#include <QStringList>

namespace
{

constexpr int cPageWidth = 80;
constexpr int cIndent = 2;
const QString cEOL = QStringLiteral("\r\n");

} // namespace

// Collects the document's lines, each ended by CR LF as on the clipboard.
class TTextSnippetDoc::TStringWriter
{
public:
    void WriteLine(const QString& line = QString())
    {
        fText += line;
        fText += cEOL;
    }
    const QString& Text() const { return fText; }

private:
    QString fText;
};

TTextSnippetDoc::TTextSnippetDoc() = default;
TTextSnippetDoc::~TTextSnippetDoc() = default;

QString TTextSnippetDoc::ClassName() const
{
    return QStringLiteral("TTextSnippetDoc");
}

void TTextSnippetDoc::InitialiseDoc()
{
    fWriter = std::make_unique<TStringWriter>();
}

void TTextSnippetDoc::RenderHeading(const QString& heading, bool /*userDefined*/)
{
    fWriter->WriteLine(heading);
}

void TTextSnippetDoc::RenderActiveText(const IActiveTextPtr& activeText)
{
    TActiveTextTextRenderer renderer;
    renderer.SetDisplayURLs(true);
    // The rendered text is cut at CR LF and empty pieces are dropped, so blank lines in it never
    // reach StrWrap as paragraphs.
    const QStringList paras = renderer.Render(activeText).split(cEOL, Qt::SkipEmptyParts);
    fWriter->WriteLine();
    fWriter->WriteLine(StrTrimRight(StrWrap(paras, cPageWidth, 0, true)));
}

void TTextSnippetDoc::RenderDescription(const IActiveTextPtr& desc)
{
    RenderActiveText(desc);
}

void TTextSnippetDoc::RenderSourceCode(const QString& sourceCode)
{
    fWriter->WriteLine();
    fWriter->WriteLine(sourceCode);
    fWriter->WriteLine();
}

void TTextSnippetDoc::RenderTitledText(const QString& title, const QString& text)
{
    fWriter->WriteLine(title);
    // Wrapping at 80 - 2 = 78 leaves room for the indent of 2 within the page width.
    fWriter->WriteLine(StrWrap(text, cPageWidth - cIndent, cIndent));
}

void TTextSnippetDoc::RenderTitledList(const QString& title,
                                       const std::shared_ptr<IStringList>& list)
{
    RenderTitledText(title, TitledListText(list));
}

void TTextSnippetDoc::RenderCompilerInfo(const QString& heading, const TCompileDocInfoArray& info)
{
    fWriter->WriteLine();
    fWriter->WriteLine(heading);
    // The name is padded to 20 characters, so a 6-letter name gets 14 blanks. A name of 20 or more
    // runs straight into its result.
    for (const TCompileDocInfo& entry : info)
        fWriter->WriteLine(Format(QStringLiteral("%-20s%s"), {entry.Compiler, entry.Result}));
}

void TTextSnippetDoc::RenderExtra(const IActiveTextPtr& extraText)
{
    Assert(extraText && !extraText->IsEmpty(),
           ClassName() + QStringLiteral(".RenderExtra: ExtraText is empty"));
    RenderActiveText(extraText);
}

void TTextSnippetDoc::RenderDBInfo(const QString& text)
{
    fWriter->WriteLine();
    fWriter->WriteLine(StrWrap(text, cPageWidth, 0));
}

TEncodedData TTextSnippetDoc::FinaliseDoc()
{
    // Text() returns a reference into the writer, so the data must be built before the reset.
    const TEncodedData result(fWriter->Text(), TEncodingType::etUnicode);
    fWriter.reset();
    return result;
}
