#pragma once

// The small database the copy, save, print and selection tests work on, loaded through fake
// loader hooks.
//
// Categories:  ID      description     user  snippets
//              hex     "Hex Utilities" no    ByteToHex (routine, uses HexDigits), HexDigits
//                                            (constant), Twice (user routine)
//              consts  "Constants"     no    Answer (constant)
//              mine    "My Code"       yes   MyPlain (user routine, highlighting off),
//                                            Note (user freeform), Broken (user routine that
//                                            requires the freeform Note)
//              empty   "Empty"         no    none
// Descriptions hold non-ASCII text ("café", "→") so that encodings show.

#include "../../foundation/settings/SettingsTestEnv.h"

#include "TestDBBuilder.h"

#include "USaveSourceMgr.h"
#include "UView.h"

#include <QList>
#include <QStringList>

#include <QString>

namespace saveprinttest
{

void LoadDatabase();
void ClearDatabase();

IViewPtr SnippetView(const QString& name, bool user = false);
IViewPtr CategoryView(const QString& id);

// Makes a search that selects just these snippets the current one.
void SelectBySearch(const QList<TSnippet*>& snippets);

// Records what a manager shows over a file dialog and answers its questions with Answer.
class TFakeDlgUI : public ISaveSourceDlgUI
{
public:
    void ShowError(const QString& message) override { Errors.append(message); }
    bool Confirm(const QString& question) override
    {
        Questions.append(question);
        return Answer;
    }
    void ShowPreview(const TEncodedData& document, const QString& title,
                     TPreviewDocType docType) override
    {
        PreviewDoc = document;
        PreviewTitle = title;
        PreviewType = docType;
    }

    bool Answer = true;
    QStringList Errors;
    QStringList Questions;
    TEncodedData PreviewDoc;
    QString PreviewTitle;
    TPreviewDocType PreviewType = TPreviewDocType::dtPlainText;
};

// Settings in a temporary folder, the database loaded, no search active.
class DBTest : public SettingsTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace saveprinttest
