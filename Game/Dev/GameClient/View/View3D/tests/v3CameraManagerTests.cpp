// The camera manager over the test copies of the camera files: camera data from
// the camera file, zoom lists from the list file, stepping through them and the
// scene chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "ggCameraData.h"
#include "ggManager.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxMem.h"
#include "sbPropertyXML.h"
#include "oxStreamBin.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "v3CursorTestSupport.h"

namespace
{
// Radians in one degree: 30 degrees become 30 x 0.017453292 = 0.5236, the unit in which the camera
// data and the pitch goals are compared below.
constexpr f32 kManagerDegree = 0.017453292f;

class CamMgrCursorManager : public v3CursorManager
{
public:
    explicit CamMgrCursorManager(const vcmViewContext* context) : v3CursorManager(context) {}

protected:
    // The cursor type is ignored: whichever cursor is asked for, a recording one comes back, as
    // these tests look at the cursor cameras only.
    v3Cursor* CreateCursor(s32) override { return OX_NEW(1) v3RecordingCursor(); }
};

// Copies the written bytes out, so that the result outlives the stream and two saves can be
// compared with a plain ==.
std::vector<u8> CamMgrBytes(oxStreamBin& written)
{
    const u8* p = static_cast<const u8*>(written.GetBuffer());
    return std::vector<u8>(p, p + written.GetSize());
}

// Holds a ready cursor manager and a ready camera manager over the test files. They are built in
// that order on the base class's context and taken down in reverse. The camera manager is never
// handed the cursor manager, yet selecting a camera changes the latter's cursor camera, so both
// have to exist during a test.
class CameraManager : public v3CursorWorldTest
{
protected:
    void SetUp() override
    {
        v3CursorWorldTest::SetUp();
        m_pCursors = std::make_unique<CamMgrCursorManager>(&m_oContext);
        // A failure here leaves SetUp at once, with m_pManager still null. The test body is then
        // skipped but TearDown still runs.
        ASSERT_TRUE(m_pCursors->Init());
        m_pCursors->SetCursorCamera(v3ECursorCameraType_GAME);
        m_pManager = MakeManager();
    }
    void TearDown() override
    {
        // Null when SetUp stopped early, or when the test has already ended and reset the manager
        // itself.
        if (m_pManager)
            m_pManager->Exit();
        m_pManager.reset();
        m_pCursors->Exit();
        m_pCursors.reset();
        v3CursorWorldTest::TearDown();
    }
    // Gives a manager that has been through Init and Ignite and so has its cameras and lists.
    // EXPECT is used because the fatal ASSERT forms need a void function. The caller owns the
    // result and calls Exit before dropping it; TearDown does this for m_pManager alone.
    std::unique_ptr<v3CameraManager> MakeManager(const char* extraFile = "CameraEx_none.cfg")
    {
        const std::string cameras = tfGoldenPath("View3D", "Camera.cfg");
        const std::string lists = tfGoldenPath("View3D", "CameraList.cfg");
        const std::string extra = tfGoldenPath("View3D", extraFile);
        auto manager = std::make_unique<v3CameraManager>(&m_oContext, cameras.c_str(), lists.c_str(), extra.c_str());
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
        return manager;
    }
    // Gives -1 for an unknown name. Callers that cast the result to u32 must name a camera that
    // exists, as -1 would turn into 4294967295.
    s32 Index(const char* name) const { return m_pManager->FindCamera(oxFixedString(name), false); }
    std::string Current() const { return m_pManager->GetCurrentCameraData()->GetName().c_str(); }
    // Finds the current list by comparing addresses, not contents. The result is -1 when the
    // current list is none of the manager's lists, as after selecting a camera that no list holds.
    s32 CurrentListIndex() const
    {
        for (u32 i = 0; i < m_pManager->GetListCount(); ++i)
            if (m_pManager->GetList(i) == m_pManager->GetCurrentList())
                return (s32)i;
        return -1;
    }
    // Writes the scene chunk into a fresh stream and returns its bytes. The stream has to be in
    // write mode before SceneSerialize, because the same method also does the reading. The numbers
    // given to cbSave match those in Load.
    std::vector<u8> Save(v3CameraManager& manager)
    {
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave save(37, 0);
        save.SetStream(out);
        EXPECT_TRUE(manager.SceneSerialize(*out, save));
        return CamMgrBytes(*out);
    }
    // Reads a chunk back through the same SceneSerialize, with the stream in read mode. The
    // manager's answer is returned unchecked, so that a test can also feed it a chunk that is cut
    // short.
    bool Load(v3CameraManager& manager, const std::vector<u8>& bytes)
    {
        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(bytes.data(), (u32)bytes.size());
        // Reading has to start at the first byte, wherever the copy left the position.
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave load(37, 0);
        load.SetStream(in);
        return manager.SceneSerialize(*in, load);
    }

