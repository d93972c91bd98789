// The view manager: its eight sub-managers made and initialised in order even when
// one fails (none the program already has), its scene chunk (version 3 with the
// parts each older version holds), and the view commands' context emptied by its Exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/ciTestEngineLink.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "oxStreamBin.h"
#include "sbEPrototypeSection.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3Cursor.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "vbActionMapManager.h"
#include "vbStateManager.h"
#include "vbViewManager.h"
#include "vbViewMessenger.h"
#include "vcmCommandBase.h"
#include "vinInterfaceManager.h"
#include "vplPlacementManager.h"
#include "vplPsPlacingZone.h"
#include "vplzZoningManager.h"

namespace
{
// Records every sub-manager's Init by name and fails the one named.
class vbRecordingViewManager : public vbViewManager
{
public:
    // Names in call order, noted before the real Init runs, so a sub-manager that fails is listed
    // too.
    std::vector<std::string> m_vInits;
    std::string m_sFailing;

protected:
    // The real initialisation runs first and only its answer is replaced. The sub-manager named in
    // m_sFailing is therefore initialised although it reports false, which is why the tests can
    // expect E_STATE_INITIALISED even of that one.
    bool InitSubManager(cmBaseManager& manager) override
    {
        m_vInits.push_back(manager.GetName().c_str());
        const bool result = vbViewManager::InitSubManager(manager);
        return m_sFailing == manager.GetName().c_str() ? false : result;
    }
};

// Takes the written bytes out as a vector, so that they can be compared, altered or cut after the
// stream is gone.
std::vector<u8> vbViewBytes(oxStreamBin& written)
{
    const u8* p = static_cast<const u8*>(written.GetBuffer());
    return std::vector<u8>(p, p + written.GetSize());
}

class ViewManager : public ::testing::Test
{
protected:
    // The interface's movies need an engine; the placement manager's options, the
    // PLACINGZONE pool.
    void SetUp() override
    {
        // The save version is a static shared by the whole test program: it is set before a test
        // touches a chunk and put back to 0 in TearDown, so that it does not carry over into other
        // tests.
        cbSave::s_uCurrentVersion = 21;
        ceTestWorld::InitSections(m_oZones, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
    }
    void TearDown() override
    {
        m_oZones.Exit();
        cbSave::s_uCurrentVersion = 0;
    }

    // Prepares a stream for reading: the bytes go in, the position returns to the first one, and
    // the mode is switched to read so that SceneSerialize loads instead of saving.
    static void Load(const std::vector<u8>& bytes, oxStreamBin& in)
    {
        in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
    }
    // A chunk of that version holding the parts such a version wrote, from the
    // view's live sub-managers: the base part (3), the cursor manager's (2 on), the
    // camera manager's, and the interface manager's (1 on).
    static std::vector<u8> OldChunk(vbViewManager& view, u16 version)
    {
        // The order of the parts is the format. Version 0 gives the camera part alone, version 1
        // camera then interface, version 2 cursor, camera, interface, and version 3 puts the base
        // part before those three.
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave save(37, 0);
        {
            // The tag lives in a block of its own, so it is closed before the bytes are taken
            // below; whatever it writes on closing is then in the result.
            cbSerializeTag tag(out, version);
            if (version >= 3)
            {
                // The base part is a tag with nothing in it, opened and closed before the cursor
                // part begins.
                cbSerializeTag base(out, 0);
            }
            if (version >= 2)
            {
                EXPECT_TRUE(view.GetCursorManager()->SceneSerialize(out, save));
            }
            EXPECT_TRUE(view.GetCameraManager()->SceneSerialize(out, save));
            if (version >= 1)
            {
                EXPECT_TRUE(view.GetInterfaceManager()->SceneSerialize(out, save));
            }
        }
        return vbViewBytes(out);
    }

    // Members are built from top to bottom before SetUp runs and destroyed in reverse after
    // TearDown, so the world and the engine link are there for as long as a test's view manager
    // lives.
    ceTestWorld m_oWorld;
    ciTestEngineLink m_oEngine{1280.f, 720.f, false};
    vplPsPlacingZonePool m_oZones;
    tfRecordingLog m_oLog;
};
} // namespace

TEST_F(ViewManager, AFailingInitDoesNotStopTheLaterSubManagers)
{
    const std::vector<std::string> order = {"v3CameraManager",     "v3CursorManager",  "vbStateManager",
                                            "vbActionMapManager",  "vbViewMessenger",  "vinInterfaceManager",
                                            "vplPlacementManager", "vplzZoningManager"};
    // The empty name comes first and matches no sub-manager, which gives the round where nothing
    // fails. With the eight names after it the loop runs nine times.
    std::vector<std::string> failings = {""};
    failings.insert(failings.end(), order.begin(), order.end());
    for (const std::string& failing : failings)
    {
        SCOPED_TRACE(failing);
        vbRecordingViewManager view;
        view.m_sFailing = failing;
        // One failure makes the whole Init answer false, yet the list of calls stays complete and
        // in the same order.
        EXPECT_EQ(failing.empty(), view.Init());
        EXPECT_EQ(order, view.m_vInits);
        ASSERT_NE(nullptr, view.GetViewMessenger());
        EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, view.GetViewMessenger()->GetState());
        EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, view.GetActionMapManager()->GetState());
        EXPECT_NE(nullptr, view.GetStateManager());
        const cmBaseManager* const last[] = {view.GetInterfaceManager(), view.GetPlacementManager(),
                                             view.GetZoningManager()};
        for (const cmBaseManager* manager : last)
        {
            ASSERT_NE(nullptr, manager);
            EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, manager->GetState()) << manager->GetName().c_str();
        }
        // The context is published whatever failed.
        EXPECT_EQ(&view, vcmCommandBase::GetViewContext().m_pViewManager);
        // Each round must leave no instance behind: the next view manager would use a leftover
        // placement or zoning manager instead of making one, and its list of Inits would be too
        // short.
        view.Exit();
        EXPECT_EQ(nullptr, vinInterfaceManager::s_FindInstance());
        EXPECT_EQ(nullptr, vplPlacementManager::s_FindInstance());
        EXPECT_EQ(nullptr, vplzZoningManager::s_FindInstance());
    }
}

