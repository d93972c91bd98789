#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "stCoTransportJunction.h"
#include "stJunctionTestKit.h"
#include "stTransportFeedbackManager.h"

// Reaches the single steps of the geometry update and its pass cap.
struct stJunctionGeometryProbe
{
    static void SetPassCap(u32 cap) { stCoTransportJunction::s_uPassCapOverride = cap; }
    // The start of a pass: valid, limits at the line ends.
    static void StartPass(stCoTransportJunction& junction)
    {
        junction.m_bInvalid = false;
        junction.ResetLimits();
    }
    static void ComputeCorners(stCoTransportJunction& junction) { junction.ComputeCorners(); }
    static void ComputeKerbTangents(stCoTransportJunction& junction) { junction.ComputeKerbTangents(); }
};

namespace
{
void JgExpectNear(const P2f& expected, const P2f& actual, f32 tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
}
} // namespace

// Tangent lengths and factor of a corner curve: the meeting point of the two
// lines, half the chord when there is none (or it lies behind), the clamp at
// 25, the lengthening of short tangents and the factor by plug count.
TEST(NetworkGeometryCornerCurve, TangentsByCase)
{
    struct Case
    {
        const char* name;
        P2f p0, d0, p1, d1;
        u32 plugs;
        f32 t, u, k;
    };
    const Case cases[] = {
        // Lines meet at the origin, 20 from each end: g = 40.
        {"meet 20/20, 3 plugs", {0, -20}, {0, 1}, {-20, 0}, {1, 0}, 3, 20.0f, 20.0f, 1.0f + 4.0f * 30.0f / 80.0f},
        {"meet 20/20, 2 plugs", {0, -20}, {0, 1}, {-20, 0}, {1, 0}, 2, 20.0f, 20.0f, 3.0f},
        // 60 and 40: both clamped to 25, g = 100 clamped to 90.
        {"clamped", {0, -60}, {0, 1}, {-40, 0}, {1, 0}, 4, 25.0f, 25.0f, 5.0f},
        // Parallel: half of the chord of 10 is 5, lengthened by 3 - 2*4/9.
        {"parallel",
         {0, 0},
         {1, 0},
         {0, 10},
         {1, 0},
         3,
         5.0f * (3.0f - 8.0f / 9.0f),
         5.0f * (3.0f - 8.0f / 9.0f),
         1.0f},
        // The meeting point lies behind p0 (t = -10): half the chord, sqrt(200)/2.
        {"behind",
         {0, 10},
         {0, 1},
         {-10, 0},
         {1, 0},
         3,
         7.0710678f * (3.0f - 2.0f * 6.0710678f / 9.0f),
         7.0710678f * (3.0f - 2.0f * 6.0710678f / 9.0f),
         1.0f + 4.0f * (14.142136f - 10.0f) / 80.0f},
        // t = 0.05 < 0.1: half the chord (0.5 * sqrt(0.05^2 + 4^2) = 2.0001562).
        {"too close",
         {0, -0.05f},
         {0, 1},
         {-4, 0},
         {1, 0},
         3,
         2.0001562f * (3.0f - 2.0f * 1.0001562f / 9.0f),
         2.0001562f * (3.0f - 2.0f * 1.0001562f / 9.0f),
         1.0f},
        // Tangents under 1 are tripled; g = 1 is raised to 10.
        {"tiny", {0, -0.5f}, {0, 1}, {-0.5f, 0}, {1, 0}, 3, 1.5f, 1.5f, 1.0f},
        // 5.5 gets the factor 3 - 2*4.5/9 = 2; 10 keeps its length.
        {"mixed", {0, -5.5f}, {0, 1}, {-10, 0}, {1, 0}, 3, 11.0f, 10.0f, 1.0f + 4.0f * 5.5f / 80.0f},
    };
    for (const Case& c : cases)
    {
        f32 t = -1.0f;
        f32 u = -1.0f;
        const f32 k = stCoTransportJunction::ComputeCornerTangents(c.p0, c.d0, c.p1, c.d1, t, u, c.plugs);
        EXPECT_NEAR(c.t, t, 1e-4f) << c.name;
        EXPECT_NEAR(c.u, u, 1e-4f) << c.name;
        EXPECT_NEAR(c.k, k, 1e-5f) << c.name;
    }
}

// The cubic Hermite curve: its ends, its middle ((p0 + p1)/2 + (T0 - T1)/8)
// and a quarter point (27/32 p0 + 9/64 T0 + 5/32 p1 - 3/64 T1).
TEST(NetworkGeometryCornerCurve, HermitePoints)
{
    const P2f p0(-10, -30);
    const P2f t0(0, 40);
    const P2f p1(-30, -10);
    const P2f t1(-40, 0);
    struct Case
    {
        f32 s;
        P2f expected;
    };
    const Case cases[] = {
        {0.0f, p0},
        {1.0f, p1},
        {0.5f, P2f(-20.0f + 5.0f, -20.0f + 5.0f)},
        {0.25f, P2f(-10.0f * 27.0f / 32.0f + 0.0f - 30.0f * 5.0f / 32.0f + 40.0f * 3.0f / 64.0f,
                    -30.0f * 27.0f / 32.0f + 40.0f * 9.0f / 64.0f - 10.0f * 5.0f / 32.0f)},
    };
    for (const Case& c : cases)
        JgExpectNear(c.expected, stCoTransportJunction::EvaluateCorner(p0, t0, p1, t1, c.s), 1e-4f, "hermite");
}

