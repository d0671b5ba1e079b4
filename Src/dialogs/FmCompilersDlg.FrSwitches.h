#pragma once

#include "FmCompilersDlg.FrBase.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The compiler's command-line switches, edited as a list: one switch per item.
class TCompilersDlgSwitchesFrame : public TCompilersDlgBaseFrame
{
    Q_OBJECT

public:
    explicit TCompilersDlgSwitchesFrame(QWidget* parent = nullptr);

    void Initialise() override;
    void ArrangeControls() override;
    void UpdateCompiler() override;

protected:
    // The names and texts of a page that edits another list the same way.
    struct TTexts
    {
        const char* FrameName;
        const char* EditName;
        const char* ListName;
        QString EditLabel;
        QString ListLabel;
        QString Explanation;
    };
    TCompilersDlgSwitchesFrame(QWidget* parent, const TTexts& texts);

    // The compiler's items, its default items, and storing items into it.
    virtual QStringList CompilerItems() const;
    virtual QStringList DefaultItems() const;
    virtual void StoreItems(const QStringList& items);
    // Raises EDataEntry when Item may not be added; a switch may be anything.
    virtual void ValidateItem(const QString& item) const;
    // The class-qualified prefix of assertion messages.
    virtual QString ListName() const;

private:
    void Build(const TTexts& texts);
    void SetItems(const QStringList& items);
    QStringList Items() const;
    QString EditText() const;
    bool InList(const QString& item) const;
    void UpdateButtons();
    void Add();
    void Replace();
    void Delete();
    void Defaults();

    QLabel* lblEdit;
    QLineEdit* edItem;
    QLabel* lblList;
    QListWidget* lbItems;
    QPushButton* btnAdd;
    QPushButton* btnReplace;
    QPushButton* btnDelete;
    QPushButton* btnDefaults;
    QLabel* lblExplain;
};
