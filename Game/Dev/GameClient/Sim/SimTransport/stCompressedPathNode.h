#pragma once
// The saved form of a path: the connectors it passes (they survive a reload,
// metajunctions do not), each with the vehicle type and line used from there.
#include "oxTypes.h"

class stConnectorBase;

struct stCompressedPathNode
{
    static constexpr u16 E_NO_LINE = 0xFFFF;

    u16 m_uVehicleType = 0;
    u16 m_uLineId = E_NO_LINE;
    stConnectorBase* m_pOwner = nullptr;

    bool SameKey(u16 vehicle, u16 lineId) const { return m_uVehicleType == vehicle && m_uLineId == lineId; }
};
