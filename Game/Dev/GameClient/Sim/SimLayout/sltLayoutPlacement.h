#pragma once
// Where a layout is placed: a position, an orientation (three rows) and the
// definition; and the placement of one section of a transport line.
#include "mmPnt.h"

class sltLayoutDefinition;

struct sltLayoutPlacement
{
    virtual ~sltLayoutPlacement() = default;

    P3f m_Position{0.0f, 0.0f, 0.0f};
    P3f m_aOrientation[3] = {P3f(1.0f, 0.0f, 0.0f), P3f(0.0f, 1.0f, 0.0f), P3f(0.0f, 0.0f, 1.0f)};
    sltLayoutDefinition* m_pDefinition = nullptr; // kept by the layout manager
    s32 m_iKey = 0;
};

struct sltSectionPlacement
{
    s32 m_iSectionIndex = -1;
    sltLayoutPlacement m_Placement;
};
