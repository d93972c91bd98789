// The planet transport lines: one line per pair of ends, departures at the frequency from each end
// in turn, vehicles that stop and whose trails fade, stopped lines that drain and go, a frequency
// of 0 that sends nothing, and the segments and quads a frame draws.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "ggPlanetQuadBatch.h"
#include "ggPlanetTransportLine.h"
#include "ggPlanetTransportLineManager.h"
#include "oxMem.h"
#include "oxRandom.h"

namespace
{
const P3f kLnA(1, 0, 0);
const P3f kLnB(0, 1, 0);
const f32 kLnDt = 0.01f;

class PlanetLines : public testing::Test
{
protected:
    void SetUp() override
    {
        oxSeededRandom::s_GetGlobal().SetSeed(1234);
        ggPlanetTransportLineManager::s_SetSpeedFactor(1.0f);
    }
    void TearDown() override { ggPlanetTransportLineManager::s_SetSpeedFactor(1.0f); }
    void Run(f32 seconds)
    {
        for (f32 t = 0.0f; t < seconds; t += kLnDt)
            m_pLines->Update(kLnDt);
    }

    tfRecordingLog m_Log;
    oxRefPtr<ggPlanetTransportLineManager> m_pLines{OX_NEW(0) ggPlanetTransportLineManager()};
};
} // namespace

TEST_F(PlanetLines, EndsInEitherOrderAreOneLineAndReAddingADrainingLineDoesNotRestartIt)
{
    ggPlanetTransportLine* line = m_pLines->AddLine(kLnA, kLnB, mgColor(255, 0, 0), 10.0f, 2.0f);
    EXPECT_EQ(line, m_pLines->AddLine(kLnB, kLnA, mgColor(0, 255, 0), 20.0f, 4.0f));
    EXPECT_EQ(1u, m_pLines->GetLineCount());
    EXPECT_EQ(line, m_pLines->FindLine(kLnB, kLnA));
    EXPECT_EQ(nullptr, m_pLines->FindLine(kLnA, P3f(0, 0, 1)));
    Run(2.0f);
    ASSERT_FALSE(line->GetVehicles().empty());
    m_pLines->RemoveLine(kLnA, kLnB);
    const size_t vehicles = line->GetVehicles().size();
    const bool nextEnd = line->GetNextEnd();
    EXPECT_EQ(line, m_pLines->AddLine(kLnA, kLnB, mgColor(0, 0, 255), 30.0f, 8.0f));
    EXPECT_FALSE(line->IsActive()) << "re-adding does not restart departures";
    EXPECT_EQ(vehicles, line->GetVehicles().size());
    EXPECT_EQ(nextEnd, line->GetNextEnd());
    EXPECT_EQ(mgColor(0, 0, 255), line->GetColor());
    EXPECT_EQ(30.0f, line->GetSpeed());
    EXPECT_EQ(8.0f, line->GetFrequency());
    m_pLines->Update(kLnDt);
    EXPECT_LE(line->GetVehicles().size(), vehicles) << "no departure from a stopped line";
}

// Frequency 2: about two departures a second over a long run, from each end in turn, each gap
// between 0.25 s and 0.75 s (to one update).
TEST_F(PlanetLines, DeparturesFollowTheFrequencyAlternately)
{
    ggPlanetTransportLine* line = m_pLines->AddLine(kLnA, kLnB, mgColor(255, 0, 0), 40.0f, 2.0f);
    std::vector<f32> times;
    std::vector<P3f> starts;
    bool nextEnd = line->GetNextEnd();
    f32 t = 0.0f;
    for (u32 step = 0; step < 20000; ++step, t += kLnDt)
    {
        m_pLines->Update(kLnDt);
        if (line->GetNextEnd() == nextEnd)
            continue;
        nextEnd = line->GetNextEnd();
        times.push_back(t);
        starts.push_back(line->GetVehicles().back().m_Start);
    }
    ASSERT_GT(times.size(), 300u);
    const f32 mean = (times.back() - times.front()) / (f32)(times.size() - 1);
    EXPECT_NEAR(0.5f, mean, 0.03f);
    for (size_t i = 1; i < times.size(); ++i)
    {
        const f32 gap = times[i] - times[i - 1];
        ASSERT_GE(gap, 0.25f - kLnDt - 1e-4f) << i;
        ASSERT_LE(gap, 0.75f + kLnDt + 1e-4f) << i;
        ASSERT_NE(starts[i], starts[i - 1]) << "the ends take turns";
    }
}

