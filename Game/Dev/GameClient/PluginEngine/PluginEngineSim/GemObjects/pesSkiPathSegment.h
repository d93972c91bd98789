#pragma once
// One segment of a ski path as the gauge evaluation sees it: where it starts
// and ends along its track, how crowded the track is, the activities plugged
// along it, the piste sections it crosses, and the tourist-activity section of
// its line. Read from a metatrack of the traffic graph, then evaluated into a
// new gauge step of a ski path context.
#include "oxTypes.h"
#include "oxVector.h"
#include "pesESkiLevel.h"

class pesGemVisitParams;
class pesSkiPathContext;
class smtMetaTrack;
class stoCoTouristActivity;
class stoPsTouristActivity;

struct pesSkiSegment
{
    // An activity plugged along the track, at a distance from its start.
    struct Plug
    {
        f32 m_fPosition = 0.0f;
        stoCoTouristActivity* m_pActivity = nullptr;
    };
    // A piste section along the track: where it begins, its length and its
    // levels in the track's direction and against it.
    struct Section
    {
        f32 m_fBegin = 0.0f;
        f32 m_fLength = 0.0f;
        pesESkiLevel m_eForward = pesESkiLevel_Green;
        pesESkiLevel m_eReverse = pesESkiLevel_Green;
    };

    f32 m_fStart = 0.0f;
    f32 m_fEnd = 0.0f;
    u16 m_uVehicleType = 0;
    // How often the path already took this track before (damps the fun).
    u32 m_uRepeat = 0;
    // Vehicles over capacity on the track's busiest lane for the vehicle.
    f32 m_fLoadRatio = 0.0f;
    // The track carries plugs (its type query with value 2).
    bool m_bCarriesPlugs = false;
    // Plugs in increasing position.
    oxVector<Plug> m_vPlugs;
    // The track's line has a ski line component; its sections in track order.
    bool m_bSkiLine = false;
    oxVector<Section> m_vSections;
    // The line entity's prototype section of tourist activity, or none.
    const stoPsTouristActivity* m_pLineActivity = nullptr;

    // Reads what the metatrack offers between two distances along it;
    // countThis adds the tourist to the load.
    void ReadTrack(smtMetaTrack* track, f32 start, f32 end, u16 vehicleType, bool countThis, u32 repeat);
};

// The segment's gauge step added to the context (see pesSkiTransportManager::
// EvaluateSkiSegment): activities offered along the way, the distance, the ride
// by piste level or vehicle, the line's own effects, damping and crowding.
void pesEvaluateSkiSegment(const pesSkiSegment& segment, const pesGemVisitParams& params, s32 skiVehicleType,
                           pesSkiPathContext& context);

// The highest ratio of vehicles (plus one with countThis) to capacity over
// the metatrack's lanes that carry the vehicle type (every lane when none
// does); 0 without lanes.
f32 pesSkiTrackLoadRatio(const smtMetaTrack& track, u16 vehicleType, bool countThis);
