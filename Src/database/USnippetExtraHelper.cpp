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
    // Scratch lists, one per thread, emptied after every text but keeping their room: the
    // elements read and those kept would otherwise each grow one element at a time for every
    // description of the database, and the text made holds exactly its elements.
    thread_local const auto parsed = std::make_shared<TActiveText>();
    thread_local QList<IActiveTextElemPtr> kept;
    struct TScratchGuard
    {
        ~TScratchGuard()
        {
            parsed->Assign(IActiveTextPtr());
            kept.clear();
        }
    } scratchGuard;
    parsed->Assign(IActiveTextPtr());
    kept.clear();
    reader->Parse(reml, parsed);
    auto openAutoPara = [] {
        kept.append(TActiveTextFactory::CreateActionElem(K::ekPara, S::fsOpen));
    };
    auto closeAutoPara = [] {
        kept.append(TActiveTextFactory::CreateActionElem(K::ekPara, S::fsClose));
    };

    // White space that starts a block is dropped. The writer ends every block with a line
    // break, and the lexer drops the white space that starts a run following white space, so a
    // block's leading space would survive the first reading only: the text saved would read
    // back as another text.
    bool atBlockStart = false;
    TState state = TState::Outside;
    // A const list: a loop over a list shared with the text would copy it.
    const QList<IActiveTextElemPtr> elems = parsed->GetEnumerator();
    for (const auto& elem : elems) {
        // The elements' own answers, not casts: every description of the database comes here.
        const IActiveTextActionElem* action = elem->AsActionElem();
        if (action && action->GetDisplayStyle() == TActiveTextDisplayStyle::dsBlock) {
            if (action->GetState() == S::fsOpen) {
                Assert(state != TState::InBlock,
                       "TSnippetExtraHelper.BuildActiveText: Block is nested.");
                if (state == TState::InAutoPara)
                    closeAutoPara();
                kept.append(elem);
                state = TState::InBlock;
                atBlockStart = true;
            } else {
                Assert(state == TState::InBlock,
                       "TSnippetExtraHelper.BuildActiveText: Block closer outside block.");
                kept.append(elem);
                state = TState::Outside;
            }
            continue;
        }
        const IActiveTextTextElem* text = elem->AsTextElem();
        IActiveTextElemPtr item = elem;
        if (text && (state == TState::Outside || atBlockStart)) {
            const QString whole = text->GetText();
            const QString trimmed = StrTrimLeft(whole);
            if (trimmed.isEmpty())
                continue;
            // The element read is the reader's alone: with nothing to trim it is kept itself.
            if (trimmed.size() != whole.size())
                item = TActiveTextFactory::CreateTextElem(trimmed);
        }
        if (state == TState::Outside) {
            openAutoPara();
            state = TState::InAutoPara;
            atBlockStart = true;
        }
        kept.append(item);
        if (text)
            atBlockStart = false;
    }
    if (state == TState::InAutoPara)
        closeAutoPara();
    return TActiveTextFactory::CreateActiveText(kept);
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
