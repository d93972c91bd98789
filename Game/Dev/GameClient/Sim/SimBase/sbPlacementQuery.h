#pragma once
// A point, and optionally two directions, carried through a position's
// local-to-world transform.
#include "mmPnt.h"
#include "oxTypes.h"

struct mmMatrix44;
struct mmTransform;

struct sbPlacementQuery
{
    P3f m_oPoint;
    P3f* m_pFirstDirection = nullptr;
    P3f* m_pSecondDirection = nullptr;
    s32 m_iFirst = 0;
    s32 m_iSecond = 0;

    void Set(P3f* first, P3f* second, s32 a, s32 b)
    {
        m_pFirstDirection = first;
        m_pSecondDirection = second;
        m_iFirst = a;
        m_iSecond = b;
    }

    // With both directions: first axis = -second, second axis = first, third =
    // first x second, translation = the point. Identity otherwise.
    void GetMatrix(mmMatrix44& out) const;
    // The inverse of GetMatrix; each direction (made unit) only where the record has one.
    void SetMatrix(const mmMatrix44& matrix);
    void SetTransform(const mmTransform& transform);
};
