// The two dialogs of named highlighter styles, driven as a user drives them: the name asked for
// when saving (trimmed, confirmed before overwriting a name in any case) and the manager that
// uses or deletes the styles.
#include "FindChild.h"
#include "FmNewHiliterNameDlg.h"
#include "FmUserHiliterMgrDlg.h"
#include "Hiliter.UAttrs.h"
#include "ModalDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace
{

void Click(QWidget* dlg, const char* name)
{
    auto* btn = Child<QPushButton>(dlg, name);
    ASSERT_NE(btn, nullptr);
    QTest::mouseClick(btn, Qt::LeftButton);
}

// The text of a message box's lines.
QString MessageText(QWidget* box)
{
    QStringList lines;
    for (const QLabel* lbl : box->findChildren<QLabel*>())
        if (lbl->objectName().startsWith(QLatin1String("Label")))
            lines.append(lbl->text());
    return lines.join(u'\n');
}

// Answers the confirmation box that comes up next: Button0 is Yes, Button1 No.
void AnswerNextBox(bool yes, QString* message)
{
    WhenModalUp("TMessageBoxForm", [=](QDialog* box) {
        *message = MessageText(box);
        Click(box, yes ? "Button0" : "Button1");
    });
}

void TypeName(QWidget* dlg, const QString& text)
{
    Child<QComboBox>(dlg, "cbNames")->lineEdit()->setText(text);
}

std::shared_ptr<INamedHiliteAttrs> NamedStyles(const QStringList& names)
{
    auto named = THiliteAttrsFactory::CreateNamedAttrs();
    for (const QString& name : names) {
        auto style = THiliteAttrsFactory::CreateDefaultAttrs();
        style->SetFontName(name + QStringLiteral(" Mono"));
        named->SetHiliter(name, style);
    }
    return named;
}

QStringList Items(QListWidget* lb)
{
    QStringList items;
    for (int i = 0; i < lb->count(); ++i)
        items.append(lb->item(i)->text());
    return items;
}

} // namespace

