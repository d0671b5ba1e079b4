#include "ULogging.h"

#include "UExceptions.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

// Debug output stays off unless asked for; everything from information up is shown.
Q_LOGGING_CATEGORY(lcApp, "pelorin.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBrowser, "pelorin.browser", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDatabase, "pelorin.database", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNotifications, "pelorin.notifications", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "pelorin.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdates, "pelorin.updates", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWindows, "pelorin.windows", QtInfoMsg)

namespace
{
// The source name of a type outside our tree ("std::runtime_error"), for a developer reading the
// log.
QString TypeName(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}
} // namespace

QString ExceptionDescription(const std::exception_ptr& e)
{
    if (!e)
        return QStringLiteral("no exception");
    try {
        std::rethrow_exception(e);
    } catch (const EAssignable& a) {
        return QString::fromUtf8(a.ClassName()) + QStringLiteral(": ") + a.Message();
    } catch (const std::exception& x) {
        return TypeName(typeid(x)) + QStringLiteral(": ") + ExceptionMessage(x);
    } catch (...) {
        return QStringLiteral("exception of unknown type");
    }
}
