// The landscape display component over a started display with a graphics root: the ground it
// loads from the level's LANDSCAPE section (or without one, the defaults), the post-load hook's
// progress and notification, unloading before every load and on a disable, its chunk of
// versions 0 to 7 (the terraforming mode byte of the old ones, pending data applied once), the
// offset-map cubes, and the names it writes back into the section.
#include <cmath>
#include <string>
#include <vector>

#include "cmBaseManager.h"
#include "cmNotification.h"
#include "dlvLevelTestWorld.h"
#include "dlvTerraformingManager.h"
#include "dsNodeUserData.h"
#include "ggManager.h"
#include "ggSkyManager.h"
#include "ggWater.h"
#include "ggWaterState.h"
#include "lgManager.h"
#include "lndFloatMap.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "lndOffsetMap.h"
#include "lndSection.h"
#include "lndTerraformingManager.h"
#include "ndManager.h"
#include "oxLog.h"
#include "sgNode.h"
#include "slvLevelManager.h"

namespace
{
// The paths expected in use when a section leaves the model, the material or the environment
// unnamed.
constexpr const char* kDefaultModel = "Data/Gfx/Landscape/DefaultLandscape.land";
constexpr const char* kDefaultMaterial = "Data/Gfx/Landscape/Materials/DefaultMaterial.xml";
constexpr const char* kDefaultEnvironment = "Data/Gfx/Sky/DefaultEnvironment.xml";

// Counts the broadcasts of one type.
class LandscapeNotes : public cmBaseManager
{
public:
    LandscapeNotes() { m_sName = "LandscapeNotes"; }
    void OnNotify(s32 type, s32, void*) override
    {
        // Other broadcast types are ignored, so the counter shows exactly how often the
        // landscape-loaded notification went out while the listener was registered.
        if (type == dlvCoLandscape::E_NOTIFY_LANDSCAPE_LOADED)
            ++m_uLoaded;
    }
    u32 m_uLoaded = 0;
};

// Adds the simulation's level manager to the display test world, because the landscape component
// hands its loaded ground to that manager and takes it away again on unloading.
class LandscapeWorld : public dlvLevelTestWorld
{
protected:
    void SetUp() override
    {
        dlvLevelTestWorld::SetUp();
        m_pSim = std::make_unique<slvLevelManager>();
        ASSERT_NE(nullptr, Manager());
    }
    void TearDown() override
    {
        // Entities go first: a landscape component that is still loaded has to reach the
        // simulation manager and the graphics root when it unloads.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pSim.reset();
        dlvLevelTestWorld::TearDown();
    }
    // Null without a graphics root, and Ground passes that on. Sky has no such test and needs the
    // root to exist.
    static lgManager* Manager()
    {
        ggManager* root = ggManager::s_GetInstanceIfAny();
        return root ? root->GetLandscapeManager() : nullptr;
    }
    static lndLandscape* Ground() { return Manager() ? Manager()->GetLandscape() : nullptr; }
    static ggSkyManager* Sky() { return ggManager::s_GetInstance()->GetSkyManager(); }
    // Answers -1 for an unknown name, the same value GetCurrentEnvironment gives when no
    // environment is selected.
    static s32 EnvironmentIndex(const char* name)
    {
        for (u32 i = 0; i < Sky()->GetEnvironmentCount(); ++i)
            if (Sky()->GetEnvironmentName((s32)i) == oxString(name))
                return (s32)i;
        return -1;
    }
    // A null argument leaves that name as the new section has it. Tests keep the pointer to look
    // at the names after a load or a write-back.
    static dbPsLandscape* Section(const char* model = nullptr, const char* cubemap = nullptr)
    {
        auto* section = new dbPsLandscape();
        if (model)
            section->m_sModel = model;
        if (cubemap)
            section->m_sCubemapName = cubemap;
        return section;
    }
    // The component's chunk as written.
    static std::vector<u8> Write(dlvCoLandscape& landscape)
    {
        auto out = sbNewWriter();
        EXPECT_TRUE(landscape.Serialize(*out, nullptr));
        return sbBytesOf(*out);
    }
    // Read whole: true only when the chunk read and the stream ends there.
    static bool Read(dlvCoLandscape& landscape, const std::vector<u8>& bytes)
    {
        auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
        return landscape.Serialize(*in, nullptr) && in->Tell() == in->GetSize();
    }
    // A chunk of an older version written by hand: the water (from 4), the rectangles, then the
    // float map raw (2) or the offset map (3 to 5) with one cell of value 7 at (2, 1).
    static std::vector<u8> OldChunk(u16 version)
    {
        return sbChunkBytes(version, [version](oxStreamIO& out) {
            // Versions 0 and 1 have an empty body, so their chunk is nothing but its header.
            if (version <= 1)
                return;
            if (version >= 4)
            {
                // The water is written as present, which is why the rows for versions 4 and 5
                // expect it to be on after reading.
                ggWaterStatePtr water(OX_NEW(2) ggWaterState());
                water->m_uPresent = 1;
                water->Serialize(out);
            }
            lndTerraformingManager rects;
            rects.SerializeRects(out);
            if (version == 2)
            {
                // Version 2 holds heights instead of offsets: 3.5 at (2, 1) comes back through the
                // float map, while the offset map stays 0 there.
                lndFloatMap heights;
                heights.Set(2, 1, 3.5f);
                heights.SerializeRaw(out);
            }
            else
            {
                lndOffsetMap offsets;
                offsets.Set(2, 1, 7);
                offsets.Serialize(out);
            }
        });
    }