    std::unique_ptr<CamMgrCursorManager> m_pCursors;
    std::unique_ptr<v3CameraManager> m_pManager;
};

TEST_F(CameraManager, TheCameraFileGivesNamedNumberedCamerasWithDistancesFromTheirHeights)
{
    const char* names[] = {"GAME", "FLYBY", "NEAR1", "NEAR2",      "NEARX",
                           "FAR1", "FARX",  "LONE",  "AVATAR_10M", "AVATAR_CHAT"};
    // Fatal on purpose: the loop below reads ten entries by position.
    ASSERT_EQ(10u, m_pManager->GetCameraCount());
    for (s32 i = 0; i < 10; ++i)
    {
        EXPECT_STREQ(names[i], m_pManager->GetCameraData((u32)i)->GetName().c_str());
        // A camera's index is its position in the table, which is what lets FindCamera's result be
        // passed to GetCameraData and SelectCamera.
        EXPECT_EQ(i, m_pManager->GetCameraData((u32)i)->GetIndex());
    }
    // Height comes before the pitch limits in the file: the distances follow the
    // limits the file gives, not the defaults.
    const v3CameraData& near1 = *m_pManager->GetCameraData((u32)Index("NEAR1"));
    EXPECT_NEAR(30.f * kManagerDegree, near1.m_fPitchMin, 1e-6f);
    // The distance is the height over the sine of the pitch limit: a height of 100 gives 100 / sin
    // 30 = 200 and 100 / sin 60 = 115.47. The "min" distance belongs to the lowest pitch and is
    // here the longer of the two.
    EXPECT_NEAR(200.f, near1.m_fDistanceMin, 0.01f);
    EXPECT_NEAR(115.47f, near1.m_fDistanceMax, 0.01f);
    EXPECT_FALSE(near1.m_bAdjustHeight);
    // Names are matched with their case, so "game" does not find GAME.
    EXPECT_EQ(-1, m_pManager->FindCamera(oxFixedString("game"), false));
    m_oLog.Clear();
    // With true as the second argument, a name that is not found is also logged as an error; the
    // result is -1 either way.
    EXPECT_EQ(-1, m_pManager->FindCamera(oxFixedString("NONE"), true));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "Camera <NONE> not found"));
}

TEST_F(CameraManager, GroupsAndTransitionsGiveTheEntriesInOrderAndBadTransitionsAreReported)
{
    ASSERT_EQ(2u, m_pManager->GetListCount());
    const v3CameraList& zoom = *m_pManager->GetList(0);
    // Each pair is a camera and its transition camera. NEAR1 and NEAR2 share NEARX, while FAR1 has
    // its own.
    const char* expected[][2] = {{"NEAR1", "NEARX"}, {"NEAR2", "NEARX"}, {"FAR1", "FARX"}};
    ASSERT_EQ(3u, zoom.size());
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(expected[i][0], zoom[i]->m_CameraName.c_str()) << i;
        EXPECT_STREQ(expected[i][1], zoom[i]->m_TransitionName.c_str()) << i;
        // The entry carries the camera's table index beside its name, and the two must agree.
        EXPECT_EQ(Index(expected[i][0]), zoom[i]->m_iCameraData) << i;
    }
    const std::string file = tfGoldenPath("View3D", "CameraList.cfg");
    // rfind with position 0 matches only at the start of the text, so this counts the invalid
    // transitions whatever name follows. One of the four is then checked with its full text.
    const size_t invalid = m_oLog.CountIf([&](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR &&
               r.m_sText.rfind("Can't Load Camera List <" + file + ">, invalid transition <", 0) == 0;
    });
    EXPECT_EQ(4u, invalid);
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "Can't Load Camera List <" + file + ">, invalid transition <=NEARX>"));
}

