#pragma once

#include "FmGenericViewDlg.h"

#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QTabWidget;
class QToolButton;
class THTMLEventInfo;
class THTMLTpltDlgFrame;

// A titled box showing a folder, with a button that opens it in the desktop's file manager.
class TPathInfoBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit TPathInfoBox(QWidget* owner);

    QString Path() const { return fPath; }
    // Shows Path (cut in the middle when too wide) and enables the button when the folder exists.
    void SetPath(const QString& path);

    // Whatever opens a folder on the desktop; false when it could not be opened. Tests record
    // what would be opened.
    using TFolderOpener = std::function<bool(const QString& folder)>;
    // Replaces the desktop's opener; returns the previous one.
    static TFolderOpener SetFolderOpener(TFolderOpener opener);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ArrangeControls();
    void UpdateLabel();
    void ViewBtnClick();

    QString fPath;
    QLabel* fPathLbl = nullptr;
    QToolButton* fViewBtn = nullptr;
};

// The names listed in one of the credits files that come with the main database.
class TContributors
{
public:
    virtual ~TContributors() = default;
    qsizetype Count() const { return fContributors.size(); }
    // No name could be read: the file is missing, unreadable or empty.
    bool IsError() const { return fIsError; }
    const QStringList& Names() const { return fContributors; }
    auto begin() const { return fContributors.begin(); }
    auto end() const { return fContributors.end(); }

    // The list as HTML: one "div" per name, or the "not available" warning when IsError.
    QString ListHTML() const;

protected:
    // Reads GetFileName from the main database's folder.
    explicit TContributors(const QString& fileName);

private:
    QStringList fContributors;
    bool fIsError = true;
};

class TCodeContributors : public TContributors
{
public:
    static constexpr const char* FileName = "contrib.txt";
    TCodeContributors() : TContributors(QString::fromLatin1(FileName)) {}
};

class TTesters : public TContributors
{
public:
    static constexpr const char* FileName = "testers.txt";
    TTesters() : TContributors(QString::fromLatin1(FileName)) {}
};

// The program's release, its notice and credits, the main database's credits, and the folders
// and configuration files the program uses. A Ctrl click on the program's icon in the title
// opens the hidden picture window.
class TAboutDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    static void Execute(QWidget* owner);

    // A configuration file's text as the dialog shows it: read with its byte-order mark, with
    // the proxy password's value hidden. Empty when the file cannot be read.
    static QString ConfigFileText(const QString& fileName);

protected:
    explicit TAboutDlg(QWidget* owner);

    void ConfigForm() override;
    void ArrangeForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitHTMLFrames();
    void TitleHTMLEvent(THTMLEventInfo& info);
    void ViewConfigFile(const QString& fileName, const QString& dlgTitle);

    QFrame* pnlTitle;
    THTMLTpltDlgFrame* frmTitle;
    QWidget* bvlSeparator;
    QTabWidget* pcDetail = nullptr;
    QWidget* tsProgram;
    QWidget* tsDatabase;
    QWidget* tsPaths;
    THTMLTpltDlgFrame* frmProgram;
    THTMLTpltDlgFrame* frmDatabase;
    QPushButton* btnViewAppConfig;
    QPushButton* btnViewUserConfig;
    TPathInfoBox* fInstallPathGp;
    TPathInfoBox* fMainDBPathGp;
    TPathInfoBox* fUserDBPathGp;
};
