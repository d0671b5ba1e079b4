/*
 * Edits a category description and shows an error label while the description is refused. Each
 * text change, whether typed or set by code, goes through edDescriptionChange, which repeats the
 * uniqueness check, updates the label and then tells the owner. IsDescriptionUnique compares the
 * trimmed text with the database's categories and lets an optional handler overrule the verdict,
 * so the label and IsValidEntry follow the same rule.
 */
#include "FrCategoryDescEdit.h"

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "UCtrlArranger.h"
#include "UFontHelper.h"
#include "UStrUtils.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

namespace
{
constexpr int cFrameWidth = 320;
constexpr int cSpacing = 4;
} // namespace

TCategoryDescEditFrame::TCategoryDescEditFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frmDescription"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    resize(cFrameWidth, 80);

    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    edDescription = new QLineEdit(this);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    lblDescription->setBuddy(edDescription);
    setFocusProxy(edDescription);

    lblError = new QLabel(tr("Category already exists"), this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setTextFormat(Qt::PlainText);
    QFont errFont = lblError->font();
    TFontHelper::SetDefaultBaseFont(errFont);
    lblError->setFont(errFont);
    QPalette pal = lblError->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    lblError->setPalette(pal);

    connect(edDescription, &QLineEdit::textChanged, this, [this] { edDescriptionChange(); });
    // The edit is still empty, which passes the check, so the error label starts hidden.
    UpdateErrorLabel();
}

QString TCategoryDescEditFrame::Prompt() const
{
    return lblDescription->text();
}

void TCategoryDescEditFrame::SetPrompt(const QString& prompt)
{
    lblDescription->setText(prompt);
}

QString TCategoryDescEditFrame::Description() const
{
    return StrTrim(edDescription->text());
}

void TCategoryDescEditFrame::SetDescription(const QString& desc)
{
    // Setting the same text emits no change, yet callers rely on the check and the event.
    const QSignalBlocker block(edDescription);
    edDescription->setText(desc);
    // With the edit's signals blocked, this direct call gives exactly one check and one
    // notification, whether or not the text differs.
    edDescriptionChange();
}

void TCategoryDescEditFrame::SetOnCheckDescription(TDescriptionCheck handler)
{
    fOnCheckDescription = std::move(handler);
    // A new handler may judge the present text differently, so the label is brought up to date at
    // once.
    UpdateErrorLabel();
}

void TCategoryDescEditFrame::ArrangeFrame()
{
    const int w = width();
    // The width comes first, since the label's height depends on it. The controls are then placed
    // from the top down, each needing the final position of the one above.
    lblDescription->setGeometry(0, 0, w, lblDescription->height());
    TCtrlArranger::SetLabelHeight(lblDescription);
    edDescription->setGeometry(0, 0, w, edDescription->sizeHint().height());
    TCtrlArranger::MoveBelow(lblDescription, edDescription, cSpacing);
    lblError->setGeometry(0, 0, w, lblError->height());
    TCtrlArranger::SetLabelHeight(lblError);
    TCtrlArranger::MoveBelow(edDescription, lblError, cSpacing);
    resize(w, TCtrlArranger::TotalControlHeight(this));
}

bool TCategoryDescEditFrame::IsValidEntry() const
{
    // An empty description is refused before the check, so the handler is not asked about it here,
    // although UpdateErrorLabel does pass it empty text.
    return !Description().isEmpty() && IsDescriptionUnique();
}

void TCategoryDescEditFrame::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    edDescription->setFocus(event->reason());
}

bool TCategoryDescEditFrame::IsDescriptionUnique() const
{
    const QString desc = Description();
    bool valid = true;
    // Empty text counts as unique, so no error shows before the user has typed anything;
    // IsValidEntry is what rejects it.
    if (!desc.isEmpty()) {
        for (const TCategory* cat : *Database()->GetCategories())
            if (StrSameText(cat->Description(), desc)) {
                valid = false;
                break;
            }
    }
    // The handler has the last word and can turn either verdict round. It runs on every check, not
    // only when the text changes, so it should expect repeated calls.
    if (fOnCheckDescription)
        fOnCheckDescription(desc, valid);
    return valid;
}

void TCategoryDescEditFrame::UpdateErrorLabel()
{
    lblError->setVisible(!IsDescriptionUnique());
}

void TCategoryDescEditFrame::edDescriptionChange()
{
    // The label is updated first, so the change handler finds the error display matching the new
    // text.
    UpdateErrorLabel();
    if (fOnChange)
        fOnChange();
}