TEST_F(CameraManager, ZoomingStopsAtTheListEndsAndAtTheFlyOver)
{
    struct Row
    {
        const char* start;
        bool next;
        const char* after;
    } rows[] = {
        {"NEAR1", true, "NEAR2"}, {"NEAR2", true, "FAR1"},  {"FAR1", true, "FAR1"},   {"NEAR1", false, "NEAR1"},
        {"FAR1", false, "NEAR2"}, {"FLYBY", true, "FLYBY"}, {"FLYBY", false, "GAME"},
    };
    // Each row selects its own start camera, so no row depends on where the one before it ended.
    // FAR1 has nothing after it and NEAR1 nothing before it, so they stay; FLYBY stays on next but
    // goes back to GAME on previous.
    for (const Row& row : rows)
    {
        m_pManager->SelectCamera(Index(row.start));
        if (row.next)
            m_pManager->NextCamera();
        else
            m_pManager->PreviousCamera();
        EXPECT_EQ(row.after, Current()) << row.start << (row.next ? " next" : " previous");
    }
}

TEST_F(CameraManager, TheCurrentListFollowsTheSelectedCamera)
{
    m_pManager->SelectCamera(Index("FLYBY"));
    EXPECT_EQ(1, CurrentListIndex());
    // LONE is in neither list: there is no current list then, and stepping leaves the camera as it
    // is.
    m_pManager->SelectCamera(Index("LONE"));
    EXPECT_EQ(-1, CurrentListIndex());
    m_pManager->NextCamera();
    EXPECT_EQ("LONE", Current());
    m_pManager->SelectCamera(Index("NEAR2"));
    EXPECT_EQ(0, CurrentListIndex());

    // Out of the table: reported, nothing changes.
    m_pManager->SelectCamera(100);
    m_pManager->SelectCamera(-1);
    EXPECT_EQ("NEAR2", Current());
    // One record for index 100 and one for -1, so both ends of the range are checked and the valid
    // selections above have logged none.
    EXPECT_EQ(2u, m_oLog.Count(oxLogType_ASSERT, "CameraData index out of range"));
}

TEST_F(CameraManager, SwitchingFromTheLastListWrapsToTheFirstWithTheTransitionCamera)
{
    m_pManager->SelectCamera(Index("GAME"));
    ASSERT_EQ(1, CurrentListIndex());
    // Puts the goal at a value the switch must replace: the 45 degrees expected below can then
    // come only from SwitchList.
    m_pManager->GetActiveCamera()->SetGoal(v3Camera::k_iPitch, 0.f);
    m_pManager->SwitchList();
    EXPECT_EQ(0, CurrentListIndex());
    EXPECT_EQ("NEAR1", Current());
    EXPECT_NEAR(45.f * kManagerDegree, m_pManager->GetActiveCamera()->GetGoal(v3Camera::k_iPitch), 1e-6f);
    // From list 0 the switch goes on to list 1, but the camera is now NEARX, the transition camera
    // that NEAR1 has in list 0. The list index and the current camera therefore need not belong
    // together right after a switch.
    m_pManager->SwitchList();
    EXPECT_EQ(1, CurrentListIndex());
    EXPECT_EQ("NEARX", Current());
}

TEST_F(CameraManager, TheSceneChunkKeepsTheCameraNameAndYaw)
{
    m_pManager->SelectCamera(Index("GAME"));
    // Sets the current yaw and not the goal, as it is the current value that is checked after
    // loading.
    m_pManager->GetActiveCamera()->SetCurrent(v3Camera::k_iYaw, 0.5f);
    const std::vector<u8> bytes = Save(*m_pManager);
    // Pins the chunk byte for byte. A change to the order or size of what SceneSerialize writes
    // shows up here, even when saving and loading still agree with each other.
    tfExpectGolden(tfGoldenPath("View3D", "camera_manager_v1.bin"), bytes);

    std::unique_ptr<v3CameraManager> other = MakeManager();
    // Starts the second manager on another camera, so that GAME afterwards can only come from the
    // chunk.
    other->SelectCamera(Index("FAR1"));
    m_oLog.Clear();
    ASSERT_TRUE(Load(*other, bytes));
    EXPECT_STREQ("GAME", other->GetCurrentCameraData()->GetName().c_str());
    EXPECT_FLOAT_EQ(0.5f, other->GetActiveCamera()->GetCurrent(v3Camera::k_iYaw));
    // Saving again gives the same bytes, so nothing in the chunk is lost or altered by loading it.
    EXPECT_EQ(bytes, Save(*other));
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
    other->Exit();
}

