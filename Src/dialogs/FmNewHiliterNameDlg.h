#pragma once

#include "FmGenericOKDlg.h"

#include <QString>
#include <memory>

class IStringList;
class QComboBox;
class QLabel;

// Asks for the name under which the highlighter style being edited is saved. The user may pick
// an existing name to overwrite its style (after confirming) or type a new one.
class TNewHiliterNameDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    // Shows the dialog offering Names (the styles that exist); true on OK with NewName the name
    // chosen, trimmed of surrounding white space. NewName is empty otherwise.
    static bool Execute(QWidget* owner, const QStringList& names, QString& newName);

    static constexpr int cMaxNameLength = 32;

protected:
    TNewHiliterNameDlg(QWidget* owner, const QStringList& names);

    void ConfigForm() override;
    void ArrangeForm() override;
    void InitForm() override;
    void done(int result) override;

private:
    void UpdateOKButton();
    // Whether a style of the name exists, ignoring case.
    bool NameExists(const QString& name) const;

    std::shared_ptr<IStringList> fNames;
    QString fNewName;

    QLabel* lblNames;
    QComboBox* cbNames;
    QLabel* lblHelp;
};
