// The four piste filters as the ski transport manager registers them, and a
// scene of two lines on a test slope layer drawn by all four.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pesPisteFilters.h"
#include "pesPisteFilterWorld.h"
#include "saCoSimAlert.h"
#include "stCoHub.h"
#include "stConnectorPlug.h"

namespace
{
class PisteFilterScene : public pesPisteFilterTest
{};

std::vector<std::string> Names(const dtrTrackManager& manager) { return manager.GetFilterNames(); }
} // namespace

TEST_F(PisteFilterScene, RegistrationNamesTheFourAndStopRemovesAllFour)
{
    const std::vector<std::string> registered = {"SkiPisteColor", "SkiPisteColorWide", "SkiPisteSlope",
                                                 "SkiPisteSlopeLight"};
    // Ignite, Stop, Ignite.
    EXPECT_TRUE(pesRegisterPisteFilters(*m_pTracks));
    EXPECT_EQ(registered, Names(*m_pTracks));
    ASSERT_TRUE(m_pTracks->SetCurrentFilter("SkiPisteSlopeLight"));
    pesUnregisterPisteFilters(*m_pTracks);
    EXPECT_EQ(0u, m_pTracks->GetFilterCount());
    EXPECT_EQ(nullptr, m_pTracks->GetCurrentFilter());
    EXPECT_TRUE(pesRegisterPisteFilters(*m_pTracks));
    EXPECT_EQ(registered, Names(*m_pTracks));
    EXPECT_TRUE(m_Log.m_Records.empty());
    // A second registration without a stop registers no duplicate: each name is refused and logged.
    EXPECT_FALSE(pesRegisterPisteFilters(*m_pTracks));
    EXPECT_EQ(registered, Names(*m_pTracks));
    ASSERT_EQ(4u, (u32)m_Log.m_Records.size());
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ("Track filter <" + registered[i] + "> is already registered", m_Log.m_Records[i].m_sText);
        EXPECT_EQ(oxLogType_ERROR, m_Log.m_Records[i].m_iType);
    }

    const struct
    {
        const char* m_szName;
        const char* m_szFilterName;
        bool m_bSlope;
        f32 m_fWidth;
        f32 m_fOffset;
        bool m_bLight;
    } rows[] = {
        {"SkiPisteColor", "SkiPisteColorFilter", false, 10.0f, 0.25f, false},
        {"SkiPisteColorWide", "SkiPisteColorFilterWide", false, 30.0f, 1.8f, false},
        {"SkiPisteSlope", "SkiPisteSlopeFilter", true, 10.0f, 0.25f, false},
        {"SkiPisteSlopeLight", "SkiPisteSlopeFilterLight", true, 10.0f, 0.25f, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        auto* filter = dynamic_cast<pesTrackFilterSkiPisteBase*>(m_pTracks->FindFilter(row.m_szName));
        ASSERT_NE(nullptr, filter);
        EXPECT_STREQ(row.m_szFilterName, filter->GetName().c_str());
        EXPECT_EQ(&m_pTracks->GetRenderer(), filter->GetRenderer());
        EXPECT_EQ(row.m_fWidth, filter->GetWidth());
        EXPECT_EQ(row.m_fOffset, filter->GetHeightOffset());
        auto* slope = dynamic_cast<pesTrackFilterSkiPisteSlope*>(filter);
        EXPECT_EQ(row.m_bSlope, slope != nullptr);
        EXPECT_EQ(row.m_bSlope, dynamic_cast<pesTrackFilterSkiPisteColor*>(filter) == nullptr);
        if (slope)
        {
            EXPECT_EQ(row.m_bLight, slope->IsLight());
        }
    }
    pesUnregisterPisteFilters(*m_pTracks);
    EXPECT_EQ(0u, m_pTracks->GetFilterCount());
}