    std::unique_ptr<slvLevelManager> m_pSim;
};

class LandscapeDisplay : public LandscapeWorld
{};
class PsLandscape : public LandscapeWorld
{};

class LandscapeDisplayOff : public LandscapeWorld
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which starts the display with these settings; later it would
        // be too late to keep the activation hook from loading a ground.
        m_sSettings = "<Render><DisplayMode Type=\"oxString\">NORMAL</DisplayMode>"
                      "<LoadLandscape Type=\"oxBool\">0</LoadLandscape></Render>";
        LandscapeWorld::SetUp();
    }
};
} // namespace

TEST_F(LandscapeDisplayOff, NoGroundIsLoadedAndThePostLoadHookStillAdvancesAndNotifies)
{
    LandscapeNotes notes;
    ASSERT_TRUE(notes.Register());
    ceEntity* level = MakeLevel();
    dlvCoLandscape* landscape = Landscape(level);
    EXPECT_FALSE(landscape->IsLoaded());
    cbSave save(21, 0);
    // Starts at 10 so that the result tells adding from setting: the hook adds 1 percent and gives
    // 11, even though no ground is loaded.
    save.SetPercent(10.0f);
    landscape->PostLoad(&save);
    EXPECT_FALSE(landscape->IsLoaded());
    EXPECT_EQ(nullptr, m_pSim->GetLandscape()) << "the level gets no landscape";
    EXPECT_FLOAT_EQ(11.0f, save.GetPercent());
    EXPECT_EQ(1u, notes.m_uLoaded);
    // The listener lives on the stack, so it must leave the manager list before the test function
    // ends.
    notes.Unregister();
}

TEST_F(LandscapeDisplay, ALoadNamesTheComponentAsOwnerAndEveryLoadOrDisableUnloadsFirst)
{
    LandscapeNotes notes;
    ASSERT_TRUE(notes.Register());
    ceEntity* level = MakeLevel();
    dlvCoLandscape* landscape = Landscape(level);
    ASSERT_TRUE(landscape->IsLoaded()) << "the activation hook loads";
    EXPECT_EQ(0u, notes.m_uLoaded) << "only the post-load hook notifies";
    // A counted reference keeps the node alive across the unloads below, so its user data can
    // still be looked at afterwards.
    const oxRefPtr<sgNode> node(landscape->GetNode());
    ASSERT_EQ(Ground()->GetGeometryManager()->GetRoot().Get(), node.Get());
    auto* record = static_cast<dsNodeUserData*>(node->GetUserData());
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(landscape, record->GetComponent());
    EXPECT_EQ(Ground(), m_pSim->GetLandscape());

    // A second load starts from an unloaded ground: the heights edited in between are gone.
    lndFloatMap& heights = Ground()->GetHeightMap()->GetFloatMap();
    const f32 loaded = heights.Get(10, 10);
    // This edit bypasses ApplyChange, so no rectangle records it and the next load brings the old
    // height back. The saved terraforming test records its edit and keeps it.
    heights.Set(10, 10, loaded + 50.0f);
    landscape->LoadLandscape();
    ASSERT_TRUE(landscape->IsLoaded());
    EXPECT_EQ(loaded, Ground()->GetHeightMap()->GetFloatMap().Get(10, 10));
    EXPECT_NE(nullptr, node->GetUserData());

    landscape->UnloadLandscape();
    EXPECT_EQ(nullptr, node->GetUserData()) << "the owner record is freed";
    EXPECT_EQ(nullptr, m_pSim->GetLandscape());
    landscape->UnloadLandscape(); // nothing held: nothing happens

    // Disabling unloads; enabling alone loads nothing until the next activation or post-load.
    landscape->LoadLandscape();
    landscape->SetEnabled(false);
    EXPECT_FALSE(landscape->IsLoaded());
    landscape->SetEnabled(true);
    EXPECT_FALSE(landscape->IsLoaded());
    cbSave save(21, 0);
    landscape->PostLoad(&save);
    EXPECT_TRUE(landscape->IsLoaded());
    // The new save starts at 0 percent, so one post-load makes 1. The earlier loads came from the
    // activation hook and from direct calls, which send no notification, hence a count of 1 as
    // well.
    EXPECT_FLOAT_EQ(1.0f, save.GetPercent());
    EXPECT_EQ(1u, notes.m_uLoaded);
    notes.Unregister();
}

