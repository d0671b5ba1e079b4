// The tagged-text lexer on its own, with simple and compound tags, comments and scripts (REML
// uses only part of what it reads). Every item it gives must lie in the text, and the lexer must
// either reach the end or raise its own error.

#include "FuzzCommon.h"

#include "UTaggedTextLexer.h"

#include <iterator>

namespace
{
struct TTagDef
{
    const char* Name;
    quint16 Code;
    bool Compound;
};

const TTagDef cTags[] = {{"p", 1, true},      {"em", 2, true},     {"br", 3, false},
                         {"a", 4, true},      {"strong", 5, true}, {"img", 6, false},
                         {"heading", 7, true}};
const std::pair<const char*, char16_t> cEntities[] = {
    {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"copy", u'\u00A9'}};

std::unique_ptr<TTaggedTextLexer> MakeLexer()
{
    return std::make_unique<TTaggedTextLexer>(
        [](int idx, QString& name, quint16& code, bool& compound) {
            if (idx >= int(std::size(cTags)))
                return false;
            name = QString::fromUtf8(cTags[idx].Name);
            code = cTags[idx].Code;
            compound = cTags[idx].Compound;
            return true;
        },
        [](int idx, QString& name, QChar& ch) {
            if (idx >= int(std::size(cEntities)))
                return false;
            name = QString::fromUtf8(cEntities[idx].first);
            ch = QChar(cEntities[idx].second);
            return true;
        });
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::Bytes(data, size));
    auto lexer = MakeLexer();
    lexer->SetTaggedText(text);
    fuzz::Guard([&] {
        // Each item takes at least one character, so there are never more items than characters.
        for (qsizetype items = 0;; ++items) {
            fuzz::Check(items <= text.size() + 1, "the lexer does not advance");
            const TTaggedTextKind kind = lexer->NextItem();
            switch (kind) {
            case TTaggedTextKind::ttsEOF:
                return;
            case TTaggedTextKind::ttsText:
                (void)lexer->PlainText();
                break;
            case TTaggedTextKind::ttsCompoundEndTag:
                (void)lexer->TagName();
                (void)lexer->TagCode();
                break;
            case TTaggedTextKind::ttsSimpleTag:
            case TTaggedTextKind::ttsCompoundStartTag:
                (void)lexer->TagName();
                (void)lexer->TagCode();
                for (const QString& param : lexer->TagParams())
                    fuzz::Check(param.contains(QLatin1Char('=')),
                                "an attribute line without =", fuzz::Escaped(param));
                break;
            case TTaggedTextKind::ttsComment:
                (void)lexer->CommentText();
                break;
            case TTaggedTextKind::ttsScript:
                (void)lexer->ScriptText();
                break;
            default:
                fuzz::Fail("the lexer answered an item kind it never gives");
            }
        }
    });
    return 0;
}
