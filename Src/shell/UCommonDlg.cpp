#include "UCommonDlg.h"

#include "UDlgHelper.h"
#include "UHelpMgr.h"
#include "UOpenDialogHelper.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

namespace
{
// Qt's own dialogs everywhere: the desktop's cannot take a Help button or a headline, and they
// would place themselves where the desktop likes rather than over the window that opened them.
constexpr QFileDialog::Options cFileDlgOptions = QFileDialog::DontUseNativeDialog;

// Places a common dialog over the window that opened it each time it is shown, before the dialog
// would centre itself on its parent; the owner's window also becomes the dialog's owner window.
class TAlignOnShow : public QObject
{
public:
    explicit TAlignOnShow(QDialog* dlg) : QObject(dlg) { dlg->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto* dlg = static_cast<QDialog*>(watched);
            TDlgHelper::SetDlgParentToOwner(dlg);
            TDlgAligner::AlignToOwner(dlg);
        }
        return QObject::eventFilter(watched, event);
    }
};

// Puts Widget above everything in a dialog laid out on a grid, across the whole width.
void InsertAtTop(QDialog* dlg, QWidget* widget)
{
    auto* grid = qobject_cast<QGridLayout*>(dlg->layout());
    if (!grid) {
        widget->setParent(dlg);
        return;
    }
    struct TPlace
    {
        QLayoutItem* Item;
        int Row, Col, RowSpan, ColSpan;
    };
    QList<TPlace> places;
    while (grid->count() > 0) {
        TPlace p{};
        grid->getItemPosition(0, &p.Row, &p.Col, &p.RowSpan, &p.ColSpan);
        p.Item = grid->takeAt(0);
        places.append(p);
    }
    int columns = 1;
    for (const TPlace& p : places)
        columns = std::max(columns, p.Col + p.ColSpan);
    grid->addWidget(widget, 0, 0, 1, columns);
    for (const TPlace& p : places)
        grid->addItem(p.Item, p.Row + 1, p.Col, p.RowSpan, p.ColSpan);
}

// Qt's dialog sizes the detail view's Type and Date Modified columns for short samples of its
// own, so a file type such as "plain text document" and a date written out in full come out
// elided. Widens them to fit a long type and a date and time in the user's own format, taking the
// width from the generous Name column as far as it can spare it, so that the columns still fit
// the narrower dialogs with panels of their own; the user can still resize every column.
void WidenFileDetailColumns(QFileDialog* dlg)
{
    auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    if (header->count() < 4)
        return;
    const QFontMetrics fm(view->font());
    QStyle* style = view->style();
    const int padding = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) +
                        2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int added = 0;
    const auto widen = [&](int section, const QString& sample) {
        const int wanted = fm.horizontalAdvance(sample) + padding;
        if (header->sectionSize(section) < wanted) {
            added += wanted - header->sectionSize(section);
            header->resizeSection(section, wanted);
        }
    };
    widen(2, QStringLiteral("plain text document"));
    // The widest day, month and hour numbers, in the format the file model writes dates with.
    const QDateTime sample(QDate(2000, 12, 28), QTime(20, 48, 58));
    widen(3, QLocale::system().toString(sample, QLocale::ShortFormat));
    const int minNameWidth = fm.horizontalAdvance(QString(16, QLatin1Char('w')));
    const int nameWidth = header->sectionSize(0);
    if (nameWidth > minNameWidth)
        header->resizeSection(0, std::max(minNameWidth, nameWidth - added));
}
} // namespace

// TCommonDlgHelper

bool TCommonDlgHelper::ShowHelp(const QString& keyword)
{
    if (keyword.isEmpty())
        return false;
    HelpMgr()->ShowHelp(keyword);
    return true;
}

QPushButton* TCommonDlgHelper::AddHelpButton(QDialog* dlg, std::function<QString()> keyword)
{
    auto* box = dlg->findChild<QDialogButtonBox*>();
    QPushButton* btn = box ? box->addButton(QDialogButtonBox::Help) : new QPushButton(dlg);
    btn->setObjectName(QStringLiteral("btnHelp"));
    btn->setText(QObject::tr("&Help"));
    // The button box would treat Help as a role that ends nothing, but say so plainly: the
    // dialog stays open while the topic shows.
    btn->setAutoDefault(false);
    QObject::connect(btn, &QPushButton::clicked, dlg,
                     [keyword = std::move(keyword)] { TCommonDlgHelper::ShowHelp(keyword()); });
    btn->hide();
    return btn;
}

