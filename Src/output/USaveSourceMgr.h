#pragma once

#include "UBaseObjects.h"
#include "UEncodings.h"
#include "UFileDlgHooks.h"
#include "UPreviewDocType.h"
#include "USourceFileInfo.h"

#include <QString>
#include <functional>
#include <memory>

enum class TCommentStyle;

// The save dialog of source code, as the save managers see it: the file dialog plus the
// comment, highlighting and encoding choices, and the queries and preview the dialog asks the
// manager for while it is open.

// What the open save dialog offers beyond an ordinary file dialog.
class ISaveSourceDlgUI : public IFileDlgUI
{
public:
    // The preview dialog over the save dialog.
    virtual void ShowPreview(const TEncodedData& document, const QString& title,
                             TPreviewDocType docType) = 0;
};

struct TSaveSourceDlgParams : TFileDlgParams
{
    TCommentStyle CommentStyle{};
    bool TruncateComments = false;
    bool UseSyntaxHiliting = false;
    // On OK the encoding chosen.
    TEncodingType SelectedEncoding = TEncodingType::etSysDefault;

    // Whether files of extension Ext can be highlighted (the check box is enabled only then).
    std::function<bool(const QString& ext)> HiliteQuery;
    // The encodings offered for files of extension Ext, in order.
    std::function<TSourceFileEncodings(const QString& ext)> EncodingQuery;
    // Shows what would be written with the dialog's current choices.
    std::function<void(ISaveSourceDlgUI& ui, const TSaveSourceDlgParams& current)> Preview;
};

// Runs the save dialog over Params; True when it closed with OK. The dialog calls CanClose with
// an ISaveSourceDlgUI. The queries and handlers of Params belong to the manager running the
// dialog and may be called only until the runner returns.
using TSaveSourceDlgRunner = std::function<bool(TSaveSourceDlgParams& params)>;

// The flow of saving generated source: the dialog, then the source generated in the file type
// and encoding chosen and written atomically.
class TSaveSourceMgr : public TNoPublicConstructObject
{
public:
    ~TSaveSourceMgr() override;

    // The dialog the managers run; the user interface installs it.
    static void SetDialogRunner(const TSaveSourceDlgRunner& runner);

    // What the manager writes for FileType with the given choices: highlighting is used only
    // when wanted and the type supports it.
    TEncodedData GenerateOutput(TSourceFileType fileType, TCommentStyle commentStyle,
                                bool truncateComments, bool useHiliting);

protected:
    TSaveSourceMgr();

    virtual QString GetFileTypeDesc(TSourceFileType fileType) const = 0;
    virtual QString GetDefaultFileName() const = 0;
    virtual QString GetDlgTitle() const = 0;
    virtual QString GetDlgHelpKeyword() const = 0;
    virtual QString GetDocTitle() const = 0;
    virtual QString GenerateSrcCode(TCommentStyle commentStyle, bool truncateComments) = 0;
    virtual void CheckFileName(const QString& fileName, bool& nameOK, QString& errorMessage) = 0;

    // The description of FileType that both managers use, PascalDesc for Pascal files.
    static QString StdFileTypeDesc(TSourceFileType fileType, const QString& pascalDesc);

    // Runs the dialog and, on OK, writes the file. True when a file was written.
    bool DoExecute();

private:
    void InitFileInfo();
    bool CanClose(IFileDlgUI& ui, const QString& fileName, int filterIndex);
    void Preview(ISaveSourceDlgUI& ui, const TSaveSourceDlgParams& current);
    TEncodingType EncodingFor(TSourceFileType fileType, TEncodingType chosen) const;
    static TPreviewDocType PreviewDocTypeOf(TSourceFileType fileType);

    std::unique_ptr<TSourceFileInfo> fSourceFileInfo;
    TSaveSourceDlgParams fSaveDlg;
};
