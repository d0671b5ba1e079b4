#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <clocale>
#include <cstdlib>
#include <string>

// Sets the default locale (Qt's and the C library's LC_ALL) for one test and restores both after.
class TLocaleGuard
{
public:
    explicit TLocaleGuard(const QString& name)
        : fSavedLocale(), fHadLcAll(qEnvironmentVariableIsSet("LC_ALL")),
          fSavedLcAll(qgetenv("LC_ALL")), fSavedCLocale(std::setlocale(LC_ALL, nullptr))
    {
        qputenv("LC_ALL", name.toUtf8());
        std::setlocale(LC_ALL, name.toUtf8().constData()); // may be missing; Qt's is what counts
        QLocale::setDefault(QLocale(name));
    }

    ~TLocaleGuard()
    {
        QLocale::setDefault(fSavedLocale);
        if (fHadLcAll)
            qputenv("LC_ALL", fSavedLcAll);
        else
            qunsetenv("LC_ALL");
        std::setlocale(LC_ALL, fSavedCLocale.c_str());
    }

    TLocaleGuard(const TLocaleGuard&) = delete;
    TLocaleGuard& operator=(const TLocaleGuard&) = delete;

private:
    QLocale fSavedLocale;
    bool fHadLcAll;
    QByteArray fSavedLcAll;
    std::string fSavedCLocale;
};
