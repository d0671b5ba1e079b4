#pragma once

#include "UBaseObjects.h"

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QDialogButtonBox;
class QLabel;
class QPushButton;

// Help for the program's common dialogs: their Help button shows a topic of the program's help.
class TCommonDlgHelper : public TNoConstructObject
{
public:
    // Shows the topic of Keyword through the help manager; false for an empty keyword.
    static bool ShowHelp(const QString& keyword);
    // Adds a "&Help" button (btnHelp) to Dlg's button box, which shows the topic of the keyword
    // that Keyword answers when it is pressed, and leaves the dialog open. Hidden at first.
    static QPushButton* AddHelpButton(QDialog* dlg, std::function<QString()> keyword);
};

// The program's file dialogs: Qt's own dialog rather than the desktop's, so that a Help button
// and extra panels fit in it, placed over the window that opens it. Filters are written as the
// program writes them everywhere ("Text files (*.txt)|*.txt|All files (*.*)|*.*", see
// TFileFilters) and counted from 1.
class TFileDialogEx : public QFileDialog
{
    Q_OBJECT

public:
    QString Filter() const { return fFilter; }
    void SetFilter(const QString& filter);
    // From 1; 0 or out of range selects the first filter.
    int FilterIndex() const;
    void SetFilterIndex(int index);
    // The chosen file after Execute; before it, the file name the dialog starts with.
    QString FileName() const { return fFileName; }
    void SetFileName(const QString& fileName);
    QString InitialDir() const { return fInitialDir; }
    void SetInitialDir(const QString& dir) { fInitialDir = dir; }
    QString Title() const { return windowTitle(); }
    void SetTitle(const QString& title) { setWindowTitle(title); }

    QString HelpKeyword() const { return fHelpKeyword; }
    void SetHelpKeyword(const QString& keyword) { fHelpKeyword = keyword; }

    // Runs the dialog modally; true when the user chose a file, FileName then names it.
    bool Execute();

    // The text typed in the file-name box, as it was when the dialog closed (while it runs: now).
    QString EditedText() const;

    QPushButton* HelpButton() const { return btnHelp; }

protected:
    TFileDialogEx(QWidget* aOwner, QFileDialog::AcceptMode mode);
    // Whether the Help button shows while the dialog runs.
    virtual bool WantsHelpButton() const;

    void done(int result) override;

private:
    QString fFilter;
    int fFilterIndex = 1;
    QString fFileName;
    QString fInitialDir;
    QString fHelpKeyword;
    QString fEditedText;
    bool fHasRun = false;
    QPushButton* btnHelp;
};

class TOpenDialogEx : public TFileDialogEx
{
    Q_OBJECT

public:
    explicit TOpenDialogEx(QWidget* aOwner);
};

class TSaveDialogEx : public TFileDialogEx
{
    Q_OBJECT

public:
    explicit TSaveDialogEx(QWidget* aOwner);

    // Off: no Help button even with a keyword, for callers that offer help their own way.
    bool WantDefaultHelpSupport() const { return fWantDefaultHelpSupport; }
    void SetWantDefaultHelpSupport(bool value) { fWantDefaultHelpSupport = value; }

protected:
    bool WantsHelpButton() const override;

private:
    bool fWantDefaultHelpSupport = true;
};

// The colour picker, with a Help button and placed over its owner. In English it speaks British
// English, as the rest of the program does.
class TColorDialogEx : public QColorDialog
{
    Q_OBJECT

public:
    explicit TColorDialogEx(QWidget* aOwner);

    QColor Color() const { return currentColor(); }
    void SetColor(const QColor& color) { setCurrentColor(color); }
    // The window title; empty for the dialog's own ("Colour" in English).
    QString Title() const { return fTitle; }
    void SetTitle(const QString& title) { fTitle = title; }
    QString HelpKeyword() const { return fHelpKeyword; }
    void SetHelpKeyword(const QString& keyword) { fHelpKeyword = keyword; }

    // Runs the dialog modally; true when the user chose a colour, Color then holds it.
    bool Execute();
    // Qt keeps one set of custom colours for the whole program; this dialog offers its own set
    // while it runs and keeps what the user made of it, so that every colour choice in the
    // program has its own custom colours.
    int exec() override;

    // The dialog's own custom colours, as "ColorA=BBGGRR" to "ColorP=BBGGRR": the letter names
    // the slot and the value is the colour's stored form in hexadecimal. Entries that are not in
    // that form are ignored; slots without an entry are white.
    QStringList CustomColors() const { return fCustomColors; }
    void SetCustomColors(const QStringList& colors) { fCustomColors = colors; }

    QPushButton* HelpButton() const { return btnHelp; }

private:
    void UseBritishSpelling();

    QString fTitle;
    QString fHelpKeyword;
    QStringList fCustomColors;
    QPushButton* btnHelp;
};

// Picks a folder, with an optional headline over the folder view and a Help button.
class TBrowseForFolderDlg
{
public:
    explicit TBrowseForFolderDlg(QWidget* aHost);
    ~TBrowseForFolderDlg();
    TBrowseForFolderDlg(const TBrowseForFolderDlg&) = delete;
    TBrowseForFolderDlg& operator=(const TBrowseForFolderDlg&) = delete;

    QString Title() const;
    void SetTitle(const QString& title);
    QString Headline() const;
    void SetHeadline(const QString& headline);
    // The folder shown first; after Execute, the chosen one.
    QString FolderName() const { return fFolderName; }
    void SetFolderName(const QString& folder) { fFolderName = folder; }
    QString HelpKeyword() const { return fHelpKeyword; }
    void SetHelpKeyword(const QString& keyword) { fHelpKeyword = keyword; }
    bool MakeFolderBtnVisible() const { return fMakeFolderBtnVisible; }
    void SetMakeFolderBtnVisible(bool value) { fMakeFolderBtnVisible = value; }

    // True when a folder was chosen; FolderName then holds its path.
    bool Execute();

    QFileDialog* Dialog() const { return fDialog.data(); }

private:
    QPointer<QFileDialog> fDialog; // owned; the host may go first
    QLabel* lblHeadline;
    QPushButton* btnHelp;
    QString fFolderName;
    QString fHelpKeyword;
    bool fMakeFolderBtnVisible = false;
};
