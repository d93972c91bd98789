// The landscape and forest edition commands through the game command manager as
// the game starts it: a stroke of the landscape cursor and a click of the forest
// tool each post their command, which takes the tool's record, enters the
// history without changing the ground or the forest again, and undoes and redoes
// it at most once in a row; a recorded command file replayed keeps no copy.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "camEvent.h"
#include "ledBrush.h"
#include "ledEditRecord.h"
#include "ledManager.h"
#include "lndEventManager.h"
#include "lndFloatMap.h"
#include "lndHeightMap.h"
#include "oxMem.h"
#include "slaLayerHeightmap.h"
#include "slvCoForestPosition.h"
#include "slvForestManager.h"
#include "slvForestOperation.h"
#include "v3CursorLandscape.h"
#include "v3CursorManager.h"
#include "v3CursorTypes.h"
#include "vcmCommandForestEdition.h"
#include "vcmCommandLandscapeEdition.h"
#include "vcmECommandType.h"
#include "vcmEntityEditionWorld.h"
#include "vplGroundPicker.h"
#include "vplPlacementForest.h"
#include "vplPlacementManager.h"
#include "vplPlacementState.h"
#include "../../ViewPlacement/tests/vplPlacementWorld.h"

namespace
{
// The landscape cursor over a 64 x 64 map of its own: a stroke paints with the
// raise brush into a record, which the cursor takes when the stroke ends.
class vcmTestLandscapeCursor : public v3CursorLandscape
{
public:
    vcmTestLandscapeCursor()
    {
        // One cell is one world unit here, 64 cells over a size of 64 at scale 1. The map and both
        // float maps get the same 64 x 64 cells before the brush is given them.
        m_pMap->GetFloatMap().Resize(64, 64);
        m_pMap->SetSize(64.0f, 64.0f);
        m_pMap->SetScale(1.0f);
        m_pA->Resize(64, 64);
        m_pB->Resize(64, 64);
        m_pRaise->SetEventManager(&m_Events);
        m_pRaise->SetMaps(m_pMap.Get(), m_pA.Get(), m_pB.Get());
    }
    // The base cursor only needs some brush to be found. The plain manager returned here never
    // paints, because Stroke drives m_pRaise directly, and TakeEdit ignores its argument for the
    // same reason.
    ledManager* FindBrush() const override { return m_pBrush.Get(); }
    ledEditRecordPtr TakeEdit(ledManager&) override { return m_pRaise->TakeRecord(); }
    // One stroke of two dabs at cells (x, y) and (x + 2, y + 1), the left button down.
    void Stroke(u32 x, u32 y)
    {
        const camEvent event;
        OnMouseDownLeft(event);
        // Set after the press and before the first dab, so both dabs land in one record and the
        // stroke becomes one undo step.
        m_pRaise->SetRecord(ledEditRecordPtr(OX_NEW(2) ledEditRecord(&m_Events, m_pMap.Get(), m_pB.Get())));
        for (u32 k = 0; k < 2; ++k)
        {
            // The added 0.5 aims at the middle of the cell. Stroke(10, 10) dabs at cells (10, 10)
            // and (12, 11), so the two dabs are neither on the same spot nor symmetric.
            const P2f p = m_pMap->GridToWorld(x + 2 * k, y + k);
            m_pRaise->Apply(P3f(p.x + 0.5f, p.y + 0.5f, 0.0f), 1.0f);
        }
        OnMouseUpLeft(event);
    }
    // Returns a copy, so a snapshot taken before an undo stays as it was while the map changes.
    std::vector<f32> Heights() const
    {
        const lndFloatMap& heights = m_pMap->GetFloatMap();
        return std::vector<f32>(heights.GetData(), heights.GetData() + heights.GetSampleCount());
    }

