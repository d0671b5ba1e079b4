/*
 * Plain value types for integer rectangles, number ranges and text spans, compared field by field.
 * Nothing checks or reorders what is stored, so a rectangle may have crossed edges and a range may
 * have Min above Max. Rectangle arithmetic is plain 32-bit, so callers must keep coordinates small
 * enough for sums and differences to fit.
 */
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

// A rectangle given by its edges: Right and Bottom are exclusive (QRect's are inclusive).
struct TRectEx
{
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    TRectEx() = default;
    TRectEx(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom)
    {
    }
    static TRectEx Create(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        return TRectEx(left, top, right, bottom);
    }
    static TRectEx CreateBounds(int32_t left, int32_t top, int32_t width, int32_t height)
    {
        return TRectEx(left, top, left + width, top + height);
    }
    static TRectEx CreateBounds(int32_t left, int32_t top, QSize size)
    {
        return CreateBounds(left, top, size.width(), size.height());
    }

    // Conversions to and from Qt's rectangle, whose right and bottom are inclusive.
    static TRectEx FromQRect(const QRect& r)
    {
        // Width and height carry the size across because QRect::right() is left + width - 1: left
        // 10 and width 5 give right() 14 but Right 15.
        return CreateBounds(r.left(), r.top(), r.width(), r.height());
    }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }

    bool operator==(const TRectEx& o) const = default;
    bool Equal(const TRectEx& o) const { return *this == o; }
    bool NotEqual(const TRectEx& o) const { return !(*this == o); }

    bool ContainsPoint(QPoint p) const
    {
        return p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom;
    }
    // Crossed edges count as empty too; empty rectangles with different edges still compare
    // unequal.
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    void MakeEmpty() { Left = Top = Right = Bottom = 0; }
    void OffsetBy(int32_t dx, int32_t dy)
    {
        Left += dx;
        Right += dx;
        Top += dy;
        Bottom += dy;
    }
    // Moves each edge outwards, so the width grows by twice dx; negative values shrink and can
    // cross the edges.
    void Inflate(int32_t dx, int32_t dy)
    {
        Left -= dx;
        Top -= dy;
        Right += dx;
        Bottom += dy;
    }
    TRectEx InflatedBy(int32_t dx, int32_t dy) const
    {
        TRectEx r = *this;
        r.Inflate(dx, dy);
        return r;
    }
    // The distance between the edges, never their order: Left 10 and Right 4 give 6, though
    // IsEmpty is true and ToQRect passes -6.
    int32_t GetWidth() const { return Right >= Left ? Right - Left : Left - Right; }
    int32_t GetHeight() const { return Bottom >= Top ? Bottom - Top : Top - Bottom; }
    QPoint GetTopLeft() const { return QPoint(Left, Top); }
    // Moves this corner alone, so the size changes; OffsetBy keeps it.
    void SetTopLeft(QPoint p)
    {
        Left = p.x();
        Top = p.y();
    }
    QPoint GetBottomRight() const { return QPoint(Right, Bottom); }
    void SetBottomRight(QPoint p)
    {
        Right = p.x();
        Bottom = p.y();
    }
};

// Both ends belong to the range, unlike a rectangle's Right and Bottom.
struct TRange
{
    int32_t Min = 0;
    int32_t Max = 0;

    TRange() = default;
    TRange(int32_t min, int32_t max) : Min(min), Max(max) {}
    static TRange Create(int32_t min, int32_t max) { return TRange(min, max); }
    bool Contains(int32_t v) const { return Min <= v && v <= Max; }
    // Min is tested first: with Min 5 and Max 2, 3 gives 5 but 7 gives 2.
    int32_t Constrain(int32_t v) const
    {
        if (v < Min)
            return Min;
        if (v > Max)
            return Max;
        return v;
    }
    bool operator==(const TRange&) const = default;
};

// A span of text: start position and length.
struct TSelection
{
    uint32_t StartPos = 0;
    uint32_t Length = 0;

    TSelection() = default;
    TSelection(uint32_t startPos, uint32_t length) : StartPos(startPos), Length(length) {}
    static TSelection Create(uint32_t startPos, uint32_t length)
    {
        return TSelection(startPos, length);
    }
    bool operator==(const TSelection&) const = default;
};
