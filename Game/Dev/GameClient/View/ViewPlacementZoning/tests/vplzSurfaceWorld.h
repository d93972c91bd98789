#pragma once
// A world for the zone placement surfaces: the placement world's entities, a
// placement manager whose tools record every call per state and answer their
// check as the test says, a zoning manager with its recyclers and factory, and
// the container bank. Its end checks that the surfaces gave back every preview
// entity and every borrowed list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementWorld.h"
#include "cbContainerBank.h"
#include "cmeMessage.h"
#include "sbPsEntityPosition.h"
#include "scnFeedbackManager.h"
#include "vplPSPlacement.h"
#include "vplPlacement.h"
#include "vplPlacementManager.h"
#include "vplPlacementSurface.h"
#include "vplzEntityRecycler.h"
#include "vplzPlacementSurface.h"
#include "vplzZoneTool.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"
#include <boost/signals2/connection.hpp>

// Records the calls made of it: O open, P path, R preview, U check, X close,
// C commit; the check sets the state's validity to m_bAnswer. It has the
// surface tool's snapping switches and notes those it had at the last path.
class vplzScriptedTool : public vplPlacementSurface
{
public:
    bool Open(vplPlacementState* state) override
    {
        Log(state, "O");
        return true;
    }
    void Close(vplPlacementState* state) override { Log(state, "X"); }
    bool SetPath(vplPlacementState* state, const oxVector<P3f>& points) override
    {
        Log(state, "P");
        vplPlacement::SetPath(state, points);
        m_vLastPath = points;
        m_LastSnap = GetSnapDesc();
        if (m_OnPath)
            m_OnPath(state, points);
        return true;
    }
    void UpdatePreview(vplPlacementState* state) override { Log(state, "R"); }
    bool Update(vplPlacementState* state) override
    {
        Log(state, "U");
        state->m_bValid = m_bAnswer;
        return true;
    }
    bool Commit(vplPlacementState* state) override
    {
        Log(state, "C");
        return true;
    }
    void Log(const vplPlacementState*, const char* call) { m_sCalls += call; }

    std::string m_sCalls;
    oxVector<P3f> m_vLastPath;
    ssfSurfaceSnapDesc m_LastSnap;
    bool m_bAnswer = true;
    // What a test lays from the path, when it lays anything.
    std::function<void(vplPlacementState*, const oxVector<P3f>&)> m_OnPath;
};

// A zone tool whose zone kind the tests do not need.
class vplzBareZoneTool : public vplzZoneTool
{
public:
    vplzCoZone* GetComponent() const override { return nullptr; }
};

struct vplzSurfaceWorld : ::testing::Test
{
    vplzSurfaceWorld()
    {
        if (!cbContainerBank::s_GetInstance())
            m_bOwnBank = cbContainerBank::Create();
        ceTestWorld::InitSections(positions, "ENTITYPOSITION", "EntityPosition", sbPsEntityPosition::E_SECTION_TYPE);
        world.m_oEntities.AddPrototypeSectionPool(&positions);
        feedbacks.SetUpHandlers();
        placement = std::make_unique<vplPlacementManager>(
            nullptr, [](s32) -> vplPlacement* { return OX_NEW(1) vplzScriptedTool(); });
        placement->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        EXPECT_TRUE(placement->Init());
        EXPECT_TRUE(placement->Ignite(cmIgniteContext()));
        zoning = std::make_unique<vplzZoningManager>();
        EXPECT_TRUE(zoning->Init());
        EXPECT_TRUE(zoning->Ignite(cmIgniteContext()));
        // The simulation's handling of a type-0 message: the entity leaves the world.
        deletion = world.m_oMessenger.Connect([this](const cmeMessage& message) {
            if (message.GetType() == 0)
                world.m_oEntities.ReleaseEntity(static_cast<ceEntity*>(message.GetData()));
        });
        preview = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("PREVIEW", {"VPLBRICK"}));
    }
    ~vplzSurfaceWorld() override
    {
        // Balance: no preview entity is still in use, nothing handed out is left,
        // every borrowed list went back.
        for (const vplzEntityRecycler* recycler : zoning->GetEntityPools())
            for (u32 i = 0; i < recycler->GetEntityCount(); ++i)
            {
                EXPECT_FALSE(recycler->IsInUse(i)) << "preview entity " << i << " still in use";
            }
        zoning->PurgeEntityPools();
        for (const vplzEntityRecycler* recycler : zoning->GetEntityPools())
            EXPECT_EQ(0u, recycler->GetEntityCount());
        EXPECT_EQ(0u, Factory().GetLiveCount());
        if (cbContainerBank* bank = cbContainerBank::s_GetInstance())
        {
            for (u32 i = 0; i < bank->GetContainerCount(); ++i)
            {
                EXPECT_FALSE(bank->GetContainer((s32)i)->IsInUse()) << "container " << i << " not given back";
            }
        }
        deletion.disconnect();
        zoning->Stop();
        zoning->Exit();
        zoning.reset();
        placement->Stop();
        placement->Exit();
        placement.reset();
        feedbacks.Stop();
        positions.Exit();
        if (m_bOwnBank)
            cbContainerBank::Destroy();
    }
    vplzZoningFactory& Factory() { return *zoning->GetZoningFactory(); }
    vplzScriptedTool& Tool(s32 type) { return *static_cast<vplzScriptedTool*>(placement->GetPlacement((u32)type)); }
    // The recycler's entities in use.
    u32 InUse(ceEntityPrototype* prototype)
    {
        vplzEntityRecycler* recycler = zoning->GetEntityPool(prototype);
        u32 count = 0;
        for (u32 i = 0; i < recycler->GetEntityCount(); ++i)
            count += recycler->IsInUse(i) ? 1u : 0u;
        return count;
    }
    // A building prototype whose footprint is that size.
    ceEntityPrototype* Building(const P2f& footprint)
    {
        if (!house)
            house = world.m_oWorld.AddPattern("HOUSE", {"VPLBRICK"});
        ceEntityPrototype* prototype = world.m_oWorld.AddPrototype(house);
        auto* section = new sbPsEntityPosition();
        section->BindPool("ENTITYPOSITION");
        section->SetDimension(footprint);
        prototype->AddSection(section);
        return prototype;
    }

    ceTypedPrototypeSectionPool<sbPsEntityPosition> positions;
    vplPlacementWorld world;
    scnFeedbackManager feedbacks;
    std::unique_ptr<vplPlacementManager> placement;
    std::unique_ptr<vplzZoningManager> zoning;
    boost::signals2::scoped_connection deletion;
    ceEntityPrototype* preview = nullptr;
    ceEntityPattern* house = nullptr;
    bool m_bOwnBank = false;
};