// Works in two passes: the chunks produced here are first compared with their golden files, then
// each golden is read into a reset component and checked against its row of expected results.
TEST_F(LandscapeDisplay, EveryChunkVersionReadsItsTerraformingWithItsModeAndSevenIsWrittenAsItsGolden)
{
    ceEntity* level = MakeLevel();
    dlvCoLandscape* landscape = Landscape(level);
    lndTerraformingManager* terraforming = Ground()->GetTerraformingManager();
    ASSERT_NE(nullptr, terraforming);
    // Written before the rows are read, because each read changes the component's maps and pending
    // data.
    const std::vector<u8> v7 = Write(*landscape);
    tfExpectGolden(Golden("landscape_v7.bin"), v7);
    for (u16 version = 0; version < 6; ++version)
    {
        const std::string file = "landscape_v" + std::to_string(version) + ".bin";
        tfExpectGolden(Golden(file.c_str()), OldChunk(version));
    }
    // Version 6: the difference form without particle systems.
    const std::vector<u8> v6 = sbChunkBytes(6, [](oxStreamIO& out) {
        ggWaterStatePtr water(OX_NEW(2) ggWaterState());
        water->Serialize(out);
        lndTerraformingManager rects;
        rects.SerializeRects(out);
        lndHeightMap map;
        lndSection section(out, 0);
        // The map is written as a difference from itself, so the chunk is complete but holds no
        // changed height.
        map.WriteDifference(out, map);
    });
    tfExpectGolden(Golden("landscape_v6.bin"), v6);

    // Versions 0 and 1 change nothing. Versions 2 to 5 fill the maps at once and set a restore
    // mode: 0, 1, 1 and 255. Versions 6 and 7 leave the mode alone and keep their data pending
    // until the next load.
    const struct
    {
        const char* golden;
        s32 mode; // -1: left as it was
        s16 offset;
        f32 height;
        bool pending;
        bool water;
    } rows[] = {
        {"landscape_v0.bin", -1, 0, 0.0f, false, false}, {"landscape_v1.bin", -1, 0, 0.0f, false, false},
        {"landscape_v2.bin", 0, 0, 3.5f, false, false},  {"landscape_v3.bin", 1, 7, 0.0f, false, false},
        {"landscape_v4.bin", 1, 7, 0.0f, false, true},   {"landscape_v5.bin", 255, 7, 0.0f, false, true},
        {"landscape_v6.bin", -1, 0, 0.0f, true, false},  {"landscape_v7.bin", -1, 0, 0.0f, true, false},
    };
    const ggWaterStatePtr water = ggManager::s_GetInstance()->GetWater()->GetState();
    for (const auto& row : rows)
    {
        std::vector<u8> golden;
        ASSERT_TRUE(tfReadGolden(Golden(row.golden), golden)) << row.golden;
        // Fresh maps and a mode no version sets.
        landscape->OnCreate(level, nullptr);
        terraforming->SetRestoreMode(42);
        // Switched on before each read, so that a row expecting no water proves that the read
        // turned it off.
        water->m_uPresent = 1;
        m_Log.Clear();
        ASSERT_TRUE(Read(*landscape, golden)) << row.golden;
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR)) << row.golden;
        // A row's -1 stands for the 42 set above: version 6 has to leave 42 in place, while
        // version 5 has to replace it with 255.
        EXPECT_EQ(row.mode < 0 ? 42 : row.mode, (s32)terraforming->GetRestoreMode()) << row.golden;
        EXPECT_EQ(row.offset, landscape->GetOffsetMap()->Get(2, 1)) << row.golden;
        EXPECT_EQ(row.height, landscape->GetFloatMap()->Get(2, 1)) << row.golden;
        EXPECT_EQ(row.pending, landscape->HasPendingTerraforming()) << row.golden;
        EXPECT_EQ(row.water, water->IsPresent()) << row.golden << ": an old chunk leaves the water off";
    }
    // The current version is written byte for byte as its golden.
    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(Golden("landscape_v7.bin"), golden));
    // The last row left the version 7 data pending; this load applies it, so the chunk written
    // next comes from a loaded ground.
    landscape->LoadLandscape();
    EXPECT_EQ(golden, Write(*landscape));
}

