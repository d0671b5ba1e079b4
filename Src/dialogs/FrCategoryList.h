#pragma once

#include <QFrame>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class TCategory;
class TCategoryList;
class TCategoryListAdapter;

// A list of categories sorted by description, with a prompt above it.
class TCategoryListFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TCategoryListFrame(QWidget* parent = nullptr);
    ~TCategoryListFrame() override;

    QString Prompt() const;
    void SetPrompt(const QString& prompt);
    // Fills the list from CatList and reports a change when an item is then selected.
    void SetCategories(const TCategoryList& catList);
    // The selected category as the database holds it now; null when nothing is selected or the
    // category has gone.
    TCategory* SelectedCategory() const;
    // Runs when the user selects a category and after SetCategories, while one is selected.
    void SetOnChange(std::function<void()> handler) { fOnChange = std::move(handler); }

    void ArrangeFrame();
    // A category is selected.
    bool IsValidEntry() const;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void lbCategoriesClick();

    QLabel* lblCategories;
    QListWidget* lbCategories;
    std::unique_ptr<TCategoryListAdapter> fCatList;
    std::function<void()> fOnChange;
};
