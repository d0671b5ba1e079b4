#pragma once

#include "FmGenericOKDlg.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TCategoryListAdapter;
class TSnippet;

// Copies a snippet of either database into the user database under a new unique name, and can
// open the copy in the snippet editor afterwards; that choice is remembered.
class TDuplicateSnippetDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    // Snippet must not be null. True when the copy was made.
    static bool Execute(QWidget* owner, const TSnippet* snippet);

    // The remembered choice, in settings section DuplicateSnippet: read when made, written when
    // destroyed.
    class TPersistentOptions
    {
    public:
        TPersistentOptions();
        ~TPersistentOptions();
        bool EditSnippetOnClose() const { return fEditSnippetOnClose; }
        void SetEditSnippetOnClose(bool value) { fEditSnippetOnClose = value; }

    private:
        bool fEditSnippetOnClose = false;
    };

protected:
    TDuplicateSnippetDlg(QWidget* owner, const TSnippet* snippet);
    ~TDuplicateSnippetDlg() override;

    void ArrangeForm() override;
    void InitForm() override;

private:
    // The snippet's name, or with the lowest number from 2 appended that no user snippet has.
    QString UniqueSnippetName() const;
    QString UniqueName() const;
    void ValidateData() const;
    void UpdateDatabase();
    void btnOKClick();
    // What the dialog leaves behind when it closes: the remembered choice, then the editor.
    void FormDestroy();

    QLabel* lblUniqueName;
    QLineEdit* edUniqueName;
    QLabel* lblDisplayName;
    QLineEdit* edDisplayName;
    QLabel* lblCategory;
    QComboBox* cbCategory;
    QCheckBox* chkEdit;

    const TSnippet* fSnippet;
    std::unique_ptr<TCategoryListAdapter> fCatList;
    std::unique_ptr<TPersistentOptions> fOptions;
};
