#pragma once

// xmllint, an XML parser independent of Qt's, as the judge of whether what we write parses.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs xmllint over Bytes; empty when they parse, else what xmllint said.
inline QString XmlLintErrors(const QByteArray& bytes)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("-")});
    if (!lint.waitForStarted(10000))
        return QStringLiteral("xmllint could not be started");
    lint.write(bytes);
    lint.closeWriteChannel();
    if (!lint.waitForFinished(30000)) {
        lint.kill();
        lint.waitForFinished();
        return QStringLiteral("xmllint did not finish");
    }
    const QString errors = QString::fromUtf8(lint.readAllStandardError());
    if (lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0)
        return errors.isEmpty() ? QStringLiteral("xmllint failed") : errors;
    return {};
}

// The same for a document held as text, written as UTF-8.
inline QString XmlLintErrors(const QString& document)
{
    return XmlLintErrors(document.toUtf8());
}

// The same for files on disk.
inline QString XmlLintFileErrors(const QStringList& files)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               QStringList{QStringLiteral("--noout"), QStringLiteral("--nonet")} + files);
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
