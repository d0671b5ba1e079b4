#pragma once

#include "USaveSourceMgr.h"

#include <memory>

class TSnippetList;
class TSourceGen;

// Saves a Pascal unit made from a list of snippets, named after the file it is saved in.
class TSaveUnitMgr : public TSaveSourceMgr
{
public:
    ~TSaveUnitMgr() override;

    // True when a file was written.
    static bool Execute(const TSnippetList* snips);

protected:
    explicit TSaveUnitMgr(const TSnippetList* snips);

    QString GetFileTypeDesc(TSourceFileType fileType) const override;
    QString GetDefaultFileName() const override;
    QString GetDlgTitle() const override;
    QString GetDlgHelpKeyword() const override;
    QString GetDocTitle() const override;
    QString GenerateSrcCode(TCommentStyle commentStyle, bool truncateComments) override;
    void CheckFileName(const QString& fileName, bool& nameOK, QString& errorMessage) override;

private:
    std::unique_ptr<TSourceGen> fSourceGen;
    QString fUnitName;
    bool fContainsMainDBSnippets = false;
};
