#pragma once
// A junction connector at the origin with straight arms: each arm is a line
// connector whose end plug 0 is attached to the junction and whose one
// metatrack starts at that plug's metajunction and carries the lanes the
// test asks for, laid out in world coordinates.
#include <cmath>
#include <memory>
#include <vector>

#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stConnectorTestKit.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"

// The sections of an arm: section s is the pattern's section-0 course moved
// out by 40 s along the arm.
class stArmSections : public smtMetaTrackLineSections
{
public:
    u32 GetSectionCount() const override { return m_uCount; }
    bool GetSectionSegment(u32 section, P3f& start, P3f& end) const override
    {
        start = Shift(P3f(0, 0, 0), section);
        end = Shift(P3f(m_vOut.x * 40.0f, m_vOut.y * 40.0f, 0.0f), section);
        return section < m_uCount;
    }
    f32 GetSectionLength(u32) const override { return 40.0f; }
    s32 GetSectionType(u32) const override { return 0; }
    bool StartsPatternPiece(u32) const override { return true; }
    bool IsSectionActive(u32) const override { return true; }
    bool IsJunctionEnd(u32) const override { return false; }
    strTrackPattern* GetSectionPattern(u32 section) const override { return section < m_uCount ? m_pPattern : nullptr; }
    bool GetTrackPiece(const strPsTrack* track, u32 section, P3f& start, P3f& end) const override
    {
        if (!track || section >= m_uCount || !track->GetJunction(0) || !track->GetJunction(1))
            return false;
        start = Shift(track->GetJunction(0)->GetLocalPos(), section);
        end = Shift(track->GetJunction(1)->GetLocalPos(), section);
        return true;
    }
    P3f Shift(const P3f& p, u32 section) const
    {
        return P3f(p.x + m_vOut.x * 40.0f * (f32)section, p.y + m_vOut.y * 40.0f * (f32)section, p.z);
    }

    u32 m_uCount = 1;
    P2f m_vOut{1.0f, 0.0f};
    strTrackPattern* m_pPattern = nullptr;
};

struct stLinkArmLane
{
    f32 m_fOffset;                       // to the left of the arm's outward direction
    strETrackOrientation m_eOrientation; // of the track, which runs outwards
    const char* m_szParams;              // "Road" or "Walk"
};

class stJunctionLinkTest : public stConnectorTest
{
protected:
    struct Arm
    {
        stConnectorLine m_Line;
        smtMetaTrack* m_pTrack = nullptr;
        P2f m_vOut;
        stArmSections m_Sections;
    };

    void SetUp() override
    {
        stConnectorTest::SetUp();
        m_pJunctionEntity = NewPieceEntity();
        ASSERT_TRUE(m_Junction.Init(OwnerOf(m_pJunctionEntity)));
    }
    void TearDown() override
    {
        // The junction lets go of the merged lanes before the lines free them.
        m_Junction.Exit();
        for (auto& arm : m_vArms)
            arm->m_Line.Exit();
        m_vArms.clear();
        stConnectorTest::TearDown();
    }

