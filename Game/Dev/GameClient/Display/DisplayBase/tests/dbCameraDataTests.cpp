// The display data of each camera: its defaults, what it registers under the camera's name,
// what it pushes into the transport, track and route displays when its camera becomes active,
// and the shipped extra camera file read through the camera manager's reader.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"
#include "dbCameraData.h"
#include "dtTransportManager.h"
#include "dtTransportRouteManager.h"
#include "dtrPathRenderer.h"
#include "dtrTrackManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxXML.h"
#include "sbPropertyXML.h"

namespace
{
// Brings up the transport and track displays that Apply writes into, so a test can create a
// camera's data, register it in a property tree under the camera's name, read XML into the tree,
// apply the data and read the result back from the displays. Registration has to come before the
// read, because the read fills the entries found in the tree. The property manager and the route
// manager are reached through static instances, so the fixture checks or creates them before a
// test body runs.
class CameraData : public testing::Test
{
protected:
    void SetUp() override
    {
        // The instance is shared by the whole process, so it is made only when none exists, and
        // the flag makes TearDown destroy only what this fixture created.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        m_pTransport = std::make_unique<dtTransportManager>();
        ASSERT_TRUE(m_pTransport->Init());
        m_pTracks = std::make_unique<dtrTrackManager>();
        ASSERT_TRUE(m_pTracks->Init());
        // Routes() dereferences this instance without a check; a fatal failure here keeps the test
        // body from running.
        ASSERT_NE(nullptr, dtTransportRouteManager::s_FindInstance()) << "made by the transport display";
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the tracks go before the transport display, and the property
        // manager last.
        m_pTracks->Exit();
        m_pTracks.reset();
        m_pTransport->Exit();
        m_pTransport.reset();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
    }
    // Gives null for an entry of another type, and the tests dereference the result directly, so
    // pass only entries from dbCameraData::s_Create.
    static dbCameraData* Data(const oxRefPtr<oxRefCounted>& entry) { return dynamic_cast<dbCameraData*>(entry.Get()); }
    dtrPathRenderer& Paths() { return *m_pTracks->GetPathRenderer(); }
    dtTransportRouteManager& Routes() { return *dtTransportRouteManager::s_FindInstance(); }
    // Reads the extra camera file's text into the cameras' entries, as the camera manager does.
    static bool Read(mpPropertyTree& tree, const char* text)
    {
        // A text that does not parse and properties that cannot be read both give false, so one
        // ASSERT_TRUE covers both.
        oxXML document;
        if (!document.Parse(text))
            return false;
        return sbReadPropertiesXML(tree.GetRoot(), mpPropertyTree::s_GetPlaceholderInstance(), document.GetFirstChild(),
                                   false);
    }

    tfStringTableLog m_Log;
    cmRegistrySet m_Registry;
    bool m_bOwnsPropertyManager = false;
    std::unique_ptr<dtTransportManager> m_pTransport;
    std::unique_ptr<dtrTrackManager> m_pTracks;
};
} // namespace