TEST_F(PisteFilterScene, TwoLinesOnASlopeLayerDrawnByTheFourFilters)
{
    // South of y = 50 the terrain falls to the east on a red slope, north of it
    // it rises on a black one.
    m_fnHeight = [](f32 x, f32 y) { return y < 50.0f ? -0.5f * x : 0.5f * x; };
    SetSlope([](f32, f32 y) { return y < 50.0f ? 60.0f : 90.0f; });
    pesCoSkiLine* falling = NewSkiLine({{0, 0}, {100, 0}, {200, 0}});
    pesCoSkiLine* rising = NewSkiLine({{0, 100}, {100, 100}, {150, 100}});
    // A hub outside a world reports its missing pool on construction.
    stCoHub hub;
    m_Log.m_Records.clear();
    // The falling line starts at the hub and ends loose; the rising one is plugged at both ends.
    LineOf(falling->GetEntity())->GetPlug(0)->SetHub(&hub);
    LineOf(rising->GetEntity())->GetPlug(0)->SetHub(&hub);
    LineOf(rising->GetEntity())->GetPlug(1)->SetHub(&hub);
    EXPECT_FALSE(falling->CheckPlugs());
    EXPECT_TRUE(rising->CheckPlugs());
    const saCoSimAlert* alerts = AlertsOf(falling->GetEntity());
    ASSERT_EQ(1u, (u32)alerts->GetAlerts().size());
    const P3f loose = LineOf(falling->GetEntity())->GetPlug(1)->GetPosition();
    EXPECT_GE(alerts->Find(oxFixedString(pesCoSkiLine::s_szUnpluggedAlert), &loose), 0);
    EXPECT_TRUE(AlertsOf(rising->GetEntity())->GetAlerts().empty());

    const oxVector<strTrackBase*> tracks = {TrackOn(LineOf(falling->GetEntity())),
                                            TrackOn(LineOf(rising->GetEntity()))};
    ASSERT_TRUE(pesRegisterPisteFilters(*m_pTracks));
    std::string log;
    for (const pesPisteFilterRow& row : k_aPesPisteFilters)
    {
        m_pTracks->GetRenderer().Clear();
        m_pShapes->ClearStrips();
        ASSERT_TRUE(m_pTracks->SetCurrentFilter(row.m_szRegistered));
        dtrTrackFilterBase* filter = m_pTracks->GetCurrentFilter();
        filter->ApplyToCollection(tracks);
        filter->ApplyToTracks(tracks);
        log += std::string("filter ") + row.m_szRegistered + "\n";
        for (const dtrTrackSegment& s : Segments())
            log += "  segment " + Text(s) + "\n";
        for (const auto& colour : m_pShapes->GetStripMap())
            for (const oxVector<P3f>& line : colour.second)
            {
                char head[32];
                std::snprintf(head, sizeof(head), "  polyline %08X", colour.first.GetARGB());
                log += head;
                for (const P3f& p : line)
                    log += " " + Text(p);
                log += "\n";
            }
    }
    // The levels the filters drew.
    EXPECT_EQ(pesESkiLevel_Red, falling->GetSkiLevel());
    EXPECT_FALSE(falling->IsRevert());
    EXPECT_EQ(pesESkiLevel_Revert, rising->GetSkiLevel());
    EXPECT_EQ(pesESkiLevel_Black, rising->GetRevertSkiLevel());
    EXPECT_TRUE(rising->IsRevert());
    for (const tfRecordingLog::Record& record : m_Log.m_Records)
        ADD_FAILURE() << record.m_sModule << ": " << record.m_sText << " [" << record.m_sCondition << "]";
    const std::vector<unsigned char> bytes(log.begin(), log.end());
    tfExpectGolden(std::string(TF_TEST_DATA_DIR) + "/piste_scene.txt", bytes);
    pesUnregisterPisteFilters(*m_pTracks);
    // The hub goes before the lines the fixture destroys: their plugs let it go first.
    LineOf(falling->GetEntity())->GetPlug(0)->SetHub(nullptr);
    LineOf(rising->GetEntity())->GetPlug(0)->SetHub(nullptr);
    LineOf(rising->GetEntity())->GetPlug(1)->SetHub(nullptr);
}