    oxRefPtr<ledManager> m_pBrush{OX_NEW(2) ledManager()};
    lndEventManager m_Events;
    oxRefPtr<lndHeightMap> m_pMap{OX_NEW(2) lndHeightMap};
    oxRefPtr<lndFloatMap> m_pA{OX_NEW(2) lndFloatMap};
    oxRefPtr<lndFloatMap> m_pB{OX_NEW(2) lndFloatMap};
    // Declared last and so destroyed first, before m_Events and the maps whose plain pointers the
    // constructor handed to it.
    ledBrushPtr m_pRaise{OX_NEW(2) ledBrushRaise};
};

// The cursor manager whose landscape cursor is the test's.
class vcmTestCursorManager : public v3CursorManager
{
public:
    v3Cursor* CreateCursor(s32 type) override
    {
        // The manager may ask for other cursor types as well. They get an ordinary landscape
        // cursor as a filler, and only the landscape type yields the one the tests can reach
        // through m_pLandscape.
        if (type != v3ECursorType_LANDSCAPE)
            return OX_NEW(1) v3CursorLandscape();
        m_pLandscape = OX_NEW(1) vcmTestLandscapeCursor();
        return m_pLandscape;
    }
    vcmTestLandscapeCursor* m_pLandscape = nullptr;
};

// A picker over endless flat ground at height 0, with no objects to hit and the water 10 below, so
// that where a ray lands depends on the ray alone.
class vcmForestPicker : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out.clear(); }
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override
    {
        // A level or rising ray is taken as missing the ground. This also keeps a zero out of the
        // division below.
        if (ray.m_Direction.z >= 0.f)
            return false;
        // The ray parameter at which z becomes 0. From height 100 with direction (1, 0, -2), t is
        // 50 and the hit lies 50 further along x.
        const f32 t = -ray.m_Origin.z / ray.m_Direction.z;
        out = P3f(ray.m_Origin.x + t * ray.m_Direction.x, ray.m_Origin.y + t * ray.m_Direction.y, 0.f);
        return true;
    }
    f32 GetHeight(f32, f32, bool) override { return 0.f; }
    f32 GetWaterLevel() override { return -10.f; }
};

vplForestSpecies vcmSpecies(const char* name, f32 radius)
{
    vplForestSpecies species;
    species.m_Name = name;
    species.m_Sphere = mmSphere(P3f(0.f, 0.f, 0.f), radius);
    return species;
}

