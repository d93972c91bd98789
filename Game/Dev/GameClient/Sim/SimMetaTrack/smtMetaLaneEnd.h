#pragma once
// Pins one end of a lane to a pattern junction in a given section of the
// owning connector.
#include "mmPntFwd.h"
#include "oxTypes.h"

class smtMetaTrack;
class stConnectorLine;
class strPsJunction;

class smtMetaLaneEnd
{
public:
    smtMetaLaneEnd() = default;
    smtMetaLaneEnd(strPsJunction* junction, s32 section, smtMetaTrack* track)
        : m_pJunction(junction)
        , m_iSection(section)
        , m_pMetaTrack(track)
    {}

    stConnectorLine* GetLineConnector() const;
    void GetPosition(P3f& out) const;
    bool AllowsVehicleType(u32 vehicleType) const;

    strPsJunction* m_pJunction = nullptr;
    s32 m_iSection = 0;
    smtMetaTrack* m_pMetaTrack = nullptr;
};
