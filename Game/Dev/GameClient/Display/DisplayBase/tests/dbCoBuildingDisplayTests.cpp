// The building display component on the sample depot's models: which model it shows for the
// construction state and when it rebuilds, the foundation, the lot's box, the construction cut,
// the highlights, the deteriorated look and its save chunk.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "ceEntityManager.h"
#include "dbCoBuildingDisplay.h"
#include "dbPsDisplay.h"
#include "doBuilding.h"
#include "doModelObject.h"
#include "doObjectManager.h"
#include "dsSceneManager.h"
#include "ggLodManager.h"
#include "ggLodMesh.h"
#include "mgEngineTestFixture.h"
#include "oxFileSystem.h"
#include "oxStreamBin.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "scnConstructionTypes.h"
#include "scnCoConstructionState.h"
#include "sgGraphic.h"
#include "sltCoLayouts.h"

namespace
{
// These relative paths serve twice: under the start directory as the source of the copies, and
// under the temporary directory as the names the display loads.
const char k_Model[] = "Data/Gfx/Buildings/Sample/SampleDepot.sgbin";
const char k_Placement[] = "Data/Gfx/Buildings/Sample/SampleDepotPlacement.sgbin";
const char k_Placeholder[] = "Data/Gfx/Placeholder/b_aahop_t2.sgbin";

// What the DISPLAY section of a test building says.
struct Look
{
    // The defaults describe a plain depot: the finished model, no placement model, and a
    // foundation without a model of its own, which gives the standard one.
    const char* m_pModel = k_Model;
    const char* m_pPlacement = "";
    bool m_bFundament = true;
    const char* m_pFundamentModel = "";
};

// Runs each test in a temporary directory that holds copies of just the model files it needs, with
// component pools, prototype sections, scene manager, object manager and LOD manager started by
// hand. Make builds an entity from a prototype, and the tests then look at its display component.
class BuildingDisplay : public mgEngineTest
{
protected:
    BuildingDisplay() : mgEngineTest(u"BuildingDisplay") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        tfEnsureStringTable();
        // Taken before the directory changes; the copies are read from here and TearDown returns
        // here.
        m_Home = std::filesystem::current_path();
        // The process id keeps test processes running side by side out of each other's files; the
        // remove_all that follows clears a directory left by an earlier process with the same id.
        m_Dir = std::filesystem::temp_directory_path() / ("tf_bdisplay_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        for (const char* file : {k_Model, k_Placement, k_Placeholder, dbPsDisplay::kDefaultFundamentModel})
        {
            // The foundation is named in lower case; the shipped file is found without case.
            const char* shipped =
                file == dbPsDisplay::kDefaultFundamentModel ? "Data/Gfx/Building/b_socle.sgbin" : file;
            // copy_file does not create directories, so the parents are made first; directories
            // that already exist are no error.
            std::filesystem::create_directories((m_Dir / shipped).parent_path());
            std::filesystem::copy_file(m_Home / shipped, m_Dir / shipped);
        }
        // Comes after the copying and before anything loads a model, so the relative paths lead to
        // the copies.
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oDisplaySections, "DISPLAY", "Display", 1);
        ceTestWorld::InitSections(m_oPositionSections, "ENTITYPOSITION", "EntityPosition",
                                  sbPsEntityPosition::E_SECTION_TYPE);
        // The building pool below takes this pool as its base, so it has to exist first.
        ceComponentPool* base =
            m_pWorld->AddPool<dbCoBaseDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
        m_pWorld->AddPool<dbCoBuildingDisplay>("DBCOBUILDINGDISPLAY", dbCoBuildingDisplay::E_COMPONENT_TYPE, 0, base);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
        // Position and display are required, the construction state is optional, so Make can build
        // entities with and without one from the same pattern.
        m_pPattern =
            m_pWorld->AddPattern("BUILDING", {"SBCOENTITYPOSITION", "DBCOBUILDINGDISPLAY"}, {"SCNCOCONSTRUCTIONSTATE"});
        m_pEntities = std::make_unique<ceEntityManager>();
        // The entity manager gets the same pools the prototypes' sections come from, and the
        // pattern after them.
        for (cePrototypeSectionPool* pool : std::initializer_list<cePrototypeSectionPool*>{
                 m_pWorld->GetEntitySectionPool(), &m_oDisplaySections, &m_oPositionSections})
            m_pEntities->AddPrototypeSectionPool(pool);
        m_pEntities->AddEntityPattern(m_pPattern);
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Scenes.Ignite(cmIgniteContext()));
        m_pObjects = std::make_unique<doObjectManager>();
        ASSERT_TRUE(m_pObjects->Init());
        ggLodManager::s_Create();
        // Start-up records are dropped, so the tests count only what their own buildings log.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Entities go first, while the pools that hold their components and the scene and object
        // managers are still there.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pEntities->Stop();
        m_pEntities.reset();
        m_pWorld.reset();
        m_oDisplaySections.Exit();
        m_oPositionSections.Exit();
        ggLodManager::s_Destroy();
        m_pObjects->Exit();
        m_pObjects.reset();
        m_Scenes.Stop();
        m_Scenes.Exit();
        // The directory must be left before it is removed. A failure is only noted, so the rest of
        // the clean-up still runs.
        EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        mgEngineTest::TearDown();
    }
    // A building on a 20 by 10 lot; with a construction state when asked, in that state.
    ceEntity* Make(const Look& look, bool withDisplaySection = true, const s32* state = nullptr)
    {
        // A null state means no construction component at all, which is not the same as a
        // component in the EMPTY state.
        std::vector<std::string> optional;
        if (state)
            optional.push_back("SCNCOCONSTRUCTIONSTATE");
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern, optional);
        auto* position = new sbPsEntityPosition();
        // The tests' numbers come from this size: half extents of 10 and 5, a height of 12, and a
        // construction cut of 6 at ratio 0.5.
        position->SetShapeSize(P3f(20.f, 10.f, 12.f));
        prototype->AddSection(position);
        // Without the section, the display component exists but has no model to show.
        if (withDisplaySection)
        {
            auto* display = new dbPsDisplay();
            display->m_sModel = look.m_pModel;
            display->m_sPlaceholder = k_Placeholder;
            display->m_sPlacementModel = look.m_pPlacement;
            display->m_bFundamentUse = look.m_bFundament;
            display->m_sFundamentModel = look.m_pFundamentModel;
            prototype->AddSection(display);
        }
        // The vector holds pointers, so entities keep their address when it grows and the raw
        // pointers handed out stay good until TearDown.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        // Init has to come first, as it makes the component that is fetched here. The state is set
        // before Enable, so the building never becomes enabled in another state.
        if (state)
            Construction(entity)->SetState(*state);
        entity->Enable();
        return entity;
    }
    static dbCoBuildingDisplay* Display(ceEntity* entity)
    {
        return static_cast<dbCoBuildingDisplay*>(entity->GetComponent(dbCoBuildingDisplay::E_COMPONENT_TYPE));
    }
    static scnCoConstructionState* Construction(ceEntity* entity)
    {
        return static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    }
    static std::string NodeName(dbCoBuildingDisplay* display)
    {
        // Gives an empty string when there is no node, so a name search fails cleanly instead of
        // dereferencing null.
        const sgNodePtr node = display->GetNode();
        return node ? node->GetName().c_str() : "";
    }

    tfRecordingLog m_Log;
    std::filesystem::path m_Home, m_Dir;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<dbPsDisplay> m_oDisplaySections;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositionSections;
    ceEntityPattern* m_pPattern = nullptr;
    std::unique_ptr<ceEntityManager> m_pEntities;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    dsSceneManager m_Scenes;
    std::unique_ptr<doObjectManager> m_pObjects;
};
} // namespace