TEST(NewHiliterNameDlgTest, NamesAreTrimmedAndBlankNamesKeepTheDialogOpen)
{
    struct TCase
    {
        QString Typed;
        QString Saved;
    };
    const TCase cases[] = {
        {QStringLiteral("  Dark  "), QStringLiteral("Dark")},
        {QStringLiteral("Night\tshift "), QStringLiteral("Night\tshift")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        bool stayedOpen = false;
        bool okEnabledWhenEmpty = true;
        WhenModalUp("TNewHiliterNameDlg", [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Save Highlighter"));
            auto* cb = Child<QComboBox>(dlg, "cbNames");
            EXPECT_EQ(cb->count(), 1);
            EXPECT_EQ(cb->currentText(), QString());
            EXPECT_EQ(cb->lineEdit()->maxLength(), 32);
            okEnabledWhenEmpty = Child<QPushButton>(dlg, "btnOK")->isEnabled();
            // Spaces alone are some text, so OK is offered, but they are no name.
            TypeName(dlg, QStringLiteral("   "));
            Click(dlg, "btnOK");
            stayedOpen = dlg->isVisible();
            TypeName(dlg, c.Typed);
            Click(dlg, "btnOK");
        });
        QString name = QStringLiteral("old");
        EXPECT_TRUE(TNewHiliterNameDlg::Execute(nullptr, {QStringLiteral("Light")}, name));
        EXPECT_FALSE(okEnabledWhenEmpty);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(name, c.Saved);
    }
}

TEST(NewHiliterNameDlgTest, AnExistingNameInAnyCaseAsksBeforeOverwriting)
{
    QString firstMessage;
    QString secondMessage;
    bool openAfterNo = false;
    WhenModalUp("TNewHiliterNameDlg", [&](QDialog* dlg) {
        TypeName(dlg, QStringLiteral("dark"));
        AnswerNextBox(false, &firstMessage);
        Click(dlg, "btnOK");
        openAfterNo = dlg->isVisible();
        AnswerNextBox(true, &secondMessage);
        Click(dlg, "btnOK");
    });
    QString name;
    EXPECT_TRUE(TNewHiliterNameDlg::Execute(
        nullptr, {QStringLiteral("Dark"), QStringLiteral("Light")}, name));
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(firstMessage, QStringLiteral("\"dark\" already exists. Overwrite it?"));
    EXPECT_EQ(secondMessage, firstMessage);
    EXPECT_EQ(name, QStringLiteral("dark"));

    // A new name needs no confirmation; Cancel gives no name.
    WhenModalUp("TNewHiliterNameDlg", [&](QDialog* dlg) {
        auto* cb = Child<QComboBox>(dlg, "cbNames");
        EXPECT_EQ(cb->count(), 2);
        TypeName(dlg, QStringLiteral("Dusk"));
        Click(dlg, "btnCancel");
    });
    name = QStringLiteral("old");
    EXPECT_FALSE(TNewHiliterNameDlg::Execute(
        nullptr, {QStringLiteral("Dark"), QStringLiteral("Light")}, name));
    EXPECT_TRUE(name.isEmpty());
}

TEST(UserHiliterMgrDlgTest, UseGivesACopyOfTheChosenStyle)
{
    auto named =
        NamedStyles({QStringLiteral("gamma"), QStringLiteral("Alpha"), QStringLiteral("beta")});
    bool disabledWithoutSelection = false;
    WhenModalUp("TUserHiliterMgrDlg", [&](QDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("User Defined Highlighters"));
        auto* lb = Child<QListWidget>(dlg, "lbNames");
        EXPECT_EQ(Items(lb), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"),
                                          QStringLiteral("gamma")}));
        EXPECT_EQ(dlg->focusWidget(), lb);
        EXPECT_EQ(Child<QPushButton>(dlg, "btnClose")->text(), QStringLiteral("Done"));
        disabledWithoutSelection = !Child<QPushButton>(dlg, "btnUse")->isEnabled() &&
                                   !Child<QPushButton>(dlg, "btnDelete")->isEnabled();
        lb->setCurrentRow(1);
        EXPECT_TRUE(Child<QPushButton>(dlg, "btnUse")->isEnabled());
        // Enter presses Use, not Done.
        QTest::keyClick(lb, Qt::Key_Return);
    });
    std::shared_ptr<IHiliteAttrs> selected;
    ASSERT_TRUE(TUserHiliterMgrDlg::Execute(nullptr, named, selected));
    EXPECT_TRUE(disabledWithoutSelection);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetFontName(), QStringLiteral("beta Mono"));
    // A copy: changing it leaves the named style as it was.
    selected->SetFontName(QStringLiteral("Changed"));
    EXPECT_EQ(named->GetHiliter(QStringLiteral("beta"))->GetFontName(),
              QStringLiteral("beta Mono"));
    EXPECT_EQ(named->GetNames().size(), 3);
}

TEST(UserHiliterMgrDlgTest, DeletionsAreConfirmedAndKeptWhenDoneCloses)
{
    auto named = NamedStyles({QStringLiteral("Dark"), QStringLiteral("Light")});
    QString message;
    QStringList afterNo;
    WhenModalUp("TUserHiliterMgrDlg", [&](QDialog* dlg) {
        auto* lb = Child<QListWidget>(dlg, "lbNames");
        lb->setCurrentRow(0);
        AnswerNextBox(false, &message);
        Click(dlg, "btnDelete");
        afterNo = Items(lb);
        while (lb->count() > 0) {
            lb->setCurrentRow(0);
            AnswerNextBox(true, &message);
            Click(dlg, "btnDelete");
        }
        EXPECT_FALSE(Child<QPushButton>(dlg, "btnUse")->isEnabled());
        Click(dlg, "btnClose");
    });
    std::shared_ptr<IHiliteAttrs> selected = THiliteAttrsFactory::CreateNulAttrs();
    EXPECT_FALSE(TUserHiliterMgrDlg::Execute(nullptr, named, selected));
    EXPECT_EQ(selected, nullptr);
    EXPECT_EQ(message, QStringLiteral("Are you sure you want to delete this highlighter?"));
    EXPECT_EQ(afterNo, (QStringList{QStringLiteral("Dark"), QStringLiteral("Light")}));
    EXPECT_TRUE(named->IsEmpty());
}
