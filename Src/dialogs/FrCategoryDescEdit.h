#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QLineEdit;

// An edit box for a category description that says at once when the description is already
// that of a category of the database.
class TCategoryDescEditFrame : public QFrame
{
    Q_OBJECT

public:
    // Answers whether Desc may be used; Valid holds the frame's own verdict and may be changed.
    using TDescriptionCheck = std::function<void(const QString& desc, bool& valid)>;

    explicit TCategoryDescEditFrame(QWidget* parent = nullptr);

    QString Prompt() const;
    void SetPrompt(const QString& prompt);
    // The edit's text, trimmed.
    QString Description() const;
    void SetDescription(const QString& desc);
    void SetOnChange(std::function<void()> handler) { fOnChange = std::move(handler); }
    void SetOnCheckDescription(TDescriptionCheck handler);

    // Sizes the labels to their text and stacks the controls 4 px apart; the frame fits them.
    void ArrangeFrame();
    // A description that is not empty and not already taken.
    bool IsValidEntry() const;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool IsDescriptionUnique() const;
    void UpdateErrorLabel();
    void edDescriptionChange();

    QLabel* lblDescription;
    QLineEdit* edDescription;
    QLabel* lblError;
    std::function<void()> fOnChange;
    TDescriptionCheck fOnCheckDescription;
};