namespace
{
constexpr f32 kJgPi = 3.14159265f;
constexpr f32 kJgThird = 40.0f / 3.0f; // the setback of a 20 wide road

// A unit direction at a whole angle in degrees; right angles are exact.
P2f JgDirection(f64 degrees)
{
    const s32 whole = (s32)degrees;
    if ((f64)whole == degrees && whole % 90 == 0)
    {
        const s32 quarter = ((whole / 90) % 4 + 4) % 4;
        const P2f exact[4] = {P2f(1, 0), P2f(0, 1), P2f(-1, 0), P2f(0, -1)};
        return exact[quarter];
    }
    const f64 r = degrees * 3.14159265358979323846 / 180.0;
    return P2f((f32)std::cos(r), (f32)std::sin(r));
}

f32 JgCross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

bool JgFinite(const P2f& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Roads meeting at a junction, placement feedbacks and the preview sources
// feedbacks name.
class JgGeometryKit : public stJunctionTestKit
{
protected:
    void SetUp() override
    {
        stJunctionTestKit::SetUp();
        m_pJgDefinitions = new scnFeedbackManager();
        for (s32 e = scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION;
             e <= scnEFeedbackStandardInfo_ERROR_ROAD_SECTION_ACUTE_ANGLE; ++e)
        {
            const oxFixedString* name = oxEnumText<scnEFeedbackStandardInfo>::s_GetInstance()->GetText(e);
            m_pJgDefinitions->AddDefinition(new scnFeedbackDefinition(name->c_str()));
        }
        m_pJgDefinitions->Register();
        m_pJgFeedbacks = new stTransportFeedbackManager();
        m_pJgFeedbacks->OnNotify(11, 0, nullptr);
    }
    void TearDown() override
    {
        stJunctionGeometryProbe::SetPassCap(0);
        for (auto& source : m_vJgSources)
            source->Destroy();
        m_vJgSources.clear();
        delete m_pJgFeedbacks;
        m_pJgDefinitions->Unregister();
        delete m_pJgDefinitions;
        stJunctionTestKit::TearDown();
    }

    // A road arriving at the junction's centre along d (unit, toward the
    // junction) from `length` away, ending there or beginning there.
    stCoTransportLine& Road(stCoTransportJunction& junction, const P2f& d, bool endsHere, f32 length = 40.0f,
                            u32 count = 1, stPsTransportLine* road = nullptr)
    {
        P3f c;
        junction.GetCenter(c);
        const P3f far(c.x - d.x * length, c.y - d.y * length, c.z);
        stCoTransportLine& line =
            endsHere ? MakeStraightLine(far, c, count, road) : MakeStraightLine(c, far, count, road);
        // The kit derives the direction from the points; the angle cases need it exact.
        const P2f along = endsHere ? d : -d;
        const P2f left(-along.y, along.x);
        for (bool full : {false, true})
            for (stTransportSection& s : line.EditSections(full))
            {
                s.SetDirection(along);
                s.SetBorder(left);
            }
        line.GetPlug(E_BEGIN)->SetDirection(-along);
        line.GetPlug(E_BEGIN)->SetSide(left);
        line.GetPlug(E_END)->SetDirection(along);
        line.GetPlug(E_END)->SetSide(left);
        PlugLineInto(line, endsHere ? E_END : E_BEGIN, junction);
        return line;
    }

    // Marks the line a preview copy of a source line with an entity of its own.
    void Preview(stCoTransportLine& line, u32 stamp, bool withSource)
    {
        line.m_uPreviewStamp = stamp;
        line.m_pPreviewSource = withSource ? NewSource() : nullptr;
    }
    stCoTransportLine* NewSource()
    {
        auto source = std::make_unique<stCoTransportLine>();
        // Only the entity's address is read: it names the feedback's object.
        ceEntity* entity = reinterpret_cast<ceEntity*>(&m_aJgEntityTags[m_vJgSources.size() % 16]);
        EXPECT_TRUE(source->Create(entity, nullptr));
        m_vJgSources.push_back(std::move(source));
        return m_vJgSources.back().get();
    }
    static const void* EntityOf(const stCoTransportLine& line)
    {
        return line.m_pPreviewSource ? line.m_pPreviewSource->GetEntity() : nullptr;
    }

    u32 CountFeedbacks(const char* id) const
    {
        u32 n = 0;
        for (u32 i = 0; i < m_pJgFeedbacks->GetFeedbackCount(); ++i)
            n += std::string(m_pJgFeedbacks->GetPoolObject(i)->GetDefinition()->GetID().c_str()) == id ? 1 : 0;
        return n;
    }
    // The feedbacks of one object, in order.
    std::vector<scnFeedback*> FeedbacksOf(const void* object) const
    {
        std::vector<scnFeedback*> out;
        u32 position = 0;
        while (scnFeedback* f = m_pJgFeedbacks->FindFeedback(object, position))
            out.push_back(f);
        return out;
    }

    // The cut array the line gets once cut at the junction: its section split
    // at the limit's cut point, the junction part typed as the cut ends are.
    static void SplitAtCut(stCoTransportLine& line, bool endsHere, const stJunctionLimit& limit)
    {
        const oxVector<stTransportSection>& full = line.GetSections(true);
        oxVector<stTransportSection>& cut = line.EditSections(false);
        cut.clear();
        for (u32 i = 0; i < full.size(); ++i)
        {
            if (i != limit.m_uSectionIndex)
            {
                cut.push_back(full[i]);
                continue;
            }
            stTransportSection first = full[i];
            stTransportSection second = full[i];
            first.SetLength(limit.m_fCutDistance);
            second.SetStart(P3f(limit.m_vCutPoint.x, limit.m_vCutPoint.y, full[i].GetStart().z));
            second.SetLength(full[i].GetLength() - limit.m_fCutDistance);
            first.SetType(endsHere ? stETransportSectionType_NONE : stETransportSectionType_BEGINBORDER);
            second.SetType(endsHere ? stETransportSectionType_ENDCUT : stETransportSectionType_BEGINCUT);
            cut.push_back(first);
            cut.push_back(second);
        }
    }

    static std::string Describe(const stCoTransportJunction& junction)
    {
        std::string out;
        char buffer[160];
        auto point = [&](const char* name, const P2f& p) {
            std::snprintf(buffer, sizeof(buffer), "  %s %.3f %.3f\n", name, p.x + 0.0f, p.y + 0.0f);
            out += buffer;
        };
        std::snprintf(buffer, sizeof(buffer), "invalid %d\n", junction.IsInvalid() ? 1 : 0);
        out += buffer;
        for (u32 i = 0; i < junction.GetLimits().size(); ++i)
        {
            const stJunctionLimit& l = junction.GetLimits()[i];
            const stJunctionPlugBounds& b = junction.GetPlugBounds()[i];
            std::snprintf(buffer, sizeof(buffer),
                          "limit %u section %u angle %.4f curved %d cut %.3f extents %.3f %.3f\n", i, l.m_uSectionIndex,
                          l.m_fAngle, l.m_bCurvedCorner ? 1 : 0, l.m_fCutDistance, b.m_fLeftExtent, b.m_fRightExtent);
            out += buffer;
            point("left edge", l.m_vLeftEdgeCorner);
            point("left kerb", l.m_vLeftKerbCorner);
            point("left tangent", l.m_vLeftKerbTangent);
            point("right edge", l.m_vRightEdgeCorner);
            point("right kerb", l.m_vRightKerbCorner);
            point("right tangent", l.m_vRightKerbTangent);
            point("cut point", l.m_vCutPoint);
        }
        oxVector<P2f> outline;
        junction.BuildOutlinePoints(outline);
        out += "outline\n";
        for (const P2f& p : outline)
            point("at", p);
        for (f32 offset : {0.0f, 2.0f})
        {
            oxVector<P2f> points;
            oxVector<u32> starts;
            junction.BuildKerbOutline(points, starts, offset);
            std::snprintf(buffer, sizeof(buffer), "kerb outline offset %.1f starts", offset);
            out += buffer;
            for (u32 s : starts)
            {
                std::snprintf(buffer, sizeof(buffer), " %u", s);
                out += buffer;
            }
            out += "\n";
            for (const P2f& p : points)
                point("at", p);
        }
        return out;
    }
    static void ExpectGolden(const stCoTransportJunction& junction, const char* file)
    {
        const std::string text = Describe(junction);
        tfExpectGolden(tfGoldenPath("SimTransport", file), std::vector<unsigned char>(text.begin(), text.end()));
    }

    static void ExpectAllFinite(const stCoTransportJunction& junction)
    {
        for (const stJunctionLimit& l : junction.GetLimits())
        {
            EXPECT_TRUE(JgFinite(l.m_vLeftEdgeCorner) && JgFinite(l.m_vRightEdgeCorner) &&
                        JgFinite(l.m_vLeftKerbCorner) && JgFinite(l.m_vRightKerbCorner) &&
                        JgFinite(l.m_vLeftKerbTangent) && JgFinite(l.m_vRightKerbTangent) && JgFinite(l.m_vCutPoint) &&
                        std::isfinite(l.m_fCutDistance) && std::isfinite(l.m_fAngle));
        }
        for (const stJunctionPlugBounds& b : junction.GetPlugBounds())
            EXPECT_TRUE(std::isfinite(b.m_fLeftExtent) && std::isfinite(b.m_fRightExtent));
    }

    tfRecordingLog m_oJgLog;
    scnFeedbackManager* m_pJgDefinitions = nullptr;
    stTransportFeedbackManager* m_pJgFeedbacks = nullptr;
    std::vector<std::unique_ptr<stCoTransportLine>> m_vJgSources;
    int m_aJgEntityTags[16] = {};
};

class NetworkGeometryCorners : public JgGeometryKit
{};
class NetworkGeometryJunctionGolden : public JgGeometryKit
{};
class NetworkGeometryJunctionCuts : public JgGeometryKit
{};
} // namespace

// The corner from a road arriving from the west to a second road at the
// given angle: curved from 136 degrees, sharp below 44 (a third road keeps
// the mirror corner of the pair open), feedback only for previews.
TEST_F(NetworkGeometryCorners, AngleThresholds)
{
    struct Case
    {
        const char* name;
        f64 second;
        bool third;
        u32 stamp;
        bool curved;
        bool invalid;
        u32 acute;
    };
    const Case cases[] = {
        {"136", 136.0, false, 1, true, false, 0},
        {"135.9", 135.9, false, 1, false, false, 0},
        {"44 previewed", 44.0, true, 1, false, false, 0},
        {"43.9 previewed", 43.9, true, 1, false, true, 1},
        {"43.9 not previewed", 43.9, true, 0, false, true, 0},
    };
    for (const Case& c : cases)
    {
        m_pJgFeedbacks->ClearFeedbacks();
        stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
        junction.SetPreviewStamp(c.stamp);
        stCoTransportLine& a = Road(junction, JgDirection(0.0), true, 100.0f);
        stCoTransportLine& b = Road(junction, JgDirection(c.second), false, 100.0f);
        Preview(a, 4, true);
        Preview(b, 3, true);
        if (c.third)
            Road(junction, JgDirection(200.0), false, 100.0f);
        junction.UpdateGeometry();
        EXPECT_EQ(c.invalid, junction.IsInvalid()) << c.name;
        const stJunctionLimit* la = junction.GetLimitFor(a.GetPlug(E_END));
        ASSERT_NE(nullptr, la) << c.name;
        EXPECT_EQ(c.curved, la->m_bCurvedCorner) << c.name;
        EXPECT_NEAR((f32)(c.second * kJgPi / 180.0), la->m_fAngle, 1e-5f) << c.name;
        EXPECT_EQ(c.acute, CountFeedbacks("ERROR_ROAD_ACUTE_ANGLE")) << c.name;
        EXPECT_EQ(0u, CountFeedbacks("ERROR_ROAD_INVALID_JUNCTION")) << c.name;
        // The sharper corner is named after the more recent of its two previews.
        EXPECT_EQ(c.acute, (u32)FeedbacksOf(EntityOf(a)).size()) << c.name;
    }
}

// A straight corner below 136 degrees takes the meeting points of the outer
// edges: here the kerb line of each road meets the other's outer edge first,
// so each edge corner stands where its kerb corner lies on the other edge.
TEST_F(NetworkGeometryCorners, StraightCornerFromEdgeIntersections)
{
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    const P2f db = JgDirection(135.9);
    stCoTransportLine& a = Road(junction, JgDirection(0.0), true, 100.0f);
    stCoTransportLine& b = Road(junction, db, false, 100.0f);
    junction.UpdateGeometry();
    ASSERT_FALSE(junction.IsInvalid());
    stJunctionGeometryProbe::StartPass(junction);
    stJunctionGeometryProbe::ComputeCorners(junction);
    const stJunctionLimit* la = junction.GetLimitFor(a.GetPlug(E_END));
    const stJunctionLimit* lb = junction.GetLimitFor(b.GetPlug(E_BEGIN));
    ASSERT_TRUE(la && lb);
    EXPECT_FALSE(la->m_bCurvedCorner);
    // A's right outer edge is y = -10, its right kerb y = -5.
    EXPECT_NEAR(-10.0f, la->m_vRightEdgeCorner.y, 1e-4f);
    EXPECT_NEAR(-5.0f, la->m_vRightKerbCorner.y, 1e-4f);
    EXPECT_NEAR(la->m_vRightEdgeCorner.x, la->m_vRightKerbCorner.x, 1e-4f);
    // B's left outer edge: 10 to the left of its centre line through the origin.
    const P2f leftOfB(-db.y, db.x);
    EXPECT_NEAR(10.0f, la->m_vRightKerbCorner.Dot(leftOfB), 1e-3f);
    EXPECT_NEAR(10.0f, lb->m_vLeftEdgeCorner.Dot(leftOfB), 1e-3f);
    EXPECT_NEAR(5.0f, lb->m_vLeftKerbCorner.Dot(leftOfB), 1e-3f);
    // ... and B's left kerb corner lies on A's right outer edge.
    EXPECT_NEAR(-10.0f, lb->m_vLeftKerbCorner.y, 1e-3f);
    // By symmetry about the bisector both corners lie as far back:
    // 10 / sin(135.9) + 5 / tan(135.9) behind the junction, about 9.2.
    const f64 r = 135.9 * 3.14159265358979323846 / 180.0;
    const f32 back = (f32)(10.0 / std::sin(r) + 5.0 / std::tan(r));
    EXPECT_NEAR(-back, la->m_vRightEdgeCorner.x, 1e-3f);
    EXPECT_NEAR(back, lb->m_vLeftEdgeCorner.Dot(-db), 1e-3f);
}

// Two roads at 30 degrees: the outer corner (-30) is never reported, the
// inner one (+30) is, at the meeting point of the outer edges.
TEST_F(NetworkGeometryCorners, TwoRoadsSharpBend)
{
    for (u32 stamp : {1u, 0u})
    {
        m_pJgFeedbacks->ClearFeedbacks();
        stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
        junction.SetPreviewStamp(stamp);
        stCoTransportLine& a = Road(junction, JgDirection(0.0), true, 100.0f);
        stCoTransportLine& b = Road(junction, JgDirection(330.0), false, 100.0f);
        Preview(a, 2, true);
        Preview(b, 2, true);
        junction.UpdateGeometry();
        EXPECT_TRUE(junction.IsInvalid());
        const stJunctionLimit* la = junction.GetLimitFor(a.GetPlug(E_END));
        const stJunctionLimit* lb = junction.GetLimitFor(b.GetPlug(E_BEGIN));
        ASSERT_TRUE(la && lb);
        EXPECT_NEAR(-30.0f * kJgPi / 180.0f + 2.0f * kJgPi, la->m_fAngle, 1e-4f);
        EXPECT_NEAR(30.0f * kJgPi / 180.0f, lb->m_fAngle, 1e-4f);
        EXPECT_EQ(0u, CountFeedbacks("ERROR_ROAD_INVALID_JUNCTION"));
        if (stamp == 0)
        {
            EXPECT_EQ(0u, m_pJgFeedbacks->GetFeedbackCount());
            continue;
        }
        ASSERT_EQ(1u, m_pJgFeedbacks->GetFeedbackCount());
        EXPECT_EQ(1u, CountFeedbacks("ERROR_ROAD_ACUTE_ANGLE"));
        // Equal stamps: the corner's next road (A, after B) is named.
        const std::vector<scnFeedback*> named = FeedbacksOf(EntityOf(a));
        ASSERT_EQ(1u, named.size());
        // B's right outer edge (10 right of its centre line through the origin
        // along (cos 330, sin 330)) meets A's left outer edge y = 10 where
        // 10 cos 30 + x sin 30 = -10: x = -(10 + 10 cos 30) / sin 30.
        EXPECT_NEAR(10.0f, named[0]->GetPosition().y, 1e-3f);
        EXPECT_NEAR(-(10.0f + 10.0f * std::cos(kJgPi / 6.0f)) / 0.5f, named[0]->GetPosition().x, 1e-3f);
    }
}

// The feedback names the preview source of the more recent preview; the
// next plug's road on equal stamps; nothing without a source.
TEST_F(NetworkGeometryCorners, AcuteFeedbackNamesTheNewestPreview)
{
    struct Case
    {
        const char* name;
        u32 stampA, stampB;
        bool sourceA, sourceB;
        s32 named; // 0: A, 1: B, -1: no entity
    };
    const Case cases[] = {
        {"A newer", 5, 3, true, true, 0},
        {"B newer", 3, 5, true, true, 1},
        {"equal: next plug", 4, 4, true, true, 1},
        {"B has no source", 3, 5, true, false, 0},
        {"none has a source", 3, 5, false, false, -1},
    };
    for (const Case& c : cases)
    {
        m_pJgFeedbacks->ClearFeedbacks();
        stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
        junction.SetPreviewStamp(9);
        stCoTransportLine& a = Road(junction, JgDirection(0.0), true, 100.0f);
        stCoTransportLine& b = Road(junction, JgDirection(40.0), false, 100.0f);
        Road(junction, JgDirection(200.0), false, 100.0f);
        Preview(a, c.stampA, c.sourceA);
        Preview(b, c.stampB, c.sourceB);
        junction.UpdateGeometry();
        ASSERT_EQ(1u, m_pJgFeedbacks->GetFeedbackCount()) << c.name;
        const void* expected = c.named == 0 ? EntityOf(a) : c.named == 1 ? EntityOf(b) : nullptr;
        EXPECT_EQ(1u, (u32)FeedbacksOf(expected).size()) << c.name;
    }
}

// Two roads continuing each other: both corners curved, the edge corners
// set back by 10 up to a width of 10, 20 from 40, linearly between.
TEST_F(NetworkGeometryCorners, SetbackByWidth)
{
    struct Case
    {
        f32 width;
        f32 setback;
    };
    const Case cases[] = {{5.0f, 10.0f},     {10.0f, 10.0f}, {25.0f, 15.0f},
                          {20.0f, kJgThird}, {40.0f, 20.0f}, {60.0f, 20.0f}};
    for (const Case& c : cases)
    {
        stPsTransportLine* road = AddRoadSection(40.0f, c.width, c.width / 4.0f, c.width / 4.0f);
        stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
        stCoTransportLine& a = Road(junction, JgDirection(0.0), true, 100.0f, 1, road);
        stCoTransportLine& b = Road(junction, JgDirection(180.0), false, 100.0f, 1, road);
        junction.UpdateGeometry();
        EXPECT_FALSE(junction.IsInvalid()) << c.width;
        for (const stConnectorPlug* plug : {a.GetPlug(E_END), b.GetPlug(E_BEGIN)})
        {
            const stJunctionLimit* l = junction.GetLimitFor(plug);
            ASSERT_NE(nullptr, l);
            EXPECT_TRUE(l->m_bCurvedCorner) << c.width;
            EXPECT_NEAR(kJgPi, l->m_fAngle, 1e-5f) << c.width;
            // d points toward the junction: the corners stand `setback` short of it.
            const P2f d = plug == a.GetPlug(E_END) ? P2f(1, 0) : P2f(-1, 0);
            EXPECT_NEAR(-c.setback, l->m_vLeftEdgeCorner.Dot(d), 1e-4f) << c.width;
            EXPECT_NEAR(-c.setback, l->m_vRightEdgeCorner.Dot(d), 1e-4f) << c.width;
            EXPECT_NEAR(c.width / 2.0f, std::fabs(JgCross(d, l->m_vLeftEdgeCorner)), 1e-4f) << c.width;
            EXPECT_NEAR(c.width / 4.0f,
                        std::fabs(JgCross(d, l->m_vLeftEdgeCorner)) - std::fabs(JgCross(d, l->m_vLeftKerbCorner)),
                        1e-4f)
                << c.width;
        }
    }
}

// Kerb lines of a straight corner that never meet (two roads on one course):
// each kerb's extent ends at its own kerb corner. The junction is then
// refused for its angle, not for runaway corners.
TEST_F(NetworkGeometryCorners, ParallelKerbLinesStopAtTheirCorners)
{
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    junction.SetPreviewStamp(1);
    stCoTransportLine& a = Road(junction, JgDirection(0.0), true, 40.0f);
    stCoTransportLine& b = Road(junction, JgDirection(0.0), false, 40.0f);
    Preview(a, 1, true);
    Preview(b, 1, true);
    junction.UpdateGeometry();
    EXPECT_TRUE(junction.IsInvalid());
    EXPECT_EQ(2u, CountFeedbacks("ERROR_ROAD_ACUTE_ANGLE"));
    EXPECT_EQ(0u, CountFeedbacks("ERROR_ROAD_INVALID_JUNCTION"));
    ExpectAllFinite(junction);

    stJunctionGeometryProbe::StartPass(junction);
    stJunctionGeometryProbe::ComputeCorners(junction);
    stJunctionGeometryProbe::ComputeKerbTangents(junction);
    for (u32 i = 0; i < 2; ++i)
    {
        // Both roads' kerb corners stand at the junction, 40 from the far end.
        EXPECT_NEAR(40.0f, junction.GetPlugBounds()[i].m_fLeftExtent, 1e-4f) << i;
        EXPECT_NEAR(40.0f, junction.GetPlugBounds()[i].m_fRightExtent, 1e-4f) << i;
        EXPECT_NEAR(0.0f, junction.GetLimits()[i].m_vLeftKerbTangent.x, 1e-4f) << i;
        EXPECT_NEAR(0.0f, junction.GetLimits()[i].m_vRightKerbTangent.x, 1e-4f) << i;
    }
    ExpectAllFinite(junction);
}

// Sections without a direction: the chord stands in for it; a point-like
// road leaves every limit and bound a number.
TEST_F(NetworkGeometryCorners, DirectionlessSectionsGiveNumbers)
{
    stCoTransportJunction& plus = MakeJunction(P3f(0, 0, 0));
    stCoTransportLine& west = Road(plus, JgDirection(0.0), true);
    Road(plus, JgDirection(90.0), true);
    Road(plus, JgDirection(180.0), false);
    Road(plus, JgDirection(270.0), false);
    for (bool full : {false, true})
        west.EditSections(full)[0].SetDirection(P2f(0, 0));
    plus.UpdateGeometry();
    EXPECT_FALSE(plus.IsInvalid());
    const stJunctionLimit* l = plus.GetLimitFor(west.GetPlug(E_END));
    ASSERT_NE(nullptr, l);
    JgExpectNear(P2f(-10, -10), l->m_vRightEdgeCorner, 1e-4f, "chord direction");
    JgExpectNear(P2f(-10, 5), l->m_vLeftKerbCorner, 1e-4f, "chord direction");
    ExpectAllFinite(plus);

    stCoTransportJunction& dot = MakeJunction(P3f(100, 0, 0));
    stCoTransportLine& point = Road(dot, JgDirection(0.0), true, 0.0f);
    Road(dot, JgDirection(90.0), false);
    for (bool full : {false, true})
        point.EditSections(full)[0].SetDirection(P2f(0, 0));
    dot.UpdateGeometry();
    ExpectAllFinite(dot);
    oxVector<P2f> outline;
    dot.BuildOutlinePoints(outline);
    for (const P2f& p : outline)
        EXPECT_TRUE(JgFinite(p));
}

// Four 20 wide roads with pavements of 5, one 40 long section each, at right
// angles; west and south end at the junction, east and north begin there.
TEST_F(NetworkGeometryJunctionGolden, Plus)
{
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    struct Arm
    {
        f64 degrees;
        bool endsHere;
        stCoTransportLine* line;
    };
    Arm arms[] = {{0.0, true, nullptr}, {90.0, true, nullptr}, {180.0, false, nullptr}, {270.0, false, nullptr}};
    for (Arm& arm : arms)
        arm.line = &Road(junction, JgDirection(arm.degrees), arm.endsHere);
    junction.UpdateGeometry();
    ASSERT_FALSE(junction.IsInvalid());
    ASSERT_EQ(4u, junction.GetLimits().size());
    for (const Arm& arm : arms)
    {
        const stConnectorPlug* plug = arm.line->GetPlug(arm.endsHere ? E_END : E_BEGIN);
        const stJunctionLimit* l = junction.GetLimitFor(plug);
        ASSERT_NE(nullptr, l);
        const P2f d = JgDirection(arm.degrees);
        const P2f left(-d.y, d.x);
        const P2f back = -d * 10.0f;
        EXPECT_EQ(0u, l->m_uSectionIndex);
        EXPECT_FALSE(l->m_bCurvedCorner);
        EXPECT_NEAR(kJgPi / 2.0f, l->m_fAngle, 1e-6f);
        JgExpectNear(back + left * 10.0f, l->m_vLeftEdgeCorner, 1e-4f, "left edge");
        JgExpectNear(back - left * 10.0f, l->m_vRightEdgeCorner, 1e-4f, "right edge");
        JgExpectNear(back + left * 5.0f, l->m_vLeftKerbCorner, 1e-4f, "left kerb");
        JgExpectNear(back - left * 5.0f, l->m_vRightKerbCorner, 1e-4f, "right kerb");
        JgExpectNear(-d * 5.0f + left * 5.0f, l->m_vLeftKerbTangent, 1e-4f, "left tangent");
        JgExpectNear(-d * 5.0f - left * 5.0f, l->m_vRightKerbTangent, 1e-4f, "right tangent");
        JgExpectNear(back, l->m_vCutPoint, 1e-4f, "cut point");
        // Measured from the section's start: 30 on a road ending here, 10 on one starting here.
        EXPECT_NEAR(arm.endsHere ? 30.0f : 10.0f, l->m_fCutDistance, 1e-4f);
        const stJunctionPlugBounds* b = junction.GetPlugBoundsFor(plug);
        ASSERT_NE(nullptr, b);
        EXPECT_NEAR(35.0f, b->m_fLeftExtent, 1e-4f);
        EXPECT_NEAR(35.0f, b->m_fRightExtent, 1e-4f);
    }
    for (const Arm& arm : arms)
        SplitAtCut(*arm.line, arm.endsHere, *junction.GetLimitFor(arm.line->GetPlug(arm.endsHere ? E_END : E_BEGIN)));
    ExpectGolden(junction, "junction_geometry_plus.txt");
}

// West road ending at the junction, south and east roads beginning there;
// 20 wide, pavements 5, one 40 long section each. Expected values by hand:
// - corners west-south and south-east are right angles: edge corners where
//   the outer edges cross, 10 back at 10 across, kerb corners 5 further in;
// - the east-west corner is 180 degrees, curved, setback 10 + 10 * 10 / 30 =
//   40/3 for a width of 20: west's left and east's right edge corners stand
//   40/3 from the junction (x = -+40/3, y = 10), their kerb corners at y = 5;
// - west's right side and east's left side reach further in (10 back) than
//   their curved sides (40/3 back): they are pulled back to 40/3;
// - kerb extents: 35 at the right angles (kerb lines cross 5 back); the
//   curved kerb runs from (40/3, 5) to (-40/3, 5) with both tangents along
//   -x, so it stays on y = 5 and both walks reach s = 20/41, x* below;
//   each road's tangents take the smaller extent, 35: 5 back, 5 across;
// - cuts: the outermost limit point of each road: west 80/3 from its start
//   (x = -40/3), south 10, east 40/3 from the junction.
TEST_F(NetworkGeometryJunctionGolden, Tee)
{
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    stCoTransportLine& west = Road(junction, JgDirection(0.0), true);
    stCoTransportLine& south = Road(junction, JgDirection(90.0), false);
    stCoTransportLine& east = Road(junction, JgDirection(180.0), false);
    junction.UpdateGeometry();
    ASSERT_FALSE(junction.IsInvalid());
    const stJunctionLimit* w = junction.GetLimitFor(west.GetPlug(E_END));
    const stJunctionLimit* s = junction.GetLimitFor(south.GetPlug(E_BEGIN));
    const stJunctionLimit* e = junction.GetLimitFor(east.GetPlug(E_BEGIN));
    ASSERT_TRUE(w && s && e);
    const f32 r = kJgThird;
    // Curve of the corner east-west: p0 = (r, y), p1 = (-r, y), t = u = r (half
    // the chord; the kerbs are parallel), g = 2r, k = 1 + 4 (2r - 10) / 80 =
    // 11/6 for three plugs, T = r k; on y = const, x(s) = r (1 - 6 s^2 + 4 s^3)
    // - T (2 s^3 - 3 s^2 + s) walking east to west.
    const f32 bigT = r * 11.0f / 6.0f;
    auto curveX = [&](f32 sParam) {
        return r * (1.0f - 6.0f * sParam * sParam + 4.0f * sParam * sParam * sParam) -
               bigT * (2.0f * sParam * sParam * sParam - 3.0f * sParam * sParam + sParam);
    };
    const f32 xStar = curveX(20.0f / 41.0f); // about 0.3387

    struct Expect
    {
        const char* name;
        const stJunctionLimit* limit;
        const stConnectorPlug* plug;
        P2f leftEdge, leftKerb, leftTangent, rightEdge, rightKerb, rightTangent, cutPoint;
        f32 cut, angle;
        bool curved;
        f32 leftExtent, rightExtent;
    };
    const Expect expects[] = {
        {"west", w, west.GetPlug(E_END), P2f(-r, 10), P2f(-r, 5), P2f(-5, 5), P2f(-r, -10), P2f(-r, -5), P2f(-5, -5),
         P2f(-r, 0), 40.0f - r, kJgPi / 2.0f, false, 40.0f + xStar, 35.0f},
        {"south", s, south.GetPlug(E_BEGIN), P2f(-10, -10), P2f(-5, -10), P2f(-5, -5), P2f(10, -10), P2f(5, -10),
         P2f(5, -5), P2f(0, -10), 10.0f, kJgPi / 2.0f, false, 35.0f, 35.0f},
        {"east", e, east.GetPlug(E_BEGIN), P2f(r, -10), P2f(r, -5), P2f(5, -5), P2f(r, 10), P2f(r, 5), P2f(5, 5),
         P2f(r, 0), r, kJgPi, true, 35.0f, 40.0f - xStar},
    };
    for (const Expect& x : expects)
    {
        EXPECT_EQ(0u, x.limit->m_uSectionIndex) << x.name;
        JgExpectNear(x.leftEdge, x.limit->m_vLeftEdgeCorner, 1e-3f, x.name);
        JgExpectNear(x.leftKerb, x.limit->m_vLeftKerbCorner, 1e-3f, x.name);
        JgExpectNear(x.leftTangent, x.limit->m_vLeftKerbTangent, 1e-3f, x.name);
        JgExpectNear(x.rightEdge, x.limit->m_vRightEdgeCorner, 1e-3f, x.name);
        JgExpectNear(x.rightKerb, x.limit->m_vRightKerbCorner, 1e-3f, x.name);
        JgExpectNear(x.rightTangent, x.limit->m_vRightKerbTangent, 1e-3f, x.name);
        JgExpectNear(x.cutPoint, x.limit->m_vCutPoint, 1e-3f, x.name);
        EXPECT_NEAR(x.cut, x.limit->m_fCutDistance, 1e-3f) << x.name;
        EXPECT_NEAR(x.angle, x.limit->m_fAngle, 1e-5f) << x.name;
        EXPECT_EQ(x.curved, x.limit->m_bCurvedCorner) << x.name;
        const stJunctionPlugBounds* b = junction.GetPlugBoundsFor(x.plug);
        ASSERT_NE(nullptr, b);
        EXPECT_NEAR(x.leftExtent, b->m_fLeftExtent, 1e-3f) << x.name;
        EXPECT_NEAR(x.rightExtent, b->m_fRightExtent, 1e-3f) << x.name;
    }

    SplitAtCut(west, true, *w);
    SplitAtCut(south, false, *s);
    SplitAtCut(east, false, *e);
    // Outline, plugs from last (east) to first (west): each road's cross-section
    // at its cut, right then left, then the corner toward the previous road:
    // the crossing of the outer edges, or the curve's ends with 5 samples.
    const f32 c1 = -curveX(1.0f / 6.0f); // west to east: the curve mirrored
    const f32 c2 = -curveX(2.0f / 6.0f);
    const P2f outline[] = {P2f(r, 10),    P2f(r, -10),  P2f(10, -10), P2f(10, -10), P2f(-10, -10),
                           P2f(-10, -10), P2f(-r, -10), P2f(-r, 10),  P2f(-r, 10),  P2f(c1, 10),
                           P2f(c2, 10),   P2f(0, 10),   P2f(-c2, 10), P2f(-c1, 10), P2f(r, 10)};
    oxVector<P2f> points;
    junction.BuildOutlinePoints(points);
    ASSERT_EQ(sizeof(outline) / sizeof(outline[0]), points.size());
    for (u32 i = 0; i < points.size(); ++i)
        JgExpectNear(outline[i], points[i], 1e-3f, "outline");
    EXPECT_NEAR(-9.0947f, c1, 1e-3f);

    // Kerb outline: per road its left kerb corner, the corner toward the
    // previous road (the crossing of the kerb lines, or 5 curve samples) and
    // that road's right kerb corner; with an offset each end also moved that
    // far out along its road.
    const P2f kerbs[] = {P2f(r, -5), P2f(5, -5), P2f(5, -10), P2f(-5, -10), P2f(-5, -5), P2f(-r, -5), P2f(-r, 5),
                         P2f(c1, 5), P2f(c2, 5), P2f(0, 5),   P2f(-c2, 5),  P2f(-c1, 5), P2f(r, 5)};
    oxVector<u32> starts;
    junction.BuildKerbOutline(points, starts, 0.0f);
    ASSERT_EQ(sizeof(kerbs) / sizeof(kerbs[0]), points.size());
    for (u32 i = 0; i < points.size(); ++i)
        JgExpectNear(kerbs[i], points[i], 1e-3f, "kerb outline");
    ASSERT_EQ(3u, starts.size());
    EXPECT_EQ(0u, starts[0]);
    EXPECT_EQ(3u, starts[1]);
    EXPECT_EQ(6u, starts[2]);
    junction.BuildKerbOutline(points, starts, 2.0f);
    ASSERT_EQ(19u, points.size());
    ASSERT_EQ(3u, starts.size());
    EXPECT_EQ(5u, starts[1]);
    JgExpectNear(P2f(r + 2.0f, -5), points[0], 1e-3f, "east kerb moved out");
    JgExpectNear(P2f(5, -12), points[4], 1e-3f, "south kerb moved out");
    JgExpectNear(P2f(r + 2.0f, 5), points[18], 1e-3f, "east kerb moved out");

    ExpectGolden(junction, "junction_geometry_tee.txt");
}

// A road of ten sections of 4 into the "+": the corners, 10 back, lie on its
// eighth section; the cut follows them one section per pass.
TEST_F(NetworkGeometryJunctionCuts, CutMovesOneSectionPerPass)
{
    struct Case
    {
        u32 cap; // 0: the computed one
        bool invalid;
        u32 errors;
    };
    // Three passes are needed: two moves, then one that stays.
    const Case cases[] = {{0, false, 0}, {3, false, 0}, {2, true, 1}, {1, true, 1}};
    for (const Case& c : cases)
    {
        stJunctionGeometryProbe::SetPassCap(c.cap);
        const size_t before = m_oJgLog.CountFrom(oxLogType_ERROR, "SimTransport");
        stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
        stCoTransportLine& west = Road(junction, JgDirection(0.0), true, 40.0f, 10);
        stCoTransportLine& north = Road(junction, JgDirection(270.0), false, 40.0f, 10);
        Road(junction, JgDirection(90.0), true);
        Road(junction, JgDirection(180.0), false);
        junction.UpdateGeometry();
        EXPECT_EQ(c.invalid, junction.IsInvalid()) << c.cap;
        EXPECT_EQ(c.errors, m_oJgLog.CountFrom(oxLogType_ERROR, "SimTransport") - before) << c.cap;
        const stJunctionLimit* lw = junction.GetLimitFor(west.GetPlug(E_END));
        const stJunctionLimit* ln = junction.GetLimitFor(north.GetPlug(E_BEGIN));
        ASSERT_TRUE(lw && ln);
        if (c.invalid)
        {
            // The plain cross-section at the junction end of every road.
            EXPECT_EQ(9u, lw->m_uSectionIndex);
            EXPECT_EQ(0u, ln->m_uSectionIndex);
            JgExpectNear(P2f(0, 0), lw->m_vCutPoint, 1e-4f, "invalid");
            JgExpectNear(P2f(0, -10), lw->m_vRightEdgeCorner, 1e-4f, "invalid");
            JgExpectNear(P2f(0, 5), lw->m_vLeftKerbTangent, 1e-4f, "invalid");
            EXPECT_NEAR(4.0f, lw->m_fCutDistance, 1e-4f);
            EXPECT_NEAR(0.0f, ln->m_fCutDistance, 1e-4f);
            continue;
        }
        // West's section 7 runs from x = -12 to -8: the cut is 2 into it.
        EXPECT_EQ(7u, lw->m_uSectionIndex);
        EXPECT_NEAR(2.0f, lw->m_fCutDistance, 1e-4f);
        JgExpectNear(P2f(-10, 0), lw->m_vCutPoint, 1e-4f, "west cut");
        // North's section 2 runs from y = 8 to 12: the cut is 2 into it.
        EXPECT_EQ(2u, ln->m_uSectionIndex);
        EXPECT_NEAR(2.0f, ln->m_fCutDistance, 1e-4f);
        JgExpectNear(P2f(0, 10), ln->m_vCutPoint, 1e-4f, "north cut");
    }
}

// A road shorter than the corners: the junction falls back to plain
// cross-sections, with the invalid-junction feedback naming the newest
// preview's source (the later plug on equal stamps) when previewed.
TEST_F(NetworkGeometryJunctionCuts, TooShortRoadMakesTheJunctionInvalid)
{
    struct Case
    {
        const char* name;
        u32 stamp;
        bool sources;
        s32 named; // index of the arm named, -1: no entity
    };
    const Case cases[] = {{"previewed", 1, true, 3}, {"no sources", 1, false, -1}, {"not previewed", 0, true, -2}};
    for (const Case& c : cases)
    {
        m_pJgFeedbacks->ClearFeedbacks();
        stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
        junction.SetPreviewStamp(c.stamp);
        stCoTransportLine* arms[4] = {
            &Road(junction, JgDirection(0.0), true, 8.0f), &Road(junction, JgDirection(90.0), true),
            &Road(junction, JgDirection(180.0), false), &Road(junction, JgDirection(270.0), false)};
        const u32 stamps[4] = {2, 7, 9, 7};
        for (u32 i = 0; i < 4; ++i)
            Preview(*arms[i], stamps[i], c.sources && i != 2); // east: newest, but no source
        junction.UpdateGeometry();
        EXPECT_TRUE(junction.IsInvalid()) << c.name;
        EXPECT_EQ(0u, CountFeedbacks("ERROR_ROAD_ACUTE_ANGLE")) << c.name;
        if (c.named == -2)
        {
            EXPECT_EQ(0u, m_pJgFeedbacks->GetFeedbackCount()) << c.name;
        }
        else
        {
            ASSERT_EQ(1u, CountFeedbacks("ERROR_ROAD_INVALID_JUNCTION")) << c.name;
            const void* expected = c.named < 0 ? nullptr : EntityOf(*arms[c.named]);
            const std::vector<scnFeedback*> named = FeedbacksOf(expected);
            ASSERT_EQ(1u, named.size()) << c.name;
            EXPECT_EQ(P3f(0, 0, 0), named[0]->GetPosition()) << c.name;
        }
        for (u32 i = 0; i < 4; ++i)
        {
            const bool ends = i < 2;
            const stJunctionLimit* l = junction.GetLimitFor(arms[i]->GetPlug(ends ? E_END : E_BEGIN));
            ASSERT_NE(nullptr, l);
            EXPECT_FALSE(l->m_bCurvedCorner);
            JgExpectNear(P2f(0, 0), l->m_vCutPoint, 1e-4f, c.name);
            EXPECT_NEAR(ends ? arms[i]->GetSections(true)[0].GetLength() : 0.0f, l->m_fCutDistance, 1e-4f);
            const P2f d = JgDirection(90.0 * i);
            const P2f left(-d.y, d.x);
            JgExpectNear(left * 10.0f, l->m_vLeftEdgeCorner, 1e-4f, c.name);
            JgExpectNear(-left * 5.0f, l->m_vRightKerbCorner, 1e-4f, c.name);
            JgExpectNear(-left * 5.0f, l->m_vRightKerbTangent, 1e-4f, c.name);
        }
    }
}

// The west road of a "+" in two sections, 70 and 30 long, the border between
// them at x = -30. Upright, the corners (10 back) lie on the inner section
// and the cut stays there, 20 into it. Slanted along (1.9, 1), the border
// still leaves every corner on the inner section (at y = 10 it stands at
// x = -11), but the nearest of them, the left edge corner, lies only 1/11 of
// the way from that border: cut 30/11, and the cut line across the road at
// x = -30 + 30/11 would reach past the border on the left: the cut moves out
// to the outer section, whose limit points all lie beyond its near end, so
// the cut stays at that end (70).
TEST_F(NetworkGeometryJunctionCuts, CutLinePastTheFarBorderMovesOut)
{
    struct Case
    {
        f32 slant;
        u32 section;
        f32 cut;
        P2f point;
    };
    const Case cases[] = {{0.0f, 1, 20.0f, P2f(-10, 0)}, {1.9f, 0, 70.0f, P2f(-30, 0)}};
    for (const Case& c : cases)
    {
        stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
        stCoTransportLine& west = Road(junction, JgDirection(0.0), true, 100.0f, 2);
        Road(junction, JgDirection(90.0), true);
        Road(junction, JgDirection(180.0), false);
        Road(junction, JgDirection(270.0), false);
        for (bool full : {false, true})
        {
            oxVector<stTransportSection>& sections = west.EditSections(full);
            sections[0].SetLength(70.0f);
            sections[1].SetStart(P3f(-30, 0, 0));
            sections[1].SetLength(30.0f);
            sections[1].SetBorder(P2f(c.slant, 1.0f));
        }
        junction.UpdateGeometry();
        EXPECT_FALSE(junction.IsInvalid()) << c.slant;
        const stJunctionLimit* l = junction.GetLimitFor(west.GetPlug(E_END));
        ASSERT_NE(nullptr, l);
        EXPECT_EQ(c.section, l->m_uSectionIndex) << c.slant;
        EXPECT_NEAR(c.cut, l->m_fCutDistance, 1e-3f) << c.slant;
        JgExpectNear(c.point, l->m_vCutPoint, 1e-3f, "cut point");
        JgExpectNear(P2f(-10, 10), l->m_vLeftEdgeCorner, 1e-4f, "left edge");
    }
}

// A road flagged too short shows its limit across the road in the outline
// (right edge, right kerb, left kerb, left edge) instead of its cut ends.
TEST_F(NetworkGeometryJunctionGolden, TooShortRoadOutlinesItsLimit)
{
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    stCoTransportLine& west = Road(junction, JgDirection(0.0), true);
    Road(junction, JgDirection(90.0), true);
    Road(junction, JgDirection(180.0), false);
    junction.UpdateGeometry();
    ASSERT_FALSE(junction.IsInvalid());
    oxVector<P2f> before;
    junction.BuildOutlinePoints(before);
    west.SetTooShort(true);
    oxVector<P2f> after;
    junction.BuildOutlinePoints(after);
    // West is plug 0, walked last: its own end, then the curved corner to east.
    ASSERT_EQ(before.size() + 2, after.size());
    const stJunctionLimit* l = junction.GetLimitFor(west.GetPlug(E_END));
    ASSERT_NE(nullptr, l);
    const u32 at = (u32)before.size() - 9;
    JgExpectNear(l->m_vRightEdgeCorner, after[at], 0.0f, "right edge");
    JgExpectNear(l->m_vRightKerbCorner, after[at + 1], 0.0f, "right kerb");
    JgExpectNear(l->m_vLeftKerbCorner, after[at + 2], 0.0f, "left kerb");
    JgExpectNear(l->m_vLeftEdgeCorner, after[at + 3], 0.0f, "left edge");
    for (u32 i = 0; i < at; ++i)
        JgExpectNear(before[i], after[i], 0.0f, "other roads");
}

// Pavements of 2 on the line's left and 6 on its right: a road ending at the
// junction keeps its sides, one beginning there shows them swapped. At right
// angles the edge corners stay 10 back at 10 across, the kerb corners stand
// the side's pavement further in.
TEST_F(NetworkGeometryCorners, PavementsBySide)
{
    stPsTransportLine* road = AddRoadSection(40.0f, 20.0f, 2.0f, 6.0f);
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    struct Arm
    {
        f64 degrees;
        bool endsHere;
        stCoTransportLine* line;
    };
    Arm arms[] = {{0.0, true, nullptr}, {90.0, false, nullptr}, {180.0, true, nullptr}, {270.0, false, nullptr}};
    for (Arm& arm : arms)
        arm.line = &Road(junction, JgDirection(arm.degrees), arm.endsHere, 40.0f, 1, road);
    junction.UpdateGeometry();
    ASSERT_FALSE(junction.IsInvalid());
    for (const Arm& arm : arms)
    {
        const stJunctionLimit* l = junction.GetLimitFor(arm.line->GetPlug(arm.endsHere ? E_END : E_BEGIN));
        ASSERT_NE(nullptr, l);
        const P2f d = JgDirection(arm.degrees);
        const P2f left(-d.y, d.x);
        const f32 leftPavement = arm.endsHere ? 2.0f : 6.0f;
        const f32 rightPavement = arm.endsHere ? 6.0f : 2.0f;
        JgExpectNear(-d * 10.0f + left * 10.0f, l->m_vLeftEdgeCorner, 1e-4f, "left edge");
        JgExpectNear(-d * 10.0f - left * 10.0f, l->m_vRightEdgeCorner, 1e-4f, "right edge");
        JgExpectNear(-d * 10.0f + left * (10.0f - leftPavement), l->m_vLeftKerbCorner, 1e-4f, "left kerb");
        JgExpectNear(-d * 10.0f - left * (10.0f - rightPavement), l->m_vRightKerbCorner, 1e-4f, "right kerb");
    }
}
