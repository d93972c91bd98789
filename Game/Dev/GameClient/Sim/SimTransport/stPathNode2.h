#pragma once
// One node of a found path: where a stretch begins, the metatrack it follows
// and the mode used on it.
#include "oxTypes.h"

class smtMetaJunction;
class smtMetaTrack;

struct stPathNode2
{
    static constexpr u16 E_NO_LINE = 0xFFFF;

    u16 m_uVehicleType = 0;
    u16 m_uLineId = E_NO_LINE;
    f32 m_fCost = 0.0f;
    smtMetaJunction* m_pJunction = nullptr;
    smtMetaTrack* m_pMetaTrack = nullptr;
};
