#pragma once

#include "Compilers.UGlobals.h"

#include <QMenu>
#include <QObject>
#include <QRect>
#include <functional>
#include <memory>

class ICompilers;
class QListWidget;
class TDropDownButtons;
class TLEDImageList;

// The pop-up menu of compile results: "Success", "Warning", "Error" and "Unknown", each with its
// lamp. Choosing one makes it the menu's result and fires OnSelect.
class TCompResSelectMenu : public QMenu
{
    Q_OBJECT

public:
    TCompResSelectMenu(QWidget* parent, const TLEDImageList& leds);

    TCompileResult CompileResult() const { return fCompileResult; }
    void SetOnSelect(std::function<void()> onSelect) { fOnSelect = std::move(onSelect); }
    // The item that stands for Result.
    QAction* ResultAction(TCompileResult result) const;
    // Opens the menu so that it hangs to the left of and below Pos (global coordinates).
    void PopupLeftOf(const QPoint& pos);

private:
    TCompileResult fCompileResult = TCompileResult::crQuery;
    std::function<void()> fOnSelect;
};

// Turns a list box into an editor of compile results: one row per compiler with its name, the
// lamp of its result and a drop-down button that opens the result menu (so does releasing Space
// on a selected row).
class TCompileResultsLBMgr : public QObject
{
    Q_OBJECT

public:
    // Neither may be null; the list stays the caller's.
    TCompileResultsLBMgr(QListWidget* lb, const std::shared_ptr<ICompilers>& compilers);
    ~TCompileResultsLBMgr() override;

    // Every row gets Result.
    void SetCompileResults(TCompileResult result);
    // Each compiler's row gets its own entry.
    void SetCompileResults(const TCompileResults& results);
    TCompileResults GetCompileResults() const;
    TCompileResult GetCurrentCompileResult() const;
    void SetCurrentCompileResult(TCompileResult result);

    // The row of the compiler with ID, -1 when none.
    int RowOf(TCompilerID id) const;
    // Where the drop-down button of Row is drawn, in the list's viewport coordinates.
    QRect DropDownRect(int row) const;
    TCompResSelectMenu* ResultMenu() const { return fMenu; }
    QRect HotDropDown() const { return fLastHotDropDown; }

    const TLEDImageList& LEDImages() const { return *fLEDImages; }
    const TDropDownButtons& DropDownButtons() const { return *fDropDownBtns; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetRowResult(int row, TCompileResult result);
    void OpenMenu(int row);
    void SetHot(const QRect& rect);

    QListWidget* fLB;
    std::shared_ptr<ICompilers> fCompilers;
    std::unique_ptr<TLEDImageList> fLEDImages;
    TDropDownButtons* fDropDownBtns;
    TCompResSelectMenu* fMenu;
    QRect fLastHotDropDown;
};
