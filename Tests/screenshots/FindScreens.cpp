// The find dialogs and the favourites window, over the pictures' database. Each dialog is built
// as its entry point builds it and shown without its modal loop.
#include "Compilers.UCompilers.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "Favourites.UFavourites.h"
#include "FmFavouritesDlg.h"
#include "FmFindCompilerDlg.h"
#include "FmFindTextDlg.h"
#include "FmFindXRefsDlg.h"
#include "FmSelectionSearchDlg.h"
#include "Screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

namespace
{
class TScreenFindTextDlg : public TFindTextDlg
{
public:
    TScreenFindTextDlg() : TFindTextDlg(nullptr) {}
};

class TScreenFindCompilerDlg : public TFindCompilerDlg
{
public:
    TScreenFindCompilerDlg() : TFindCompilerDlg(nullptr) {}
};

class TScreenFindXRefsDlg : public TFindXRefsDlg
{
public:
    explicit TScreenFindXRefsDlg(TSnippet* snippet) : TFindXRefsDlg(nullptr, snippet) {}
};

class TScreenSelectionSearchDlg : public TSelectionSearchDlg
{
public:
    TScreenSelectionSearchDlg() : TSelectionSearchDlg(nullptr) {}
};

TSnippet* ScreenSnippet(const char* name, bool user = false)
{
    LoadScreenshotDatabase();
    return Database()->GetSnippets()->Find(QString::fromLatin1(name), user);
}
} // namespace

std::unique_ptr<QWidget> MakeFindTextScreen()
{
    LoadScreenshotDatabase();
    {
        // A history of earlier searches, as the dialog leaves it.
        TTextSearchParams params;
        for (const char* text : {"leap year", "byte array", "reverse string"})
            params.AddHistoryItem(QString::fromLatin1(text));
    }
    return std::make_unique<TScreenFindTextDlg>();
}

std::unique_ptr<QWidget> MakeFindCompilerScreen()
{
    LoadScreenshotDatabase();
    {
        // Two compilers chosen last time.
        TCompilerSearchParams params(TCompilersFactory::CreateAndLoadCompilers());
        params.SetCompilers({TCompilerID::ciD7, TCompilerID::ciFPC});
    }
    return std::make_unique<TScreenFindCompilerDlg>();
}

std::unique_ptr<QWidget> MakeFindXRefsScreen()
{
    TSnippet* snippet = ScreenSnippet("ReverseStr");
    if (!snippet)
        return nullptr;
    return std::make_unique<TScreenFindXRefsDlg>(snippet);
}

std::unique_ptr<QWidget> MakeSelectionSearchScreen()
{
    LoadScreenshotDatabase();
    return std::make_unique<TScreenSelectionSearchDlg>();
}

std::unique_ptr<QWidget> MakeFavouritesScreen()
{
    LoadScreenshotDatabase();
    // The list outlives every window that shows it.
    static TFavourites favourites;
    if (favourites.IsEmpty()) {
        const QDateTime now = QDateTime::currentDateTime();
        favourites.Add(TSnippetID(QStringLiteral("ReverseStr"), false), now.addSecs(-600));
        favourites.Add(TSnippetID(QStringLiteral("IsLeapYear"), false), now.addDays(-3));
        favourites.Add(TSnippetID(QStringLiteral("CompressWhiteSpace"), true), now.addDays(-12));
        favourites.Add(TSnippetID(QStringLiteral("OldRemovedSnippet"), false), now.addDays(-40));
    }
    TFavouritesDlg::Display(nullptr, &favourites, nullptr);
    TFavouritesDlg* dlg = TFavouritesDlg::Instance();
    if (!dlg)
        return nullptr;
    // The window frees itself when closed; the picture's owner frees it instead.
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    return std::unique_ptr<QWidget>(dlg);
}
