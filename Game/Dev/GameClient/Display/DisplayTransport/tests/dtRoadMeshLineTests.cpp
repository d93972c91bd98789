// Road mesh instances laid on the sections of simulated transport lines built through the
// network update: the ends projected by the line, the section's clip range, its reverse flag,
// the shear at a junction's border and the raise of preview lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport/cbSettingsBody.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"

namespace
{
class TransportRoadInstanceOnLine : public sbSimTest, public stNetworkUpdateWorld
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(m_Way.ParseName(oxString(), oxString("r_wy_twolanes_10x40"), false));
        ASSERT_TRUE(m_Kerb.ParseName(oxString(), oxString("r_bd_kerb_0,5x40x15cm"), false));
    }
    void TearDown() override
    {
        Close();
        sbSimTest::TearDown();
    }
    tfStringTableLog m_Log;
    dtPsRoadMeshModel m_Way, m_Kerb;
};

f32 Cross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

void ExpectLinePoint(const P3f& expected, const P3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-3f) << what;
}

// The line from (0, 0) to (120, 0) of a T: a road (0, 0)-(240, 0) and a branch from (120, 0).
class TransportRoadInstanceOnT : public TransportRoadInstanceOnLine
{
protected:
    void SetUp() override
    {
        TransportRoadInstanceOnLine::SetUp();
        ASSERT_TRUE(Place(P3f(0, 0, 0), P3f(240, 0, 0)));
        ASSERT_TRUE(Place(P3f(120, 0, 0), P3f(120, 120, 0)));
        m_pLine = LineAt(P3f(0, 0, 0), P3f(120, 0, 0));
        ASSERT_NE(nullptr, m_pLine);
        ASSERT_EQ(P3f(0, 0, 0), m_pLine->GetPlug(0)->GetPosition());
        ASSERT_NE(nullptr, m_pLine->GetJunctionAt(1));
    }
    stCoTransportLine* m_pLine = nullptr;
};

