/*
 * Runs the saving of generated source code from dialog to file. DoExecute sets up the file types,
 * fills fSaveDlg from the preferences and the subclass, and hands it to the installed dialog
 * runner, which calls back for previews, encodings and name checks. It then reads the user's
 * choices from the same fSaveDlg and writes the file. Previews and saved files both come from
 * GenerateOutput, so they are made in the same way. InitFileInfo must run first, since the rest
 * relies on fSourceFileInfo.
 */
#include "USaveSourceMgr.h"

#include "Hiliter.UFileHiliter.h"
#include "UExceptions.h"
#include "UIOUtils.h"
#include "UPreferences.h"
#include "USourceGen.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("TSaveSourceMgr", text);
}

// One runner serves all managers. Being a local static it is created on first use, so it can be
// installed at any time; until then it is empty, which DoExecute checks.
TSaveSourceDlgRunner& DialogRunner()
{
    static TSaveSourceDlgRunner runner;
    return runner;
}

QString ExtensionOf(const QString& fileName)
{
    // Takes only the part after the last dot, so "a.b.pas" gives ".pas".
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
}

// In the order of the dialog's filters.
const TSourceFileType AllFileTypes[] = {TSourceFileType::sfText, TSourceFileType::sfPascal,
                                        TSourceFileType::sfHTML, TSourceFileType::sfRTF};

} // namespace

// Only the Pascal description differs between the kinds of source saved, so the subclass passes
// that one in and shares the rest.
QString TSaveSourceMgr::StdFileTypeDesc(TSourceFileType fileType, const QString& pascalDesc)
{
    switch (fileType) {
    case TSourceFileType::sfPascal:
        return pascalDesc;
    case TSourceFileType::sfHTML:
        return QCoreApplication::translate("TSaveSourceMgr", "HTML file");
    case TSourceFileType::sfRTF:
        return QCoreApplication::translate("TSaveSourceMgr", "Rich text file");
    default:
        return QCoreApplication::translate("TSaveSourceMgr", "Plain text file");
    }
}

TSaveSourceMgr::TSaveSourceMgr() : fSourceFileInfo(std::make_unique<TSourceFileInfo>()) {}

TSaveSourceMgr::~TSaveSourceMgr() = default;

void TSaveSourceMgr::SetDialogRunner(const TSaveSourceDlgRunner& runner)
{
    DialogRunner() = runner;
}

// Called from DoExecute and not from the constructor, because it uses virtual methods that the
// subclass overrides, and these cannot be reached while the base class is being constructed.
void TSaveSourceMgr::InitFileInfo()
{
    using I = TSourceFileInfo;
    // This array and the extensions are indexed by the numeric value of the file type, so their
    // order must follow the enum. The order within a row matters too: EncodingFor falls back on
    // the first encoding.
    const TSourceFileEncodings encodings[] = {
        {I::AnsiEncoding(), I::UTF8Encoding(), I::UTF16LEEncoding(), I::UTF16BEEncoding()},
        {I::AnsiEncoding(), I::UTF8Encoding()},
        {I::UTF8Encoding()},
        {I::AnsiEncoding()}};
    const char* extensions[] = {".txt", ".pas", ".html", ".rtf"};
    for (TSourceFileType type : AllFileTypes) {
        const auto i = static_cast<std::size_t>(type);
        fSourceFileInfo->SetFileTypeInfo(type,
                                         TSourceFileTypeInfo(QString::fromLatin1(extensions[i]),
                                                             GetFileTypeDesc(type), encodings[i]));
    }
    fSourceFileInfo->SetDefaultFileName(GetDefaultFileName());
}

TEncodedData TSaveSourceMgr::GenerateOutput(TSourceFileType fileType, TCommentStyle commentStyle,
                                            bool truncateComments, bool useHiliting)
{
    const QString source = GenerateSrcCode(commentStyle, truncateComments);
    // A request for highlighting is dropped for a type that does not support it. The source still
    // passes through TFileHiliter, which is then told not to highlight.
    const bool hilite = useHiliting && TFileHiliter::IsHilitingSupported(fileType);
    return TFileHiliter(hilite, fileType).Hilite(source, GetDocTitle());
}

TPreviewDocType TSaveSourceMgr::PreviewDocTypeOf(TSourceFileType fileType)
{
    switch (fileType) {
    case TSourceFileType::sfHTML:
        return TPreviewDocType::dtHTML;
    case TSourceFileType::sfRTF:
        return TPreviewDocType::dtRTF;
    default:
        return TPreviewDocType::dtPlainText;
    }
}

TEncodingType TSaveSourceMgr::EncodingFor(TSourceFileType fileType, TEncodingType chosen) const
{
    // The dialog offers each type only the encodings its files can be read back in (an XHTML
    // file says it is UTF-8, RTF is ASCII). A name typed with another type's extension could
    // still pair the two wrongly, so such a file gets its type's first encoding.
    const TSourceFileEncodings& offered = fSourceFileInfo->FileTypeInfo(fileType).Encodings;
    // With UTF-8 chosen, a .txt file keeps it, but an .rtf file is not offered it and gets the
    // ANSI encoding. An .html file with ANSI chosen gets UTF-8.
    for (const TSourceFileEncoding& encoding : offered)
        if (encoding.EncodingType == chosen)
            return chosen;
    return offered.isEmpty() ? TEncodingType::etSysDefault : offered.first().EncodingType;
}