// TFileDialogEx

TFileDialogEx::TFileDialogEx(QWidget* aOwner, QFileDialog::AcceptMode mode) : QFileDialog(aOwner)
{
    setOptions(cFileDlgOptions);
    setAcceptMode(mode);
    setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    btnHelp = TCommonDlgHelper::AddHelpButton(this, [this] { return fHelpKeyword; });
    WidenFileDetailColumns(this);
    new TAlignOnShow(this);
}

void TFileDialogEx::SetFilter(const QString& filter)
{
    // Checked now, so that a faulty filter fails where it is set rather than when the user
    // opens the dialog.
    TFileFilters::Parse(filter);
    fFilter = filter;
}

int TFileDialogEx::FilterIndex() const
{
    if (isVisible()) {
        const int i = nameFilters().indexOf(selectedNameFilter());
        return i >= 0 ? i + 1 : 1;
    }
    return fFilterIndex;
}

void TFileDialogEx::SetFilterIndex(int index)
{
    fFilterIndex = index;
}

void TFileDialogEx::SetFileName(const QString& fileName)
{
    fFileName = fileName;
}

bool TFileDialogEx::WantsHelpButton() const
{
    return !fHelpKeyword.isEmpty();
}

QString TFileDialogEx::EditedText() const
{
    if (fHasRun && !isVisible())
        return fEditedText;
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? edit->text() : QString();
}

bool TFileDialogEx::Execute()
{
    btnHelp->setVisible(WantsHelpButton());
    const QStringList filters = TFileFilters::ToNameFilters(fFilter);
    setNameFilters(filters.isEmpty() ? QStringList{tr("All files (*)")} : filters);
    if (!filters.isEmpty())
        selectNameFilter(filters.value(fFilterIndex - 1, filters.first()));
    const QFileInfo file(fFileName);
    if (!fInitialDir.isEmpty())
        setDirectory(fInitialDir);
    else if (!fFileName.isEmpty() && !file.isRelative())
        setDirectory(file.absolutePath());
    selectFile(fFileName.isEmpty() ? QString() : file.fileName());
    fHasRun = false;
    const bool accepted = exec() == QDialog::Accepted;
    if (accepted)
        fFileName = selectedFiles().value(0);
    return accepted;
}

void TFileDialogEx::done(int result)
{
    // Read while the dialog still holds them: the helpers ask after it has closed.
    fEditedText = EditedText();
    const int i = nameFilters().indexOf(selectedNameFilter());
    fFilterIndex = i >= 0 ? i + 1 : 1;
    fHasRun = true;
    QFileDialog::done(result);
}

// TOpenDialogEx, TSaveDialogEx

TOpenDialogEx::TOpenDialogEx(QWidget* aOwner) : TFileDialogEx(aOwner, QFileDialog::AcceptOpen)
{
    setObjectName(QStringLiteral("dlgOpen"));
}

TSaveDialogEx::TSaveDialogEx(QWidget* aOwner) : TFileDialogEx(aOwner, QFileDialog::AcceptSave)
{
    setObjectName(QStringLiteral("dlgSave"));
}

bool TSaveDialogEx::WantsHelpButton() const
{
    return fWantDefaultHelpSupport && TFileDialogEx::WantsHelpButton();
}

// TColorDialogEx

TColorDialogEx::TColorDialogEx(QWidget* aOwner) : QColorDialog(aOwner)
{
    setObjectName(QStringLiteral("dlgColor"));
    setOptions(QColorDialog::DontUseNativeDialog);
    btnHelp = TCommonDlgHelper::AddHelpButton(this, [this] { return fHelpKeyword; });
    new TAlignOnShow(this);
}

void TColorDialogEx::UseBritishSpelling()
{
    static const QList<std::pair<QString, QString>> cSpellings = {
        {QStringLiteral("&Basic colors"), QStringLiteral("&Basic colours")},
        {QStringLiteral("&Custom colors"), QStringLiteral("&Custom colours")},
        {QStringLiteral("&Add to Custom Colors"), QStringLiteral("&Add to Custom Colours")},
        {QStringLiteral("&Pick Screen Color"), QStringLiteral("&Pick Screen Colour")},
    };
    for (QLabel* lbl : findChildren<QLabel*>()) {
        for (const auto& [us, gb] : cSpellings)
            if (lbl->text() == us)
                lbl->setText(gb);
    }
    for (QPushButton* btn : findChildren<QPushButton*>()) {
        for (const auto& [us, gb] : cSpellings)
            if (btn->text() == us)
                btn->setText(gb);
    }
}

