// The playback placement command: set up only while a building playback's definition is current,
// it creates the definition's element from its design file and places it at the playback scene's
// origin (a building standing there in its normal state, a road 100 long along X) with the
// definition's layout; the building playback's own post is served by it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "ccmCommandDesc.h"
#include "ccmCommandManager.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "lbLiveLinks.h"
#include "lsnBEQDefinition.h"
#include "lsnPlayback_BEQ.h"
#include "oxEnumText.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sbCoEntityPosition.h"
#include "sbScene.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sltCoLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutManager.h"
#include "ssfCoPlanePosition.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurface.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "vcmCommandFactories.h"
#include "vcmCommandPlaybackPlacement.h"
#include "vcmECommandType.h"
#include "vcmViewTestReceivers.h"

namespace
{
// A layouts component that needs no layout section and keeps the definition it is given.
class vcmPlaybackTestLayouts : public sltCoLayouts
{
public:
    // Both arguments are ignored and creation is reported as done, so class files that hold
    // nothing but an Entity section are enough for the patterns using this component.
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    void SetDefinition(sltLayoutDefinition* definition) override
    {
        // Counted before the layout is taken over and for null as well, so a building that was
        // never given a layout can be told from one that was given a null one.
        ++m_uSet;
        SetCurrentLayout(definition);
    }
    // Calls of SetDefinition on this component: 1 after a placement with a layout name, 0 after
    // one without.
    u32 m_uSet = 0;
};

// The real command manager with a prototype of every view command that has a class.
class vcmPlaybackCommands : public ccmCommandManager
{
public:
    // Each pass of the loop adds exactly one description and one entry to the prototypes, so the
    // index in both vectors equals the command type. Skipping a type without a class would shift
    // the later ones: a type 5 without its slot would put type 6 at index 5.
    vcmPlaybackCommands()
    {
        const oxEnumTextBase& names = *oxEnumText<vcmECommandType>::s_GetInstance();
        for (u32 id = 0; id < (u32)vcmECommandType_COUNT; ++id)
        {
            // The name may be null for an id without a text; the description then gets an empty
            // name rather than a null dereference.
            const oxFixedString* name = names.GetText((s32)id);
            m_vDescs.push_back(OX_NEW(1) ccmCommandDesc(name ? *name : oxFixedString(""), (s32)id));
            vcmCommandFactories::Factory factory = vcmCommandFactories::s_Get(id);
            // A type without a factory keeps its slot with a null prototype, which is why the
            // destructor tests for null before deleting.
            m_vPrototypes.push_back(factory ? factory(m_vDescs.back()) : nullptr);
        }
    }
    ~vcmPlaybackCommands() override
    {
        // Stop runs while the prototypes and descriptions still exist. The prototypes go next and
        // the descriptions last, since each prototype was built on a pointer to its description.
        Stop();
        for (ccmCommand* prototype : m_vPrototypes)
            if (prototype)
                OX_DELETE(prototype);
        for (ccmCommandDesc* desc : m_vDescs)
            OX_DELETE(desc);
    }
    // Read access to the queue of the base class, so a test can look at a posted command and
    // execute it by hand instead of running the manager.
    const std::vector<ccmCommand*>& Pending() const { return m_vPending; }
};

// Each test gets its own folder, which is both the data root of the entity manager and the working
// folder, and a small world with three patterns: building, road and surface. Tests make a
// definition current, run the command and look at the newest listed entity.
class PlaybackPlacementCommand : public vcmViewCommandFixture
{
protected:
    void SetUp() override
    {
        vcmViewCommandFixture::SetUp();
        // Process id and test name together keep runs side by side out of each other's folder;
        // what an earlier run left under the same name is removed first.
        m_Root =
            std::filesystem::temp_directory_path() / ("tf_playback_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "data/design/layouts");
        // Layout files are read from the working folder.
        m_Home = std::filesystem::current_path();
        // The working folder belongs to the whole process. The old one is kept in m_Home before
        // this switch, both for going back in TearDown and for reading the shipped scene files.
        std::filesystem::current_path(m_Root);
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
        // The test component is registered under the name and type of the real one. Asking an
        // entity for sltCoLayouts::E_COMPONENT_TYPE therefore yields a vcmPlaybackTestLayouts,
        // which the static casts in the tests rely on.
        m_pWorld->AddPool<vcmPlaybackTestLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
        // This pool is handed on to the plane pool in the next step. The surface pattern lists
        // only the plane component, yet the test fetches it by the surface type.
        ceComponentPool* surfaces =
            m_pWorld->AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<ssfCoPlanePosition>("SSFCOPLANEPOSITION", ssfCoPlanePosition::E_COMPONENT_TYPE, 0, surfaces);
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->SetDataRoot((m_Root.string() + "/").c_str());
        m_pEntities->AddEntityPattern(
            m_pWorld->AddPattern("PBUILDING", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "SLTCOLAYOUTS"}));
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("PROAD", {"STCOTRANSPORTLINE", "SLTCOLAYOUTS"}));
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("PSURFACE", {"SSFCOPLANEPOSITION"}));
        m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
        // The Type in each file must match the name of a pattern added above; it decides whether
        // the file describes a surface, a building or a road.
        Write("data/design/park.class", "<Bld><Entity><Type>PSURFACE</Type></Entity></Bld>");
        Write("data/design/shop.class", "<Bld><Entity><Type>PBUILDING</Type></Entity></Bld>");
        Write("data/design/roads/street.class", "<Bld><Entity><Type>PROAD</Type></Entity></Bld>");
        m_pLayouts = std::make_unique<sltLayoutManager>();
        Write("data/design/layouts/shop.layout", "<Layout><Type>BASE</Type></Layout>");
        // Reports made while the world was built are dropped, so later log checks count only what
        // the test itself causes.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The filter is static and would outlive the test; the next one could then find a current
        // definition where it expects none.
        lsnBEQDefinition::s_ClearPlaybackFilter();
        // Entities go first, while their manager and the pools of their components are still
        // there. The manager goes before the world, because it was given patterns and a section
        // pool owned by the world.
        m_pEntities->DestroyAllEntities();
        m_pEntities->Stop();
        m_pEntities.reset();
        m_pLayouts.reset();
        m_pWorld.reset();
        // The folder is left before it is removed; otherwise the process would stay in a folder
        // that no longer exists, or the removal could fail on platforms that lock it.
        std::filesystem::current_path(m_Home);
        std::filesystem::remove_all(m_Root);
        vcmViewCommandFixture::TearDown();
    }
    void Write(const std::string& path, const std::string& text) const
    {
        // The path is relative to the test folder, and missing parents are made on the way, as for
        // "data/design/roads/street.class".
        std::filesystem::create_directories((m_Root / path).parent_path());
        std::ofstream(m_Root / path, std::ios::binary) << text;
    }
    // The playback definition made current, as the building playback makes it.
    static void Current(const char* name, const char* layout = "")
    {
        lsnBEQDefinition definition;
        definition.m_sName = name;
        // The second name carries the path of the layout file; empty means that the building gets
        // no layout.
        definition.m_sSecondName = layout;
        lsnBEQDefinition::s_ReplacePlaybackFilter(definition);
    }
    // An Init and Execute of a fresh command; the entities listed after it.
    bool Run()
    {
        // Declared before the command, so the description outlives the command that was given its
        // address.
        ccmCommandDesc desc(oxFixedString("PLAYBACKPLACEMENT"), vcmECommandType_PLAYBACKPLACEMENT);
        vcmCommandPlaybackPlacement command(&desc);
        // Both texts are empty because what to place comes from the current definition. The check
        // does not end the function, so Execute runs and gives the result even after a failed
        // Init.
        EXPECT_TRUE(InitWith(command, "", ""));
        return command.Execute();
    }
    // The last listed entity, or null when none is listed. After a second Run this is the newer
    // entity, which the building test confirms.
    ceEntity* Placed() const
    {
        const oxVector<ceEntity*>& listed = m_pEntities->GetListedEntities();
        return listed.empty() ? nullptr : listed.back();
    }

    std::filesystem::path m_Root;
    std::filesystem::path m_Home;
    tfRecordingLog m_Log;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceEntityManager> m_pEntities;
    std::unique_ptr<sltLayoutManager> m_pLayouts;
};
} // namespace

