#pragma once

#include <utility>

// Carries one plain value where an object is needed, for instance as the data of a tree node.
template <class T> class TBox
{
public:
    explicit TBox(T value) : fValue(std::move(value)) {}
    virtual ~TBox() = default;

    const T& Value() const { return fValue; }

private:
    T fValue;
};