bool TColorDialogEx::Execute()
{
    btnHelp->setVisible(!fHelpKeyword.isEmpty());
    const bool english = QLocale().language() == QLocale::English;
    if (english)
        UseBritishSpelling();
    if (!fTitle.isEmpty())
        setWindowTitle(fTitle);
    else if (english)
        setWindowTitle(tr("Colour"));
    return exec() == QDialog::Accepted;
}

int TColorDialogEx::exec()
{
    // The program-wide slots are lent to this dialog and given back as they were.
    const int count = QColorDialog::customCount();
    QList<QColor> saved;
    for (int i = 0; i < count; ++i)
        saved << QColorDialog::customColor(i);
    for (int i = 0; i < count; ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    for (const QString& entry : std::as_const(fCustomColors)) {
        // "ColorA=BBGGRR"
        if (entry.size() < 8 || !entry.startsWith(QLatin1String("Color")) || entry[6] != u'=')
            continue;
        const int slot = entry[5].unicode() - u'A';
        bool ok = false;
        const uint bgr = QStringView(entry).mid(7).toUInt(&ok, 16);
        if (ok && slot >= 0 && slot < count && bgr <= 0xFFFFFF)
            QColorDialog::setCustomColor(
                slot, QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
    }
    // The slots are restored however the dialog ends.
    struct TRestore
    {
        const QList<QColor>& Saved;
        ~TRestore()
        {
            for (int i = 0; i < Saved.size(); ++i)
                QColorDialog::setCustomColor(i, Saved[i]);
        }
    } restore{saved};
    const int result = QColorDialog::exec();
    fCustomColors.clear();
    for (int i = 0; i < count; ++i) {
        const QColor c = QColorDialog::customColor(i);
        const uint bgr = uint(c.red()) | (uint(c.green()) << 8) | (uint(c.blue()) << 16);
        fCustomColors << QStringLiteral("Color") + QChar(u'A' + i) + u'=' +
                             QStringLiteral("%1").arg(bgr, 6, 16, QLatin1Char('0')).toUpper();
    }
    return result;
}

// TBrowseForFolderDlg

TBrowseForFolderDlg::TBrowseForFolderDlg(QWidget* aHost)
    : fDialog(new QFileDialog(aHost)), lblHeadline(new QLabel(fDialog))
{
    fDialog->setObjectName(QStringLiteral("dlgBrowseForFolder"));
    fDialog->setOptions(cFileDlgOptions | QFileDialog::ShowDirsOnly);
    fDialog->setFileMode(QFileDialog::Directory);
    fDialog->setAcceptMode(QFileDialog::AcceptOpen);
    lblHeadline->setObjectName(QStringLiteral("lblHeadline"));
    lblHeadline->setWordWrap(true);
    lblHeadline->hide();
    InsertAtTop(fDialog, lblHeadline);
    btnHelp = TCommonDlgHelper::AddHelpButton(fDialog, [this] { return fHelpKeyword; });
    new TAlignOnShow(fDialog);
}

TBrowseForFolderDlg::~TBrowseForFolderDlg()
{
    delete fDialog;
}

QString TBrowseForFolderDlg::Title() const
{
    return fDialog->windowTitle();
}

void TBrowseForFolderDlg::SetTitle(const QString& title)
{
    fDialog->setWindowTitle(title);
}

QString TBrowseForFolderDlg::Headline() const
{
    return lblHeadline->text();
}

void TBrowseForFolderDlg::SetHeadline(const QString& headline)
{
    lblHeadline->setText(headline);
    lblHeadline->setVisible(!headline.isEmpty());
}

bool TBrowseForFolderDlg::Execute()
{
    btnHelp->setVisible(!fHelpKeyword.isEmpty());
    if (auto* newFolder = fDialog->findChild<QToolButton*>(QStringLiteral("newFolderButton")))
        newFolder->setVisible(fMakeFolderBtnVisible);
    if (!fFolderName.isEmpty())
        fDialog->setDirectory(fFolderName);
    if (fDialog->exec() != QDialog::Accepted)
        return false;
    fFolderName = fDialog->selectedFiles().value(0);
    return true;
}
