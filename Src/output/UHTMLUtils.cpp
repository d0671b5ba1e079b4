#include "UHTMLUtils.h"

#include "UFormat.h"
#include "UIStringList.h"
#include "UStrUtils.h"

namespace
{

QString OpeningTag(const QString& tag, const std::shared_ptr<IHTMLAttributes>& attrs,
                   const QString& end)
{
    QString result = QStringLiteral("<") + StrToLower(tag);
    if (attrs && !attrs->IsEmpty())
        result += QStringLiteral(" ") + attrs->RenderSafe();
    return result + end;
}

} // namespace

QString MakeSafeHTMLText(const QString& text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            result += QLatin1String("&quot;");
            continue;
        case u'&':
            result += QLatin1String("&amp;");
            continue;
        case u'<':
            result += QLatin1String("&lt;");
            continue;
        case u'>':
            result += QLatin1String("&gt;");
            continue;
        case u'\t':
            result += QLatin1String("&#9;");
            continue;
        case u'\n':
        case u'\r':
            result += c;
            continue;
        default:
            break;
        }
        if (u < 32)
            result += QChar(char16_t(0x2400 + u)); // the control character's visible symbol
        else if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
        } else if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            result += QChar(QChar::ReplacementCharacter);
        else
            result += c;
    }
    return result;
}

THTMLAttributes::THTMLAttributes() = default;

THTMLAttributes::THTMLAttributes(const QString& name, const QString& value)
{
    Add(name, value);
}

THTMLAttributes::THTMLAttributes(const QList<THTMLAttrPair>& attrs)
{
    for (const THTMLAttrPair& attr : attrs)
        Add(attr.first, attr.second);
}

std::shared_ptr<IHTMLAttributes> THTMLAttributes::Make()
{
    return std::make_shared<THTMLAttributes>();
}

std::shared_ptr<IHTMLAttributes> THTMLAttributes::Make(const QString& name, const QString& value)
{
    return std::make_shared<THTMLAttributes>(name, value);
}

std::shared_ptr<IHTMLAttributes> THTMLAttributes::Make(const QList<THTMLAttrPair>& attrs)
{
    return std::make_shared<THTMLAttributes>(attrs);
}

bool THTMLAttributes::IsEmpty() const
{
    return fAttrs.isEmpty();
}

qsizetype THTMLAttributes::IndexOf(const QString& name) const
{
    for (qsizetype i = 0; i < fAttrs.size(); ++i)
        if (StrSameText(fAttrs.at(i).first, name))
            return i;
    return -1;
}

void THTMLAttributes::Add(const QString& name, const QString& value)
{
    const qsizetype idx = IndexOf(name);
    if (value.isEmpty()) {
        if (idx >= 0)
            fAttrs.removeAt(idx);
    } else if (idx >= 0)
        fAttrs[idx].second = value;
    else
        fAttrs.append({name, value});
}

void THTMLAttributes::Add(const QString& name, const std::shared_ptr<IStringList>& values)
{
    if (values && values->Count() > 0)
        Add(name, values->GetText(QStringLiteral(" "), false));
}

void THTMLAttributes::Append(const std::shared_ptr<IHTMLAttributes>& attrs)
{
    const auto* other = dynamic_cast<const THTMLAttributes*>(attrs.get());
    if (!other)
        return;
    const QList<THTMLAttrPair> items = other->fAttrs; // a copy: Attrs may be this very list
    for (const THTMLAttrPair& attr : items)
        Add(attr.first, attr.second);
}

QString THTMLAttributes::DoRender(bool safe) const
{
    QString result;
    for (const THTMLAttrPair& attr : fAttrs)
        result += Format(QStringLiteral(" %0:s=\"%1:s\""),
                         {safe ? MakeSafeHTMLText(attr.first) : attr.first,
                          safe ? MakeSafeHTMLText(attr.second) : attr.second});
    return result.mid(1);
}

QString THTMLAttributes::Render() const
{
    return DoRender(false);
}

QString THTMLAttributes::RenderSafe() const
{
    return DoRender(true);
}

QString MakeTag(const QString& tag, const std::shared_ptr<IHTMLAttributes>& attrs)
{
    return OpeningTag(tag, attrs, QStringLiteral(">"));
}

QString MakeSingleTag(const QString& tag, const std::shared_ptr<IHTMLAttributes>& attrs)
{
    return OpeningTag(tag, attrs, QStringLiteral(" />"));
}

QString MakeClosingTag(const QString& tag)
{
    return QStringLiteral("</") + StrToLower(tag) + QStringLiteral(">");
}

QString MakeCompoundTag(const QString& tag, const std::shared_ptr<IHTMLAttributes>& attrs,
                        const QString& innerHTML)
{
    return MakeTag(tag, attrs) + innerHTML + MakeClosingTag(tag);
}

QString MakeCompoundTag(const QString& tag, const QString& innerHTML)
{
    return MakeCompoundTag(tag, nullptr, innerHTML);
}
