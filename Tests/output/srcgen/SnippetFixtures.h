#pragma once

// Snippets made directly, outside any database, for the source generator and test-compile tests,
// and a private configuration folder so that the preferences these units read never touch the
// user's own settings.

#include "ActiveText.UMain.h"
#include "DB.USnippet.h"
#include "UPreferences.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

// Readable QStrings in test failures.
inline void PrintTo(const QString& str, std::ostream* os)
{
    *os << '"' << str.toStdString() << '"';
}

// Description made of one paragraph per string.
inline IActiveTextPtr MakeDesc(const QStringList& paras)
{
    IActiveTextPtr text = TActiveTextFactory::CreateActiveText();
    for (const QString& para : paras) {
        text->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekPara,
                                                           TActiveTextElemState::fsOpen));
        text->AddElem(TActiveTextFactory::CreateTextElem(para));
        text->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekPara,
                                                           TActiveTextElemState::fsClose));
    }
    return text;
}

// Owns the snippets a test makes.
class TSnippetSet
{
public:
    TSnippet* Add(const QString& name, TSnippetKind kind, const QString& source,
                  const QStringList& units = {}, bool userDefined = false,
                  const QStringList& desc = {QStringLiteral("A snippet.")},
                  const QString& displayName = {})
    {
        TSnippetData props;
        props.Kind = kind;
        props.DisplayName = displayName;
        props.SourceCode = source;
        props.Desc = MakeDesc(desc);
        fSnippets.push_back(std::make_unique<TTempSnippet>(name, props, userDefined));
        TSnippet* snippet = fSnippets.back().get();
        snippet->Units() = units;
        return snippet;
    }
    static void Depend(TSnippet* snippet, const std::vector<TSnippet*>& required)
    {
        for (TSnippet* r : required)
            snippet->Depends()->Add(r);
    }
    TSnippet* Find(const QString& name) const
    {
        for (const auto& s : fSnippets)
            if (s->Name() == name)
                return s.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<TTempSnippet>> fSnippets;
};

// Points the configuration folders at a private temporary folder for the whole run and saves the
// preferences there before it goes.
class TPrivateConfigEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        fDir = std::make_unique<QTemporaryDir>();
        fDir->setAutoRemove(false);
        qputenv("XDG_CONFIG_HOME", (fDir->path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (fDir->path() + QStringLiteral("/data")).toLocal8Bit());
    }
    void TearDown() override
    {
        FinalizePreferences();
        fDir->setAutoRemove(true);
        fDir.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> fDir;
};