// A sub-manager the program already has is not made again: the view manager works
// with it but leaves its life cycle to its maker.
TEST_F(ViewManager, TheProgramsOwnSubManagersAreUsedNotMade)
{
    vplPlacementManager placement;
    ASSERT_TRUE(placement.Init());
    // Its own GetState is the placement's: the life-cycle state is the base's.
    const cmBaseManager& placementBase = placement;
    vplzZoningManager zoning;
    ASSERT_TRUE(zoning.Init());
    {
        // The view manager has a scope of its own, so the checks after it see what both its Exit
        // and its destructor leave of the two managers made outside.
        vbRecordingViewManager view;
        ASSERT_TRUE(view.Init());
        // The placement and zoning managers are missing here because InitSubManager is not called
        // for managers that were found rather than made.
        EXPECT_EQ((std::vector<std::string>{"v3CameraManager", "v3CursorManager", "vbStateManager",
                                            "vbActionMapManager", "vbViewMessenger", "vinInterfaceManager"}),
                  view.m_vInits);
        EXPECT_EQ(&placement, view.GetPlacementManager());
        EXPECT_EQ(&zoning, view.GetZoningManager());
        // Ignite shows the same split: the interface manager, made by the view, is ignited, while
        // the two from outside stay initialised.
        ASSERT_TRUE(view.Ignite(cmIgniteContext()));
        EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, view.GetInterfaceManager()->GetState());
        EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, placementBase.GetState());
        EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, zoning.GetState());
        EXPECT_TRUE(view.Stop());
        view.Exit();
    }
    EXPECT_EQ(&placement, vplPlacementManager::s_FindInstance());
    EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, placementBase.GetState());
    EXPECT_TRUE(zoning.Exit());
    EXPECT_TRUE(placement.Exit());
}

TEST_F(ViewManager, AfterExitTheViewContextsAreEmpty)
{
    vbViewManager view;
    ASSERT_TRUE(view.Init());
    // Null domain links must not disturb the view's own entries in the context, which the next
    // lines check.
    view.SetDomainLinks(nullptr, nullptr);
    EXPECT_EQ(&view, vcmCommandBase::GetViewContext().m_pViewManager);
    EXPECT_NE(nullptr, vcmCommandBase::GetViewContext().m_pReceivers);
    EXPECT_EQ(view.GetViewMessenger(), vcmCommandBase::GetViewContext().m_pViewMessenger);
    ASSERT_TRUE(view.Ignite(cmIgniteContext()));
    ASSERT_TRUE(view.Stop());
    view.Exit();
    EXPECT_EQ(nullptr, vcmCommandBase::GetViewContext().m_pViewManager);
    EXPECT_EQ(nullptr, vcmCommandBase::GetViewContext().m_pReceivers);
    EXPECT_EQ(nullptr, vcmCommandBase::GetViewContext().m_pViewMessenger);
    // The cursors keep a view context apart from the commands' one, and Exit has to empty both.
    // The getters may still be called afterwards and answer null.
    EXPECT_EQ(nullptr, v3Cursor::s_GetViewContext());
    EXPECT_EQ(nullptr, view.GetCameraManager());
    EXPECT_EQ(nullptr, view.GetStateManager());
}

