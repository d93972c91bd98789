#pragma once
// A zoning world for the zone tests: the placement world's entities, a placement
// manager whose tools record what they are asked per state, and a configured
// zoning manager with its factory. Its end checks that every pool and recycler
// was given back everything.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementWorld.h"
#include "scnFeedbackManager.h"
#include "vplPlacement.h"
#include "vplPlacementManager.h"
#include "vplzEntityRecycler.h"
#include "vplzPlacementSurface.h"
#include "vplzZoneTool.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

// Records, per placement state, the calls a zone makes of its children's tools.
struct vplzToolLog
{
    std::map<const vplPlacementState*, std::string> m_oCalls;
    void Add(const vplPlacementState* state, const char* call) { m_oCalls[state] += call; }
    std::string Of(const vplPlacementState* state) const
    {
        auto it = m_oCalls.find(state);
        return it == m_oCalls.end() ? std::string() : it->second;
    }
};

class vplzRecordingTool : public vplPlacement
{
public:
    explicit vplzRecordingTool(vplzToolLog& log) : m_rLog(log) {}
    bool Commit(vplPlacementState* state) override
    {
        m_rLog.Add(state, "C");
        return true;
    }
    void Close(vplPlacementState* state) override { m_rLog.Add(state, "X"); }
    bool Validate(vplPlacementState* state) override
    {
        m_rLog.Add(state, "V");
        return state->IsValid();
    }
    void ComputeCost(vplPlacementState* state) override
    {
        m_rLog.Add(state, "$");
        state->m_fBuildCost = 10.f;
    }

private:
    vplzToolLog& m_rLog;
};

// A zone tool with no zone kind of its own; the component it answers is set by the test.
class vplzTestZoneTool : public vplzZoneTool
{
public:
    vplzCoZone* GetComponent() const override { return m_pComponent; }
    vplzCoZone* m_pComponent = nullptr;
};

struct vplzZoneWorld : ::testing::Test
{
    vplzZoneWorld()
    {
        feedbacks.SetUpHandlers();
        placement = std::make_unique<vplPlacementManager>(
            nullptr, [this](s32) -> vplPlacement* { return OX_NEW(1) vplzRecordingTool(tools); });
        placement->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        EXPECT_TRUE(placement->Init());
        EXPECT_TRUE(placement->Ignite(cmIgniteContext()));
        zoning = std::make_unique<vplzZoningManager>();
        EXPECT_TRUE(zoning->Init());
        EXPECT_TRUE(zoning->Ignite(cmIgniteContext()));
    }
    ~vplzZoneWorld() override
    {
        // Pool balance: nothing handed out is left, no recycler keeps an entity.
        EXPECT_EQ(0u, Factory().GetLiveCount());
        for (const vplzEntityRecycler* recycler : zoning->GetEntityPools())
            EXPECT_EQ(0u, recycler->GetEntityCount());
        EXPECT_EQ(nullptr, zoning->GetEditedSurface());
        zoning->Stop();
        zoning->Exit();
        zoning.reset();
        placement->Stop();
        placement->Exit();
        placement.reset();
        feedbacks.Stop();
    }
    vplzZoningFactory& Factory() { return *zoning->GetZoningFactory(); }
    // A child of that type whose state validity is given.
    vplzPlacementSurface* Child(s32 type, bool valid)
    {
        vplzPlacementSurface* surface = vplzCreatePlacementSurface(type);
        EXPECT_NE(nullptr, surface);
        if (surface)
            surface->GetState().SetValid(valid);
        return surface;
    }

    vplPlacementWorld world;
    scnFeedbackManager feedbacks;
    vplzToolLog tools;
    std::unique_ptr<vplPlacementManager> placement;
    std::unique_ptr<vplzZoningManager> zoning;
};
