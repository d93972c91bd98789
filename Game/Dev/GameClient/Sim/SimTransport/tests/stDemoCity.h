#pragma once
// The transport demo city: three east-west and three north-south roads placed
// through the transport manager's network update, their sections laid out
// with the shipped "SimpleRoad" track pattern, so that the nine crossings get
// junctions whose links join the roads' lanes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "oxXML.h"
#include "sltCoSectionLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutPlacement.h"
#include "strTrackManager.h"

// Stands in for the layout manager's choice: every section of a road takes
// the city's road layout.
class stDemoSectionLayouts : public sltCoSectionLayouts
{
public:
    void Refresh(bool force) override
    {
        (void)force;
        stCoTransportLine* line = GetTransportLine();
        if (!line || !s_pRoadLayout)
            return;
        oxVector<sltLayoutPlacement> placed(1);
        placed[0].m_pDefinition = s_pRoadLayout;
        for (u32 i = 0; i < line->GetSectionCount(false); ++i)
            SetSectionPlacements(placed, i, false);
    }
    // Named by the open city, cleared when it closes.
    static inline sltLayoutDefinition* s_pRoadLayout = nullptr;
};

class stDemoCity : public stNetworkUpdateWorld
{
public:
    static constexpr f32 kRoadStart = 0.0f;
    static constexpr f32 kRoadEnd = 200.0f;
    static constexpr u32 kRoadCount = 6;

    // The world, the shipped tags and track patterns, and the road layout.
    bool OpenCity()
    {
        if (!Open())
            return false;
        // A fresh tag list: the shipped tree declares the vehicles and road sections.
        m_pTags.reset();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML document;
        if (!document.LoadFromFile("Data/Config/Tags.cfg"))
            return false;
        u32 family = 0x80000000u;
        for (oxXMLElement* root = document.GetFirstChild(); root; root = root->GetNextSibling())
        {
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
            family >>= 1;
        }
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
        m_pRoadLayout = std::make_unique<sltLayoutDefinition>();
        m_pRoadLayout->m_Name = kRoadLayout;
        stDemoSectionLayouts::s_pRoadLayout = m_pRoadLayout.get();
        return m_pTracks->FindPattern(kRoadLayout) != nullptr;
    }
    void CloseCity()
    {
        Close();
        stDemoSectionLayouts::s_pRoadLayout = nullptr;
        if (m_pTracks)
            m_pTracks->Exit();
        m_pTracks.reset();
        m_pRoadLayout.reset();
    }

    void AddSectionLayoutsPool() override
    {
        m_pWorld->AddPool<stDemoSectionLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
    }

    // Roads 0-2 run east-west at y = 50, 100, 150; roads 3-5 north-south at
    // x = 50, 100, 150; every road runs from 0 to 200.
    static void RoadEnds(u32 road, P3f& a, P3f& b)
    {
        const f32 c = 50.0f * (f32)(road % 3 + 1);
        a = road < 3 ? P3f(kRoadStart, c, 0) : P3f(c, kRoadStart, 0);
        b = road < 3 ? P3f(kRoadEnd, c, 0) : P3f(c, kRoadEnd, 0);
    }
    bool PlaceRoad(u32 road)
    {
        P3f a, b;
        RoadEnds(road, a, b);
        return Place(a, b);
    }
    bool PlaceGrid()
    {
        bool placed = true;
        for (u32 road = 0; road < kRoadCount; ++road)
            placed = PlaceRoad(road) && placed;
        return placed;
    }

    static constexpr const char* kRoadLayout = "SimpleRoad";
    std::unique_ptr<strTrackManager> m_pTracks;
    std::unique_ptr<sltLayoutDefinition> m_pRoadLayout;
};

class stDemoCityKit : public sbSimTest, public stDemoCity
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(OpenCity());
    }
    void TearDown() override
    {
        CloseCity();
        sbSimTest::TearDown();
    }
};