// Follows one edited sample through writing, reading and two loads. The first load takes the edit
// from the pending data, the second from the maps, as the pending data is gone by then.
TEST_F(LandscapeDisplay, SavedTerraformingIsAppliedByTheNextLoadOnceAndAFurtherLoadKeepsIt)
{
    ceEntity* level = MakeLevel();
    dlvCoLandscape* landscape = Landscape(level);
    lndLandscape* ground = Ground();
    lndHeightMap& map = *ground->GetHeightMap();
    const f32 loaded = map.GetFloatMap().Get(20, 30);
    // The player raises one sample; the change's rectangle covers its cell.
    map.GetFloatMap().Set(20, 30, loaded + 0.01f);
    const P2f at = map.GridToWorld(20, 30);
    // A square of 2 by 2 world units centred on the sample, so the sample lies inside it and not
    // on its border.
    lndTerraformRect rect;
    rect.x = at.x - 1.0f;
    rect.y = at.y - 1.0f;
    rect.width = 2.0f;
    rect.height = 2.0f;
    ground->GetTerraformingManager()->ApplyChange(oxVector<lndTerraformRect>(1, rect));
    const std::vector<u8> saved = Write(*landscape);

    ASSERT_TRUE(Read(*landscape, saved));
    EXPECT_TRUE(landscape->HasPendingTerraforming());
    landscape->LoadLandscape();
    EXPECT_FALSE(landscape->HasPendingTerraforming()) << "applied once, then gone";
    // The tolerance of 0.001 is a tenth of the edit, so a load that lost the added 0.01 would fail
    // here.
    EXPECT_NEAR(loaded + 0.01f, ground->GetHeightMap()->GetFloatMap().Get(20, 30), 1e-3f);
    // A further load restores from the maps, which now hold the restored ground.
    landscape->LoadLandscape();
    EXPECT_NEAR(loaded + 0.01f, ground->GetHeightMap()->GetFloatMap().Get(20, 30), 1e-3f);
}

TEST_F(LandscapeDisplay, ABrokenOrNewerChunkIsRefusedWithAnErrorAndKeepsTheMaps)
{
    ceEntity* level = MakeLevel();
    dlvCoLandscape* landscape = Landscape(level);
    std::vector<u8> newer = OldChunk(5);
    // The version stands first with its low byte in front, so this turns 5 into 8, one above the
    // newest version the component reads.
    newer[0] = 8;
    std::vector<u8> cut = OldChunk(5);
    // The offset map is written last, so the 6 missing bytes are cut from its end, after the water
    // and the rectangles have read well.
    cut.resize(cut.size() - 6);
    const std::vector<u8> forged = sbChunkBytes(7, [](oxStreamIO& out) {
        ggWaterStatePtr water(OX_NEW(2) ggWaterState());
        water->Serialize(out);
        lndTerraformingManager rects;
        rects.SerializeRects(out);
        // Announces 268,435,456 names with no bytes behind the count, so the reader has to refuse
        // it instead of taking room for them.
        sbPut<u32>(out, 0x10000000u); // particle system names
    });
    for (const auto& bytes : {newer, cut, forged})
    {
        // Gives each chunk fresh maps, so that nothing from the chunk before can affect the
        // checks.
        landscape->OnCreate(level, nullptr);
        m_Log.Clear();
        auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
        EXPECT_FALSE(landscape->Serialize(*in, nullptr));
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u);
        // The chunks made from version 5 carry a 7 for this cell; a 0 here shows that a refused
        // chunk is not applied in part.
        EXPECT_EQ(0, landscape->GetOffsetMap()->Get(2, 1));
        EXPECT_FALSE(landscape->HasPendingTerraforming());
        EXPECT_TRUE(landscape->GetParticleSystems().empty());
    }
}