// Each test starts only the parts it needs: StartManager first, then StartCursors, StartForest or
// both. TearDown copes with either one not having been started.
class LandscapeForestEditionCommand : public EditionRecordWorld
{
protected:
    void TearDown() override
    {
        // The parts go in the reverse of their starting order, and before the base world they were
        // started on.
        StopForest();
        if (m_pCursors)
        {
            m_pCursors->Exit();
            m_pCursors.reset();
        }
        EditionRecordWorld::TearDown();
    }
    vcmTestLandscapeCursor& StartCursors()
    {
        // Called on the class before any cursor exists: the counter is shared by the whole
        // process, so a value left by an earlier test would otherwise carry over into this one.
        v3CursorLandscape::s_ForgetUpdateCounter();
        m_pCursors = std::make_unique<vcmTestCursorManager>();
        // EXPECT is used in these starters because they return a reference, and the ASSERT macros
        // compile only in functions that return void.
        EXPECT_TRUE(m_pCursors->Init());
        m_pCursors->SetCursor(v3ECursorType_LANDSCAPE);
        EXPECT_EQ(m_pCursors->m_pLandscape, m_pCursors->GetCursorState());
        return *m_pCursors->m_pLandscape;
    }
    // The forest manager's grid over a flat map 2000 wide and the placement manager's
    // forest tool, open with the brush of the placement tests.
    vplPlacementForest& StartForest()
    {
        m_pWorld = std::make_unique<vplPlacementWorld>();
        m_pForests = std::make_unique<slvForestManager>();
        // The pool is given the forest manager's address, so the manager has to be created before
        // it. StopForest destroys the entities before it releases the manager.
        m_pWorld->m_oWorld.AddPool<slvCoForestPosition>("SLVCOFORESTPOSITION", slvCoForestPosition::E_COMPONENT_TYPE, 0,
                                                        nullptr, m_pForests.get());
        m_pWorld->m_oEntities.AddEntityPattern(
            m_pWorld->m_oWorld.AddPattern("VPLFORESTBRUSH", {"SLVCOFORESTPOSITION"}));
        EXPECT_TRUE(m_pForests->Init());
        m_Height.SetLandscape([](f32, f32) { return 0.f; }, 2000.f);
        m_pForests->SetHeightLayer(&m_Height);
        m_pForests->CanSave(0);
        vplPlacementContext context;
        context.m_pGroundPicker = &m_Picker;
        // The context is static and is set before the placement manager is built. It holds the
        // address of m_Picker, a member of this fixture, which is why StopForest puts an empty
        // context back.
        vplPlacement::s_SetContext(context);
        m_pPlacements = std::make_unique<vplPlacementManager>(nullptr);
        EXPECT_TRUE(m_pPlacements->Init());
        m_pTool = dynamic_cast<vplPlacementForest*>(m_pPlacements->GetPlacement(vplEPlacementType_FOREST));
        EXPECT_NE(nullptr, m_pTool);
        // A fixed seed, so that each run scatters the same trees and the counts compared by a test
        // do not vary from run to run.
        m_pTool->SetSeed(7);
        // The position in this table is the index SetSpeciesEnabled takes below: 0 is the oak, 1
        // the pine.
        m_pTool->SetSpeciesTable({vcmSpecies("oak", 3.f), vcmSpecies("pine", 4.f)});
        m_pTool->m_fDensity = 0.5f;
        EXPECT_TRUE(m_State.PrepareFromPrototype(m_pWorld->m_oEntities.GetPrototype("forest_brush.class")));
        EXPECT_TRUE(m_pTool->Open(&m_State));
        m_pTool->SetSpeciesEnabled(0, true);
        m_pTool->SetSpeciesEnabled(1, true);
        vplPlacementRay ray;
        ray.m_Origin = P3f(250.f, -120.f, 100.f);
        // OnPointAdded and RemoveLastPoint take no ray, so the cursor has to be placed beforehand.
        // It stays over the same spot for the whole test, and a removal therefore meets the trees
        // planted there.
        m_pTool->UpdateCursor(&m_State, ray);
        return *m_pTool;
    }
    void StopForest()
    {
        // The world pointer marks whether StartForest ran. It is cleared at the end, so a second
        // call does nothing.
        if (!m_pWorld)
            return;
        // The tool closes while its state, manager and forest still exist. The forest is then
        // emptied, its entities destroyed, and the world goes last.
        m_pTool->Close(&m_State);
        m_State.Reset();
        m_pPlacements->Exit();
        m_pPlacements.reset();
        m_pForests->Reset(0);
        m_pWorld->m_oEntities.DestroyAllEntities();
        m_pForests->Exit();
        vplPlacement::s_SetContext(vplPlacementContext());
        m_pForests.reset();
        m_pWorld.reset();
    }
    u32 StandingTrees() const
    {
        u32 count = 0;
        // A grid cell may be null, which counts as no trees.
        for (slvCoForestPosition* cell : m_pForests->GetGrid())
            count += cell ? cell->GetTreeCount() : 0;
        return count;
    }
    // The forest's placement world records the log while it lives.
    tfRecordingLog& Log() { return m_pWorld ? m_pWorld->m_oLog : m_Log; }
    // Compares bits, without any tolerance: used where nothing at all may have touched the ground.
    // Undo and redo are compared with the snapshots to within 1e-6 instead, which leaves room for
    // float rounding.
    static bool SameBytes(const std::vector<f32>& a, const std::vector<f32>& b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(f32)) == 0;
    }
    u32 CountType(const EntityEditionStore& history, vcmECommandType type) const
    {
        u32 count = 0;
        // A copy without a description is skipped, so it shows in the size of the history but
        // under no type.
        for (const vcmCommandEdition* copy : history.m_vCopies)
            count += copy->GetDesc() && copy->GetDesc()->GetTypeId() == (s32)type ? 1u : 0u;
        return count;
    }

    std::unique_ptr<vcmTestCursorManager> m_pCursors;
    std::unique_ptr<vplPlacementWorld> m_pWorld;
    std::unique_ptr<slvForestManager> m_pForests;
    std::unique_ptr<vplPlacementManager> m_pPlacements;
    slaLayerHeightmap m_Height;
    vcmForestPicker m_Picker;
    // Borrowed from m_pPlacements, so it may be used only between StartForest and StopForest.
    vplPlacementForest* m_pTool = nullptr;
    vplPlacementState m_State;
};
} // namespace

