#pragma once

#include "DB.UMain.h"
#include "ModalDialogs.h"
#include "TestDBBuilder.h"
#include "UExceptions.h"
#include "UReservedCategories.h"
#include "USnippetIDs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// A small user and main database:
//   categories: main "Main Cat" (main database), the reserved user category, "Arrays" (cat1,
//   holds snippets) and "Empty One" (cat2, empty);
//   Root -> Mid -> {Leaf, Root}: a chain that returns to its root; Needer -> Leaf;
//   Referrer and Other cross-reference Target; Top -> CycA -> CycB -> CycA, a cycle that misses
//   its root; main snippets MainA (with a display name) and Shared, and user snippets Shared and
//   SHARED2, so that a copy of Shared must be called Shared3.
class UserDBDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString user = TReservedCategories::UserCatID;
        QList<TTestSnippet> snippets;
        auto add = [&](const char* name, bool isUser, const QString& cat, QStringList depends = {},
                       QStringList xrefs = {}, const char* display = nullptr) {
            TTestSnippet s;
            s.Name = QString::fromLatin1(name);
            s.User = isUser;
            s.Props.Cat = cat;
            s.Props.Kind = TSnippetKind::skRoutine;
            s.Props.SourceCode = QStringLiteral("procedure %1; begin end;").arg(s.Name);
            if (display)
                s.Props.DisplayName = QString::fromLatin1(display);
            for (const QString& d : depends)
                s.Refs.Depends->Add(TSnippetID(d, true));
            for (const QString& x : xrefs)
                s.Refs.XRef->Add(TSnippetID(x, true));
            snippets.append(s);
        };
        add("MainA", false, "main", {}, {}, "Main A Display");
        add("Shared", false, "main");
        add("Shared", true, "cat1");
        add("SHARED2", true, "cat1");
        add("Root", true, user, {"Mid"});
        add("Mid", true, user, {"Leaf", "Root"});
        add("Leaf", true, user);
        add("Needer", true, user, {"Leaf"});
        add("Target", true, user);
        add("Referrer", true, user, {}, {"Target"});
        add("Other", true, user, {}, {"Target"});
        add("Lonely", true, user);
        add("Top", true, user, {"CycA"});
        add("CycA", true, user, {"CycB"});
        add("CycB", true, user, {"CycA"});
        LoadTestDatabase({{"main", "Main Cat", false},
                          {"user", "User Defined Snippets", true},
                          {"cat1", "Arrays", true},
                          {"cat2", "Empty One", true}},
                         snippets);
    }

    void TearDown() override { ClearTestDatabase(); }

public:
    static IDatabaseEditPtr Edit() { return std::dynamic_pointer_cast<IDatabaseEdit>(Database()); }

    template <class W> static W* Child(QWidget* parent, const char* name)
    {
        W* w = parent->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Every description of the database's categories, in the database's order.
    static QStringList CategoryDescs()
    {
        QStringList result;
        for (const TCategory* cat : *Database()->GetCategories())
            result.append(cat->Description());
        return result;
    }

    // The user-defined categories (not owned), reserved ones too when asked for.
    static std::unique_ptr<TCategoryList> UserCategories(bool includeReserved)
    {
        auto result = std::make_unique<TCategoryList>();
        for (TCategory* cat : *Database()->GetCategories())
            if (cat->UserDefined() && (includeReserved || !TReservedCategories::IsReserved(cat)))
                result->Add(cat);
        return result;
    }

    static QStringList Items(QListWidget* list)
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i)
            result.append(list->item(i)->text());
        return result;
    }

    // Types Text over what the edit holds, as the user would.
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        edit->del();
        QTest::keyClicks(edit, text);
    }

    // Clicks Button expecting a message box; answers its text, after the box is answered with
    // the button whose caption is Answer (or closed when Answer is empty).
    static QString ClickForMessage(QAbstractButton* button, const QString& answer = QString())
    {
        return ExpectMessage([button] { QTest::mouseClick(button, Qt::LeftButton); }, answer);
    }

    static QString ExpectMessage(const std::function<void()>& action,
                                 const QString& answer = QString())
    {
        QString text;
        QPointer<QTimer> waiting = WhenModalUp("TMessageBoxForm", [&](QDialog* box) {
            QStringList lines;
            for (int i = 0;; ++i) {
                auto* lbl = box->findChild<QLabel*>(QStringLiteral("Label%1").arg(i));
                if (!lbl)
                    break;
                lines.append(lbl->text());
            }
            text = lines.join(QLatin1Char('\n'));
            for (auto* btn : box->findChildren<QAbstractButton*>())
                if (!answer.isEmpty() && btn->text() == answer) {
                    btn->click();
                    return;
                }
            box->reject();
        });
        action();
        delete waiting.data();
        return text;
    }
};

// Makes the database refuse every edit before it changes anything, as a failing disk or a
// listener in trouble would.
class RefuseEdits
{
public:
    static inline const QString cMessage = QStringLiteral("The database refused the edit.");

    RefuseEdits() { Database()->AddChangeEventHandler(Handler()); }
    ~RefuseEdits() { Database()->RemoveChangeEventHandler(Handler()); }

private:
    TNotifyEventInfo Handler()
    {
        return TNotifyEventInfo(this, &fTag, [](void*, const TEventInfo& info) {
            auto evt = std::dynamic_pointer_cast<IDatabaseChangeEventInfo>(info);
            if (evt && evt->GetKind() == TDatabaseChangeEventKind::evChangeBegin)
                throw EPelorin(cMessage);
        });
    }
    int fTag = 0;
};
