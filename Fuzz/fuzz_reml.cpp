// REML, the mark-up of descriptions and extra notes, read and written the way the databases and
// export files store it: whatever is accepted must write back as mark-up that reads as the same
// active text, and write back the same a second time.

#include "FuzzCommon.h"

#include "ActiveText.UMain.h"
#include "USnippetExtraHelper.h"

namespace
{
// The text's elements, with adjacent text runs joined (a writer may split or join them).
QString Dump(const IActiveTextPtr& text)
{
    QStringList out;
    QString run;
    for (const auto& elem : text->GetEnumerator()) {
        if (const IActiveTextTextElem* t = elem->AsTextElem()) {
            run += t->GetText();
            continue;
        }
        if (!run.isEmpty()) {
            out << QStringLiteral("[") + run + QStringLiteral("]");
            run.clear();
        }
        const IActiveTextActionElem* a = elem->AsActionElem();
        QString item = QString::number(int(a->GetKind())) +
                       (a->GetState() == TActiveTextElemState::fsOpen ? QStringLiteral("+")
                                                                      : QStringLiteral("-"));
        for (const auto& attr : a->GetAttrs()->GetEnumerator())
            item += QStringLiteral(" ") + attr.first + QStringLiteral("=") + attr.second;
        out << QStringLiteral("<") + item + QStringLiteral(">");
    }
    if (!run.isEmpty())
        out << QStringLiteral("[") + run + QStringLiteral("]");
    return out.join(QString());
}

IActiveTextPtr Read(const QString& markup)
{
    return TSnippetExtraHelper::BuildActiveText(markup);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString markup = QString::fromUtf8(fuzz::Bytes(data, size));
    IActiveTextPtr first;
    if (!fuzz::Guard([&] { first = Read(markup); }))
        return 0;
    QString written;
    fuzz::Guard([&] { written = TSnippetExtraHelper::BuildREMLMarkup(first); });
    IActiveTextPtr second;
    try {
        second = Read(written);
    } catch (const EPelorin& e) {
        fuzz::Fail("REML the reader accepted was written back as mark-up it refuses",
                   QStringLiteral("input: ") + fuzz::Escaped(markup) +
                       QStringLiteral("\nwritten: ") + fuzz::Escaped(written) +
                       QStringLiteral("\nerror: ") + e.Message());
    }
    fuzz::Check(Dump(first) == Dump(second), "REML does not read back as the same text",
                QStringLiteral("input: ") + fuzz::Escaped(markup) + QStringLiteral("\nfirst:  ") +
                    fuzz::Escaped(Dump(first)) + QStringLiteral("\nsecond: ") +
                    fuzz::Escaped(Dump(second)));
    QString again;
    fuzz::Guard([&] { again = TSnippetExtraHelper::BuildREMLMarkup(second); });
    fuzz::Check(again == written, "REML written twice differs",
                fuzz::Escaped(written) + QStringLiteral("\n") + fuzz::Escaped(again));
    // Its plain text is what searches and documents use.
    fuzz::Guard([&] { (void)first->ToString(); });
    return 0;
}