TEST_F(LandscapeForestEditionCommand, AStrokeEntersTheHistoryAppliedOnceAndUndoesOnlyOnce)
{
    StartManager();
    vcmTestLandscapeCursor& cursor = StartCursors();
    // Has to exist before Frame, since it collects the copies of the commands that run there.
    EntityEditionStore history;
    const std::vector<f32> flat = cursor.Heights();
    cursor.Stroke(10, 10);
    // Releasing the button must have handed over the record. Without it the command would have
    // nothing to enter in the history.
    ASSERT_TRUE(cursor.GetLastEdit());
    const std::vector<f32> stroked = cursor.Heights();
    ASSERT_FALSE(SameBytes(flat, stroked));
    m_Log.Clear();
    Frame();
    // The command only entered the history: the ground is as the stroke left it.
    ASSERT_EQ(1u, history.m_vCopies.size());
    EXPECT_EQ(1u, CountType(history, vcmECommandType_LANDSCAPE));
    EXPECT_TRUE(SameBytes(stroked, cursor.Heights()));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));

    vcmCommandEdition* copy = history.m_vCopies[0];
    // SetUndo only chooses the direction and Execute applies it, so calling Execute again without
    // another SetUndo repeats the same direction.
    copy->SetUndo(true);
    ASSERT_TRUE(copy->Execute());
    const std::vector<f32> undone = cursor.Heights();
    for (size_t k = 0; k < flat.size(); ++k)
        ASSERT_NEAR(flat[k], undone[k], 1e-6f) << k;
    ASSERT_TRUE(copy->Execute());
    EXPECT_TRUE(SameBytes(undone, cursor.Heights())); // the second undo changes nothing
    copy->SetUndo(false);
    ASSERT_TRUE(copy->Execute());
    const std::vector<f32> redone = cursor.Heights();
    for (size_t k = 0; k < flat.size(); ++k)
        ASSERT_NEAR(stroked[k], redone[k], 1e-6f) << k;
    ASSERT_TRUE(copy->Execute());
    EXPECT_TRUE(SameBytes(redone, cursor.Heights()));
    // Executing a copy four times has added no further copy of it.
    EXPECT_EQ(1u, history.m_vCopies.size());
}