TEST_F(PlaybackPlacementCommand, InitNeedsACurrentPlaybackDefinition)
{
    ccmCommandDesc desc(oxFixedString("PLAYBACKPLACEMENT"), vcmECommandType_PLAYBACKPLACEMENT);
    vcmCommandPlaybackPlacement command(&desc);
    // The name passed here is that of an existing class file, yet Init fails: the text does not
    // replace a current definition.
    EXPECT_FALSE(InitWith(command, "shop.class", ""));
    EXPECT_FALSE(command.Execute());
    EXPECT_FALSE(command.IsBlocking());
    Current("shop.class");
    // The same command object can be set up after a failed try, and null texts are accepted once a
    // definition is current.
    EXPECT_TRUE(InitWith(command, nullptr, nullptr));
    ccmCommand* copy = command.Clone();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(nullptr, dynamic_cast<vcmCommandPlaybackPlacement*>(copy));
    // The copy belongs to the caller and is deleted here.
    OX_DELETE(copy);
}

TEST_F(PlaybackPlacementCommand, ThePrototypeNameIsLookedUpInLowerCaseUnderTheDesignFolder)
{
    // Backslashes become slashes, a leading separator goes, letters become lower case, and
    // "data/design/" is put in front unless the path already holds it. So "roads\Street.class"
    // turns into "data/design/roads/street.class", while the "Mods/Data/Design" row gets no second
    // prefix.
    const struct
    {
        const char* name;
        const char* path;
    } rows[] = {
        {"\\Data\\Design\\Shop.CLASS", "data/design/shop.class"},
        {"/Shop.class", "data/design/shop.class"},
        {"roads\\Street.class", "data/design/roads/street.class"},
        {"Mods/Data/Design/Inn.class", "mods/data/design/inn.class"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(row.path, vcmCommandPlaybackPlacement::s_PrototypePath(oxString(row.name)).c_str()) << row.name;
    Current("\\Data\\Design\\Shop.CLASS");
    ASSERT_TRUE(Run());
    ASSERT_NE(nullptr, Placed());
    // Comparing the prototype pointers shows that the entity came from the very file the
    // lower-case path names.
    EXPECT_EQ(m_pEntities->FindPrototype("data/design/shop.class"), Placed()->GetPrototype());
}

TEST_F(PlaybackPlacementCommand, ABuildingStandsAtTheOriginInItsNormalStateWithTheLayout)
{
    Current("Shop.class", "data/design/layouts/shop.layout");
    ASSERT_TRUE(Run());
    ceEntity* building = Placed();
    ASSERT_NE(nullptr, building);
    EXPECT_TRUE(building->IsEnabled());
    auto* position = static_cast<sbCoEntityPosition*>(building->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, position);
    EXPECT_EQ(P3f(0.0f, 0.0f, 0.0f), position->GetPosition());
    auto* state =
        static_cast<scnCoConstructionState*>(building->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, state);
    EXPECT_EQ((s32)scnEConstructionState_NORMAL, (s32)state->GetState());
    auto* layouts = static_cast<vcmPlaybackTestLayouts*>(building->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, layouts);
    const sltLayoutDefinition* layout = m_pLayouts->GetLayout("data/design/layouts/shop.layout");
    ASSERT_NE(nullptr, layout);
    // The same pointer is expected, so the command has to take the layout from the layout manager
    // by its path.
    EXPECT_EQ(layout, layouts->GetCurrentLayout());
    EXPECT_EQ(1u, layouts->m_uSet);
    // Without a layout name the building keeps what it has.
    Current("Shop.class");
    ASSERT_TRUE(Run());
    // Guards the next check: if this were still the first building, its count would be 1 and not
    // 0.
    EXPECT_NE(building, Placed());
    EXPECT_EQ(0u, static_cast<vcmPlaybackTestLayouts*>(Placed()->GetComponent(sltCoLayouts::E_COMPONENT_TYPE))->m_uSet);
}

TEST_F(PlaybackPlacementCommand, ARoadRuns100AlongXFromTheOrigin)
{
    Current("roads/street.class");
    ASSERT_TRUE(Run());
    ceEntity* road = Placed();
    ASSERT_NE(nullptr, road);
    auto* line = static_cast<stCoTransportLine*>(road->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, line);
    ASSERT_NE(nullptr, line->GetPlug(0));
    ASSERT_NE(nullptr, line->GetPlug(1));
    // The two plugs face each other along the road: the one at x = 0 looks towards +X, the one at
    // x = 100 towards -X.
    EXPECT_EQ(P3f(0.0f, 0.0f, 0.0f), line->GetPlug(0)->GetPosition());
    EXPECT_EQ(P2f(1.0f, 0.0f), line->GetPlug(0)->GetDirection());
    EXPECT_EQ(P3f(100.0f, 0.0f, 0.0f), line->GetPlug(1)->GetPosition());
    EXPECT_EQ(P2f(-1.0f, 0.0f), line->GetPlug(1)->GetDirection());
    EXPECT_TRUE(road->IsEnabled());
}

TEST_F(PlaybackPlacementCommand, ASurfaceTakesTheSixPointOutlineAroundTheOrigin)
{
    Current("park.class");
    ASSERT_TRUE(Run());
    ceEntity* park = Placed();
    ASSERT_NE(nullptr, park);
    EXPECT_TRUE(park->IsEnabled());
    auto* surface = static_cast<ssfCoSurfacePosition*>(park->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, surface);
    ASSERT_NE(nullptr, surface->GetSurface());
    const oxVector<P3f>& vertices = surface->GetSurface()->GetVertices();
    // The order counts, as the corners are compared index by index. The origin is itself a corner,
    // the one where the outline bends inwards between (-50, 100) and (100, 50).
    const std::vector<P3f> expected = {P3f(-50, -100, 0), P3f(-100, 0, 0), P3f(-50, 100, 0),
                                       P3f(0, 0, 0),      P3f(100, 50, 0), P3f(100, -100, 0)};
    // Ends the test on a different count, so the loop below cannot read past the end of the
    // vertices.
    ASSERT_EQ(expected.size(), vertices.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].x, vertices[i].x) << i;
        EXPECT_EQ(expected[i].y, vertices[i].y) << i;
    }
}

