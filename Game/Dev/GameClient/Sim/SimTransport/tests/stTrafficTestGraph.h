/*
 * Builds a small road network in memory and owns all its parts until it is destroyed. Junctions
 * are made first; Connect then joins two of them with a metatrack and makes a prototype, a track
 * and a parameter set for each lane description it is given. The raw pointers it returns stay
 * valid while more parts are added, because the vectors hold unique_ptrs and growing them moves
 * only the owners.
 */
#pragma once
// A small traffic graph for tests: metajunctions joined by metatracks of one
// or more lanes, each lane with its own parameter set (speeds per vehicle,
// capacity, jam ratio) and orientation.
#include <memory>
#include <vector>

#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "strPsTrack.h"
#include "strTrackParams.h"

struct stTrafficTestLane
{
    std::vector<std::pair<u32, f32>> m_vSpeeds; // vehicle type, m/s
    strETrackOrientation m_eOrientation = strETrackOrientation_BOTH;
    u32 m_uCapacity = 10;
    f32 m_fJamRatio = 10.0f;
};

class stTrafficTestGraph
{
public:
    // Takes the tracks off their junctions while both still exist, so that neither side is left
    // with a pointer to a freed object. An end may be null and is then skipped.
    ~stTrafficTestGraph()
    {
        for (auto& track : m_vTracks)
        {
            for (u32 i = 0; i < 2; ++i)
                if (track->GetEnd(i))
                    track->GetEnd(i)->RemoveLane(track.get());
            track->Clear();
        }
    }

    template <class Junction = smtMetaJunction>
    Junction* AddJunction()
    {
        auto junction = std::make_unique<Junction>();
        Junction* raw = junction.get();
        m_vJunctions.push_back(std::move(junction));
        return raw;
    }

    strTrackParams* MakeParams(const stTrafficTestLane& lane)
    {
        auto params = std::make_unique<strTrackParams>();
        params->m_uCapacity = lane.m_uCapacity;
        params->m_fMaxTrafficJamRatio = lane.m_fJamRatio;
        for (const auto& [vehicle, speed] : lane.m_vSpeeds)
        {
            strTrackVehicleParams record;
            record.m_iVehicleType = (s32)vehicle;
            record.m_fMaxSpeed = speed;
            params->m_vVehicles.push_back(record);
        }
        m_vParams.push_back(std::move(params));
        return m_vParams.back().get();
    }

    smtPsMetaLane* MakePrototype(const stTrafficTestLane& lane, bool reversed = false)
    {
        auto track = std::make_unique<strPsTrack>();
        track->SetParams(MakeParams(lane));
        track->SetOrientation(lane.m_eOrientation);
        auto prototype = std::make_unique<smtPsMetaLane>();
        prototype->SetSingleTrack(track.get());
        prototype->m_aTracks[0].m_bReversed = reversed ? 1 : 0;
        m_vPsTracks.push_back(std::move(track));
        m_vPrototypes.push_back(std::move(prototype));
        return m_vPrototypes.back().get();
    }

    smtMetaTrack* Connect(smtMetaJunction* a, smtMetaJunction* b, f32 length,
                          const std::vector<stTrafficTestLane>& lanes)
    {
        auto track = std::make_unique<smtMetaTrack>();
        track->SetEnds(a, b);
        for (const stTrafficTestLane& lane : lanes)
        {
            track->AddLane(MakePrototype(lane), 0);
            // AddLane puts the new lane last, so the count less one is the index of the lane just
            // added.
            track->GetLane(track->GetLaneCount() - 1)->AddLength(length);
        }
        track->SetLength(length);
        a->AddLane(track.get());
        // A loop with the same junction at both ends is entered there once, not twice.
        if (b != a)
            b->AddLane(track.get());
        m_vTracks.push_back(std::move(track));
        return m_vTracks.back().get();
    }

    // Members are destroyed from the last declared to the first: metatracks, prototypes, tracks,
    // parameters, then junctions. Keep this order, since the later ones point to the earlier ones.
    std::vector<std::unique_ptr<smtMetaJunction>> m_vJunctions;
    std::vector<std::unique_ptr<strTrackParams>> m_vParams;
    std::vector<std::unique_ptr<strPsTrack>> m_vPsTracks;
    std::vector<std::unique_ptr<smtPsMetaLane>> m_vPrototypes;
    std::vector<std::unique_ptr<smtMetaTrack>> m_vTracks;
};
