#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// The bytes of a file under the feed fixtures.
inline QByteArray RSSFixture(const char* name)
{
    QFile f(QStringLiteral(PELORIN_FIXTURES_DIR "/rss/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}
