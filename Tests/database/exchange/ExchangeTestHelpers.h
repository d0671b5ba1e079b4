#pragma once

// Shared by the exchange-file tests: a small database (main snippets MainA and Shared, the "user"
// and "imports" categories) and files written on the fly.

#include "../dbio/DBIOTestHelpers.h"
#include "../dbobject/DBTestHelpers.h"
#include "UReservedCategories.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace exchangetest
{

inline QString Fixture(const QString& name)
{
    return QStringLiteral(PELORIN_FIXTURES_DIR "/exchange/") + name;
}

inline void ExchangeMain(TSnippetList& snippets, TCategoryList& cats,
                         const IDBDataItemFactoryPtr& factory)
{
    dbtest::StandardMain(snippets, cats, factory);
    TCategoryData data;
    data.Desc = "Imported Snippets";
    cats.Add(factory->CreateCategory(TReservedCategories::ImportsCatID, true, data));
}

// A fresh database before each test, and a private folder.
class ExchangeTest : public dbtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fTmp.isValid());
        LoadWith(ExchangeMain);
    }
    QString TmpFile(const QString& name) const { return QDir(fTmp.path()).filePath(name); }
    static int SnippetCount() { return Database()->GetSnippets()->Count(); }

    QTemporaryDir fTmp;
};

} // namespace exchangetest