TEST_F(CameraData, AnUnmentionedCameraDrawsWithTheDefaults)
{
    // Every display starts away from the defaults, so that Apply shows what it sets.
    m_pTransport->SetHideTunnelRoads(true);
    // 9 differs from the default width of 3.5, so the check below can only pass if Apply wrote the
    // width.
    Paths().SetLineWidth(9.0f);
    Paths().SetShowDirections(false);
    dtTransportRouteCameraSettings odd;
    odd.m_vBusStopIconSize = {4, 4};
    odd.m_fBusLineZOffset = 7.0f;
    Routes().SetBusSettings(odd);
    oxRefPtr<oxRefCounted> entry = dbCameraData::s_Create();
    mpPropertyTree tree;
    Data(entry)->RegisterProperties(&tree, oxString("GAME"));
    // The text names FLY only, while the entry is registered as GAME; its width of 8 must not
    // reach this entry, which keeps 3.5.
    ASSERT_TRUE(Read(tree, "<CameraEx><FLY><Display><PathWidth>8</PathWidth></Display></FLY></CameraEx>"));
    Data(entry)->Apply(true);
    EXPECT_FALSE(m_pTransport->IsHideTunnelRoads());
    EXPECT_EQ(3.5f, Paths().GetLineWidth());
    EXPECT_TRUE(Paths().GetShowDirections());
    const dtTransportRouteCameraSettings& bus = Routes().GetBusSettings();
    for (const mmPnt2<f32>& size :
         {bus.m_vBusStopIconSize, bus.m_vTerminusIconSize, bus.m_vConnectionIconSize, bus.m_vPlacementIconSize})
        EXPECT_EQ(mmPnt2<f32>(-1, -1), size);
    EXPECT_EQ(-1.0f, bus.m_fBusLineWidth);
    EXPECT_EQ(-1.0f, bus.m_fPlacementLineWidth);
    // The two Z offsets default to 0, unlike the widths and icon sizes with their -1, so the 7 set
    // above must be overwritten by 0.
    EXPECT_EQ(0.0f, bus.m_fBusLineZOffset);
    EXPECT_EQ(0.0f, bus.m_fPlacementLineZOffset);
    EXPECT_FALSE(bus.m_bShowDirection || bus.m_bTrackDisplayBySide || bus.m_bIconDisplayBySide);
}

TEST_F(CameraData, ApplyFalseChangesNothing)
{
    oxRefPtr<oxRefCounted> entry = dbCameraData::s_Create();
    // Each value set here differs from what the displays hold at the start, so any write by
    // Apply(false) would show.
    Data(entry)->SetHideTunnelRoads(true);
    Data(entry)->SetPathWidth(6.0f);
    Data(entry)->GetBusSettings()->m_fBusLineWidth = 4.0f;
    Data(entry)->Apply(false);
    EXPECT_FALSE(m_pTransport->IsHideTunnelRoads());
    EXPECT_EQ(3.5f, Paths().GetLineWidth());
    // The path renderer starts with directions off while a camera's default is on, so this also
    // catches an Apply that pushes defaults.
    EXPECT_FALSE(Paths().GetShowDirections());
    EXPECT_EQ(-1.0f, Routes().GetBusSettings().m_fBusLineWidth);
}

TEST_F(CameraData, TwoCamerasSwitchThePathWidthEachTime)
{
    oxRefPtr<oxRefCounted> game = dbCameraData::s_Create();
    oxRefPtr<oxRefCounted> fly = dbCameraData::s_Create();
    mpPropertyTree tree;
    Data(game)->RegisterProperties(&tree, oxString("GAME"));
    Data(fly)->RegisterProperties(&tree, oxString("FLY"));
    ASSERT_TRUE(Read(tree,
                     "<CameraEx>"
                     "<GAME><Display><PathWidth>2.5</PathWidth><HideTunnelRoads>1</HideTunnelRoads></Display></GAME>"
                     "<FLY><Display><PathWidth>6</PathWidth><ShowPathDirections>0</ShowPathDirections>"
                     "<Bus><BusLineWidth>3</BusLineWidth><BusStopIconSize>12,14</BusStopIconSize></Bus>"
                     "</Display></FLY></CameraEx>"));
    // The game camera comes back in the third row, so values left by the fly camera, such as its
    // bus line width of 3, must be replaced by the game camera's own -1.
    const struct
    {
        const oxRefPtr<oxRefCounted>& m_Entry;
        f32 m_fWidth;
        bool m_bDirections;
        bool m_bHideTunnels;
        f32 m_fBusLineWidth;
    } rows[] = {{game, 2.5f, true, true, -1.0f}, {fly, 6.0f, false, false, 3.0f}, {game, 2.5f, true, true, -1.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_fWidth);
        Data(row.m_Entry)->Apply(true);
        EXPECT_EQ(row.m_fWidth, Paths().GetLineWidth());
        EXPECT_EQ(row.m_bDirections, Paths().GetShowDirections());
        EXPECT_EQ(row.m_bHideTunnels, m_pTransport->IsHideTunnelRoads());
        EXPECT_EQ(row.m_fBusLineWidth, Routes().GetBusSettings().m_fBusLineWidth);
    }
    // The text "12,14" fills the pair in order: x is 12 and y is 14.
    EXPECT_EQ(mmPnt2<f32>(12, 14), Data(fly)->GetBusSettings()->m_vBusStopIconSize);
    EXPECT_EQ(0u, (u32)m_Log.Count(oxLogType_ERROR));
}