TEST_F(TransportRoadInstanceOnT, EndsAreWhereTheLineCarriesTheEntry)
{
    // Sections of 40 along +X, each carrying a whole layout tile of 40: section 1 runs from 40
    // to 80. The third carries the start of the last tile only (the junction cuts the line).
    const stTransportSection* third = m_pLine->GetSection(2);
    ASSERT_NE(nullptr, third);
    const f32 tileEnd = 80.0f + third->GetLength() / third->GetLayoutEnd();
    struct Case
    {
        const char* what;
        dtPsRoadMeshModel* model;
        f32 y;
        u32 section;
        P3f start, end;
        f32 startCut, endCut;
    } cases[] = {
        {"way on section 1", &m_Way, 0.0f, 1, P3f(40, 0, 0), P3f(80, 0, 0), 0.0f, 1.0f},
        {"kerb on section 1", &m_Kerb, 7.5f, 1, P3f(40, 7.5f, 0), P3f(80, 7.5f, 0), 0.0f, 1.0f},
        {"way on section 0", &m_Way, -2.0f, 0, P3f(0, -2, 0), P3f(40, -2, 0), 0.0f, 1.0f},
        // The tile runs on past the section's end; the cuts keep the piece on the section.
        {"way on section 2", &m_Way, 0.0f, 2, P3f(80, 0, 0), P3f(tileEnd, 0, 0), 0.0f, third->GetLayoutEnd()},
    };
    for (const Case& c : cases)
    {
        dtPsRoadMesh entry;
        ASSERT_TRUE(entry.Create(P3f(0.0f, c.y, 0.0f), false, 0.0f, c.model));
        dtRoadMeshInstance instance;
        ASSERT_TRUE(instance.PlaceOnSection(entry, *m_pLine, c.section, P3f(0, 0, 0), false)) << c.what;
        const dtRoadInstanceRecord& r = instance.GetRecord();
        ExpectLinePoint(c.start, r.m_StartPoint, c.what);
        ExpectLinePoint(c.end, r.m_EndPoint, c.what);
        EXPECT_NEAR(0.0f, r.m_fStartAbscissa, 1e-6f) << c.what;
        EXPECT_NEAR(1.0f, r.m_fEndAbscissa, 1e-6f) << c.what;
        EXPECT_NEAR(c.startCut, r.m_fStartCut, 1e-6f) << c.what;
        EXPECT_NEAR(c.endCut, r.m_fEndCut, 1e-6f) << c.what;
        EXPECT_EQ(P2f(0, 1), instance.GetSide0()) << c.what;
        EXPECT_EQ(P2f(0, 1), instance.GetSide1()) << c.what;
        EXPECT_EQ(0.0f, r.m_fStartShear) << c.what;
        // The piece's bounds cover its part of the section and not the rest of the tile.
        EXPECT_GT(instance.GetBounds().p1.x, c.start.x + (c.end.x - c.start.x) * c.endCut) << c.what;
        EXPECT_LT(instance.GetBounds().p1.x, c.start.x + (c.end.x - c.start.x) * c.endCut + 1.0f) << c.what;
    }
    // A placement offset moves the entry in the line's frame.
    dtPsRoadMesh entry;
    ASSERT_TRUE(entry.Create(P3f(0, 0, 0), false, 0.0f, &m_Way));
    dtRoadMeshInstance instance;
    ASSERT_TRUE(instance.PlaceOnSection(entry, *m_pLine, 1, P3f(0.0f, 3.0f, 0.5f), false));
    ExpectLinePoint(P3f(40, 3, 0.5f), instance.GetRecord().m_StartPoint, "offset start");
    ExpectLinePoint(P3f(80, 3, 0.5f), instance.GetRecord().m_EndPoint, "offset end");
    // Past the line's sections nothing is laid and the instance keeps what it had.
    EXPECT_FALSE(instance.PlaceOnSection(entry, *m_pLine, m_pLine->GetSectionCount(), P3f(0, 0, 0), false));
    ExpectLinePoint(P3f(40, 3, 0.5f), instance.GetRecord().m_StartPoint, "kept start");
}

TEST_F(TransportRoadInstanceOnT, ReversedSectionsRunBackUnlessIgnored)
{
    m_pLine->GetSection(1)->SetReversed(true);
    dtPsRoadMesh entry;
    ASSERT_TRUE(entry.Create(P3f(0.0f, 2.0f, 0.0f), false, 0.0f, &m_Way));
    struct Case
    {
        bool ignore;
        P3f start, end;
        P2f side;
    } cases[] = {{false, P3f(80, -2, 0), P3f(40, -2, 0), P2f(0, -1)}, {true, P3f(40, 2, 0), P3f(80, 2, 0), P2f(0, 1)}};
    for (const Case& c : cases)
    {
        dtRoadMeshInstance instance;
        ASSERT_TRUE(instance.PlaceOnSection(entry, *m_pLine, 1, P3f(0, 0, 0), c.ignore));
        const dtRoadInstanceRecord& r = instance.GetRecord();
        ExpectLinePoint(c.start, r.m_StartPoint, c.ignore ? "ignored start" : "reversed start");
        ExpectLinePoint(c.end, r.m_EndPoint, c.ignore ? "ignored end" : "reversed end");
        EXPECT_EQ(c.side, instance.GetSide0()) << c.ignore;
        EXPECT_EQ(c.side, instance.GetSide1()) << c.ignore;
        EXPECT_NEAR(0.0f, r.m_fStartShear, 1e-6f) << c.ignore;
        EXPECT_NEAR(0.0f, r.m_fStartCut, 1e-6f) << c.ignore;
        EXPECT_NEAR(1.0f, r.m_fEndCut, 1e-6f) << c.ignore;
    }
}

