/*
 * Turns C++ values into JavaScript source text and fetches scripts from the program's resources.
 * LiteralFunc passes each argument to Literal, which chooses the notation by the type held in the
 * variant and hands text to StringLiteral for quoting. Nothing is run here; the caller receives a
 * string.
 */
#include "UJavaScriptUtils.h"

#include "UExceptions.h"
#include "UFormat.h"
#include "UResourceUtils.h"

#include <cmath>

namespace
{
// Takes its argument by value because line breaks are normalised in place before escaping.
QString StringLiteral(QString s)
{
    // The pair must go first: replacing single CRs first would turn one CR LF into two line feeds.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString out = QStringLiteral("\"");
    // A single pass over the input, so a backslash added for an escape is never escaped again.
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\'':
            out += QLatin1String("\\'");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\f':
            out += QLatin1String("\\f");
            break;
        case u'\b':
            out += QLatin1String("\\b");
            break;
        default:
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

QString Literal(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // These values are written as JavaScript's own names, not left to the number formatter.
        if (std::isnan(d))
            return QStringLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
        return Format(QStringLiteral("%g"), {d});
    }
    case QMetaType::QChar:
    case QMetaType::QString:
        return StringLiteral(v.toString());
    default:
        // An invalid (empty) QVariant also ends here; there is no mapping to null or undefined.
        throw EBug("TJavaScript.LiteralFunc: Unsupported parameter type");
    }
}
} // namespace

// With name f and the parameters 1, true and the text it's, the result is f(1, true, "it\'s"). An
// empty parameter list gives f().
QString TJavaScript::LiteralFunc(const QString& fnName, const QVariantList& params)
{
    QStringList args;
    for (const QVariant& p : params)
        args.append(Literal(p));
    return fnName + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString TJavaScript::LoadScript(const QString& scriptName, TEncodingType encType)
{
    return LoadResourceAsString(TModuleHandle::Program(), scriptName, RT_HTML, encType);
}
