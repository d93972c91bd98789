// The track manager's repair of a loaded network, on junctions and lines of
// the junction kit.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "cmNotificationIds.h"
#include "sbSceneManager.h"
#include "sclCollisionManager.h"
#include "stCoTransportRoute.h"
#include "stGemRouteManager.h"
#include "stJunctionTestKit.h"
#include "stTransportRouteManager.h"
#include "strTrackManager.h"

namespace
{
struct TransportNetworkRepair : stJunctionTestKit
{
    void SetUp() override
    {
        stJunctionTestKit::SetUp();
        ASSERT_TRUE(m_oScenes.Init());
        cmIgniteContext context;
        m_oGrid.Ignite(context);
        m_oScenes.SetSceneDimension(0, 2048.0f, 2048.0f, 1.0f);
    }
    void TearDown() override
    {
        m_oTracks.GetConnectors().clear();
        m_oGrid.Stop();
        m_oScenes.Exit();
        stJunctionTestKit::TearDown();
    }
    // Lines from each junction to the next one, their ends lying on the
    // junctions but not plugged in; every connector listed.
    void BuildChain(const std::vector<P3f>& points)
    {
        for (const P3f& p : points)
            m_vpJunctions.push_back(&MakeJunction(p));
        for (size_t i = 0; i + 1 < points.size(); ++i)
            m_vpLines.push_back(&MakeStraightLine(points[i], points[i + 1]));
        // A second line between the first two: every junction has two ends at least.
        m_vpLines.push_back(&MakeStraightLine(points.back(), points.front()));
        for (stCoTransportJunction* junction : m_vpJunctions)
            m_oTracks.GetConnectors().push_back(junction->GetJunctionConnector());
        for (stCoTransportLine* line : m_vpLines)
            m_oTracks.GetConnectors().push_back(line->GetLineConnector());
    }
    std::vector<std::vector<stConnectorPlug*>> AttachedLists() const
    {
        std::vector<std::vector<stConnectorPlug*>> lists;
        for (stCoTransportJunction* junction : m_vpJunctions)
        {
            const oxVector<stConnectorPlug*>& plugs = junction->GetJunctionConnector()->GetAttachedPlugs();
            lists.emplace_back(plugs.begin(), plugs.end());
        }
        return lists;
    }
    void UnplugAll()
    {
        for (stCoTransportJunction* junction : m_vpJunctions)
            while (!junction->GetJunctionConnector()->GetAttachedPlugs().empty())
                junction->GetJunctionConnector()->DetachPlug(junction->GetJunctionConnector()->GetAttachedPlugs()[0]);
    }

    tfRecordingLog m_Log;
    sbSceneManager m_oScenes;
    sclCollisionManager m_oGrid;
    strTrackManager m_oTracks;
    std::vector<stCoTransportJunction*> m_vpJunctions;
    std::vector<stCoTransportLine*> m_vpLines;
};

TEST_F(TransportNetworkRepair, OldSavesGetOnlyTheGridCheck)
{
    const struct
    {
        s32 m_iVersion; // 0: no save
        bool m_bRepaired;
    } cases[] = {{0, false}, {19, false}, {20, true}, {37, true}};
    for (const auto& c : cases)
    {
        m_oScenes.SetSceneDimension(0, 4096.0f, 4096.0f, 1.0f);
        m_oGrid.CanSave(0);
        m_oScenes.SetSceneDimension(0, 2048.0f, 2048.0f, 1.0f);
        m_oTracks.GetConnectors().clear();
        BuildChain({P3f(-300.0f, -300.0f, 0.0f), P3f(300.0f, -300.0f, 0.0f)});
        m_oTracks.GetConnectors().push_back(nullptr);
        cbSave save(c.m_iVersion, 0);
        m_oTracks.OnNotify(E_NOTIFY_SCENE_LOADED, 0, c.m_iVersion ? &save : nullptr);
        P2u32 count;
        m_oGrid.GetPatchCount(count);
        EXPECT_EQ(4u, count.x) << c.m_iVersion;
        EXPECT_EQ(5u - (c.m_bRepaired ? 1u : 0u), m_oTracks.GetConnectors().size()) << c.m_iVersion;
        EXPECT_EQ(c.m_bRepaired ? 2u : 0u, m_vpJunctions.back()->GetJunctionConnector()->GetAttachedPlugs().size())
            << c.m_iVersion;
        m_vpJunctions.clear();
        m_vpLines.clear();
    }
    // Other notifications do nothing.
    BuildChain({P3f(0.0f, 0.0f, 0.0f), P3f(100.0f, 0.0f, 0.0f)});
    cbSave save(37, 0);
    m_oTracks.OnNotify(E_NOTIFY_SCENE_LOAD_DONE, 0, &save);
    EXPECT_TRUE(m_vpJunctions[0]->GetJunctionConnector()->GetAttachedPlugs().empty());
}

TEST_F(TransportNetworkRepair, PublicTransportLinesBuildTheirLegsAgain)
{
    // A line marked as unbuilt; with no path component it has no leg to build.
    struct stRepairRouteGem : stGemRouteManager
    {
        stRepairRouteGem() { m_sName = "stRepairRouteGem"; }
    };
    stTransportRouteManager routes;
    stRepairRouteGem gem;
    routes.AddGemRouteManager(&gem);
    stCoTransportRoute line;
    gem.RegisterRoute(&line);
    for (const s32 version : {0, 19, 20, 37})
    {
        SCOPED_TRACE(version);
        line.SetDirty(true);
        cbSave save(version, 0);
        m_oTracks.OnNotify(E_NOTIFY_SCENE_LOADED, 0, version ? &save : nullptr);
        EXPECT_EQ(version < 20, line.IsDirty());
    }
    gem.UnregisterRoute(&line);
    routes.RemoveGemRouteManager(&gem);
}

TEST_F(TransportNetworkRepair, JunctionLimitsFollowTheirPlugs)
{
    const struct
    {
        u32 m_uLines;
        u32 m_uLimits;
        const char* m_szError;
    } cases[] = {
        {3, 2, "Invalid junction found : NbPlug=3 VS NbLimits=2"},
        {3, 3, nullptr},
        {2, 4, "Invalid junction found : NbPlug=2 VS NbLimits=4"},
    };
    for (const auto& c : cases)
    {
        m_oTracks.GetConnectors().clear();
        stCoTransportJunction& junction = MakeJunction(P3f(0.0f, 0.0f, 0.0f));
        m_oTracks.GetConnectors().push_back(junction.GetJunctionConnector());
        const P3f ends[4] = {P3f(200.0f, 0.0f, 0.0f), P3f(0.0f, 200.0f, 0.0f), P3f(-200.0f, 0.0f, 0.0f),
                             P3f(0.0f, -200.0f, 0.0f)};
        for (u32 i = 0; i < c.m_uLines; ++i)
        {
            stCoTransportLine& line = MakeLineInto(junction, ends[i]);
            m_oTracks.GetConnectors().push_back(line.GetLineConnector());
        }
        junction.SetLimitCount(c.m_uLimits);
        m_Log.Clear();
        cbSave save(37, 0);
        m_oTracks.RunLoadFixUp(&save);
        EXPECT_EQ(c.m_uLines, junction.GetJunctionConnector()->GetAttachedPlugs().size());
        EXPECT_EQ(c.m_uLines, junction.GetLimits().size());
        const size_t errors = m_Log.CountFrom(oxLogType_ERROR, "SimTransport");
        EXPECT_EQ(c.m_szError ? 1u : 0u, errors) << c.m_uLimits;
        if (c.m_szError)
        {
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, c.m_szError));
        }
    }
}