TEST_F(TransportRoadInstanceOnT, ALineTooShortForItsSectionsKeepsSideVectors)
{
    // A line marked too short answers its points between the junction's corners and no side
    // vector: the pieces take the section's border steps and stay two-dimensional.
    stCoTransportLine* line = LineAt(P3f(120, 0, 0), P3f(240, 0, 0));
    ASSERT_NE(nullptr, line);
    ASSERT_NE(nullptr, line->GetJunctionAt(0));
    line->SetTooShort(true);
    dtPsRoadMesh entry;
    ASSERT_TRUE(entry.Create(P3f(0, 0, 0), false, 0.0f, &m_Way));
    for (u32 index = 1; index < 3; ++index)
    {
        dtRoadMeshInstance instance;
        ASSERT_TRUE(instance.PlaceOnSection(entry, *line, index, P3f(0, 0, 0), false)) << index;
        EXPECT_EQ(P2f(0, 1), instance.GetSide0()) << index;
        EXPECT_EQ(P2f(0, 1), instance.GetSide1()) << index;
        for (f32 v : {instance.GetBounds().p0.x, instance.GetBounds().p0.y, instance.GetBounds().p1.x,
                      instance.GetBounds().p1.y})
            EXPECT_TRUE(std::isfinite(v)) << index;
        // The carriageway's two edges stay the model's width apart.
        bool inRange = false;
        const P3f left = instance.LocalToWorld(P3f(20.0f, 5.0f, 0.0f), inRange);
        const P3f right = instance.LocalToWorld(P3f(20.0f, -5.0f, 0.0f), inRange);
        EXPECT_NEAR(10.0f, std::hypot(left.x - right.x, left.y - right.y), 1e-3f) << index;
    }
    line->SetTooShort(false);
}

TEST_F(TransportRoadInstanceOnT, PreviewLinesAreRaised)
{
    ASSERT_TRUE(cbGlobalSettings::Create());
    cbGlobalSettings::s_GetInstance()->GetFloatOrAdd("Render/RoadPreviewHeight", 0.5f);
    {
        dtTransportManager manager;
        ASSERT_TRUE(manager.Ignite(cmIgniteContext()));
        EXPECT_EQ(0.5f, manager.GetRoadPreviewHeight());
        dtPsRoadMesh entry;
        ASSERT_TRUE(entry.Create(P3f(0, 0, 0), false, 0.0f, &m_Way));
        for (u32 stamp : {0u, 7u})
        {
            m_pLine->m_uPreviewStamp = stamp;
            dtRoadMeshInstance instance;
            ASSERT_TRUE(instance.PlaceOnSection(entry, *m_pLine, 1, P3f(0, 0, 0), false));
            const f32 raise = stamp ? 0.5f : 0.0f;
            EXPECT_NEAR(raise, instance.GetRecord().m_StartPoint.z, 1e-6f) << stamp;
            EXPECT_NEAR(raise, instance.GetRecord().m_EndPoint.z, 1e-6f) << stamp;
        }
        m_pLine->m_uPreviewStamp = 0;
        manager.Exit();
    }
    // A raise beyond the setting's range is refused with a report and the default used.
    for (const char* bad : {"5000", "-2000"})
    {
        cbGlobalSettings::Destroy();
        ASSERT_TRUE(cbGlobalSettings::Create());
        cbLoadSettingsBody("RoadPreview.cfg", std::string("<Render><RoadPreviewHeight Type=\"f32\">") + bad +
                                                  "</RoadPreviewHeight></Render>");
        m_Log.Clear();
        dtTransportManager manager;
        ASSERT_TRUE(manager.Ignite(cmIgniteContext()));
        EXPECT_EQ(0.0f, manager.GetRoadPreviewHeight()) << bad;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_WARNING)) << bad;
        manager.Exit();
    }
    cbGlobalSettings::Destroy();
}

