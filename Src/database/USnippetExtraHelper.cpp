#include "USnippetExtraHelper.h"

#include "UREMLDataIO.h"
#include "USnippetCreditsParser.h"
#include "UStrUtils.h"

using K = TActiveTextActionElemKind;
using S = TActiveTextElemState;

namespace
{

void AddParagraph(const IActiveTextPtr& target, const IActiveTextPtr& content)
{
    target->AddElem(TActiveTextFactory::CreateActionElem(K::ekPara, S::fsOpen));
    target->Append(content);
    target->AddElem(TActiveTextFactory::CreateActionElem(K::ekPara, S::fsClose));
}

IActiveTextPtr TextOf(const QString& text)
{
    auto result = TActiveTextFactory::CreateActiveText();
    result->AddElem(TActiveTextFactory::CreateTextElem(text));
    return result;
}

} // namespace

IActiveTextPtr TSnippetExtraHelper::BuildActiveText(const QString& reml)
{
    enum class TState
    {
        Outside,
        InBlock,
        InAutoPara
    };

    // One reader per thread for every text: building one (its tag and entity tables) costs more
    // than reading a short description. A reader starts afresh on each text.
    thread_local const auto reader = std::make_shared<TREMLReader>();
    auto parsed = TActiveTextFactory::CreateActiveText(reml, reader);
    auto result = TActiveTextFactory::CreateActiveText();
    auto openAutoPara = [&result] {
        result->AddElem(TActiveTextFactory::CreateActionElem(K::ekPara, S::fsOpen));
    };
    auto closeAutoPara = [&result] {
        result->AddElem(TActiveTextFactory::CreateActionElem(K::ekPara, S::fsClose));
    };

    // White space that starts a block is dropped. The writer ends every block with a line
    // break, and the lexer drops the white space that starts a run following white space, so a
    // block's leading space would survive the first reading only: the text saved would read
    // back as another text.
    bool atBlockStart = false;
    TState state = TState::Outside;
    for (const auto& elem : parsed->GetEnumerator()) {
        // The elements' own answers, not casts: every description of the database comes here.
        const IActiveTextActionElem* action = elem->AsActionElem();
        if (action && action->GetDisplayStyle() == TActiveTextDisplayStyle::dsBlock) {
            if (action->GetState() == S::fsOpen) {
                Assert(state != TState::InBlock,
                       "TSnippetExtraHelper.BuildActiveText: Block is nested.");
                if (state == TState::InAutoPara)
                    closeAutoPara();
                result->AddElem(elem);
                state = TState::InBlock;
                atBlockStart = true;
            } else {
                Assert(state == TState::InBlock,
                       "TSnippetExtraHelper.BuildActiveText: Block closer outside block.");
                result->AddElem(elem);
                state = TState::Outside;
            }
            continue;
        }
        const IActiveTextTextElem* text = elem->AsTextElem();
        IActiveTextElemPtr item = elem;
        if (text && (state == TState::Outside || atBlockStart)) {
            const QString trimmed = StrTrimLeft(text->GetText());
            if (trimmed.isEmpty())
                continue;
            item = TActiveTextFactory::CreateTextElem(trimmed);
        }
        if (state == TState::Outside) {
            openAutoPara();
            state = TState::InAutoPara;
            atBlockStart = true;
        }
        result->AddElem(item);
        if (text)
            atBlockStart = false;
    }
    if (state == TState::InAutoPara)
        closeAutoPara();
    return result;
}

IActiveTextPtr TSnippetExtraHelper::BuildActiveText(const QString& prefixText,
                                                    const QString& creditsMarkup,
                                                    const QString& creditsURL)
{
    auto result = TActiveTextFactory::CreateActiveText();
    if (!prefixText.isEmpty())
        AddParagraph(result, TextOf(StrMakeSentence(prefixText)));
    if (!creditsMarkup.isEmpty())
        AddParagraph(result, TActiveTextFactory::CreateActiveText(
                                 StrMakeSentence(creditsMarkup),
                                 std::make_shared<TSnippetCreditsParser>(creditsURL)));
    return result;
}

QString TSnippetExtraHelper::BuildREMLMarkup(const IActiveTextPtr& activeText)
{
    return TREMLWriter::Render(activeText);
}

IActiveTextPtr TSnippetExtraHelper::PlainTextToActiveText(const QString& text)
{
    auto result = TActiveTextFactory::CreateActiveText();
    const QString trimmed = StrTrim(text);
    if (!trimmed.isEmpty())
        AddParagraph(result, TextOf(trimmed));
    return result;
}
