#pragma once
// A world for the project tests: the placement test world reading the design
// files of this folder's data, the PROJECT section pool, the project zone
// component and its entity kind, the test project's Lua table (project_table.lua)
// on the placement tests' script manager, a zoning manager for the project
// elements, and a placement manager whose tools record their calls, the project
// tool excepted.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementManagerFixture.h"
#include "LuaPlus.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "sbEPrototypeSection.h"
#include "ssfCoSurfacePosition.h"
#include "vplPSPlacement.h"
#include "vplPlacementProject.h"
#include "vplzCoProjectZone.h"
#include "vplzPsProject.h"
#include "vplzZoningManager.h"

struct vplzProjectWorld
{
    vplzProjectWorld() : lua(log)
    {
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        ceTestWorld::InitSections(projects, "PROJECT", "Project", sbEPrototypeSection_PROJECT);
        world.m_oEntities.AddPrototypeSectionPool(&projects);
        ceComponentPool* surfaces = world.m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<vplzCoProjectZone>("VPLZCOPROJECT", vplzCoProjectZone::E_COMPONENT_TYPE, 0, surfaces);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("PROJECT", {"VPLZCOPROJECT"}));
        std::ifstream file(tfGoldenPath("ViewPlacementZoning", "project_table.lua"));
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_TRUE(lua.Run(text.str().c_str()));
    }
    ~vplzProjectWorld() { projects.Exit(); }

    // A number, a boolean or a count (#) of the table's fields, read in Lua.
    f64 Number(const char* expression)
    {
        const std::string chunk = std::string("ProjectTest.probe = (") + expression + ")";
        EXPECT_TRUE(lua.Run(chunk.c_str())) << expression;
        LuaPlus::LuaObject value =
            lua.m_pScripts->GetLuaState()->GetLuaState()->GetGlobal("ProjectTest").GetByName("probe");
        return value.IsBoolean() ? (value.GetBoolean() ? 1.0 : 0.0) : value.GetNumber();
    }

    vplPlacementWorld world;
    ceTypedPrototypeSectionPool<vplzPsProject> projects;
    std::vector<std::string> log;
    vplTestLua lua;
};

struct vplzProjectPlacementFixture : ::testing::Test, vplzProjectWorld
{
    vplzProjectPlacementFixture()
    {
        script.m_pLog = &log;
        script.m_pAccount = &account;
        script.m_bRepeat = true;
        account.AddMoney(1000.0 - account.GetMoney());
        feedbacks.SetUpHandlers();
        ruler.SetRulesFile(vplPlacementManagerFixture::RulesPath().c_str());
        ruler.Ignite(cmIgniteContext());
        zoning = std::make_unique<vplzZoningManager>();
        EXPECT_TRUE(zoning->Init());
        EXPECT_TRUE(zoning->Ignite(cmIgniteContext()));
        manager = std::make_unique<vplPlacementManager>(nullptr, [this](s32 type) -> vplPlacement* {
            return type == vplEPlacementType_PROJECT ? nullptr : OX_NEW(1) vplRecordingTool(script);
        });
        manager->SetRulesFile(vplPlacementManagerFixture::RulesPath().c_str());
        manager->SetGroundPicker(std::make_unique<vplPlaneGroundPicker>());
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
        tool = dynamic_cast<vplPlacementProject*>(manager->GetPlacement(vplEPlacementType_PROJECT));
    }
    ~vplzProjectPlacementFixture() override
    {
        manager->ClosePlacement();
        manager->Stop();
        manager->Exit();
        manager.reset();
        zoning->Stop();
        zoning->Exit();
        zoning.reset();
        ruler.Stop();
        feedbacks.Stop();
    }
    // The project opened; its opening's log forgotten.
    vplzCoProjectZone* OpenProject()
    {
        EXPECT_TRUE(manager->OpenForPrototype(world.m_oEntities.GetPrototype("project.class")));
        lua.Flush();
        log.clear();
        return vplPlacementProject::s_GetProject(&manager->GetState());
    }

    vplToolScript script;
    scnFeedbackManager feedbacks;
    sbPlacementRuler ruler;
    scBudgetAccount account;
    std::unique_ptr<vplzZoningManager> zoning;
    std::unique_ptr<vplPlacementManager> manager;
    vplPlacementProject* tool = nullptr;
};
