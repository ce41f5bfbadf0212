#pragma once

// A plain rectangle: left, top, right, bottom. Which way y runs is the user's
// convention (the texture code measures top and bottom from a picture's upper edge).
template <class T>
class CRectT
{
public:
    T mLeft;
    T mTop;
    T mRight;
    T mBottom;
};