TEST_F(CameraManager, ASavedCameraThatNoLongerExistsLoadsCameraZero)
{
    v3CameraData* far1 = m_pManager->GetCameraData((u32)Index("FAR1"));
    m_pManager->SelectCamera(far1->GetIndex());
    // The chunk holds the camera's name, so renaming the camera for the length of the save
    // produces a chunk that names GONE. The old name is put back before loading, when no camera is
    // called GONE any more.
    far1->SetName("GONE");
    const std::vector<u8> bytes = Save(*m_pManager);
    far1->SetName("FAR1");
    // Moves off camera 0's possible result first: ending at index 0 then shows that the load chose
    // it.
    m_pManager->SelectCamera(Index("NEAR2"));
    ASSERT_TRUE(Load(*m_pManager, bytes));
    EXPECT_EQ(0u, m_pManager->GetCurrentCameraIndex());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_WARNING,
                               "v3CameraManager: the saved camera <GONE> does not exist, camera 0 is used"));

    // Cut short anywhere, the chunk never selects outside the table.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        // The answer is ignored, since a cut chunk may well be refused. The lengths run from 0 to
        // one byte short of the whole, and the same manager is used throughout, so each load
        // starts from the state the last one left.
        Load(*m_pManager, std::vector<u8>(bytes.begin(), bytes.begin() + (std::ptrdiff_t)cut));
        EXPECT_LT(m_pManager->GetCurrentCameraIndex(), m_pManager->GetCameraCount()) << cut;
    }
}
} // namespace

namespace
{
TEST_F(CameraManager, TheShippedFilesLoadWithoutErrorAndEveryListEntryNamesACamera)
{
    m_oLog.Clear();
    // Built from the context alone, without the three test paths, so the class's own default files
    // are read.
    v3CameraManager shipped(&m_oContext);
    ASSERT_TRUE(shipped.Init());
    ASSERT_TRUE(shipped.Ignite(cmIgniteContext()));
    EXPECT_TRUE(shipped.LoadCameraConfig(true));
    for (const char* name : {"GAME", "FLYBY", "PLANET", "STREET", "AVATAR_10M", "AVATAR_CHAT",
                             "AVATAR_EDITOR_HEAD_NEAR", "AVATAR_EDITOR_WEB_SCREENSHOT", "EDITOR_BUILDING"})
        EXPECT_LE(0, shipped.FindCamera(oxFixedString(name), false)) << name;
    ASSERT_EQ(2u, shipped.GetListCount());
    // An entry's index must be 0 or more to point into the camera table.
    for (u32 i = 0; i < shipped.GetListCount(); ++i)
        for (const v3CameraListEntry* entry : *shipped.GetList(i))
            EXPECT_LE(0, entry->m_iCameraData) << entry->m_CameraName.c_str();
    const v3CameraData& planet = *shipped.GetCameraData((u32)shipped.FindCamera(oxFixedString("PLANET"), false));
    EXPECT_EQ(v3ECameraDistanceUpdate_PITCHBOUND, planet.m_eDistance);
    EXPECT_STREQ("EARTHVIEW", planet.m_CursorCamera.c_str());
    // The test list's own invalid transitions are the only errors.
    const auto serializeErrors = [this] {
        return m_oLog.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.find("serialize") != std::string::npos;
        });
    };
    EXPECT_EQ(0u, serializeErrors());
    shipped.Exit();
}
} // namespace

