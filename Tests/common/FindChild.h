#pragma once
// The named child of a window, as a test looks for it: a missing one fails the test and gives
// null.
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

template <typename T> T* Child(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
