#include "UResourceUtils.h"

#include "UDelphiRTL.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UPlatformErrors.h"
#include "UURIEncode.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace
{
constexpr int cMaxIntegerIdent = 65535;

QString TypeFolder(const TResIdent& resType)
{
    if (resType.IsNil() || (resType.IsInteger() && resType.Id() == RT_HTML))
        return QStringLiteral("html");
    if (resType.IsInteger() && resType.Id() == RT_RCDATA)
        return QStringLiteral("rcdata");
    return resType.Text();
}

// A part of a URL that cannot name a resource file.
bool IsBadSegment(const QString& part)
{
    // The test runs on the decoded text, so "%2E%2E" and a "%2F" inside a name are caught too.
    return part.isEmpty() || part == u"." || part == u".." || part.contains(u'/');
}

QString ResourcePath(const QString& moduleName, const TResIdent& resType)
{
    QString result = QStringLiteral("res://") + URIEncode(moduleName) + u'/';
    if (!resType.IsNil())
        result += URIEncode(resType.Text()) + u'/';
    return result;
}
} // namespace

TResIdent::TResIdent(int id) : fId(id)
{
    Assert(id >= 0 && id <= cMaxIntegerIdent,
           Format(QStringLiteral("TResIdent.Create: Integer identifier %d out of range"), {id}));
}

TResIdent::TResIdent(const QString& name) : fName(name), fIsText(true) {}

TResIdent::TResIdent(const char* name)
{
    // A null pointer leaves the identifier nil, while an empty string makes a text name that is
    // not nil.
    if (name) {
        fName = QString::fromUtf8(name);
        fIsText = true;
    }
}

TResIdent TResIdent::FromText(const QString& text)
{
    if (text.size() > 1 && text.at(0) == u'#') {
        // Only the form Text() writes: decimal digits (no sign, blank or hex prefix), in range.
        const QString digits = text.mid(1);
        const bool decimal = std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        int id = 0;
        // "#23" becomes the integer 23; "#0", "#70000" and "#x" stay text names.
        if (decimal && TryStrToInt(digits, id) && id > 0 && id <= cMaxIntegerIdent)
            return TResIdent(id);
    }
    return TResIdent(text);
}

QString TResIdent::Text() const
{
    if (fIsText)
        return fName;
    if (fId == 0)
        return {};
    return Format(QStringLiteral("#%d"), {fId});
}

TModuleHandle TModuleHandle::Program()
{
    return TModuleHandle();
}

QString TModuleHandle::FileName() const
{
    // Qt gives the program's path only once the application object exists; before that the link in
    // /proc is read, which Linux points at the running executable.
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
}

QString MakeResourcePath(const QString& moduleName, const TResIdent& resType)
{
    Assert(!moduleName.isEmpty(), "MakeResourcePath: No ModuleName provided");
    return ResourcePath(moduleName, resType);
}

QString MakeResourcePath(const TModuleHandle& module, const TResIdent& resType)
{
    return MakeResourcePath(module.FileName(), resType);
}

QString MakeResourceURL(const QString& moduleName, const TResIdent& resName,
                        const TResIdent& resType)
{
    Assert(!moduleName.isEmpty(), "MakeResourceURL: No ModuleName provided");
    Assert(!resName.IsNil(), "MakeResourceURL: ResName is nil");
    return ResourcePath(moduleName, resType) + URIEncode(resName.Text());
}

QString MakeResourceURL(const TModuleHandle& module, const TResIdent& resName,
                        const TResIdent& resType)
{
    return MakeResourceURL(module.FileName(), resName, resType);
}

QString MakeResourceURL(const TResIdent& resName)
{
    return MakeResourceURL(TModuleHandle::Program(), resName);
}

QString ResourceFilePath(const TResIdent& resName, const TResIdent& resType)
{
    return QStringLiteral(":/") + TypeFolder(resType) + u'/' + resName.Text();
}

QString ResourceFilePathFromURL(const QString& url)
{
    const QString scheme = QStringLiteral("res://");
    if (!url.startsWith(scheme, Qt::CaseInsensitive))
        return {};
    QString rest = url.mid(scheme.size());
    // A literal "?" or "#" starts the query or fragment; inside names they are escaped.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest.at(i) == u'?' || rest.at(i) == u'#') {
            rest.truncate(i);
            break;
        }
    }
    const QStringList parts = rest.split(u'/');
    // "app/page.html" has two parts, a module and a name; "app/%2323/page.html" has three, with
    // the type in the middle.
    if (parts.size() < 2 || parts.size() > 3 || parts.first().isEmpty())
        return {};
    try {
        QStringList decoded;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString part = URIDecode(parts.at(i));
            if (IsBadSegment(part))
                return {};
            decoded.append(part);
        }
        // Without a type part the nil type leads to the html folder, the same as "%2323" would.
        const TResIdent type =
            decoded.size() == 2 ? TResIdent::FromText(decoded.first()) : TResIdent();
        // The name stays text even when it looks like "#10"; the path is the same, since Text()
        // gives "#10" for both kinds.
        return ResourceFilePath(TResIdent(decoded.last()), type);
    } catch (const EConvertError&) {
        // A bad escape means the URL names nothing, so callers see an empty path and no exception.
        return {};
    }
}

QString LoadResourceAsString(const TModuleHandle& module, const TResIdent& resName,
                             const TResIdent& resType, TEncodingType encType)
{
    QFile file(ResourceFilePath(resName, resType));
    if (!file.open(QIODevice::ReadOnly))
        throw EResNotFound(Format(QStringLiteral("Resource %s not found"), {resName.Text()}));
    return TEncodingHelper::GetEncoding(encType)->GetString(file.readAll());
}
