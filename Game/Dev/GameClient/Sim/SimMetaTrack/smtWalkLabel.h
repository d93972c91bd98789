#pragma once
// A label of the point-to-point walk search, kept on the metatrack it
// stands on: a position of that metatrack reached at a cost, and the label
// it came from.
#include "oxTypes.h"

class smtMetaTrack;
class stConnectorBase;

struct smtWalkLabel
{
    static constexpr u16 E_NO_SUBKEY = 0xFFFF;
    static constexpr u16 E_NO_LABEL = 0xFFFF;

    f32 m_fCost = 0.0f;
    u16 m_uVehicle = 0;
    u16 m_uSubKey = E_NO_SUBKEY;
    u16 m_uSpare = 0;
    u16 m_uPositionIndex = 0;
    u16 m_uPredIndex = E_NO_LABEL;
    smtMetaTrack* m_pPredTrack = nullptr;
    stConnectorBase* m_pConnector = nullptr;

    bool SameKey(const smtWalkLabel& other) const
    {
        // The position first: it is what tells a metatrack's labels apart.
        return m_uPositionIndex == other.m_uPositionIndex && m_uVehicle == other.m_uVehicle &&
               m_uSubKey == other.m_uSubKey && m_pConnector == other.m_pConnector;
    }
};
