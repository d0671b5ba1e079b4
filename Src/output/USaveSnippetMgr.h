#pragma once

#include "USaveSourceMgr.h"
#include "UView.h"

// Saves the annotated source of a snippet or category view.
class TSaveSnippetMgr : public TSaveSourceMgr
{
public:
    static bool CanHandleView(const IViewPtr& view);
    // True when a file was written.
    static bool Execute(const IViewPtr& view);

protected:
    explicit TSaveSnippetMgr(const IViewPtr& view);

    QString GetFileTypeDesc(TSourceFileType fileType) const override;
    QString GetDefaultFileName() const override;
    QString GetDlgTitle() const override;
    QString GetDlgHelpKeyword() const override;
    QString GetDocTitle() const override;
    QString GenerateSrcCode(TCommentStyle commentStyle, bool truncateComments) override;
    void CheckFileName(const QString& fileName, bool& nameOK, QString& errorMessage) override;

private:
    IViewPtr fView;
};
