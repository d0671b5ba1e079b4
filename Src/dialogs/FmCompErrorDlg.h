#pragma once

#include "Compilers.UGlobals.h"
#include "FmGenericViewDlg.h"

#include <QList>
#include <QStringList>
#include <memory>

class ICompiler;
class ICompilers;
class QAction;
class QTabBar;
class THTMLTpltDlgFrame;
class TSnippet;

// The errors and warnings of the last test compile, one tab per compiler that reported any.
class TCompErrorDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    static void Execute(QWidget* aOwner, const TSnippet* aSnippet,
                        const std::shared_ptr<ICompilers>& aCompilers);

    // The lines of one compiler's log worth showing and what they amount to.
    class TCompilerLog
    {
    public:
        // Compiler's last result must be a warning or an error.
        explicit TCompilerLog(const std::shared_ptr<ICompiler>& compiler);
        const QString& Status() const { return fStatus; }
        const QStringList& Log() const { return fLog; }
        // Each line as an item of an HTML list.
        QString LogListHTML() const;

    private:
        std::shared_ptr<ICompiler> fCompiler;
        QStringList fLog;
        QString fStatus;
    };

protected:
    TCompErrorDlg(QWidget* aOwner, const TSnippet* aSnippet,
                  const std::shared_ptr<ICompilers>& aCompilers);

    void ConfigForm() override;
    void ArrangeForm() override;

private:
    void LoadHTML(int compIdx);
    void SelectTab(int delta);

    QTabBar* tsCompilers;
    THTMLTpltDlgFrame* frmHTML;
    QAction* actNextTab;
    QAction* actPrevTab;

    const TSnippet* fSnippet; // not owned
    QList<std::shared_ptr<ICompiler>> fRequiredCompilers;
};
