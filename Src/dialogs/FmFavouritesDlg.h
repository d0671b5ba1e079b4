#pragma once

#include "Favourites.UFavourites.h"
#include "FmGenericNonModalDlg.h"
#include "IntfNotifier.h"
#include "UMultiCastEvents.h"
#include "USnippetIDs.h"

#include <QTreeWidget>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QSlider;
class QTimer;
class TDlgWindowSettings;
class TFavouriteListItem;

// The favourites list view: a report of the favourites whose header sorts by the clicked column,
// clicking again reverses the order. Kept sorted after every change of its items.
class TFavouritesListView : public QTreeWidget
{
    Q_OBJECT

public:
    enum TColumn
    {
        colSnippet = 0,
        colLastUsed = 1
    };

    explicit TFavouritesListView(QWidget* parent);

    // -1 while the list is in the order of the favourites.
    int SortColumn() const { return fSortColumn; }
    bool SortDescending() const { return fDescending; }
    // Sorts by Column, reversing the order when it is the column sorted by already.
    void SortByColumn(int column);
    // Sorts again when a sort column is set.
    void Resort();

private:
    int fSortColumn = -1;
    bool fDescending = false;
};

// The user's favourite snippets, in a window that stays open beside the main window: it shows a
// favourite in the detail pane, removes one or all of them and turns partly transparent while
// another window is active. There is only ever one.
class TFavouritesDlg : public TGenericNonModalDlg
{
    Q_OBJECT

public:
    // Opens the window over the given list when there is none, else brings it to the front.
    // The list and the notifier must outlive the window (the manager closes it before freeing
    // them).
    static void Display(QWidget* owner, TFavourites* favourites, const INotifierPtr& notifier);
    static bool IsDisplayed();
    // Frees the window, if there is one.
    static void Close();
    // The open window, or null (for tests and the screenshots).
    static TFavouritesDlg* Instance();

    // The window's opacity as alpha (0-255) that fading moves one step at a time.
    int AlphaBlendValue() const { return fAlpha; }

protected:
    explicit TFavouritesDlg(QWidget* owner);
    ~TFavouritesDlg() override;

    void ConfigForm() override;
    void ArrangeForm() override;
    void InitForm() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The settings section "Favourites": read when made, written whenever freed.
    class TPersistentOptions
    {
    public:
        TPersistentOptions();
        ~TPersistentOptions();
        bool DisplayInNewTabs = false;
        int InactiveAlphaBlendValue = 160;
    };

    void SetFavourites(TFavourites* favourites, const INotifierPtr& notifier);
    void FavouritesChanged(void* sender, const TEventInfo& evtInfo);
    void PopulateList();
    TFavouriteListItem* AddItem(const TFavourite& favourite);
    TFavouriteListItem* FindItem(const TSnippetID& snippetID) const;
    TFavouriteListItem* SelectedItem() const;
    // Selects the item of the snippet, or nothing when it has none.
    void SelectItem(const TSnippetID* snippetID);
    void UpdateActions();

    void DisplayFavourite();
    void DeleteFavourite();
    void DeleteAllFavourites();

    // Moves the opacity towards Alpha one step every 2 ms.
    void FadeTo(int alpha);
    void SetAlpha(int alpha);
    void TrackBarDown();
    void TrackBarUp();

    TFavouritesListView* fLVFavs;
    QCheckBox* chkNewTab;
    QPushButton* btnDisplay;
    QPushButton* btnDelete;
    QPushButton* btnDeleteAll;
    QLabel* lblTransparency;
    QSlider* tbTransparency;
    QAction* actDisplay;
    QAction* actDelete;
    QAction* actDeleteAll;

    TFavourites* fFavourites = nullptr; // not owned
    INotifierPtr fNotifier;
    std::unique_ptr<TPersistentOptions> fOptions;
    std::unique_ptr<TDlgWindowSettings> fWindowSettings;
    QTimer* fFadeTimer;
    int fAlpha = 255;
    int fFadeTarget = 255;
    bool fTrackBarKeyDown = false;
    bool fTrackBarMouseDown = false;
};