    // An arm leaving the junction at the angle (degrees), its lanes from
    // distance start to start + 40 out in each of its sections, each lane a
    // chain of tracks; the plug sits at the centre and points into the
    // junction.
    struct ArmShape
    {
        u32 m_uSections = 1;
        u32 m_uTracksPerLane = 1;
        // The metatrack and its lanes run towards the junction (end 1 there).
        bool m_bInward = false;
        // Which lane end links are set (bit 0: end 0, bit 1: end 1).
        u32 m_uLinkMask = 3;
    };
    Arm& AddArm(f32 degrees, const std::vector<stLinkArmLane>& lanes, f32 start = 10.0f, bool attach = true)
    {
        return AddShapedArm(degrees, lanes, ArmShape(), start, attach);
    }
    Arm& AddShapedArm(f32 degrees, const std::vector<stLinkArmLane>& lanes, const ArmShape& shape, f32 start = 10.0f,
                      bool attach = true)
    {
        const u32 sections = shape.m_uSections;
        const u32 tracksPerLane = shape.m_uTracksPerLane;
        const f32 radians = degrees * 3.14159265f / 180.0f;
        auto arm = std::make_unique<Arm>();
        arm->m_vOut = P2f(std::cos(radians), std::sin(radians));
        if (!m_pLineEntity)
            m_pLineEntity = NewPieceEntity(nullptr, true);
        arm->m_Line.Init(OwnerOf(m_pLineEntity));
        stConnectorPlug* plug = arm->m_Line.GetEndPlug(0);
        plug->SetDirection(P2f(-arm->m_vOut.x, -arm->m_vOut.y));
        plug->SetSideFromDirection(plug->GetDirection());
        plug->SetPosition(P3f(0.0f, 0.0f, 0.0f));
        arm->m_Sections.m_uCount = sections;
        arm->m_Sections.m_vOut = arm->m_vOut;
        arm->m_Sections.m_pPattern = &m_Pattern;
        smtMetaJunction* junction = new smtMetaJunction();
        junction->Init(plug, smtMetaJunction::E_AT_PLUG, &arm->m_Line);
        plug->SetMetaJunction(junction);
        arm->m_Line.AddMetaJunction(junction);
        arm->m_pTrack = new smtMetaTrack();
        arm->m_pTrack->SetOwner(&arm->m_Line);
        arm->m_pTrack->SetLineSections(&arm->m_Sections);
        if (shape.m_bInward)
            arm->m_pTrack->SetEnds(nullptr, junction);
        else
            arm->m_pTrack->SetEnds(junction, nullptr);
        junction->AddLane(arm->m_pTrack);
        arm->m_Line.AddMetaTrack(arm->m_pTrack);
        const P2f left(-arm->m_vOut.y, arm->m_vOut.x);
        for (const stLinkArmLane& armLane : lanes)
        {
            const P2f base(left.x * armLane.m_fOffset, left.y * armLane.m_fOffset);
            auto* prototype = new smtPsMetaLane();
            const f32 first = shape.m_bInward ? start + 40.0f : start;
            const f32 step = (shape.m_bInward ? -40.0f : 40.0f) / (f32)tracksPerLane;
            strPsJunction* near = NewPoint(base + arm->m_vOut * first);
            strPsJunction* from = near;
            for (u32 t = 1; t <= tracksPerLane; ++t)
            {
                strPsJunction* to = NewPoint(base + arm->m_vOut * (first + step * (f32)t));
                strPsTrack* track = new strPsTrack();
                track->SetJunctions(from, to);
                track->SetParams(m_pTracks->FindParams(armLane.m_szParams));
                track->SetOrientation(armLane.m_eOrientation);
                track->SetMetaLane(prototype);
                from->AddTrack(track);
                to->AddTrack(track);
                m_Pattern.m_vpTracks.push_back(track);
                prototype->m_aTracks.push_back({track, 0});
                from = to;
            }
            m_Pattern.m_vpMetaLanes.push_back(prototype);
            arm->m_pTrack->AddLane(prototype, 0);
            smtMetaLane* lane = arm->m_pTrack->GetLane(arm->m_pTrack->GetLaneCount() - 1);
            if (shape.m_uLinkMask & 1u)
                lane->SetEndLink(0, near, 0, arm->m_pTrack);
            if (shape.m_uLinkMask & 2u)
                lane->SetEndLink(1, from, (s32)sections - 1, arm->m_pTrack);
            lane->AddLength(40.0f * (f32)sections);
        }
        if (attach)
            m_Junction.AttachPlug(plug);
        m_vArms.push_back(std::move(arm));
        return *m_vArms.back();
    }
    strPsJunction* NewPoint(const P2f& at)
    {
        auto* point = new strPsJunction();
        point->Init(strEJunctionClassType_TRAFFIC, P3f(at.x, at.y, 0.0f), 0, sbEDockingPos_NONE);
        m_Pattern.m_vpJunctions.push_back(point);
        return point;
    }
    smtMetaLaneEnd* EndOf(const Arm& arm, u32 lane, u32 end = 0) const
    {
        return arm.m_pTrack->GetLane(lane)->GetEndLink(end);
    }
    // Two lanes a road: outbound on the right, inbound on the left.
    static std::vector<stLinkArmLane> Road()
    {
        return {{-3.0f, strETrackOrientation_NORMAL, "Road"}, {3.0f, strETrackOrientation_REVERT, "Road"}};
    }

    ceEntity* m_pJunctionEntity = nullptr;
    ceEntity* m_pLineEntity = nullptr;
    stConnectorJunction m_Junction;
    strTrackPattern m_Pattern;
    std::vector<std::unique_ptr<Arm>> m_vArms;
};