TEST_F(BuildingDisplay, TheEmptyLotShowsThePlacementModelUntilConstructionStarts)
{
    struct Row
    {
        const char* m_pName;
        const char* m_pPlacement;
        const char* m_pShownEmpty; // part of the node's name while the lot is empty
        bool m_bRebuilt;           // a new display object once construction starts
    };
    // The dot in "SampleDepot." matters: it matches SampleDepot.sgbin but not
    // SampleDepotPlacement.sgbin, so the two models cannot be confused.
    const Row rows[] = {
        {"with a placement model", k_Placement, "SampleDepotPlacement", true},
        {"without one", "", "SampleDepot.", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        Look look;
        look.m_pPlacement = row.m_pPlacement;
        const s32 empty = scnEConstructionState_EMPTY;
        ceEntity* entity = Make(look, true, &empty);
        dbCoBuildingDisplay* display = Display(entity);
        ASSERT_NE(nullptr, display->GetBuilding());
        EXPECT_NE(std::string::npos, NodeName(display).find(row.m_pShownEmpty)) << NodeName(display);
        EXPECT_EQ(scnEConstructionState_EMPTY, display->GetShownConstructionState());
        // After a rebuild this pointer may be stale; it is only compared, and only in the row
        // where no rebuild is expected.
        const doBuilding* before = display->GetBuilding();
        // Holding the old node keeps its address in use, so a new node cannot land on the same
        // address and pass for the old one.
        const sgNodePtr beforeNode = display->GetNode();
        Construction(entity)->SetState(scnEConstructionState_CONSTRUCTING);
        // The node is looked at only after EnsureNode, so the test does not demand that SetState
        // alone swaps the model.
        display->EnsureNode();
        EXPECT_NE(std::string::npos, NodeName(display).find("SampleDepot.")) << NodeName(display);
        EXPECT_EQ(row.m_bRebuilt, display->GetNode() != beforeNode);
        if (!row.m_bRebuilt)
        {
            // Without a placement model the same model serves both states, so the building object
            // itself has to survive the change.
            EXPECT_EQ(before, display->GetBuilding());
        }
        // The picked node leads back to the component.
        EXPECT_EQ(display->GetNode(), display->GetBuilding()->GetNodePtr());
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(BuildingDisplay, TheLotsBoxAndTheFoundation)
{
    ceEntity* entity = Make(Look());
    dbCoBuildingDisplay* display = Display(entity);
    ASSERT_NE(nullptr, display->GetBuilding());
    const sgNodePtr node = display->GetNode();
    // The class is checked before the cast below, which does no check of its own.
    ASSERT_TRUE(node && node->IsClassCompatible(sgEObjectClassID_GRAPHIC));
    const mmAABB& box = static_cast<const sgGraphic&>(*node).GetBoundingBox();
    // The 20 by 10 lot is centred on the origin, so x must cover -10 to 10 and y -5 to 5. The
    // comparisons allow a larger box, as the model may reach beyond the lot.
    EXPECT_LE(box.p0.x, -10.f);
    EXPECT_GE(box.p1.x, 10.f);
    EXPECT_LE(box.p0.y, -5.f);
    EXPECT_GE(box.p1.y, 5.f);
    EXPECT_LE(box.p0.z, 0.f);
    // The box must reach up to at least 30 although GetHeight gives 12, so the two must not be
    // taken for the same measure.
    EXPECT_GE(box.p1.z, 30.f);
    EXPECT_FLOAT_EQ(12.f, display->GetHeight());
    // The standard foundation, placed below the building at the lot's size, out of its node.
    ASSERT_NE(nullptr, display->GetFundation());
    const sgNodePtr foundation = display->GetFundation()->GetNodePtr();
    ASSERT_NE(nullptr, foundation);
    // The foundation has no parent, so moving or hiding the building's node does not carry it
    // along through the scene graph.
    EXPECT_EQ(nullptr, foundation->GetParent());
    // The x and y scales are half the lot's size: 20 / 2 = 10 and 10 / 2 = 5.
    EXPECT_EQ(P3f(10.f, 5.f, 20.f), foundation->GetLocalTransform().m_Scale);

    struct Row
    {
        const char* m_pName;
        Look m_Look;
        bool m_bFoundation;
    };
    Look off;
    off.m_bFundament = false;
    // Names a model while use is off, to show that the switch decides and a name alone does not
    // bring a foundation.
    Look named;
    named.m_bFundament = false;
    named.m_pFundamentModel = "Data/Gfx/Building/b_socle.sgbin";
    for (const Row& row : {Row{"use off", off, false}, Row{"use off, a model named", named, false}})
    {
        SCOPED_TRACE(row.m_pName);
        dbCoBuildingDisplay* other = Display(Make(row.m_Look));
        EXPECT_NE(nullptr, other->GetBuilding());
        EXPECT_EQ(row.m_bFoundation, other->GetFundation() != nullptr);
    }
    // A prototype without DISPLAY section gets nothing: no building object, no foundation, no
    // attempt to load.
    m_Log.Clear();
    // Passing false leaves the DISPLAY section out; the Look given is then ignored.
    dbCoBuildingDisplay* bare = Display(Make(Look(), false));
    EXPECT_EQ(nullptr, bare->GetBuilding());
    EXPECT_EQ(nullptr, bare->GetFundation());
    EXPECT_EQ(nullptr, bare->GetNode());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    // Linked to, it tries and reports that it has no node.
    bare->LinkNode(sgNode::s_Create());
    // Here the missing node is an assert from the base class and not a load error, as there is no
    // model name to load.
    EXPECT_TRUE(
        m_Log.Has(oxLogType_ASSERT, "dbCoBaseDisplay::CreateNode : Should have a node to link to...", "m_spNode"));
    // Disabled and enabled again, the foundation is hidden and shown.
    display->OnEnable(false);
    // OnEnable is called on the component directly, so the entity itself stays enabled meanwhile.
    EXPECT_FALSE(display->GetBuilding()->IsEnabled());
    display->OnEnable(true);
    EXPECT_TRUE(display->GetBuilding()->IsEnabled());
}

TEST_F(BuildingDisplay, TheConstructionCutHighlightsAndDeterioration)
{
    dbCoBuildingDisplay* display = Display(Make(Look()));
    ASSERT_NE(nullptr, display->GetBuilding());
    struct Cut
    {
        f32 m_fRatio;
        f32 m_fHeight;
    };
    // The cut is the ratio times the height of 12: 0.5 gives 6 and 0.25 gives 3. At 0.995 the
    // building already counts as finished and the cut is lifted. The 0.25 after it shows that a
    // lifted cut can come back.
    for (const Cut& cut : {Cut{0.5f, 6.f}, Cut{0.995f, ggBuilding::kNoConstructionCut}, Cut{0.25f, 3.f},
                           Cut{1.f, ggBuilding::kNoConstructionCut}})
    {
        SCOPED_TRACE(cut.m_fRatio);
        display->SetConstructionRatio(cut.m_fRatio);
        EXPECT_FLOAT_EQ(cut.m_fHeight, display->GetBuilding()->GetConstructionHeight());
    }
    // Checked before the bad ratio below; 1 itself is still within the range and raises nothing.
    EXPECT_EQ(0u, m_Log.CountAsserts());
    // 1.5 is above the allowed range of 0 to 1 and must raise the range assert exactly once; the
    // log records it and the test goes on.
    display->SetConstructionRatio(1.5f);
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sCondition == "_Ratio >= 0.0f && _Ratio <= 1.0f";
    }));

    // Pure red and pure blue differ in both r and b, so comparing these two channels is enough to
    // tell which colour won.
    const mgColor placement(255, 0, 0), layer(0, 0, 255);
    struct Step
    {
        const char* m_pName;
        bool m_bPlacement;
        bool m_bLayer;
        bool m_bOn;
        const mgColor* m_pColour;
    };
    // The steps run on one display and build on each other, so the second must bring the layer
    // colour back after placement covered it.
    const Step steps[] = {
        {"both on: the placement colour wins", true, true, true, &placement},
        {"placement off: the layer colour", false, true, true, &layer},
        {"both off", false, false, false, nullptr},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.m_pName);
        // The layer is set before the placement. In the second step the placement call comes last,
        // with off and with red, and the node must still end up blue.
        display->SetLayerHighlight(step.m_bLayer, &layer);
        display->SetPlacementHighlight(step.m_bPlacement, &placement);
        const auto& graphic = static_cast<const sgGraphic&>(*display->GetNode());
        // The display state is reached through a pointer that the lines below dereference, so null
        // has to stop the test here.
        ASSERT_NE(nullptr, graphic.GetDisplayState());
        EXPECT_EQ(step.m_bOn, graphic.GetDisplayState()->m_bHighlight);
        // With both highlights off there is no expected colour, and whatever colour remains in the
        // state is not looked at.
        if (step.m_pColour)
        {
            EXPECT_EQ(step.m_pColour->r, graphic.GetDisplayState()->m_HighlightColor.r);
            EXPECT_EQ(step.m_pColour->b, graphic.GetDisplayState()->m_HighlightColor.b);
        }
    }
    // The result tells whether there was a building to change; it is true here and false after
    // OnDestroy below.
    EXPECT_TRUE(display->SetDeteriorated(true));
    EXPECT_TRUE(doObject::s_IsDeteriorated(display->GetNode()));
    // The static form takes the display as an argument and must act on the same node as the member
    // call, here to undo it.
    dbCoBuildingDisplay::s_LinkDeteriorated(display, false);
    EXPECT_FALSE(doObject::s_IsDeteriorated(display->GetNode()));
    // Without a building object nothing changes.
    display->OnDestroy();
    EXPECT_EQ(nullptr, display->GetBuilding());
    EXPECT_EQ(nullptr, display->GetNode());
    // Without a building object the call reports false instead of touching a node that is gone.
    EXPECT_FALSE(display->SetDeteriorated(true));
    // Nothing to compare here: the call only has to return with no building object present.
    display->SetConstructionRatio(0.5f);
}

