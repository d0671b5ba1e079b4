#pragma once

// xmllint, an XML parser independent of Qt's, as the judge of whether what we write parses.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs xmllint with Args, feeding it Input when Args names "-"; empty when everything parses,
// else what xmllint said.
inline QString RunXmlLint(const QStringList& args, const QByteArray& input = {})
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               QStringList{QStringLiteral("--noout"), QStringLiteral("--nonet")} + args);
    if (!lint.waitForStarted(10000))
        return QStringLiteral("xmllint could not be started");
    lint.write(input);
    lint.closeWriteChannel();
    if (!lint.waitForFinished(120000)) {
        lint.kill();
        lint.waitForFinished();
        return QStringLiteral("xmllint did not finish");
    }
    const QString errors = QString::fromUtf8(lint.readAllStandardError());
    if (lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0)
        return errors.isEmpty() ? QStringLiteral("xmllint failed") : errors;
    return {};
}

inline QString XmlLintErrors(const QByteArray& bytes)
{
    return RunXmlLint({QStringLiteral("-")}, bytes);
}

// A document held as text, written as UTF-8.
inline QString XmlLintErrors(const QString& document)
{
    return XmlLintErrors(document.toUtf8());
}

inline QString XmlLintFileErrors(const QStringList& files)
{
    return RunXmlLint(files);
}