TEST_F(ViewManager, EachChunkVersionReadsThePartsItHolds)
{
    vbViewManager view;
    ASSERT_TRUE(view.Init());
    ASSERT_TRUE(view.Ignite(cmIgniteContext()));
    v3CameraManager* cameras = view.GetCameraManager();
    v3CursorManager* cursors = view.GetCursorManager();
    ASSERT_NE(nullptr, cameras);
    ASSERT_NE(nullptr, cursors);
    // Camera 1 is saved and camera 0 selected before the read, so with fewer than two cameras the
    // index could not tell a part that was read from one that was skipped.
    ASSERT_GE(cameras->GetCameraCount(), 2u);
    // Versions 0 and 1 hold no cursor part, so the camera index returns to 1 while the cursor
    // camera stays at GAME. Version 4 is refused, and both keep their changed values.
    const struct
    {
        u16 version;
        bool cursorRead;
        bool ok;
    } rows[] = {{0, false, true}, {1, false, true}, {2, true, true}, {3, true, true}, {4, false, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.version);
        m_oLog.Clear();
        // Saved: the second camera, the chase cursor camera at a known place.
        cameras->SelectCamera(1);
        cursors->SetCursorCamera(v3ECursorCameraType_GAME_CHASE);
        cursors->GetCursorCamera()->SetPosition(P3f(7.f, 8.f, 9.f));
        // OldChunk has no layout for version 4, so a version 3 chunk is written and only its
        // version byte is raised below.
        std::vector<u8> bytes = OldChunk(view, row.version == 4 ? 3 : row.version);
        if (row.version == 4)
            bytes[0] = bytes[0] == 3 ? 4 : bytes[0]; // the inline layout's version byte
        // Then changed, and the chunk read back.
        cameras->SelectCamera(0);
        // Both selections now differ from the saved ones; without this a part that was not read
        // would look as if it had been.
        cursors->SetCursorCamera(v3ECursorCameraType_GAME);
        oxStreamBin in;
        Load(bytes, in);
        cbSave save(37, 0);
        EXPECT_EQ(row.ok, view.SceneSerialize(in, save));
        // This holds for the refused version too: the chunk is passed over whole, leaving the
        // stream at whatever follows it.
        EXPECT_EQ(in.GetSize(), (u32)in.Tell()) << "the whole chunk is used";
        EXPECT_EQ(row.ok ? 1u : 0u, cameras->GetCurrentCameraIndex()) << "the camera part";
        EXPECT_EQ(row.cursorRead ? cursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME_CHASE)
                                 : cursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME),
                  cursors->GetCursorCamera())
            << "the cursor part";
        EXPECT_EQ(row.ok ? 0u : 1u,
                  m_oLog.Count(oxLogType_ERROR, "vbViewManager: scene chunk version 4 is newer than 3; not read"));
        if (row.ok)
        {
            EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
        }
    }
    ASSERT_TRUE(view.Stop());
    view.Exit();
}

TEST_F(ViewManager, TheVersion3ChunkIsTheGoldenOneAndReadsBack)
{
    vbViewManager view;
    ASSERT_TRUE(view.Init());
    ASSERT_TRUE(view.Ignite(cmIgniteContext()));
    view.GetCameraManager()->SelectCamera(0);
    view.GetCursorManager()->SetCursorCamera(v3ECursorCameraType_GAME);
    view.GetCursorManager()->GetCursorCamera()->SetPosition(P3f(1.f, 2.f, 3.f));
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(37, 0);
    ASSERT_TRUE(view.SceneSerialize(out, save));
    const std::vector<u8> bytes = vbViewBytes(out);
    // The stored file pins the exact bytes, and the comparison after it pins the order of the
    // parts. That second chunk is written from the same live sub-managers, so nothing may change
    // them in between.
    tfExpectGolden(tfGoldenPath("ViewBase", "view_manager_scene_v3.bin"), bytes);
    EXPECT_EQ(OldChunk(view, 3), bytes) << "the parts in their order";

    // Moved away from the saved (1, 2, 3), so that only a real read can bring the position back.
    view.GetCursorManager()->GetCursorCamera()->SetPosition(P3f(0.f, 0.f, 0.f));
    oxStreamBin in;
    Load(bytes, in);
    ASSERT_TRUE(view.SceneSerialize(in, save));
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), view.GetCursorManager()->GetCursorCamera()->GetPosition());
    // A cut chunk is refused.
    for (const size_t keep : {bytes.size() / 2, (size_t)3, (size_t)1})
    {
        // A fresh stream for each length, from half the chunk down to its first byte alone, so
        // that one refused read cannot affect the next.
        oxStreamBin cut;
        Load(std::vector<u8>(bytes.begin(), bytes.begin() + (std::ptrdiff_t)keep), cut);
        EXPECT_FALSE(view.SceneSerialize(cut, save)) << keep;
    }
    ASSERT_TRUE(view.Stop());
    view.Exit();
}