TEST_F(TransportNetworkRepair, PlugsJoinPatchByPatchAsTheScanJoinsThem)
{
    m_oGrid.CanSave(0); // 4 x 4 patches of 512: borders at -512, 0 and 512
    // Spots inside patches, on one border, on a corner of four patches and
    // out of the scene (an outer patch reaches it).
    BuildChain({P3f(0.0f, 0.0f, 0.0f), P3f(512.0f, 100.0f, 0.0f), P3f(900.0f, 900.0f, 0.0f), P3f(1500.0f, 0.0f, 0.0f),
                P3f(-300.0f, -700.0f, 0.0f), P3f(-512.0f, -512.0f, 0.0f)});
    m_oTracks.ReconnectPlugsByPatchScan(m_oGrid);
    const std::vector<std::vector<stConnectorPlug*>> scanned = AttachedLists();
    for (const std::vector<stConnectorPlug*>& plugs : scanned)
        EXPECT_EQ(2u, plugs.size());
    // Plugged-in ends are taken out and put back when joined again.
    m_oTracks.ReconnectPlugsByPatchScan(m_oGrid);
    const std::vector<std::vector<stConnectorPlug*>> rescanned = AttachedLists();
    UnplugAll();
    m_oTracks.ReconnectPlugsByPatch(m_oGrid);
    EXPECT_EQ(scanned, AttachedLists());
    m_oTracks.ReconnectPlugsByPatch(m_oGrid);
    EXPECT_EQ(rescanned, AttachedLists());
}

TEST_F(TransportNetworkRepair, SpotsApartOnlyInHeightOrInTheSignOfZeroJoinAsTheScanJoinsThem)
{
    m_oGrid.CanSave(0); // 4 x 4 patches of 512: the origin is a corner of four
    // Two junctions stacked at the origin, 8 apart in height, each with two
    // ends; one end of the lower junction lies at (-0, -0, -0).
    BuildChain({P3f(0.0f, 0.0f, 0.0f), P3f(300.0f, 0.0f, 0.0f), P3f(0.0f, 0.0f, 8.0f), P3f(-300.0f, 0.0f, 8.0f)});
    // Plugging in moves the end to the junction's +0.
    stConnectorPlug* minusZero = m_vpLines.back()->GetLineConnector()->GetEndPlug(1);
    minusZero->SetPosition(P3f(-0.0f, -0.0f, -0.0f));
    m_oTracks.ReconnectPlugsByPatchScan(m_oGrid);
    const std::vector<std::vector<stConnectorPlug*>> scanned = AttachedLists();
    for (const std::vector<stConnectorPlug*>& plugs : scanned)
        EXPECT_EQ(2u, plugs.size());
    UnplugAll();
    minusZero->SetPosition(P3f(-0.0f, -0.0f, -0.0f));
    m_oTracks.ReconnectPlugsByPatch(m_oGrid);
    EXPECT_EQ(scanned, AttachedLists());
}
} // namespace
