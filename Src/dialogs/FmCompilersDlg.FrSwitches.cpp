/*
 * Edits a compiler's items as a list with an edit box, in a form that a derived page can reuse for
 * another kind of item. Initialise fills the list through CompilerItems, the buttons change only
 * the list widget, and UpdateCompiler sends the result back through StoreItems. Add and Replace
 * pass the trimmed edit text to ValidateItem before they touch the list, and an exception from it
 * ends up in the handler set up in Build. The virtual hooks hold all that depends on the kind of
 * item, apart from the texts given to the constructor.
 */
#include "FmCompilersDlg.FrSwitches.h"

#include "UCtrlArranger.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

TCompilersDlgSwitchesFrame::TCompilersDlgSwitchesFrame(QWidget* parent)
    : TCompilersDlgSwitchesFrame(
          parent,
          {"frmSwitches", "edSwitch", "lbSwitches", tr("Add or &edit switch:"), tr("&Switches:"),
           tr("Enter new switch in edit box and click Add. Click a switch to edit then click "
              "Replace. Delete removes selected switch.")})
{
}

TCompilersDlgSwitchesFrame::TCompilersDlgSwitchesFrame(QWidget* parent, const TTexts& texts)
    : TCompilersDlgBaseFrame(parent)
{
    Build(texts);
}

// Runs inside the constructor, when a derived class is not yet constructed and its overrides would
// not be reached. It therefore calls none of the virtual hooks, and the list stays empty until
// Initialise.
void TCompilersDlgSwitchesFrame::Build(const TTexts& texts)
{
    setObjectName(QString::fromLatin1(texts.FrameName));
    lblEdit = new QLabel(texts.EditLabel, this);
    lblEdit->setObjectName(QStringLiteral("lblEdit"));
    edItem = new QLineEdit(this);
    edItem->setObjectName(QString::fromLatin1(texts.EditName));
    lblEdit->setBuddy(edItem);
    lblList = new QLabel(texts.ListLabel, this);
    lblList->setObjectName(QStringLiteral("lblList"));
    lbItems = new QListWidget(this);
    lbItems->setObjectName(QString::fromLatin1(texts.ListName));
    lblList->setBuddy(lbItems);
    const auto button = [this](const QString& caption, const char* name) {
        auto* btn = new QPushButton(caption, this);
        btn->setObjectName(QString::fromLatin1(name));
        btn->setAutoDefault(false);
        return btn;
    };
    btnAdd = button(tr("&Add"), "btnAdd");
    btnReplace = button(tr("&Replace"), "btnReplace");
    btnDelete = button(tr("De&lete"), "btnDelete");
    btnDefaults = button(tr("Defa&ults"), "btnDefaults");
    lblExplain = new QLabel(texts.Explanation, this);
    lblExplain->setObjectName(QStringLiteral("lblExplain"));
    lblExplain->setWordWrap(true);

    connect(edItem, &QLineEdit::textChanged, this, &TCompilersDlgSwitchesFrame::UpdateButtons);
    connect(lbItems, &QListWidget::currentRowChanged, this,
            &TCompilersDlgSwitchesFrame::UpdateButtons);
    // Only a click copies an item into the edit box; moving through the list with the keyboard
    // updates the buttons but leaves the typed text alone.
    connect(lbItems, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { edItem->setText(item->text()); });
    // A refused entry is reported by the program's handler here, not thrown through Qt.
    const auto guarded = [this](void (TCompilersDlgSwitchesFrame::*handler)()) {
        // The inner lambda outlives this function as a slot, so it takes the member pointer by
        // value.
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (...) {
                TExceptionHandler::Handle(std::current_exception());
            }
        };
    };
    connect(btnAdd, &QPushButton::clicked, this, guarded(&TCompilersDlgSwitchesFrame::Add));
    connect(btnReplace, &QPushButton::clicked, this, guarded(&TCompilersDlgSwitchesFrame::Replace));
    connect(btnDelete, &QPushButton::clicked, this, guarded(&TCompilersDlgSwitchesFrame::Delete));
    connect(btnDefaults, &QPushButton::clicked, this,
            guarded(&TCompilersDlgSwitchesFrame::Defaults));
    UpdateButtons();
}

QStringList TCompilersDlgSwitchesFrame::CompilerItems() const
{
    // Empty parts are dropped, so "-B,,-Q" gives two items and an empty string gives none rather
    // than one blank item.
    return fCompiler->GetSwitches().split(u',', Qt::SkipEmptyParts);
}

QStringList TCompilersDlgSwitchesFrame::DefaultItems() const
{
    return fCompiler->GetDefaultSwitches().split(u',', Qt::SkipEmptyParts);
}

void TCompilersDlgSwitchesFrame::StoreItems(const QStringList& items)
{
    fCompiler->SetSwitches(items.join(u','));
}

void TCompilersDlgSwitchesFrame::ValidateItem(const QString&) const {}

