#pragma once
// Traffic tracks of the lane graph laid between junction points for the live track attachments
// and behaviours: each track is a traffic track of one section between two junctions, with its
// own section prototype on a shared parameter set (traffic class, behaviour kind) and the given
// direction rule, its lane factor and its lane slots; positions follow the junction points.
#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackParams.h"
#include "strTrackTraffic.h"

class tfTrackKit
{
public:
    // A parameter set of the class and kind, carrying traffic.
    strTrackParams* Params(strETrackClassType classType, stETrafficBehaviour kind)
    {
        m_vParams.push_back(std::make_unique<strTrackParams>());
        strTrackParams* params = m_vParams.back().get();
        params->m_eClassType = classType;
        params->m_eTrafficBehaviour = kind;
        return params;
    }
    strJunctionBase* Junction(const P3f& at)
    {
        m_vJunctions.push_back(std::make_unique<strJunctionBase>());
        m_vPoints.push_back(at);
        return m_vJunctions.back().get();
    }
    // A track from a to b of that length on the parameters, listed at both junctions.
    strTrackTraffic* Track(strJunctionBase* a, strJunctionBase* b, f32 length, strTrackParams* params,
                           strETrackOrientation orientation = strETrackOrientation_NORMAL, f32 laneFactor = 2.0f)
    {
        auto& ends = m_vEnds.emplace_back();
        ends[0].SetLocalPos(PointOf(a).x, PointOf(a).y, PointOf(a).z);
        ends[1].SetLocalPos(PointOf(b).x, PointOf(b).y, PointOf(b).z);
        m_vPrototypes.push_back(std::make_unique<strPsTrack>());
        strPsTrack* prototype = m_vPrototypes.back().get();
        prototype->SetParams(params);
        prototype->SetOrientation(orientation);
        prototype->SetJunctions(&ends[0], &ends[1]);
        m_vTracks.push_back(std::make_unique<strTrackTraffic>());
        strTrackTraffic* track = m_vTracks.back().get();
        track->Init(nullptr, nullptr);
        track->AddSection(length, prototype);
        track->SetJunctions(a, b);
        track->SetLaneFactor(laneFactor);
        if (a)
            a->AddTrack(track);
        if (b)
            b->AddTrack(track);
        return track;
    }
    // A track laid over the metatrack's first lane: of its owner, on that lane's meta lane, as
    // long as the metatrack, between two junctions that each join one further track.
    strTrackTraffic* TrackOn(smtMetaTrack* metaTrack, strTrackParams* params)
    {
        const smtMetaLane* lane = metaTrack ? metaTrack->GetLane(0) : nullptr;
        if (!lane || lane->GetEntries().empty())
            return nullptr;
        strJunctionBase* a = Junction(P3f(0.0f, 0.0f, 0.0f));
        strJunctionBase* b = Junction(P3f(metaTrack->GetLength(), 0.0f, 0.0f));
        strTrackTraffic* track = Track(a, b, metaTrack->GetLength(), params);
        track->Init(nullptr, metaTrack->GetOwner());
        track->GetFirstSectionPrototype()->SetMetaLane(lane->GetEntries()[0].m_pPrototype);
        Track(Junction(P3f(-10.0f, 0.0f, 0.0f)), a, 10.0f, params);
        Track(b, Junction(P3f(metaTrack->GetLength() + 10.0f, 0.0f, 0.0f)), 10.0f, params);
        return track;
    }
    static void AddSlot(strTrackBase* track, const char* vehicle, const char* culture = "")
    {
        strTrackSlotParams slot;
        slot.m_sVehicle = vehicle;
        slot.m_sCulture = culture;
        track->AddLaneSlot(slot);
    }
    P3f PointOf(const strJunctionBase* junction) const
    {
        for (size_t i = 0; i < m_vJunctions.size(); ++i)
            if (m_vJunctions[i].get() == junction)
                return m_vPoints[i];
        return P3f(0.0f, 0.0f, 0.0f);
    }

private:
    std::vector<std::unique_ptr<strTrackParams>> m_vParams;
    std::vector<std::unique_ptr<strJunctionBase>> m_vJunctions;
    std::vector<P3f> m_vPoints;
    std::deque<std::array<strPsJunction, 2>> m_vEnds;
    std::vector<std::unique_ptr<strPsTrack>> m_vPrototypes;
    std::vector<std::unique_ptr<strTrackTraffic>> m_vTracks;
};
