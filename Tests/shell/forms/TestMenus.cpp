/*
 * Checks that menu items made by CreateMenuItem and CreateSpacer belong to their menu and mirror a
 * linked action in both directions, and that a control's pop-up menu is dropped when the menu is
 * deleted.
 */
#include "UMenus.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(Menus, ItemsAreOwnedByTheMenuButAddedByTheCaller)
{
    QMenu menu;
    QAction action(QStringLiteral("&Copy"));
    action.setShortcut(QKeySequence::Copy);
    action.setCheckable(true);
    QSignalSpy triggered(&action, &QAction::triggered);

    QAction* plain = CreateMenuItem(&menu);
    QAction* linked = CreateMenuItem(&menu, &action);
    QAction* spacer = CreateSpacer(&menu);
    for (QAction* item : {plain, linked, spacer})
        EXPECT_EQ(item->parent(), &menu);
    // Having the menu as parent does not put an item in it; the caller still has to add it.
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_TRUE(spacer->isSeparator());

    EXPECT_EQ(linked->text(), "&Copy");
    EXPECT_EQ(linked->shortcut(), QKeySequence(QKeySequence::Copy));
    action.setEnabled(false);
    action.setText(QStringLiteral("Copy &All"));
    EXPECT_FALSE(linked->isEnabled());
    EXPECT_EQ(linked->text(), "Copy &All");

    action.setEnabled(true);
    linked->trigger();
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_TRUE(action.isChecked());
    EXPECT_TRUE(linked->isChecked()) << "the item shows the action's state";
}

TEST(Menus, AControlForgetsAMenuThatHasGone)
{
    QWidget control;
    // Has no parent, so the test can delete it while the control lives on.
    auto* menu = new QMenu;
    SetPopupMenu(&control, menu);
    EXPECT_EQ(PopupMenu(&control), menu);
    EXPECT_EQ(control.contextMenuPolicy(), Qt::CustomContextMenu);
    delete menu;
    EXPECT_EQ(PopupMenu(&control), nullptr);
}