namespace
{
// A graphics settings item that keeps one value under "<camera>/Test/Value" and
// writes down its Apply calls.
std::vector<std::string> g_vCamMgrItemCalls;
// Stands in for a real graphics item: the value shows what was read for its camera, and the call
// list shows when the camera was turned on and off.
class CamMgrTestItem : public ggCameraData
{
public:
    // Keeps the camera name for Apply and gives the tree the address of m_fValue, so a value read
    // for "GAME/Test/Value" lands straight in the item. A set that is not a tree takes no paths;
    // the item then keeps its 0.
    void RegisterProperties(mpBasePropertySet* set, const oxString& camera) override
    {
        m_sCamera = camera.c_str();
        if (auto* tree = dynamic_cast<mpPropertyTree*>(set))
            tree->AddVariable((m_sCamera + "/Test/Value").c_str(), &m_fValue, mpEFlag_NONE);
    }
    void Apply(bool active) override { g_vCamMgrItemCalls.push_back(m_sCamera + (active ? " on" : " off")); }
    f32 m_fValue = 0.f;
    std::string m_sCamera;
};
// A plain function, because its address is what the graphics manager is given as the creator.
oxRefPtr<oxRefCounted> CamMgrMakeItem() { return oxRefPtr<oxRefCounted>(OX_NEW(0) CamMgrTestItem()); }

// Gives the first test item among the camera's graphics data, or null when the camera has no such
// data or no item of this type. The data keeps ownership; the pointer is good only while the data
// holds the item.
CamMgrTestItem* CamMgrItemOf(const v3CameraData& data)
{
    if (!data.m_pAdditionnalData)
        return nullptr;
    for (const oxRefPtr<oxRefCounted>& entry : data.m_pAdditionnalData->GetEntries())
        if (auto* item = dynamic_cast<CamMgrTestItem*>(entry.Get()))
            return item;
    return nullptr;
}

TEST_F(CameraManager, EachCameraHasItsGraphicsItemsReadFromTheExtraFileAndOnWhileCurrent)
{
    // The fixture's manager was made before the creator was added, so it is dropped and a new one
    // is made once the graphics manager knows the creator.
    m_pManager->Exit();
    m_pManager.reset();
    ggManagerPtr graphics(OX_NEW(0) ggManager());
    graphics->AddCameraDataCreator(&CamMgrMakeItem);
    // The call list is global and outlives a single manager, so it is emptied before the calls
    // that are to be compared.
    g_vCamMgrItemCalls.clear();
    m_oLog.Clear();
    m_pManager = MakeManager("CameraEx.cfg");
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ASSERT));
    // The test list's own invalid transitions are the only errors.
    const auto serializeErrors = [this] {
        return m_oLog.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.find("serialize") != std::string::npos;
        });
    };
    EXPECT_EQ(0u, serializeErrors());
    const struct
    {
        // FLYBY expects 0, the item's starting value, which shows that the values for GAME and
        // LONE stay with their own cameras.
        const char* camera;
        f32 value;
    } rows[] = {{"GAME", 3.5f}, {"LONE", -2.f}, {"FLYBY", 0.f}};
    for (const auto& row : rows)
    {
        CamMgrTestItem* item = CamMgrItemOf(*m_pManager->GetCameraData((u32)Index(row.camera)));
        ASSERT_NE(nullptr, item) << row.camera;
        EXPECT_FLOAT_EQ(row.value, item->m_fValue) << row.camera;
    }
    // Camera 0 is current from the start; each selection turns the old one off first.
    EXPECT_EQ(std::vector<std::string>{"GAME on"}, g_vCamMgrItemCalls);
    m_pManager->SelectCamera(Index("LONE"));
    m_pManager->SelectCamera(Index("NEAR1"));
    EXPECT_EQ((std::vector<std::string>{"GAME on", "GAME off", "LONE on", "LONE off", "NEAR1 on"}), g_vCamMgrItemCalls);

    // A second manager reading a missing extra file keeps the items' values.
    std::unique_ptr<v3CameraManager> other = MakeManager();
    // The new manager has items of its own: its GAME item is at 0, while the first manager's read
    // 3.5.
    EXPECT_FLOAT_EQ(0.f, CamMgrItemOf(*other->GetCameraData(0))->m_fValue);
    EXPECT_EQ(0u, serializeErrors());
    other->Exit();
    // The graphics manager is a local and goes at the end of this body, before TearDown runs, so
    // the camera manager is ended here while it still exists. TearDown then finds a null pointer.
    m_pManager->Exit();
    m_pManager.reset();
}

