/*
 * Shows a prompt over a single-selection list and turns the selected row back into a category.
 * SetCategories wraps the given list in an adapter and fills the widget from it, so a row number
 * is also an index into the adapter. SelectedCategory goes from row to ID to the database, while a
 * change of row ends in lbCategoriesClick, which calls the handler if a row is current.
 */
#include "FrCategoryList.h"

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "UCategoryListAdapter.h"
#include "UCtrlArranger.h"

#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>

namespace
{
constexpr int cFrameWidth = 320;
constexpr int cListHeight = 150;
constexpr int cSpacing = 4;
} // namespace

TCategoryListFrame::TCategoryListFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frmCategories"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    resize(cFrameWidth, cListHeight + 20);

    lblCategories = new QLabel(this);
    lblCategories->setObjectName(QStringLiteral("lblCategories"));
    lbCategories = new QListWidget(this);
    lbCategories->setObjectName(QStringLiteral("lbCategories"));
    lbCategories->setSelectionMode(QAbstractItemView::SingleSelection);
    lblCategories->setBuddy(lbCategories);
    setFocusProxy(lbCategories);
    // Keyboard moves select as clicks do.
    connect(lbCategories, &QListWidget::currentRowChanged, this, [this] { lbCategoriesClick(); });
}

// Defined here because destroying fCatList needs the full adapter type, which the header only
// declares.
TCategoryListFrame::~TCategoryListFrame() = default;

QString TCategoryListFrame::Prompt() const
{
    return lblCategories->text();
}

void TCategoryListFrame::SetPrompt(const QString& prompt)
{
    lblCategories->setText(prompt);
}

void TCategoryListFrame::SetCategories(const TCategoryList& catList)
{
    fCatList = std::make_unique<TCategoryListAdapter>(catList);
    QStringList descs;
    fCatList->ToStrings(descs);
    {
        // With signals on, clearing and filling could run the handler before the list is complete.
        const QSignalBlocker block(lbCategories);
        lbCategories->clear();
        lbCategories->addItems(descs);
        lbCategories->setCurrentRow(-1);
    }
    lbCategoriesClick();
}

TCategory* TCategoryListFrame::SelectedCategory() const
{
    const int row = lbCategories->currentRow();
    // Null also before the first SetCategories, when there is no adapter yet.
    if (!fCatList || row < 0 || row >= fCatList->Count())
        return nullptr;
    return Database()->GetCategories()->Find(fCatList->CatID(row));
}

void TCategoryListFrame::ArrangeFrame()
{
    // The width must be set before the call; only the height is worked out here.
    const int w = width();
    lblCategories->setGeometry(0, 0, w, lblCategories->height());
    TCtrlArranger::SetLabelHeight(lblCategories);
    lbCategories->setGeometry(0, 0, w, cListHeight);
    TCtrlArranger::MoveBelow(lblCategories, lbCategories, cSpacing);
    resize(w, TCtrlArranger::TotalControlHeight(this));
}

bool TCategoryListFrame::IsValidEntry() const
{
    return lbCategories->currentRow() >= 0;
}

void TCategoryListFrame::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    lbCategories->setFocus(event->reason());
}

void TCategoryListFrame::lbCategoriesClick()
{
    if (IsValidEntry() && fOnChange)
        fOnChange();
}