TEST_F(BuildingDisplay, TheSaveChunkIsEmptyOfVersionOne)
{
    dbCoBuildingDisplay* display = Display(Make(Look()));
    // The chunk layout of current saves.
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // Writing works without a save object; the reads below pass one because an old chunk adds an
    // entry to its list.
    ASSERT_TRUE(display->Serialize(*out, nullptr));
    const std::vector<unsigned char> written(out->GetBuffer(), out->GetBuffer() + out->GetSize());
    // Compares the bytes with a stored file, so a change to the chunk's layout or version shows up
    // here.
    tfExpectGolden(tfGoldenPath("DisplayObject", "building_display_v1.bin"), written);
    struct Row
    {
        u16 m_uVersion;
        bool m_bRead;
        bool m_bRevisited;
    };
    // Version 1 is the current one and reads without further work. Version 0 also reads, but puts
    // one entry in the save's unique list. Version 2 is too new, so the read fails with one logged
    // error.
    for (const Row& row : {Row{0, true, true}, Row{1, true, false}, Row{2, false, false}})
    {
        SCOPED_TRACE(row.m_uVersion);
        auto chunk = std::make_shared<oxStreamBin>();
        chunk->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        {
            // The tag sits in its own scope so that it is finished before the chunk's buffer and
            // size are taken below.
            cbSerializeTag tag(*chunk, row.m_uVersion);
        }
        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(chunk->GetBuffer(), chunk->GetSize());
        // Back to the first byte, so Serialize starts at the chunk's header.
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave save(30, 0);
        m_Log.Clear();
        EXPECT_EQ(row.m_bRead, display->Serialize(*in, &save));
        // Holds for the refused version 2 as well: the chunk is skipped to its end, so whatever
        // follows it in a stream could still be read.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(row.m_bRevisited ? 1u : 0u, save.GetUniqueList().size());
        EXPECT_EQ(row.m_bRead ? 0u : 1u, m_Log.Count(oxLogType_ERROR, "cbSerializeTag: Wrong file version"));
    }
    // The version is a static shared by all tests in the process, so it is put back to 0.
    cbSave::s_uCurrentVersion = 0;
}