// Returning false keeps the dialog open. The filter's extension is added first, so the checks
// apply to the name that DoExecute will write, and a bad name is reported before any question
// about overwriting.
bool TSaveSourceMgr::CanClose(IFileDlgUI& ui, const QString& fileName, int filterIndex)
{
    const QString name =
        TFileDlgHelper::FileNameWithFilterExt(fileName, fSaveDlg.Filter, filterIndex);
    bool nameOK = false;
    QString errorMessage;
    CheckFileName(name, nameOK, errorMessage);
    if (!nameOK) {
        ui.ShowError(errorMessage.isEmpty() ? Tr("Invalid file name") : errorMessage);
        return false;
    }
    return TFileDlgHelper::CanOverwrite(ui, name);
}

void TSaveSourceMgr::Preview(ISaveSourceDlgUI& ui, const TSaveSourceDlgParams& current)
{
    // The type follows the filter selected at the moment, not a file name as in DoExecute. The
    // options come from current, because the user may have changed them since the dialog opened.
    const TSourceFileType fileType = fSourceFileInfo->FileTypeFromExt(
        TFileDlgHelper::FilterExtension(fSaveDlg.Filter, current.FilterIndex));
    ui.ShowPreview(GenerateOutput(fileType, current.CommentStyle, current.TruncateComments,
                                  current.UseSyntaxHiliting),
                   GetDocTitle(), PreviewDocTypeOf(fileType));
}

bool TSaveSourceMgr::DoExecute()
{
    InitFileInfo();
    const std::shared_ptr<IPreferences> prefs = Preferences();

    // Starts from fresh parameters, so nothing chosen in an earlier run carries over.
    fSaveDlg = TSaveSourceDlgParams();
    fSaveDlg.Kind = TFileDlgKind::fdSave;
    fSaveDlg.Title = GetDlgTitle();
    fSaveDlg.HelpKeyword = GetDlgHelpKeyword();
    fSaveDlg.CommentStyle = prefs->GetSourceCommentStyle();
    fSaveDlg.TruncateComments = prefs->GetTruncateSourceComments();
    fSaveDlg.UseSyntaxHiliting = prefs->GetSourceSyntaxHilited();
    fSaveDlg.Filter = fSourceFileInfo->FilterString();
    // Searches the filter string, which must therefore be set before this. The preferred file type
    // becomes the one selected at first.
    fSaveDlg.FilterIndex = TFileDlgHelper::FilterIndexOfExtension(
        fSaveDlg.Filter,
        fSourceFileInfo->FileTypeInfo(prefs->GetSourceDefaultFileType()).Extension);
    fSaveDlg.FileName = fSourceFileInfo->DefaultFileName();
    // The callbacks capture this manager, so it must outlive the dialog and any copy of the
    // parameters that the runner keeps.
    fSaveDlg.HiliteQuery = [this](const QString& ext) {
        return TFileHiliter::IsHilitingSupported(fSourceFileInfo->FileTypeFromExt(ext));
    };
    fSaveDlg.EncodingQuery = [this](const QString& ext) {
        return fSourceFileInfo->FileTypeInfo(fSourceFileInfo->FileTypeFromExt(ext)).Encodings;
    };
    fSaveDlg.Preview = [this](ISaveSourceDlgUI& ui, const TSaveSourceDlgParams& current) {
        Preview(ui, current);
    };
    fSaveDlg.CanClose = [this](IFileDlgUI& ui, const QString& fileName, int filterIndex) {
        return CanClose(ui, fileName, filterIndex);
    };

    const TSaveSourceDlgRunner& runner = DialogRunner();
    if (!runner)
        throw EBug(QStringLiteral("TSaveSourceMgr: no save dialog is installed"));
    // False means the dialog was not accepted: nothing has been generated for saving, and no file
    // is touched.
    if (!runner(fSaveDlg))
        return false;

    // Built by the same helper as in CanClose, so the file written is the one the user was asked
    // about.
    const QString fileName = TFileDlgHelper::FileNameWithFilterExt(
        fSaveDlg.FileName, fSaveDlg.Filter, fSaveDlg.FilterIndex);
    // The dialog refuses a bad name before it closes; a name that slipped past it must not
    // produce a file either.
    bool nameOK = false;
    QString errorMessage;
    CheckFileName(fileName, nameOK, errorMessage);
    if (!nameOK)
        throw EPelorin(errorMessage.isEmpty() ? Tr("Invalid file name") : errorMessage);

    // The type comes from the final name, so the content matches the extension the file will have.
    const TSourceFileType fileType = fSourceFileInfo->FileTypeFromExt(ExtensionOf(fileName));
    // GenerateOutput returns encoded data, which is decoded to text here so that it can be written
    // in the encoding chosen in the dialog.
    const QString content = GenerateOutput(fileType, fSaveDlg.CommentStyle,
                                           fSaveDlg.TruncateComments, fSaveDlg.UseSyntaxHiliting)
                                .ToString();
    TFileIO::WriteAllText(
        fileName, content,
        TEncodingHelper::GetEncoding(EncodingFor(fileType, fSaveDlg.SelectedEncoding)), true);
    return true;
}