QString TCompilersDlgSwitchesFrame::ListName() const
{
    // The handler's name replaces %1, as in "TCompilersDlgSwitchesFrame.btnDeleteClick:
    // lbSwitches.ItemIndex < 0".
    return QStringLiteral("TCompilersDlgSwitchesFrame.%1 lbSwitches.ItemIndex < 0");
}

void TCompilersDlgSwitchesFrame::Initialise()
{
    SetItems(CompilerItems());
}

void TCompilersDlgSwitchesFrame::UpdateCompiler()
{
    StoreItems(Items());
}

void TCompilersDlgSwitchesFrame::ArrangeControls()
{
    // The buttons' column is wide enough for the explanation under them to fit in a few lines.
    for (QPushButton* btn : {btnAdd, btnReplace, btnDelete, btnDefaults})
        btn->resize(qMax(130, btn->sizeHint().width()), 25);
    const int btnLeft = width() - btnAdd->width();
    const int listWidth = btnLeft - 8;
    TCtrlArranger::SetLabelHeight(lblEdit);
    TCtrlArranger::SetLabelHeight(lblList);
    lblEdit->move(0, 0);
    edItem->setGeometry(0, TCtrlArranger::BottomOf(lblEdit, 4), listWidth,
                        edItem->sizeHint().height());
    // Centres the button on the edit box: an edit at 20 and 23 high with a button of 25 gives 20 +
    // (23 - 25) / 2 = 19.
    btnAdd->move(btnLeft, edItem->y() + (edItem->height() - btnAdd->height()) / 2);
    btnReplace->move(btnLeft, TCtrlArranger::BottomOf(btnAdd, 4));
    btnDelete->move(btnLeft, TCtrlArranger::BottomOf(btnReplace, 4));
    // The list starts below both the Delete button and the edit box with the list's label,
    // whichever reaches lower, so neither column overlaps what is above it.
    const int listTop = qMax(TCtrlArranger::BottomOf(btnDelete, 12),
                             TCtrlArranger::BottomOf(edItem, 16) + lblList->height() + 4);
    lblList->move(0, listTop - 4 - lblList->height());
    // The height of wrapped text depends on its width, so it is asked for at the width of the
    // button column.
    lblExplain->resize(btnAdd->width(), lblExplain->heightForWidth(btnAdd->width()));
    lblExplain->move(btnLeft, listTop);
    btnDefaults->move(btnLeft, height() - btnDefaults->height());
    lbItems->setGeometry(0, listTop, listWidth, height() - listTop);
}

void TCompilersDlgSwitchesFrame::SetItems(const QStringList& items)
{
    lbItems->clear();
    lbItems->addItems(items);
    // New items can match the text in the edit box without any signal from the edit or the
    // selection, so the buttons are worked out again here.
    UpdateButtons();
}

QStringList TCompilersDlgSwitchesFrame::Items() const
{
    QStringList items;
    for (int i = 0; i < lbItems->count(); ++i)
        if (const QString text = lbItems->item(i)->text(); !text.isEmpty())
            items << text;
    return items;
}

QString TCompilersDlgSwitchesFrame::EditText() const
{
    return edItem->text().trimmed();
}

bool TCompilersDlgSwitchesFrame::InList(const QString& item) const
{
    // Letter case is ignored, so with "-Q" listed the text "-q" enables neither Add nor Replace.
    for (int i = 0; i < lbItems->count(); ++i)
        if (lbItems->item(i)->text().compare(item, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TCompilersDlgSwitchesFrame::UpdateButtons()
{
    const bool canAdd = !EditText().isEmpty() && !InList(EditText());
    const bool selected = lbItems->currentRow() >= 0;
    btnAdd->setEnabled(canAdd);
    btnReplace->setEnabled(canAdd && selected);
    btnDelete->setEnabled(selected);
}

void TCompilersDlgSwitchesFrame::Add()
{
    // Validation comes before any change: if it throws, the list and the typed text both stay as
    // they were and the user can correct the entry.
    ValidateItem(EditText());
    lbItems->addItem(EditText());
    edItem->clear();
    UpdateButtons();
}

void TCompilersDlgSwitchesFrame::Replace()
{
    Assert(lbItems->currentRow() >= 0, ListName().arg(QStringLiteral("btnReplaceClick:")));
    ValidateItem(EditText());
    // The row stays selected after the text is replaced, so Delete remains enabled while the
    // emptied edit disables Add and Replace.
    lbItems->currentItem()->setText(EditText());
    edItem->clear();
    UpdateButtons();
}

void TCompilersDlgSwitchesFrame::Delete()
{
    Assert(lbItems->currentRow() >= 0, ListName().arg(QStringLiteral("btnDeleteClick:")));
    // The caller owns an item that was taken out, hence the delete. The edit keeps its text, so
    // after this refresh a deleted item whose text is still there can be added back.
    delete lbItems->takeItem(lbItems->currentRow());
    UpdateButtons();
}

void TCompilersDlgSwitchesFrame::Defaults()
{
    // Replaces the whole list, the user's own items included, but the compiler sees nothing of it
    // until UpdateCompiler.
    SetItems(DefaultItems());
}