// Where lines meet at a junction, the pieces beside the carriageway end along the junction's
// border; those inside the middle band keep the line's side vectors.
TEST_F(TransportRoadInstanceOnLine, PiecesBesideTheCarriagewayEndAlongTheJunctionBorder)
{
    // A through road and a branch leaving it at 59 degrees.
    ASSERT_TRUE(Place(P3f(0, 0, 0), P3f(240, 0, 0)));
    ASSERT_TRUE(Place(P3f(120, 0, 0), P3f(180, 100, 0)));
    u32 examined = 0;
    for (stCoTransportLine* line : m_pManager->GetLines())
        for (u32 end = 0; end < 2; ++end)
        {
            stCoTransportJunction* junction = line->GetJunctionAt(end);
            const stJunctionLimit* border = junction ? junction->GetLimitFor(line->GetPlug(end)) : nullptr;
            if (!border)
                continue;
            // The section that meets the junction: kind 0 at the line's start, 3 at its end.
            const s32 index = line->FindSectionIndex(
                end == 0 ? stETransportSectionType_BEGINBORDER : stETransportSectionType_ENDCUT, false);
            ASSERT_GE(index, 0);
            const stTransportSection* section = line->GetSection((u32)index);
            const P2f direction = section->GetDirection();
            for (f32 h : {-7.5f, 0.0f, 7.5f})
            {
                dtPsRoadMesh entry;
                ASSERT_TRUE(entry.Create(P3f(0.0f, h, 0.0f), false, 0.0f, &m_Kerb));
                dtRoadMeshInstance instance;
                ASSERT_TRUE(instance.PlaceOnSection(entry, *line, (u32)index, P3f(0, 0, 0), false));
                const dtRoadInstanceRecord& r = instance.GetRecord();
                const f32 cut = end == 0 ? r.m_fStartCut : r.m_fEndCut;
                const f32 layoutCut = end == 0 ? section->GetLayoutStart() : section->GetLayoutEnd();
                const f32 span = r.m_fEndAbscissa - r.m_fStartAbscissa;
                const f32 t = (cut - r.m_fStartAbscissa) / span;
                const P2f side(instance.GetSide0().x + t * (instance.GetSide1().x - instance.GetSide0().x),
                               instance.GetSide0().y + t * (instance.GetSide1().y - instance.GetSide0().y));
                const P3f at(r.m_StartPoint.x + t * (r.m_EndPoint.x - r.m_StartPoint.x),
                             r.m_StartPoint.y + t * (r.m_EndPoint.y - r.m_StartPoint.y), 0.0f);
                const std::string what = "line end " + std::to_string(end) + " h " + std::to_string(h);
                if (h == 0.0f)
                {
                    EXPECT_NEAR(layoutCut, cut, 1e-6f) << what;
                    const P2f step = section->GetBorder() * section->GetBorderScale();
                    EXPECT_NEAR(0.0f, Cross(step, side), 1e-4f) << what;
                    continue;
                }
                ++examined;
                // The pair of corners on the piece's side of the road.
                const bool left = (end == 0) != (h > 0.0f);
                const P2f edge = left ? border->m_vLeftEdgeCorner : border->m_vRightEdgeCorner;
                const P2f kerb = left ? border->m_vLeftKerbCorner : border->m_vRightKerbCorner;
                const P2f along(edge.x - kerb.x, edge.y - kerb.y);
                EXPECT_GT(h * Cross(direction, P2f(edge.x - section->GetStart().x, edge.y - section->GetStart().y)),
                          0.0f)
                    << what << ": the corners lie on the piece's side";
                // The side vector at the cut runs along the border, one across the section.
                EXPECT_NEAR(0.0f, Cross(side, along) / along.Length(), 1e-4f) << what;
                EXPECT_NEAR(1.0f, std::fabs(Cross(direction, side)), 1e-4f) << what;
                // The cut end of the piece's axis stands on the border line.
                EXPECT_NEAR(0.0f, Cross(along, P2f(at.x - kerb.x, at.y - kerb.y)) / along.Length(), 0.05f) << what;
            }
        }
    // Three lines meet the junction, each with a piece on either side.
    EXPECT_EQ(6u, examined);
}

} // namespace