// Stopping every line: the vehicles stand still at once, their trails fade within the trail
// point life, and each line goes one update after its last trail point did.
TEST_F(PlanetLines, StoppedLinesDrainAndGoOneUpdateAfterTheirLastTrailPoint)
{
    m_pLines->AddLine(kLnA, kLnB, mgColor(255, 0, 0), 20.0f, 3.0f);
    m_pLines->AddLine(kLnA, P3f(0, 0, 1), mgColor(0, 255, 0), 20.0f, 3.0f);
    Run(3.0f);
    ASSERT_EQ(2u, m_pLines->GetLineCount());
    std::vector<P3f> stopped;
    for (u32 i = 0; i < 2; ++i)
        for (const ggPlanetTransportVehicle& v : m_pLines->GetLine(i)->GetVehicles())
            stopped.push_back(v.m_Position);
    ASSERT_FALSE(stopped.empty());
    m_pLines->RemoveAllLines();
    m_pLines->Update(kLnDt);
    size_t k = 0;
    for (u32 i = 0; i < m_pLines->GetLineCount(); ++i)
        for (const ggPlanetTransportVehicle& v : m_pLines->GetLine(i)->GetVehicles())
            EXPECT_EQ(stopped[k++], v.m_Position) << "stopped where it was";
    f32 t = kLnDt;
    bool faded = false;
    while (m_pLines->GetLineCount() > 0 && t < 2.0f)
    {
        bool trails = false;
        for (u32 i = 0; i < m_pLines->GetLineCount(); ++i)
            for (const ggPlanetTransportVehicle& v : m_pLines->GetLine(i)->GetVehicles())
                trails = trails || !v.m_vTrail.empty();
        if (!trails && !faded)
        {
            faded = true;
            m_pLines->Update(kLnDt);
            EXPECT_EQ(0u, m_pLines->GetLineCount()) << "gone one update after the last point";
            break;
        }
        m_pLines->Update(kLnDt);
        t += kLnDt;
    }
    EXPECT_TRUE(faded);
    EXPECT_LE(t, 1.0f + 2 * kLnDt) << "trails fade within the trail point life";
    EXPECT_EQ(0u, m_pLines->GetLineCount());
}

// A speed factor of 0: every vehicle stays where it is without arriving and keeps laying a
// point at its position every 0.1 s.
TEST_F(PlanetLines, ASpeedFactorOfZeroHoldsVehiclesThatKeepLayingTheirTrail)
{
    ggPlanetTransportLine* line = m_pLines->AddLine(kLnA, kLnB, mgColor(255, 0, 0), 20.0f, 1.0f);
    Run(1.5f);
    ASSERT_FALSE(line->GetVehicles().empty());
    ggPlanetTransportLineManager::s_SetSpeedFactor(0.0f);
    m_pLines->RemoveLine(kLnA, P3f(0, 0, 1)); // no such line: nothing changes
    line->SetFrequency(1e-3f);                // no further departure in this test
    const P3f held = line->GetVehicles().front().m_Position;
    Run(2.0f);
    ASSERT_FALSE(line->GetVehicles().empty()) << "not counted as arrived";
    const ggPlanetTransportVehicle& v = line->GetVehicles().front();
    EXPECT_EQ(held, v.m_Position);
    // A point every 0.1 s, each living 1 s: about ten at the held position.
    EXPECT_GE(v.m_vTrail.size(), 9u);
    EXPECT_LE(v.m_vTrail.size(), 11u);
    EXPECT_EQ(held, v.m_vTrail.front().m_Position);
    // Moving again, it heads on for its target.
    ggPlanetTransportLineManager::s_SetSpeedFactor(1.0f);
    m_pLines->Update(kLnDt);
    EXPECT_NE(held, line->GetVehicles().front().m_Position);
}

