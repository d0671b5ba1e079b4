/*
 * Writes active text into the caller's RTF builder, taking each element's style from a map keyed
 * by kind. Render first enters the fonts and colours of the styles in the builder's tables, then
 * walks the elements. Each opening element it accepts begins a group and applies a style, and the
 * matching closing element ends that group, so openings and closings must come in pairs.
 */
#include "ActiveText.URTFRenderer.h"

#include "ActiveText.UWalker.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "URTFBuilder.h"

#include <QCoreApplication>

// TActiveTextRTFStyleMap

void TActiveTextRTFStyleMap::Add(TActiveTextActionElemKind kind, const TRTFStyle& style)
{
    // Without this check a second style for a kind would be lost silently, as emplace keeps the
    // existing entry.
    Assert(!fMap.contains(kind), "TActiveTextRTFStyleMap.Add: ElemKind already in map");
    fMap.emplace(kind, style);
}

void TActiveTextRTFStyleMap::Assign(const TActiveTextRTFStyleMap& src)
{
    if (&src == this)
        return;
    // The whole map is replaced: kinds missing from Src lose the style they had here.
    fMap = src.fMap;
}

QList<TRTFStyle> TActiveTextRTFStyleMap::GetEnumerator() const
{
    QList<TRTFStyle> styles;
    for (const auto& [kind, style] : fMap)
        styles.append(style);
    return styles;
}

TRTFStyle TActiveTextRTFStyleMap::Style(TActiveTextActionElemKind kind) const
{
    const auto it = fMap.find(kind);
    // Looked up with find because indexing the map would insert an entry for a missing kind.
    return it == fMap.end() ? TRTFStyle::CreateNull() : it->second;
}

void TActiveTextRTFStyleMap::MakeMonochrome()
{
    for (auto& [kind, style] : fMap)
        style.MakeMonochrome();
}

// TActiveTextRTF

TActiveTextRTF::TActiveTextRTF() : fElemStyleMap(std::make_unique<TActiveTextRTFStyleMap>()) {}

TActiveTextRTF::~TActiveTextRTF() = default;

void TActiveTextRTF::SetElemStyleMap(const TActiveTextRTFStyleMap& map)
{
    fElemStyleMap->Assign(map);
}

void TActiveTextRTF::RenderURL(const IActiveTextActionElem& elem, TRTFBuilder& rtfBuilder) const
{
    Assert(elem.GetKind() == TActiveTextActionElemKind::ekLink,
           "TActiveTextRTF.RenderURL: Not a link element");
    rtfBuilder.BeginGroup();
    rtfBuilder.ApplyStyle(fURLStyle);
    // A link reading "Home" thus ends as "Home", a blank and its href in parentheses.
    rtfBuilder.AddText(Format(QCoreApplication::translate("TActiveTextRTF", " (%s)"),
                              {elem.GetAttrs()->GetAttr(QStringLiteral("href"))}));
    rtfBuilder.EndGroup();
}

void TActiveTextRTF::Render(const IActiveTextPtr& activeText, TRTFBuilder& rtfBuilder)
{
    for (const TRTFStyle& style : fElemStyleMap->GetEnumerator()) {
        rtfBuilder.FontTable().AddFromStyle(style);
        rtfBuilder.ColourTable().AddFromStyle(style);
    }
    // The URL style stands outside the map, so the loop above does not cover it.
    rtfBuilder.FontTable().AddFromStyle(fURLStyle);
    rtfBuilder.ColourTable().AddFromStyle(fURLStyle);

    fInBlock = false;
    WalkActiveText(
        activeText,
        [&](const QString& text) {
            if (fInBlock)
                rtfBuilder.AddText(text);
        },
        [&](const IActiveTextActionElem& elem) {
            const bool opening = elem.GetState() == TActiveTextElemState::fsOpen;
            if (elem.GetDisplayStyle() == TActiveTextDisplayStyle::dsBlock) {
                if (opening) {
                    fInBlock = true;
                    rtfBuilder.BeginGroup();
                    rtfBuilder.ApplyStyle(fElemStyleMap->Style(elem.GetKind()));
                } else {
                    // The paragraph ends before its group does, while the block's style is still
                    // in force.
                    rtfBuilder.EndPara();
                    rtfBuilder.EndGroup();
                    fInBlock = false;
                }
            } else if (fInBlock) {
                if (opening) {
                    // A group begins even for a kind without a style, so the closing branch can
                    // end one unconditionally.
                    rtfBuilder.BeginGroup();
                    rtfBuilder.ApplyStyle(fElemStyleMap->Style(elem.GetKind()));
                } else {
                    // Written before the link's group ends, so the URL's own group nests inside it
                    // and follows the link text.
                    if (elem.GetKind() == TActiveTextActionElemKind::ekLink && fDisplayURLs)
                        RenderURL(elem, rtfBuilder);
                    rtfBuilder.EndGroup();
                }
            }
        });
}
