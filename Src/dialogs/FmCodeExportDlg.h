#pragma once

#include "FmGenericOKDlg.h"

class QLabel;
class QLineEdit;
class TSelectUserSnippetsFrame;
class TSnippet;

// Writes the user-defined snippets the user checks to an export file. The dialog closes only
// once the file is written: faulty entries are reported and leave it open.
class TCodeExportDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    // Snippet is checked at first when it is user-defined; otherwise nothing is.
    static void Execute(QWidget* owner, const TSnippet* snippet);

protected:
    explicit TCodeExportDlg(QWidget* owner);

    void ArrangeForm() override;

    void SelectSnippet(const TSnippet* snippet);

private:
    void btnBrowseClick();
    void btnOKClick();
    // Checks the entries and writes the file; false when the user declined to overwrite it.
    bool DoExport();

    QLabel* lblSnippets;
    TSelectUserSnippetsFrame* frmSnippets;
    QLabel* lblFile;
    QLineEdit* edFile;
    QPushButton* btnBrowse;
};