TEST_F(LandscapeDisplay, OnlyNonzeroOffsetCellsDrawMagentaCubes)
{
    ceEntity* level = MakeLevel();
    dlvCoLandscape* landscape = Landscape(level);
    dlvTerraformingManager* display = m_pLevel->GetTerraformingManager();
    display->ClearCubes();
    landscape->DrawOffsetMap();
    EXPECT_TRUE(display->GetCubes().empty()) << "an all-zero offset map draws nothing";

    // OldChunk sets a single cell, (2, 1), to 7, so exactly one cube is expected.
    ASSERT_TRUE(Read(*landscape, OldChunk(5)));
    landscape->DrawOffsetMap();
    ASSERT_EQ(1u, display->GetCubes().size());
    const dlvTerraformingManager::Cube& cube = display->GetCubes()[0];
    // The cube's centre is the cell's world position at ground height; the offset value 7 does not
    // enter into its height.
    const P2f at = Ground()->GetHeightMap()->GridToWorld(2, 1);
    EXPECT_EQ(at.x, cube.m_Centre.x);
    EXPECT_EQ(at.y, cube.m_Centre.y);
    EXPECT_EQ(Ground()->GetHeight(at.x, at.y), cube.m_Centre.z);
    EXPECT_EQ(5.0f, cube.m_fEdge);
    // Full red and blue without green, and opaque, in the byte order red, green, blue, alpha.
    EXPECT_EQ((std::vector<u8>{255, 0, 255, 255}), std::vector<u8>(cube.m_aColour, cube.m_aColour + 4));
}

TEST_F(PsLandscape, WithoutASectionTheDefaultsLoadAndNoCubeMapIsSelected)
{
    struct Case
    {
        const char* what;
        dbPsLandscape* section;
    };
    const Case cases[] = {{"no section", nullptr}, {"only the model", Section(kDefaultModel)}};
    for (const Case& c : cases)
    {
        // Selects an environment beforehand, so that the -1 expected below proves that the load
        // cleared the selection and did not merely find none.
        Sky()->SelectEnvironment(0);
        ceEntity* level = MakeLevel(c.section);
        ASSERT_TRUE(Landscape(level)->IsLoaded()) << c.what;
        EXPECT_STREQ(kDefaultMaterial, Manager()->GetMaterialFile().c_str()) << c.what;
        EXPECT_STREQ(kDefaultEnvironment,
                     ggManager::s_GetInstance()->GetNightDayManager()->GetEnvironmentFile().c_str())
            << c.what;
        EXPECT_EQ(-1, Sky()->GetCurrentEnvironment()) << c.what;
        EXPECT_TRUE(Landscape(level)->GetSection()->m_sCubemapName.IsEmpty()) << c.what;
        EXPECT_STREQ(kDefaultModel, Ground()->GetPath().c_str()) << c.what;
        // Disabling unloads the ground, so the next case does not start with this level's
        // landscape still held.
        level->Disable();
    }
}

TEST_F(PsLandscape, TheNamesInUseAreWrittenBackAndACubeMapNameMatchesWithoutCase)
{
    const s32 clear = EnvironmentIndex("Clear");
    // Stops the test when the sky has no such cube map, since an index of -1 would make the first
    // case expect the same as the second.
    ASSERT_GE(clear, 0) << "the cube maps of Data/Gfx/Sky/Cubemaps";
    struct Case
    {
        const char* named;
        s32 selected;
        const char* stored;
    };
    // The name CLEAR selects the cube map and is stored back in the sky's own spelling, Clear.
    // Nowhere matches nothing, so the selection is -1 and the stored name becomes empty.
    const Case cases[] = {{"CLEAR", clear, "Clear"}, {"Nowhere", -1, ""}};
    for (const Case& c : cases)
    {
        dbPsLandscape* section = Section(nullptr, c.named);
        section->m_sMaterial = "Data/Gfx/Landscape/Materials/Other.xml";
        ceEntity* level = MakeLevel(section);
        ASSERT_TRUE(Landscape(level)->IsLoaded()) << c.named;
        EXPECT_EQ(c.selected, Sky()->GetCurrentEnvironment()) << c.named;
        // The material in use changes after the load; the write-back follows it.
        Manager()->SetMaterialFile(oxString("DefaultMaterial"));
        auto out = sbNewWriter();
        cbSave save(21, 0);
        save.SetStream(out);
        // Goes through the level manager, which passes the call to its landscape component; the
        // names land in the section object, which is checked next.
        ASSERT_TRUE(m_pLevel->Serialize(*out, save)) << c.named;
        EXPECT_STREQ(c.stored, section->m_sCubemapName.c_str()) << c.named;
        // The section named Other.xml and the change gave only a short name, yet the full path of
        // the material in use is stored.
        EXPECT_STREQ(kDefaultMaterial, section->m_sMaterial.c_str()) << c.named;
        // Neither the model nor the environment was named in the section, so the write-back fills
        // in the defaults that were loaded.
        EXPECT_STREQ(kDefaultModel, section->m_sModel.c_str()) << c.named;
        EXPECT_STREQ(kDefaultEnvironment, section->m_sEnvironment.c_str()) << c.named;
        level->Disable();
    }
}
