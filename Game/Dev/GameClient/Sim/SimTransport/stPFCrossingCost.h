#pragma once
// What crossing one metatrack adds to a search label's two costs.
#include "oxTypes.h"

struct stPFCrossingCost
{
    f32 m_fCost = 0.0f;
    f32 m_fTime = 0.0f;
};
