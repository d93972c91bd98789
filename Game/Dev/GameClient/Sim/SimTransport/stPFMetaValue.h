#pragma once
// One search label of the traffic graph: what reaching a metajunction cost,
// with which vehicle type and route, and the step that led there.
#include "oxTypes.h"

class smtMetaJunction;
class smtMetaTrack;

struct stPFMetaValue
{
    static constexpr u16 E_NO_ROUTE = 0xFFFF;
    static constexpr u16 E_ANY_VEHICLE = 0xFFFF;

    f32 m_fCost = 0.0f;
    f32 m_fTime = 0.0f;
    u16 m_uVehicle = E_ANY_VEHICLE;
    u16 m_uSubKey = E_NO_ROUTE; // the line ridden, else none
    u16 m_uPredIndex = 0;
    u16 m_uStep = 0;
    smtMetaJunction* m_pPredJunction = nullptr;
    smtMetaTrack* m_pTrack = nullptr;

    bool SameKey(u16 vehicle, u16 subKey) const { return m_uVehicle == vehicle && m_uSubKey == subKey; }
};