TEST_F(CameraData, TheBusCopyReplacesEveryFieldIncludingTheUnsetOnes)
{
    // All fields start away from their defaults, and the numbers 1 to 12 are each used once, so a
    // leftover value points to the field that was not copied.
    dtTransportRouteCameraSettings before;
    before.m_vTerminusIconSize = {1, 2};
    before.m_vBusStopIconSize = {3, 4};
    before.m_vConnectionIconSize = {5, 6};
    before.m_vPlacementIconSize = {7, 8};
    before.m_bShowDirection = before.m_bTrackDisplayBySide = before.m_bIconDisplayBySide = true;
    before.m_fBusLineWidth = 9;
    before.m_fBusLineZOffset = 10;
    before.m_fPlacementLineWidth = 11;
    before.m_fPlacementLineZOffset = 12;
    Routes().SetBusSettings(before);
    oxRefPtr<oxRefCounted> entry = dbCameraData::s_Create();
    // A reference into the entry itself: only these two fields are changed, and Apply must hand
    // over the other, untouched fields as well.
    dtTransportRouteCameraSettings& own = *Data(entry)->GetBusSettings();
    own.m_vConnectionIconSize = {20, 30};
    own.m_fPlacementLineZOffset = 0.5f;
    Data(entry)->Apply(true);
    const dtTransportRouteCameraSettings& after = Routes().GetBusSettings();
    EXPECT_EQ(mmPnt2<f32>(-1, -1), after.m_vTerminusIconSize);
    EXPECT_EQ(mmPnt2<f32>(-1, -1), after.m_vBusStopIconSize);
    EXPECT_EQ(mmPnt2<f32>(20, 30), after.m_vConnectionIconSize);
    EXPECT_EQ(mmPnt2<f32>(-1, -1), after.m_vPlacementIconSize);
    EXPECT_FALSE(after.m_bShowDirection || after.m_bTrackDisplayBySide || after.m_bIconDisplayBySide);
    EXPECT_EQ(-1.0f, after.m_fBusLineWidth);
    EXPECT_EQ(0.0f, after.m_fBusLineZOffset);
    EXPECT_EQ(-1.0f, after.m_fPlacementLineWidth);
    EXPECT_EQ(0.5f, after.m_fPlacementLineZOffset);
}

TEST_F(CameraData, TheShippedFileGivesTheTwoCamerasTheirOwnPathWidths)
{
    oxRefPtr<oxRefCounted> game = dbCameraData::s_Create();
    oxRefPtr<oxRefCounted> fly = dbCameraData::s_Create();
    mpPropertyTree tree;
    Data(game)->RegisterProperties(&tree, oxString("GAME"));
    Data(fly)->RegisterProperties(&tree, oxString("FLYBY"));
    oxXML document;
    // The path is relative, so the test needs a working directory that contains Data.
    ASSERT_TRUE(document.LoadFromFile("Data/Config/CameraEx.cfg"));
    ASSERT_TRUE(sbReadPropertiesXML(tree.GetRoot(), mpPropertyTree::s_GetPlaceholderInstance(),
                                    document.GetFirstChild(), false));
    // Only the difference is checked, so the configured widths may change freely. If neither
    // camera were found in the file, both would keep 3.5 and this would fail.
    EXPECT_NE(Data(game)->GetPathWidth(), Data(fly)->GetPathWidth());
    EXPECT_EQ(0u, (u32)m_Log.Count(oxLogType_ERROR));
}