// A frequency not above 0 is reported and the line sends nothing; a very high one sends a bounded
// number each update.
TEST_F(PlanetLines, FrequenciesOfZeroSendNothingAndHighOnesAreBounded)
{
    for (const f32 frequency : {0.0f, -2.0f})
    {
        SCOPED_TRACE(frequency);
        m_Log.Clear();
        ggPlanetTransportLine* line = m_pLines->AddLine(kLnA, kLnB, mgColor(255, 0, 0), 20.0f, frequency);
        EXPECT_EQ(1u, m_Log.CountAsserts("ggPlanetTransportLine::SetFrequency : Wrong parameter! Must be > 0"));
        Run(5.0f);
        EXPECT_TRUE(line->GetVehicles().empty());
        EXPECT_TRUE(std::isfinite(line->GetTimeSinceDeparture()));
    }
    ggPlanetTransportLine flood(kLnA, kLnB);
    flood.SetFrequency(1e9f);
    flood.Update(10.0f, 1.0f);
    EXPECT_EQ(ggPlanetTransportLine::kMaxDeparturesPerUpdate, flood.GetVehicles().size());
}

// A frame's drawing: per vehicle one segment per trail step, the head in the line colour and each
// trail point with alpha trunc(life x 128), then one quad along its heading.
TEST_F(PlanetLines, RenderingGivesTrailSegmentsAndOneQuadPerVehicle)
{
    ggPlanetTransportLine* line = m_pLines->AddLine(kLnA, kLnB, mgColor(10, 20, 30, 200), 20.0f, 1.0f);
    Run(1.55f);
    ASSERT_EQ(1u, line->GetVehicles().size());
    const ggPlanetTransportVehicle& v = line->GetVehicles().front();
    ASSERT_GE(v.m_vTrail.size(), 2u);
    m_pLines->BindTextures();
    EXPECT_STREQ("tQuad", m_pLines->GetQuadBatch().GetTechnique().c_str());
    EXPECT_STREQ("tLine", m_pLines->GetLineBatch().GetTechnique().c_str());
    m_pLines->Render();
    const auto& segments = m_pLines->GetLineBatch().GetDrawnSegments();
    const auto& quads = m_pLines->GetQuadBatch().GetDrawnQuads();
    ASSERT_EQ(v.m_vTrail.size(), segments.size());
    EXPECT_EQ(v.m_Position, segments[0].m_From);
    EXPECT_EQ(mgColor(10, 20, 30, 200), segments[0].m_FromColor);
    for (size_t i = 0; i < segments.size(); ++i)
    {
        EXPECT_EQ(v.m_vTrail[i].m_Position, segments[i].m_To);
        EXPECT_EQ((u8)std::trunc(v.m_vTrail[i].m_fLife * 128.0f), segments[i].m_ToColor.a) << i;
        EXPECT_EQ(10, segments[i].m_ToColor.r);
    }
    ASSERT_EQ(1u, quads.size());
    EXPECT_EQ(v.m_Position - v.m_PreviousPosition, quads[0].m_Direction);
    EXPECT_TRUE(m_pLines->GetLineBatch().GetSegments().empty()) << "the batch empties as it draws";
    const P3f p = v.m_Position;
    EXPECT_NEAR(1.0f, std::sqrt(p.Dot(p)), 1e-5f) << "vehicles keep to the unit sphere";
}
