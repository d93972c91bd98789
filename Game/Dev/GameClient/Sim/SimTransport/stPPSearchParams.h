#pragma once
// The parameters of the point-to-point walk search over one connector's own
// metatracks: where it starts, which positions it accepts, what it returns.
#include "mmPnt.h"
#include "oxVector.h"

class ceEntity;
class smtMetaTrack;
class stConnectorBase;

// A position of the walk: a metatrack and a point index along it.
struct stPPPosition
{
    smtMetaTrack* m_pTrack = nullptr;
    u16 m_uIndex = 0;

    bool operator==(const stPPPosition& other) const
    {
        return m_pTrack == other.m_pTrack && m_uIndex == other.m_uIndex;
    }
};

// A destination reached: its cost and its label on its metatrack.
struct stPPResult
{
    f32 m_fPriority = 0.0f;
    f32 m_fCost = 0.0f;
    smtMetaTrack* m_pTrack = nullptr;
    u16 m_uLabelIndex = 0;
};

class stPPSearchParams
{
public:
    static constexpr u16 E_ANY_VEHICLE = 0xFFFF;

    // The connector of the entity is searched from the metatrack position
    // nearest to the start to the one nearest to the target; false when the
    // entity has no connector or either lookup finds no position.
    bool Prepare(const P3f* start, const P3f* target, ceEntity* entity, bool trimEnds, bool respectOneWay, u16 vehicle);
    // The same for a connector given directly.
    bool Prepare(const P3f* start, const P3f* target, stConnectorBase* connector, bool trimEnds, bool respectOneWay,
                 u16 vehicle);
    bool AllowsVehicle(u16 vehicle) const
    {
        if (AllowedVehicles.empty())
            return true;
        for (u32 allowed : AllowedVehicles)
            if (allowed == (u32)vehicle)
                return true;
        return false;
    }

    bool RespectOneWay = true;
    bool VehicleGiven = true;
    bool TrimEnds = false;
    oxVector<P3f>* Points = nullptr;
    stConnectorBase* SrcConnector = nullptr;
    oxVector<stPPPosition> SrcJunction;
    oxVector<stPPResult> ResultList;
    stConnectorBase* DstConnector = nullptr;
    const oxVector<stPPPosition>* DstPositions = nullptr;
    oxVector<u32> StartVehicles;
    oxVector<u32> AllowedVehicles;
    const P3f* StartPosition = nullptr;
    const P3f* TargetPosition = nullptr;
    oxVector<stPPPosition> DstList;
    oxVector<P3f> PointList;
};