TEST_F(PlaybackPlacementCommand, WhatCannotBeHadLeavesTheSceneUnchanged)
{
    const char* const names[] = {"missing.class", "", "../../outside.class"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        Current(name);
        ccmCommandDesc desc(oxFixedString("PLAYBACKPLACEMENT"), vcmECommandType_PLAYBACKPLACEMENT);
        vcmCommandPlaybackPlacement command(&desc);
        // Init succeeds for each of these names, since it asks only for a current definition; the
        // name is first found wanting in Execute.
        ASSERT_TRUE(InitWith(command, name, ""));
        EXPECT_FALSE(command.Execute());
        EXPECT_TRUE(m_pEntities->GetListedEntities().empty());
    }
    // No playback definition any more: nothing to place.
    lsnBEQDefinition::s_ClearPlaybackFilter();
    // This command is never set up, so Execute has to cope with both a missing Init and a missing
    // definition.
    ccmCommandDesc desc(oxFixedString("PLAYBACKPLACEMENT"), vcmECommandType_PLAYBACKPLACEMENT);
    vcmCommandPlaybackPlacement command(&desc);
    EXPECT_FALSE(command.Execute());
    EXPECT_TRUE(m_pEntities->GetListedEntities().empty());
}

TEST_F(PlaybackPlacementCommand, TheBuildingPlaybacksPostIsServed)
{
    // The links are shared by the whole process. They answer with a fixed view state, an existing
    // manager and granted requests while the playback runs, and are set back to null at the end.
    lbLiveLinks& links = lbLiveLinks::s_Get();
    links.m_pfnViewState = [] { return (s32)0; };
    links.m_pfnHasViewStateManager = [] { return true; };
    links.m_pfnRequestViewState = [](s32) { return true; };
    {
        // The inner scope ends the playback first and the command manager after it, both before
        // the links are taken away.
        vcmPlaybackCommands commands;
        lsnBEQDefinition definition;
        definition.m_sName = "Shop.class";
        lsnPlayback_BEQ playback;
        // Current() is not used here: Start itself has to make the definition current, or the
        // posted command would find nothing to place.
        ASSERT_TRUE(playback.Start(&definition));
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR, "Command index out of range"));
        // Ends the test on another count, so back() is not called on an empty queue; the placement
        // is the last of the four commands.
        ASSERT_EQ(4u, commands.Pending().size());
        EXPECT_NE(nullptr, dynamic_cast<vcmCommandPlaybackPlacement*>(commands.Pending().back()));
        // Carried out, it places the building of the definition.
        EXPECT_TRUE(commands.Pending().back()->Execute());
        ASSERT_NE(nullptr, Placed());
        EXPECT_EQ(m_pEntities->FindPrototype("data/design/shop.class"), Placed()->GetPrototype());
        EXPECT_TRUE(playback.Destroy());
    }
    links.m_pfnViewState = nullptr;
    links.m_pfnHasViewStateManager = nullptr;
    links.m_pfnRequestViewState = nullptr;
}

