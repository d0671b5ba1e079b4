// The save dialog of source code, on the Pascal and on the HTML file type.
#include "Screens.h"
#include "UOpenDialogHelper.h"
#include "USaveSourceDlg.h"
#include "USourceFileInfo.h"
#include "USourceGen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{
// Shown without its modal loop, set up as the unit and snippet saves set it up.
class TScreenSaveSourceDlg : public TSaveSourceDlg
{
public:
    // The order matters: the parameters are filled in completely before LoadParams takes them, and
    // the sample files exist before the dialog is pointed at their folder.
    TScreenSaveSourceDlg(const QString& title, const QString& pascalDesc, int filterIndex,
                         const QString& fileName)
        : TSaveSourceDlg(nullptr)
    {
        using I = TSourceFileInfo;
        fParams.Title = title;
        fParams.HelpKeyword = QStringLiteral("SaveUnitDlg");
        // Descriptions and patterns alternate between the bars, and only the Pascal description
        // varies. The order of the pairs fixes the meaning of filterIndex: 1 is text, 2 Pascal, 3
        // HTML and 4 rich text.
        fParams.Filter = QStringLiteral("Plain text file (*.txt)|*.txt|%1 (*.pas)|*.pas|"
                                        "HTML file (*.html)|*.html|Rich text file (*.rtf)|*.rtf")
                             .arg(pascalDesc);
        fParams.FilterIndex = filterIndex;
        fParams.FileName = fileName;
        fParams.CommentStyle = TCommentStyle::csAfter;
        fParams.UseSyntaxHiliting = true;
        // The extension is compared with its dot and in lower case. Text and Pascal files get
        // false.
        fParams.HiliteQuery = [](const QString& ext) {
            return ext == QLatin1String(".html") || ext == QLatin1String(".rtf");
        };
        // HTML is offered in UTF-8 only and rich text in ANSI only; any other extension falls
        // through to the choice of both.
        fParams.EncodingQuery = [](const QString& ext) {
            if (ext == QLatin1String(".html"))
                return TSourceFileEncodings{I::UTF8Encoding()};
            if (ext == QLatin1String(".rtf"))
                return TSourceFileEncodings{I::AnsiEncoding()};
            return TSourceFileEncodings{I::AnsiEncoding(), I::UTF8Encoding()};
        };
        LoadParams(fParams);
        const QStringList filters = TFileFilters::ToNameFilters(fParams.Filter);
        setNameFilters(filters);
        // The filter index counts from 1 and the list from 0, so 2 picks entry 1, the Pascal
        // filter. An index out of range makes value() return an empty string instead of failing.
        selectNameFilter(filters.value(filterIndex - 1));
        // A folder of the user's with a few saved files, some of the type shown.
        for (const char* name :
             {"HexUtilities.pas", "Strings.pas", "ByteToHex.html", "Notes.txt"}) {
            // The file is closed by its destructor at the end of each pass. One that cannot be
            // opened is simply left out of the folder.
            QFile file(fFolder.filePath(QString::fromLatin1(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
        setDirectory(fFolder.path());
        selectFile(fileName);
    }

private:
    // A member and not a local of the constructor, because the folder is deleted with this object
    // and has to exist for as long as the dialog shows it.
    QTemporaryDir fFolder;
    TSaveSourceDlgParams fParams;
};
} // namespace

std::unique_ptr<QWidget> MakeSaveUnitScreen()
{
    return std::make_unique<TScreenSaveSourceDlg>(
        QStringLiteral("Save Unit"), QStringLiteral("Pascal unit"), 2, QStringLiteral("Snippets"));
}

std::unique_ptr<QWidget> MakeSaveSnippetHTMLScreen()
{
    return std::make_unique<TScreenSaveSourceDlg>(QStringLiteral("Save ByteToHex Snippet"),
                                                  QStringLiteral("Pascal include file"), 3,
                                                  QStringLiteral("ByteToHex"));
}
