#pragma once

// A plain pair of coordinates; the game instantiates it for float only.
template <typename T>
class CVector2
{
public:
    CVector2() : x(0), y(0) {}
    CVector2(T ax, T ay) : x(ax), y(ay) {}

    CVector2& operator+=(const CVector2& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }

    T x; // NOLINT(readability-identifier-naming): a vector's plain coordinate
    T y; // NOLINT(readability-identifier-naming): a vector's plain coordinate
};