TEST_F(LandscapeForestEditionCommand, WithoutAStrokeRecordTheCommandIsRefused)
{
    agGameCommandManager& manager = StartManager();
    StartCursors();
    m_Log.Clear();
    // The cursor is there but has made no stroke, and no forest tool was started. Each post
    // returns false and logs one Error, hence two below.
    EXPECT_FALSE(manager.PostCommandByName("LANDSCAPE", nullptr, nullptr));
    EXPECT_FALSE(manager.PostCommandByName("FORESTEDITION", nullptr, nullptr));
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(LandscapeForestEditionCommand, AForestClickUndoneTakesExactlyItsTreesAndRedonePutsThemBack)
{
    StartManager();
    vplPlacementForest& tool = StartForest();
    EntityEditionStore history;
    ASSERT_TRUE(tool.OnPointAdded(&m_State));
    const u32 planted = StandingTrees();
    // Enough trees that an undo which takes only some of them, or a redo which plants them twice,
    // shows in the count.
    ASSERT_GT(planted, 10u);
    Log().Clear();
    Frame();
    ASSERT_EQ(1u, history.m_vCopies.size());
    EXPECT_EQ(1u, CountType(history, vcmECommandType_FORESTEDITION));
    EXPECT_EQ(planted, StandingTrees()); // entering the history plants nothing more
    EXPECT_EQ(0u, Log().Count(oxLogType_ERROR));
    vcmCommandEdition* plant = history.m_vCopies[0];
    // The second round shows that a full undo and redo leaves the copy ready for another, with no
    // trees lost or added.
    for (int round = 0; round < 2; ++round)
    {
        plant->SetUndo(true);
        ASSERT_TRUE(plant->Execute());
        ASSERT_TRUE(plant->Execute());
        EXPECT_EQ(0u, StandingTrees()) << round;
        plant->SetUndo(false);
        ASSERT_TRUE(plant->Execute());
        ASSERT_TRUE(plant->Execute());
        EXPECT_EQ(planted, StandingTrees()) << round;
    }

    // A removing click over the same spot, undone twice in a row, plants its trees once.
    ASSERT_TRUE(tool.RemoveLastPoint(&m_State));
    EXPECT_EQ(0u, StandingTrees());
    Frame();
    ASSERT_EQ(2u, history.m_vCopies.size());
    // Copies stand in the order the commands ran: 0 is the planting, 1 the removal. For a removal
    // the directions swap, so undo plants and redo takes away.
    vcmCommandEdition* removal = history.m_vCopies[1];
    removal->SetUndo(true);
    ASSERT_TRUE(removal->Execute());
    ASSERT_TRUE(removal->Execute());
    EXPECT_EQ(planted, StandingTrees());
    removal->SetUndo(false);
    ASSERT_TRUE(removal->Execute());
    EXPECT_EQ(0u, StandingTrees());
}

TEST_F(LandscapeForestEditionCommand, AReplayedCommandFileAddsNoHistoryCopy)
{
    StartManager();
    vcmTestLandscapeCursor& cursor = StartCursors();
    vplPlacementForest& tool = StartForest();
    EntityEditionStore history;
    cursor.Stroke(20, 30);
    ASSERT_TRUE(tool.OnPointAdded(&m_State));
    // One frame runs both posted commands, the stroke's and the click's, which gives the two
    // copies.
    Frame();
    ASSERT_EQ(2u, history.m_vCopies.size());
    ASSERT_TRUE(m_pManager->SerializeCommandFile("strokes.xml", false));
    std::string text;
    {
        // The inner block closes the stream before the file is replayed.
        std::ifstream in(LocalPath("strokes.xml"), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Both commands must be in the file, otherwise the replay would pass by having nothing to do.
    ASSERT_NE(std::string::npos, text.find("LANDSCAPE")) << text;
    ASSERT_NE(std::string::npos, text.find("FORESTEDITION")) << text;
    const std::vector<f32> heights = cursor.Heights();
    const u32 trees = StandingTrees();
    Log().Clear();
    Replay("strokes.xml");
    EXPECT_EQ(2u, history.m_vCopies.size());
    EXPECT_TRUE(SameBytes(heights, cursor.Heights()));
    EXPECT_EQ(trees, StandingTrees());
    EXPECT_EQ(0u, Log().Count(oxLogType_ERROR));
    // One warning for each of the two commands: a replayed edition says that it changes nothing,
    // and is not an error.
    EXPECT_EQ(2u, Log().CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_WARNING && r.m_sText.find("nothing changes") != std::string::npos;
    }));
}