TEST_F(CameraManager, TheCameraFileFillsTheLiveGroupAndTheCameraDataPathsReachEachCamera)
{
    const v3CameraData& lone = *m_pManager->GetCameraData((u32)Index("LONE"));
    EXPECT_FLOAT_EQ(250.5f, lone.m_LiveData.m_fRadius);
    EXPECT_EQ(lmdEAmbianceMode_STATIC, lone.m_LiveData.m_eAmbianceMode);
    EXPECT_STREQ("harbour", lone.m_LiveData.m_sAmbianceId.c_str());
    EXPECT_TRUE(lone.m_LiveData.m_bVehicleVisible);
    EXPECT_FALSE(lone.m_LiveData.m_bSayneteVisible);
    EXPECT_EQ(800u, lone.m_LiveData.m_uDistanceMax);
    EXPECT_TRUE(lone.m_LiveData.IsAnyVisible());
    const v3CameraData& game = *m_pManager->GetCameraData((u32)Index("GAME"));
    EXPECT_EQ(lmdEAmbianceMode_UNDEFINED, game.m_LiveData.m_eAmbianceMode);
    EXPECT_FALSE(game.m_LiveData.IsAnyVisible());

    sbGetClassPropertySet<v3CameraManager, cmBaseManager>();
    // PitchMin reads as "45", in degrees, although the field behind it is kept in radians.
    const struct
    {
        const char* path;
        std::string text;
    } rows[] = {
        {"CAMERADATA/GAME/DistanceMax", std::to_string(game.m_fDistanceMax)},
        {"CAMERADATA/GAME/PitchMin", "45"},
        {"CAMERADATA/GAME/CursorCamera", "GAME"},
    };
    for (const auto& row : rows)
    {
        mpProperty* property = m_pManager->GetProperty(row.path);
        ASSERT_NE(nullptr, property) << row.path;
        mpBaseVariable* variable = property->GetVariable(m_pManager.get());
        ASSERT_NE(nullptr, variable) << row.path;
        oxString text;
        ASSERT_TRUE(variable->ToString(text)) << row.path;
        // Compares as numbers, since the two texts may show different numbers of decimals. For
        // "GAME" atof gives 0 on both sides and proves nothing, which is why the text itself is
        // compared below.
        EXPECT_NEAR(std::atof(row.text.c_str()), std::atof(text.c_str()), 1e-3) << row.path << " " << text.c_str();
        if (row.text == "GAME")
        {
            EXPECT_STREQ("GAME", text.c_str());
        }
    }
    EXPECT_EQ(nullptr, m_pManager->GetProperty("CAMERADATA/NOSUCH/DistanceMax"));
    // The live group sits at LIVE in each camera's own set too.
    v3CameraData& loneData = *m_pManager->GetCameraData((u32)Index("LONE"));
    mpProperty* radius = loneData.GetProperty("LIVE/Radius");
    ASSERT_NE(nullptr, radius);
    // Writes through the property and then reads the plain field, which shows that the property
    // refers to the live data itself.
    ASSERT_TRUE(radius->GetVariable(&loneData)->FromString(oxString("12.25")));
    EXPECT_FLOAT_EQ(12.25f, loneData.m_LiveData.m_fRadius);
}

TEST_F(CameraManager, SetCameraResetsTheGoalsAndSwitchesToTheCameraDatasCursorCamera)
{
    const struct
    {
        const char* camera;
        v3ECursorCameraType cursor;
        f32 pitchDegrees;
    } rows[] = {
        {"AVATAR_10M", v3ECursorCameraType_GAME_AVATAR, 30.f},
        {"FLYBY", v3ECursorCameraType_GAME, 25.f}, // the test file leaves its cursor camera at GAME
        {"AVATAR_CHAT", v3ECursorCameraType_GAME_AVATAR, 15.f},
        {"GAME", v3ECursorCameraType_GAME, 45.f},
    };
    for (const auto& row : rows)
    {
        // Clears the goal in each round, so that the pitch checked below must have been set by
        // SetCamera.
        m_pManager->GetActiveCamera()->SetGoal(v3Camera::k_iPitch, 0.f);
        m_pManager->SetCamera(oxFixedString(row.camera));
        EXPECT_EQ(row.camera, Current());
        EXPECT_NEAR(row.pitchDegrees * kManagerDegree, m_pManager->GetActiveCamera()->GetGoal(v3Camera::k_iPitch),
                    1e-5f)
            << row.camera;
        EXPECT_EQ(m_pCursors->GetCursorCameraByIndex(row.cursor), m_pCursors->GetCursorCamera()) << row.camera;
    }
    m_oLog.Clear();
    // An unknown name is logged once and leaves GAME, the last row's camera, in place.
    m_pManager->SetCamera(oxFixedString("NOSUCH"));
    EXPECT_EQ("GAME", Current());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "Camera <NOSUCH> not found"));
}
} // namespace
