#pragma once

#include "FmGenericViewDlg.h"

#include <memory>

class IHiliteAttrs;
class INamedHiliteAttrs;
class QAction;
class QLabel;
class QListWidget;
class QPushButton;

// Lists the user's named highlighter styles to use one or to delete some. Deletions change the
// named styles at once, however the dialog closes.
class TUserHiliterMgrDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    // Shows the dialog over NamedAttrs; true when the user chose "Use & Close", Selected then
    // holding a copy of the chosen style.
    static bool Execute(QWidget* owner, const std::shared_ptr<INamedHiliteAttrs>& namedAttrs,
                        std::shared_ptr<IHiliteAttrs>& selected);

protected:
    TUserHiliterMgrDlg(QWidget* owner, const std::shared_ptr<INamedHiliteAttrs>& namedAttrs);

    void ConfigForm() override;
    void ArrangeForm() override;
    void InitForm() override;

private:
    QString SelectedName() const;
    void UpdateActions();
    void UseExecute();
    void DeleteExecute();

    std::shared_ptr<INamedHiliteAttrs> fNamedAttrs;
    std::shared_ptr<IHiliteAttrs> fSelected;

    QLabel* lblNames;
    QListWidget* lbNames;
    QAction* actUse;
    QAction* actDelete;
    QPushButton* btnUse;
    QPushButton* btnDelete;
};