// The scene the building playback creates: the shipped file reads as a game scene on flat ground
// with no entity of a city, its other scenes as the game's own file has them.
TEST_F(PlaybackPlacementCommand, TheShippedPlaybackSceneHoldsNoCity)
{
    oxXML document;
    // Read from m_Home, because the working folder is now the empty test folder.
    ASSERT_TRUE(document.LoadFromFile((m_Home / lsnPlayback_BEQ::s_szSceneSettings).string().c_str()));
    const oxXMLElement* game = document.FindPath("GAME");
    ASSERT_NE(nullptr, game);
    sbSceneCreationSettings settings;
    ASSERT_TRUE(settings.Read(game));
    // A road starting in the middle of the scene ends inside it only if the side is more than
    // twice its length: for a road of 100, more than 200.
    EXPECT_GT(settings.GetSceneDimension().m_fX, 2.0f * vcmCommandPlaybackPlacement::s_fRoadLength);
    EXPECT_GT(settings.GetSceneDimension().m_fY, 2.0f * vcmCommandPlaybackPlacement::s_fRoadLength);
    EXPECT_TRUE(settings.GetEntityNames().empty());
    // Without this check an entity entry that was refused on reading would pass as an empty list.
    EXPECT_EQ(0u, settings.GetRefusedEntries());
    // The other scenes read as in the game's own file: creating the playback scene leaves them be.
    oxXML own;
    ASSERT_TRUE(own.LoadFromFile((m_Home / "Data/Config/SceneCreationSettings.cfg").string().c_str()));
    for (const char* scene : {"EARTHVIEW", "BUILDINGEDITOR", "PLAYBACKSAYNETE", "AVATAREDITOR"})
    {
        SCOPED_TRACE(scene);
        // Within the loop, "game" is the settings from the game's own file and hides the GAME
        // element of the same name above.
        sbSceneCreationSettings playback, game;
        ASSERT_TRUE(playback.Read(document.FindPath(scene)));
        ASSERT_TRUE(game.Read(own.FindPath(scene)));
        EXPECT_EQ(game.GetSceneDimension().m_fX, playback.GetSceneDimension().m_fX);
        EXPECT_EQ(game.GetSceneDimension().m_fY, playback.GetSceneDimension().m_fY);
        EXPECT_EQ(game.GetSceneDimension().m_fZ, playback.GetSceneDimension().m_fZ);
        EXPECT_EQ(game.GetEntityNames().size(), playback.GetEntityNames().size());
    }
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}
