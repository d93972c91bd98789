// Building a line's sections: fitting, merging, splitting, copying, truncating,
// joining, height smoothing, layout runs and their tags, junction ends.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sbSimMessenger.h"
#include "scnTransportFoundationManager.h"
#include "sclSectionVolume.h"
#include "sclTransportLineShape.h"
#include "sltCoSectionLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutMarker.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "strTrackManager.h"

namespace
{
constexpr f32 kLboPi = 3.14159265f;

// Angles are in degrees, counter-clockwise from the x axis: 0 gives (1, 0) and 90 gives (0, 1),
// the latter with a rounding rest in x. Compare results with a tolerance, not for equality.
P2f LboDirection(f32 degrees)
{
    const f32 r = degrees * kLboPi / 180.0f;
    return P2f(std::cos(r), std::sin(r));
}

// Stands for the junction component: owns a junction connector.
class LboJunctionOwner : public ceComponent
{
public:
    LboJunctionOwner() { BindPool("STCOTRANSPORTJUNCTION"); }
    // The pool decides what the owner passes for. A test can bind it to a pool other than the
    // junction pool to check that code looking for junctions through a connector's owner turns it
    // down.
    explicit LboJunctionOwner(const char* pool) { BindPool(pool); }
    ~LboJunctionOwner() override { m_oConnector.Exit(); }
    stConnectorJunction m_oConnector;
};

// Keeps the messages handed to its entity.
class LboMessageRecorder : public ceComponent
{
public:
    LboMessageRecorder() { BindPool("LBORECORDER"); }
    // Keeps a copy of the whole message in order of arrival, so a test can check the sequence as
    // well as type, data and parameters after the call that sent it has returned.
    void OnMessage(s32, const cmeMessage& message) override { m_vMessages.push_back(message); }
    std::vector<cmeMessage> m_vMessages;
};

// One section of a test line: where it starts and its type. Direction, length and border are not
// given here; Fill works them out from the start of the next row, or from the line's end point for
// the last row.
struct LboSectionRow
{
    f32 x;
    f32 y;
    f32 z;
    stETransportSectionType type;
};

// Builds lines in two ways. MakeLine and AlongX give a bare line without an entity, owned by
// m_vLines, which is enough for pure geometry. EntityLine gives a line inside an entity, needed as
// soon as a test looks at section layouts or messages. Both go through Fill, so a line starts with
// equal full and cut arrays and with plugs that match its sections.
class NetworkGeometryLineBuild : public sbSimTest
{
protected:
    // Short names so that the case tables below can be read as a drawing of the line from left to
    // right, for example N, BB, BC, EC, EB.
    static constexpr stETransportSectionType N = stETransportSectionType_NONE;
    static constexpr stETransportSectionType BB = stETransportSectionType_BEGINBORDER;
    static constexpr stETransportSectionType EB = stETransportSectionType_ENDBORDER;
    static constexpr stETransportSectionType BC = stETransportSectionType_BEGINCUT;
    static constexpr stETransportSectionType EC = stETransportSectionType_ENDCUT;
    static constexpr stETransportSectionType RB = stETransportSectionType_RUNBEGIN;
    static constexpr stETransportSectionType RE = stETransportSectionType_RUNEND;
    static constexpr stETransportSectionType RM = stETransportSectionType_RUNMIDDLE;

    void SetUp() override
    {
        sbSimTest::SetUp();
        // The world has to exist before the pools are added to it, and the component pools before
        // any pattern names them: EntityLine builds its pattern from the pool names registered
        // here.
        m_pWorld = std::make_unique<ceTestWorld>();
        m_oSections.SetName("TRANSPORTLINE");
        m_oSections.SetElementName("TransportLine");
        m_oSections.SetTypeId(stCoTransportLine::E_SECTION_TRANSPORTLINE);
        m_oSections.Init();
        m_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
        m_pWorld->AddPool<LboJunctionOwner>("STCOTRANSPORTJUNCTION", 2);
        // A second pool for the same owner class under another name and type id. FindPreviewSource
        // is tested with it: connectors owned from this pool must not count as junctions.
        m_pWorld->AddPool<LboJunctionOwner>("LBONOTAJUNCTION", 97);
        m_pWorld->AddPool<sltCoLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sltCoSectionLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
        // The type id 96 is repeated in RecorderOf, which finds the recorder by this number and
        // casts without a check. Change both together.
        m_pWorld->AddPool<LboMessageRecorder>("LBORECORDER", 96);
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
    }
    void TearDown() override
    {
        // Teardown runs from users to what they use. Entities are destroyed while their storage,
        // the pools and the world still exist; then the bare lines go, then the junction owners,
        // then the prototypes the lines point to, and the world last.
        for (ceEntity* entity : m_vEntities)
            entity->Destroy();
        m_vEntityStore.clear();
        m_vEntities.clear();
        m_vLines.clear();
        m_vJunctions.clear();
        m_vPrototypes.clear();
        m_pTags.reset();
        m_oSections.Exit();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }

    // Makes a new prototype on each call and keeps it until TearDown, so the returned pointer
    // stays valid as the vector grows. A test may change the prototype of one line, such as its
    // maximum slope, without touching other lines that were made without an explicit prototype.
    stPsTransportLine* Prototype(f32 tile = 40.0f, f32 width = 20.0f)
    {
        m_vPrototypes.push_back(std::make_unique<stPsTransportLine>());
        m_vPrototypes.back()->m_vDimension = P2f(tile, width);
        return m_vPrototypes.back().get();
    }

    // Sections starting at the given points, the end plug at the end point;
    // plugs face out of the line with their sides to its left.
    static void Fill(stCoTransportLine& line, const std::vector<LboSectionRow>& rows, const P3f& end)
    {
        // The full array is filled first and copied to the cut array at the end, so both start out
        // equal. A test that needs them to differ has to edit one of them afterwards.
        oxVector<stTransportSection>& sections = line.EditSections(true);
        sections.clear();
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const P3f start(rows[i].x, rows[i].y, rows[i].z);
            const P3f next = i + 1 < rows.size() ? P3f(rows[i + 1].x, rows[i + 1].y, rows[i + 1].z) : end;
            P2f d(next.x - start.x, next.y - start.y);
            // The length is measured on the ground plane; height does not count. A section from
            // (10, 0, 0) to (30, 0, 10) is 20 long, not 22.36.
            const f32 length = d.Length();
            if (length > 0.0f)
                d = d / length;
            else
                d = P2f(1, 0);
            stTransportSection s;
            s.SetStart(start);
            s.SetDirection(d);
            // The direction turned left by 90 degrees: (1, 0) gives the border (0, 1). With a
            // scale of 1 this is the border of a straight joint; bends are not mitred here, so a
            // test that needs a leaning border sets it itself.
            s.SetBorder(P2f(-d.y, d.x));
            s.SetBorderScale(1.0f);
            s.SetLength(length);
            s.SetType(rows[i].type);
            sections.push_back(s);
        }
        line.EditSections(false) = sections;
        stConnectorPlug* begin = line.GetPlug(0);
        stConnectorPlug* finish = line.GetPlug(1);
        // Without rows there is no section to take directions from. Then just the end plug's
        // position is set and the begin plug stays as the line was created.
        if (!sections.empty())
        {
            begin->SetPosition(sections[0].GetStart());
            begin->SetDirection(-sections[0].GetDirection());
            begin->SetSideFromDirection(begin->GetDirection());
            finish->SetDirection(sections.back().GetDirection());
            finish->SetSideFromDirection(finish->GetDirection());
        }
        finish->SetPosition(end);
    }

    stCoTransportLine& MakeLine(const std::vector<LboSectionRow>& rows, const P3f& end,
                                stPsTransportLine* prototype = nullptr)
    {
        // The line is created without an entity, so LayoutsOf and RecorderOf must not be used on
        // it. The returned reference stays valid when more lines are made, because the vector
        // holds pointers and not the lines themselves.
        auto line = std::make_unique<stCoTransportLine>();
        EXPECT_TRUE(line->OnCreate(nullptr, nullptr));
        line->SetPrototypeSection(prototype ? prototype : Prototype());
        Fill(*line, rows, end);
        m_vLines.push_back(std::move(line));
        return *m_vLines.back();
    }
    // A line along x with sections starting at xs.
    stCoTransportLine& AlongX(const std::vector<f32>& xs, f32 endX, stPsTransportLine* prototype = nullptr)
    {
        // The starts may also fall. {0, -40} with the end at -80 gives a line that runs against x
        // with direction (-1, 0) and two lengths of 40, as the join test uses it.
        std::vector<LboSectionRow> rows;
        for (f32 x : xs)
            rows.push_back({x, 0, 0, N});
        return MakeLine(rows, P3f(endX, 0, 0), prototype);
    }

    // A line in an entity that also holds the section layouts and a message recorder.
    stCoTransportLine& EntityLine(const std::vector<LboSectionRow>& rows, const P3f& end)
    {
        // The entity prototype is made on the first call and shared by the later lines of the same
        // test. The line's own road prototype is still a new one each time, so widths and slopes
        // stay independent.
        if (!m_pRoadPrototype)
        {
            ceEntityPattern* pattern =
                m_pWorld->AddPattern("LBOROAD", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS", "LBORECORDER"});
            m_pRoadPrototype = m_pWorld->AddPrototype(pattern);
        }
        m_vEntityStore.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntityStore.back().get();
        EXPECT_TRUE(entity->Init(m_pRoadPrototype));
        m_vEntities.push_back(entity);
        auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
        line->SetPrototypeSection(Prototype());
        Fill(*line, rows, end);
        return *line;
    }
    static sltCoSectionLayouts* LayoutsOf(const stCoTransportLine& line)
    {
        // Works only for lines made by EntityLine: the entity is used without a null check, and
        // the cast relies on the type id being bound to this class in SetUp.
        return static_cast<sltCoSectionLayouts*>(
            line.GetEntity()->GetComponent(sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE));
    }
    static LboMessageRecorder* RecorderOf(const stCoTransportLine& line)
    {
        return static_cast<LboMessageRecorder*>(line.GetEntity()->GetComponent(96));
    }

    stConnectorJunction& Junction(const char* pool = "STCOTRANSPORTJUNCTION")
    {
        // The owner has to be made before its connector is initialised, since the connector is
        // given the owner as its component. The owner is kept by pointer, so the returned
        // connector stays in place when further junctions are added.
        m_vJunctions.push_back(std::make_unique<LboJunctionOwner>(pool));
        stConnectorJunction& junction = m_vJunctions.back()->m_oConnector;
        EXPECT_TRUE(junction.Init(m_vJunctions.back().get()));
        return junction;
    }

    // The RoadSection tags of the game's tag file.
    void LoadRoadSectionTags()
    {
        oxXML document;
        // The path is relative, so the test has to run from the folder that holds Data. A failed
        // ASSERT in this helper ends the helper but not the calling test, which goes on and fails
        // at its own checks.
        ASSERT_TRUE(document.LoadFromFile("Data/Config/Tags.cfg"));
        for (const oxXMLElement* element = document.GetFirstChild(); element; element = element->GetNextSibling())
            if (std::string(element->GetName()) == "RoadSection")
            {
                ctTag* tag = m_pTags->DeclareTag("RoadSection");
                ASSERT_NE(nullptr, tag);
                ASSERT_TRUE(tag->Load(*element, nullptr, 0x1u));
            }
        // The children of the tag come from the file, not from this test. Looking up one of them
        // shows that the load really declared them, before a test compares section tags with their
        // names.
        ASSERT_NE(nullptr, m_pTags->GetTag("RoadSectionCrossBoth"));
    }

    // Takes just the x of each start, which identifies the sections of lines laid along x. The
    // flag picks the array: true for the full sections, false for the cut ones.
    static std::vector<f32> Starts(const stCoTransportLine& line, bool full)
    {
        std::vector<f32> xs;
        for (const stTransportSection& s : line.GetSections(full))
            xs.push_back(s.GetStart().x);
        return xs;
    }
    static std::vector<f32> Lengths(const stCoTransportLine& line, bool full)
    {
        std::vector<f32> lengths;
        for (const stTransportSection& s : line.GetSections(full))
            lengths.push_back(s.GetLength());
        return lengths;
    }
    static std::vector<s32> Types(const stCoTransportLine& line)
    {
        std::vector<s32> types;
        for (const stTransportSection& s : line.GetSections(false))
            types.push_back(s.GetType());
        return types;
    }
    static void ExpectNear(const std::vector<f32>& expected, const std::vector<f32>& actual, f32 tolerance = 1e-3f)
    {
        // The sizes have to agree before the loop, which indexes both vectors by the expected
        // size. As this is a helper, a mismatch leaves just the helper and the test carries on
        // with its next check.
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(expected[i], actual[i], tolerance) << "at " << i;
    }
    // Looks through both arrays, as an operation may spoil one and leave the other intact. A zero
    // length or a border along the road typically shows up here, as infinity or NaN in the border,
    // its scale or the section length.
    static bool AllFinite(const stCoTransportLine& line)
    {
        for (bool full : {false, true})
            for (const stTransportSection& s : line.GetSections(full))
                if (!std::isfinite(s.GetStart().x) || !std::isfinite(s.GetStart().y) ||
                    !std::isfinite(s.GetStart().z) || !std::isfinite(s.GetBorderScale()) ||
                    !std::isfinite(s.GetLength()) || !std::isfinite(s.GetBorder().x) || !std::isfinite(s.GetBorder().y))
                    return false;
        return true;
    }

    // Catches messages for the whole test. Tests that count errors per case make a local log
    // inside the loop, so that the counts of one case do not carry over into the next.
    tfRecordingLog m_oLog;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<stPsTransportLine> m_oSections;
    std::unique_ptr<ctTagManager> m_pTags;
    std::vector<std::unique_ptr<stPsTransportLine>> m_vPrototypes;
    std::vector<std::unique_ptr<LboJunctionOwner>> m_vJunctions;
    std::vector<std::unique_ptr<stCoTransportLine>> m_vLines;
    ceEntityPrototype* m_pRoadPrototype = nullptr;
    // This vector owns the entities, while m_vEntities lists the same ones as plain pointers for
    // the Destroy calls. Destroy has to come before the store is cleared, otherwise the plain
    // pointers would refer to freed entities.
    std::vector<std::unique_ptr<ceEntity>> m_vEntityStore;
    std::vector<ceEntity*> m_vEntities;
};

// The same frame for the layout runs and their tags.
class NetworkGeometryLayoutRuns : public NetworkGeometryLineBuild
{};
} // namespace

// ---- splitting and cutting

TEST_F(NetworkGeometryLineBuild, SplitSectionBelowOneCentimetreOnlySetsTheType)
{
    // The limit is 0.01, and 0.01 itself still splits. With offset 0.005 the call returns 0 and
    // the 40 long section just takes the new type. With 12 it returns 1, the first section becomes
    // 12 long and keeps its type, and the added one is 28 long with the new type.
    const struct
    {
        f32 offset;
        s32 result;
        u32 count;
        f32 firstLength;
    } cases[] = {{0.005f, 0, 1u, 40.0f}, {0.0f, 0, 1u, 40.0f}, {0.01f, 1, 2u, 0.01f}, {12.0f, 1, 2u, 12.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        stCoTransportLine& line = AlongX({0}, 40);
        stTransportSection& s = line.EditSections(false)[0];
        // The section gets a foundation, a layer value and a marker so that the split can be
        // checked for what it passes on: foundation and layer values are expected on the added
        // part too, while the marker stays on the first part alone.
        s.SetFoundation(scnTransportFoundationRef{3, scnETransportFoundation_Pier, nullptr});
        s.GetLayerValues().m_vfValues = {1.5f};
        s.AddMarker(nullptr, nullptr, &line);
        EXPECT_EQ(c.result, line.SplitSection(0, c.offset, P2f(0, 1), 7.0f, RM));
        ASSERT_EQ(c.count, line.GetSectionCount());
        // The sections are fetched anew after the split. Adding a section may move the array's
        // elements, so the reference s taken before the call must not be used from here on.
        const stTransportSection& first = line.GetSections(false)[0];
        EXPECT_NEAR(c.firstLength, first.GetLength(), 1e-5f);
        if (c.count == 1)
        {
            EXPECT_EQ(RM, first.GetType());
            continue;
        }
        EXPECT_EQ(N, first.GetType());
        const stTransportSection& added = line.GetSections(false)[1];
        EXPECT_EQ(RM, added.GetType());
        EXPECT_NEAR(c.offset, added.GetStart().x, 1e-5f);
        EXPECT_EQ(7.0f, added.GetStart().z);
        EXPECT_NEAR(40.0f - c.offset, added.GetLength(), 1e-4f);
        EXPECT_EQ(1.0f, added.GetBorderScale());
        EXPECT_EQ(3u, added.GetFoundation().m_uIndex);
        EXPECT_EQ(std::vector<f32>({1.5f}),
                  std::vector<f32>(added.GetLayerValues().m_vfValues.begin(), added.GetLayerValues().m_vfValues.end()));
        EXPECT_TRUE(added.GetMarkers().empty());
        EXPECT_EQ(1u, first.GetMarkers().size());
    }
}

TEST_F(NetworkGeometryLineBuild, CutAtDistanceBlendsHeightAndBorder)
{
    // Section 1 runs from z 0 to z 10; its end border leans.
    stCoTransportLine& line = MakeLine({{0, 0, 0, N}, {10, 0, 0, N}, {30, 0, 10, N}}, P3f(40, 0, 10));
    // Border times scale is the step from the centre line to the side. (1, 1) / sqrt 2 scaled by
    // sqrt 2 gives the step (1, 1): one unit to the left as before, but leaning one unit forward.
    line.EditSections(false)[2].SetBorder(P2f(1, 1) / std::sqrt(2.0f));
    line.EditSections(false)[2].SetBorderScale(std::sqrt(2.0f));
    // The distance counts from the start of section 0. That section takes 10 of the 15, which
    // leaves 5 in section 1. It is 20 long on the ground, so the cut lies at a quarter of it and
    // the height is 0 + 10 * 0.25 = 2.5.
    line.CutAtDistance(0, 15.0f, RM);
    ASSERT_EQ(4u, line.GetSectionCount());
    const stTransportSection& cut = line.GetSections(false)[2];
    EXPECT_EQ(RM, cut.GetType());
    EXPECT_NEAR(15.0f, cut.GetStart().x, 1e-4f);
    EXPECT_NEAR(2.5f, cut.GetStart().z, 1e-4f);
    // Steps (0, 1) and (1, 1) blended by a quarter, normalised.
    const P2f expected = P2f(0.25f, 1.0f) / std::sqrt(0.25f * 0.25f + 1.0f);
    EXPECT_NEAR(expected.x, cut.GetBorder().x, 1e-4f);
    EXPECT_NEAR(expected.y, cut.GetBorder().y, 1e-4f);
    // The scale makes up for normalising the border: the blended step (0.25, 1) has length 1.0308,
    // and that is the scale. The side thus stays exactly one unit away from the centre line,
    // however much the border leans.
    EXPECT_NEAR(1.0f / expected.y, cut.GetBorderScale(), 1e-4f);
    EXPECT_EQ(0u, m_oLog.CountTypes(-1));
}

TEST_F(NetworkGeometryLineBuild, CutAtDistancePastTheEndLogsAndCutsNothing)
{
    // The line is 40 long with sections of 10 and 30. 40.5 from section 0 is past the end, and so
    // is 35 from section 1, where only 30 are left. Start indices 5 and -1 name no section. Each
    // case must leave two sections and log one error.
    const struct
    {
        s32 start;
        f32 distance;
    } cases[] = {{0, 40.5f}, {1, 35.0f}, {5, 1.0f}, {-1, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        tfRecordingLog log;
        stCoTransportLine& line = AlongX({0, 10}, 40);
        line.CutAtDistance(c.start, c.distance, RM);
        EXPECT_EQ(2u, line.GetSectionCount());
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "[stCoTransportLine] Can't cut from section limit"));
        EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "SimTransport"));
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR_BUILD));
    }
}

// ---- fitting and merging

TEST_F(NetworkGeometryLineBuild, FitEndsDropsOnlyATinyEndSectionOfSeveral)
{
    // The limit for an end section is 0.001. With the end at 80.0005 the last section is 0.0005
    // long and goes, so the one before it runs on to the plug; with 80.002 it is 0.002 long and
    // stays. A line must keep one section, so a single section of 0.0005 survives.
    const struct
    {
        std::vector<f32> xs;
        f32 endX;
        std::vector<f32> starts;
        std::vector<f32> lengths;
    } cases[] = {
        {{0, 40, 80}, 80.0005f, {0, 40}, {40, 40}}, // last below 0.001: dropped
        {{0, 40, 80}, 80.002f, {0, 40, 80}, {40, 40, 0.002f}},
        {{0, 0.0005f, 40}, 80, {0.0005f, 40}, {39.9995f, 40}}, // first below 0.001: dropped
        {{0}, 0.0005f, {0}, {0.0005f}},                        // the only section stays
        {{0, 80}, 80.0004f, {0}, {80}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.endX);
        stCoTransportLine& line = AlongX(c.xs, c.endX);
        line.FitEnds();
        // The tolerance of 1e-4 is tight on purpose of the third case: after the tiny first
        // section is dropped, the line starts at 0.0005, and a start of 0 would fail here.
        ExpectNear(c.starts, Starts(line, true), 1e-4f);
        ExpectNear(c.lengths, Lengths(line, true), 1e-4f);
        EXPECT_EQ(-1.0f, line.GetPlug(0)->GetDirection().x);
        EXPECT_EQ(1.0f, line.GetPlug(1)->GetDirection().x);
        EXPECT_EQ(P2f(0, 1), line.GetSections(true)[0].GetBorder());
        EXPECT_EQ(1.0f, line.GetSections(true)[0].GetBorderScale());
    }
}

TEST_F(NetworkGeometryLineBuild, FitEndsMovesTheFirstStartToTheBeginPlug)
{
    stCoTransportLine& line = AlongX({0, 40}, 80);
    line.GetPlug(0)->SetPosition(P3f(-5, 0, 2));
    line.FitEnds();
    EXPECT_EQ(P3f(-5, 0, 2), line.GetSections(true)[0].GetStart());
    // The first start takes over the plug's height as well, but the length is again the ground
    // distance: 45 from -5 to 40. Counting the height difference of 2 would give about 45.04 and
    // miss the tolerance.
    EXPECT_NEAR(45.0f, line.GetSections(true)[0].GetLength(), 1e-5f);
}

TEST_F(NetworkGeometryLineBuild, FitEndsWithABorderAlongTheRoadKeepsAFiniteScale)
{
    stCoTransportLine& line = AlongX({0, 40}, 80);
    // The scale has to grow as the border turns towards the road, since the side must stay one
    // unit off the centre line. With the side along the road the factor would be 1 / 0, so the
    // straight border (0, 1) with scale 1 is expected instead.
    line.GetPlug(0)->SetSide(P2f(-1, 0)); // along the plug's direction
    line.FitEnds();
    const stTransportSection& first = line.GetSections(true)[0];
    EXPECT_TRUE(std::isfinite(first.GetBorderScale()));
    EXPECT_EQ(P2f(0, 1), first.GetBorder());
    EXPECT_EQ(1.0f, first.GetBorderScale());
}

TEST_F(NetworkGeometryLineBuild, MergeShortSectionsTakesTheBetterNeighbour)
{
    // The tile is 40, so a section is short below 0.6 * 40 = 24. In the first case the lengths are
    // 30, 10 and 45: joining the 10 to the left gives 40, to the right 55, and 40 is nearer to a
    // tile. With 70, 10 and 75 the sums are 80 and 85; at two tiles or more no join is made, so
    // the short section stays.
    const struct
    {
        const char* name;
        std::vector<f32> xs;
        f32 endX;
        std::vector<f32> lengths;
    } cases[] = {
        {"previous is better", {0, 30, 40}, 85, {40, 45}},
        {"next is better", {0, 45, 55}, 85, {45, 40}},
        {"a tie takes the next", {0, 40, 50}, 90, {40, 50}},
        {"at 0.6 tile it stays", {0, 40, 64}, 104, {40, 24, 40}},
        {"just under 0.6 tile", {0, 40, 63.9f}, 105.9f, {63.9f, 42}},
        {"sums of two tiles stay", {0, 70, 80}, 155, {70, 10, 75}},
        {"only the next neighbour", {0, 10}, 50, {50}},
        {"only the previous neighbour", {0, 40}, 50, {50}},
        {"two short ones become one", {0, 10, 20}, 60, {60}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stCoTransportLine& line = AlongX(c.xs, c.endX);
        line.MergeShortSections();
        ExpectNear(c.lengths, Lengths(line, true));
        for (const stTransportSection& s : line.GetSections(true))
        {
            EXPECT_NEAR(1.0f, s.GetDirection().x, 1e-6f);
            EXPECT_NEAR(1.0f, s.GetBorderScale(), 1e-6f);
        }
    }
}

TEST_F(NetworkGeometryLineBuild, MergeShortSectionsNeverJoinsOtherPatternsOrBentBorders)
{
    // Two made-up addresses that stand for different patterns. No pattern lies behind them, so
    // this works only as long as merging compares the pointers and does not read through them.
    strTrackPattern* const patternA = reinterpret_cast<strTrackPattern*>(0x10);
    strTrackPattern* const patternB = reinterpret_cast<strTrackPattern*>(0x20);
    // Completes (tilt, 0.995) to a unit vector. The neighbours' borders are (0, 1), so the dot
    // product is simply the y of the middle border. A merge needs more than 0.995: 0.9959 merges,
    // while 0.995 itself and 0.98 do not.
    const f32 tilt = std::sqrt(1.0f - 0.995f * 0.995f);
    const struct
    {
        const char* name;
        strTrackPattern* patterns[3];
        P2f middleBorder;
        size_t count;
    } cases[] = {
        {"other patterns on both sides", {patternA, patternB, patternA}, P2f(0, 1), 3},
        {"same pattern before", {patternA, patternA, patternB}, P2f(0, 1), 2},
        {"same pattern after", {patternB, patternA, patternA}, P2f(0, 1), 2},
        {"dot exactly 0.995", {patternA, patternA, patternA}, P2f(tilt, 0.995f), 3},
        {"dot below", {patternA, patternA, patternA}, P2f(0.2f, 0.98f), 3},
        {"dot above", {patternA, patternA, patternA}, P2f(0.09f, 0.9959f), 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lengths are 40, 10 and 40, so just the middle section is short and both joins would
        // give 50. A tie normally goes to the next section; in the case with the same pattern
        // before, the pattern has to overrule that.
        stCoTransportLine& line = AlongX({0, 40, 50}, 90);
        oxVector<stTransportSection>& full = line.EditSections(true);
        for (u32 i = 0; i < 3; ++i)
            full[i].SetTrackPattern(c.patterns[i]);
        full[1].SetBorder(c.middleBorder);
        line.MergeShortSections();
        // The reference to the array is still good after the merge, as it names the array of the
        // line and not one of its elements.
        EXPECT_EQ(c.count, full.size());
        for (const stTransportSection& s : full)
            EXPECT_TRUE(std::isfinite(s.GetBorderScale()));
    }
}

TEST_F(NetworkGeometryLineBuild, MergeShortSectionsPutsTheRemovedMarkersFirst)
{
    ctTag* a = m_pTags->DeclareTag("LboMarkA");
    ctTag* b = m_pTags->DeclareTag("LboMarkB");
    ctTag* c = m_pTags->DeclareTag("LboMarkC");
    // The short middle section merges into the previous one.
    stCoTransportLine& line = AlongX({0, 30, 40}, 85);
    oxVector<stTransportSection>& full = line.EditSections(true);
    full[0].AddMarker(a, a, &line);
    const sltLayoutMarkerPtr shared = full[0].FindMarker(a);
    full[1].AddMarker(b, b, &line);
    // The middle section now holds b and the marker a that the first section has too; c follows
    // below. The merged section is expected to hold b, a, c: the removed section's markers in
    // their order, and the shared one listed once, not twice.
    full[1].CopyMarkersFrom({full[1].GetMarkers()[0], shared});
    full[1].AddMarker(c, c, &line);
    line.MergeShortSections();
    ASSERT_EQ(2u, full.size());
    ASSERT_EQ(3u, full[0].GetMarkers().size());
    EXPECT_EQ(b, full[0].GetMarkers()[0]->m_pFirstTag);
    EXPECT_EQ(a, full[0].GetMarkers()[1]->m_pFirstTag);
    EXPECT_EQ(c, full[0].GetMarkers()[2]->m_pFirstTag);
    // Compares the pointers: the marker must still be the same object, not a copy with equal tags,
    // since sections share their markers.
    EXPECT_EQ(shared, full[0].GetMarkers()[1]);
}

// ---- heights next to junction cuts

TEST_F(NetworkGeometryLineBuild, SmoothJunctionSlopesLowersSpikesNextToTheCuts)
{
    // The slope limit is 0.5. A rise of 20 over 10 is a slope of 2, so the spike is lowered. In
    // the second case 8 stands between 0 and 2 and comes down to 1, halfway between its
    // neighbours. Slopes of 0.3 stay as they are. Two sections alone have no inner point to move,
    // so even their slope of 2 remains.
    const struct
    {
        const char* name;
        std::vector<LboSectionRow> rows;
        f32 endX;
        std::vector<f32> heights;
    } cases[] = {
        {"spike after the begin cut",
         {{0, 0, 0, BC}, {10, 0, 20, N}, {20, 0, 0, N}, {30, 0, 0, N}, {40, 0, 0, EC}},
         45,
         {0, 0, 0, 0, 0}},
        {"spike before the end cut",
         {{0, 0, 0, BC}, {10, 0, 0, N}, {20, 0, 0, N}, {30, 0, 8, N}, {40, 0, 2, EC}},
         45,
         {0, 0, 0, 1, 2}},
        {"gentle slopes stay",
         {{0, 0, 0, BC}, {10, 0, 3, N}, {20, 0, 6, N}, {30, 0, 3, N}, {40, 0, 0, EC}},
         45,
         {0, 3, 6, 3, 0}},
        {"too few sections", {{0, 0, 0, BC}, {10, 0, 20, EC}}, 20, {0, 20}},
        {"no cuts: the end point closes the line", {{0, 0, 0, N}, {10, 0, 20, N}, {20, 0, 0, N}}, 30, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stCoTransportLine& line = MakeLine(c.rows, P3f(c.endX, 0, 0));
        // Set on the line's own prototype, which MakeLine made for this line alone, so the limit
        // does not leak into other cases.
        line.GetPrototypeSection()->m_fMaxSlope = 0.5f;
        line.SmoothJunctionSlopes();
        std::vector<f32> heights;
        for (const stTransportSection& s : line.GetSections(false))
            heights.push_back(s.GetStart().z);
        ExpectNear(c.heights, heights);
    }
}

TEST_F(NetworkGeometryLineBuild, SmoothJunctionSlopesWithoutLengthChangesNothing)
{
    // Every section at one point: the slopes are walls, but nothing to spread them over.
    stCoTransportLine& line = MakeLine({{0, 0, 0, BC}, {0, 0, 5, N}, {0, 0, 0, N}, {0, 0, 5, EC}}, P3f(0, 0, 0));
    for (stTransportSection& s : line.EditSections(false))
        s.SetLength(0.0f);
    line.SmoothJunctionSlopes();
    std::vector<f32> heights;
    for (const stTransportSection& s : line.GetSections(false))
        heights.push_back(s.GetStart().z);
    // The heights must come back unchanged. A slope worked out over a length of 0 would be
    // infinite or NaN and would spread into the starts, which AllFinite checks as well.
    ExpectNear({0, 5, 0, 5}, heights);
    EXPECT_TRUE(AllFinite(line));
}

// ---- layout runs

TEST_F(NetworkGeometryLayoutRuns, PlaceLayoutRunsCountsTilesBetweenTheBorders)
{
    // The tiles are counted from border to border and rounded. From 10 to 70 is 60, or 1.5 tiles
    // of 40, which gives two with a cut at (10 + 70) / 2 = 40. From 10 to 66 is 56, or 1.4 tiles,
    // which gives one and no cut. From 10 to 140 is 3.25 tiles, so three, with the run between RB
    // and RE in the middle.
    const struct
    {
        const char* name;
        std::vector<LboSectionRow> rows;
        f32 endX;
        std::vector<s32> types;
        std::vector<f32> starts;
    } cases[] = {
        {"1.5 tiles: two, cut in the middle",
         {{0, 0, 0, N}, {10, 0, 0, BB}, {15, 0, 0, BC}, {65, 0, 0, EC}, {70, 0, 0, EB}},
         80,
         {N, BB, BC, RM, EC, EB},
         {0, 10, 15, 40, 65, 70}},
        {"1.4 tiles: one",
         {{0, 0, 0, N}, {10, 0, 0, BB}, {15, 0, 0, BC}, {61, 0, 0, EC}, {66, 0, 0, EB}},
         76,
         {N, BB, BC, EC, EB},
         {0, 10, 15, 61, 66}},
        {"one tile ending in a junction",
         {{0, 0, 0, N}, {50, 0, 0, EC}, {55, 0, 0, EB}},
         60,
         {RE, EC, EB},
         {0, 50, 55}},
        {"three tiles",
         {{0, 0, 0, N}, {10, 0, 0, BB}, {15, 0, 0, BC}, {55, 0, 0, N}, {95, 0, 0, N}, {135, 0, 0, EC}, {140, 0, 0, EB}},
         150,
         {N, BB, BC, RB, RE, EC, EB},
         {0, 10, 15, 55, 95, 135, 140}},
        {"three tiles with a short first piece",
         {{0, 0, 0, N},
          {10, 0, 0, BB},
          {15, 0, 0, BC},
          {20, 0, 0, N},
          {60, 0, 0, N},
          {100, 0, 0, N},
          {135, 0, 0, EC},
          {140, 0, 0, EB}},
         150,
         {N, BB, BC, N, RB, RE, EC, EB},
         {0, 10, 15, 20, 60, 100, 135, 140}},
        {"one piece between the cuts: cut in the middle",
         {{0, 0, 0, N}, {10, 0, 0, BB}, {15, 0, 0, BC}, {20, 0, 0, N}, {135, 0, 0, EC}, {140, 0, 0, EB}},
         150,
         {N, BB, BC, N, RM, EC, EB},
         {0, 10, 15, 20, 75, 135, 140}},
        {"short pieces at both cuts",
         {{0, 0, 0, N},
          {10, 0, 0, BB},
          {15, 0, 0, BC},
          {20, 0, 0, N},
          {125, 0, 0, N},
          {135, 0, 0, EC},
          {140, 0, 0, EB}},
         150,
         {N, BB, BC, RB, RE, EC, EB},
         {0, 10, 15, 20, 125, 135, 140}},
        {"no junctions", {{0, 0, 0, N}, {40, 0, 0, N}, {80, 0, 0, N}}, 120, {N, N, N}, {0, 40, 80}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stCoTransportLine& line = MakeLine(c.rows, P3f(c.endX, 0, 0));
        line.PlaceLayoutRuns();
        // Starts are checked together with types, because a run either reuses existing sections by
        // changing their type or adds one. With one piece from 20 to 135 a section is added at 75,
        // the middle of the borders at 10 and 140; with a piece starting at 125 that one becomes
        // RE and nothing is added.
        EXPECT_EQ(c.types, Types(line));
        ExpectNear(c.starts, Starts(line, false));
    }
    EXPECT_EQ(0u, m_oLog.CountTypes(-1));
}

TEST_F(NetworkGeometryLayoutRuns, PlaceLayoutRunsWithoutATileLengthGivesOneTile)
{
    // The borders are 130 apart. Divided by these tile lengths that gives infinity, a negative
    // number or NaN, none of which can serve as a tile count. One tile is expected, with one
    // logged error and no added section.
    for (f32 tile : {0.0f, -40.0f, NAN})
    {
        SCOPED_TRACE(tile);
        tfRecordingLog log;
        stCoTransportLine& line =
            MakeLine({{0, 0, 0, N}, {10, 0, 0, BB}, {15, 0, 0, BC}, {135, 0, 0, EC}, {140, 0, 0, EB}}, P3f(150, 0, 0),
                     Prototype(tile));
        line.PlaceLayoutRuns();
        EXPECT_EQ(std::vector<s32>({N, BB, BC, EC, EB}), Types(line));
        EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "SimTransport"));
        EXPECT_TRUE(AllFinite(line));
    }
}

TEST_F(NetworkGeometryLayoutRuns, BuildLayoutRunsSharesTileParts)
{
    ctTag* a = m_pTags->DeclareTag("LboRunMarkA");
    ctTag* b = m_pTags->DeclareTag("LboRunMarkB");
    stCoTransportLine& line = MakeLine(
        {{0, 0, 0, N}, {10, 0, 0, BB}, {15, 0, 0, BC}, {20, 0, 0, N}, {50, 0, 0, EC}, {55, 0, 0, EB}}, P3f(60, 0, 0));
    oxVector<stTransportSection>& cut = line.EditSections(false);
    for (stTransportSection& s : cut)
    {
        // Reversed flag and pattern are set on all sections beforehand so that it shows what
        // building the runs resets. The run between the borders loses both, the run before it
        // loses just the pattern, and the end border section keeps both.
        s.SetReversed(true);
        s.SetTrackPattern(reinterpret_cast<strTrackPattern*>(0x10));
    }
    cut[2].AddMarker(a, a, &line);
    cut[3].AddMarker(b, b, &line);
    // Section 3 now holds b and the marker a of section 2. The run must gather each marker once,
    // so its four sections end with two markers and not three.
    cut[3].CopyMarkersFrom({cut[3].GetMarkers()[0], cut[2].GetMarkers()[0]});
    line.BuildLayoutRuns();
    // Runs: [0] closed by the begin border, [1, 5) closed by the end border.
    // The end border section belongs to no run and keeps what it had.
    const struct
    {
        // The second run goes from 10 to 55 and is 45 long. Its sections start 0, 5, 10 and 40
        // into it, and each one ends where the next begins, so the parts join without a gap and
        // close at 1. The single section of the first run covers 0 to 1 alone.
        f32 start, end;
        bool reversed;
        size_t markers;
        bool pattern;
    } expected[] = {{0, 1, true, 0, false},
                    {0, 5 / 45.0f, false, 2, false},
                    {5 / 45.0f, 10 / 45.0f, false, 2, false},
                    {10 / 45.0f, 40 / 45.0f, false, 2, false},
                    {40 / 45.0f, 1, false, 2, false},
                    {0, 1, true, 0, true}};
    ASSERT_EQ(6u, cut.size());
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const stTransportSection& s = cut[i];
        EXPECT_EQ(expected[i].pattern, s.GetTrackPattern() != nullptr);
        EXPECT_NEAR(expected[i].start, s.GetLayoutStart(), 1e-5f);
        EXPECT_NEAR(expected[i].end, s.GetLayoutEnd(), 1e-5f);
        EXPECT_EQ(expected[i].reversed, s.IsReversed());
        EXPECT_EQ(expected[i].markers, s.GetMarkers().size());
    }
    // The order follows the sections: a is first met on section 2, b on section 3, although
    // section 3 itself lists b before a.
    EXPECT_EQ(a, cut[1].GetMarkers()[0]->m_pFirstTag);
    EXPECT_EQ(b, cut[1].GetMarkers()[1]->m_pFirstTag);
    // Active from the begin border to the end cut.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(i >= 1 && i <= 4, cut[i].IsActive()) << i;
}

// ---- junction ends

TEST_F(NetworkGeometryLineBuild, StraightJunctionEndByWidthAndBend)
{
    // Both lines must have the same width. At width 20 and below, a bend of up to 150 degrees in
    // the table still counts as straight. At 24 the bend matters: 18 degrees passes and 20 does
    // not. Unequal widths fail even without a bend.
    const struct
    {
        f32 widthA, widthB, bend;
        bool straight;
    } cases[] = {
        {20, 20, 0, true},   {20, 20, 90, true},  {20, 20, 150, true}, {24, 24, 10, true}, {24, 24, 18, true},
        {24, 24, 20, false}, {24, 24, 90, false}, {24, 20, 0, false},  {20, 24, 0, false}, {19.5f, 19.5f, 120, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.widthA << " " << c.widthB << " " << c.bend);
        stConnectorJunction& junction = Junction();
        stCoTransportLine& a = MakeLine({{-40, 0, 0, N}}, P3f(0, 0, 0), Prototype(40, c.widthA));
        // Line a arrives at the origin along x and line b leaves it in this direction, so 0
        // degrees carries straight on and 90 turns left.
        const P2f d = LboDirection(c.bend);
        stCoTransportLine& b = MakeLine({{0, 0, 0, N}}, P3f(40 * d.x, 40 * d.y, 0), Prototype(40, c.widthB));
        junction.AttachPlug(a.GetPlug(1));
        junction.AttachPlug(b.GetPlug(0));
        // Both lines must give the same answer for the shared junction. Their far ends have no
        // junction and therefore are not straight ends.
        EXPECT_EQ(c.straight, a.IsStraightJunctionEnd(1));
        EXPECT_EQ(c.straight, b.IsStraightJunctionEnd(0));
        EXPECT_FALSE(a.IsStraightJunctionEnd(0));
        EXPECT_FALSE(b.IsStraightJunctionEnd(1));
    }
}

TEST_F(NetworkGeometryLineBuild, StraightJunctionEndNeedsExactlyTwoLines)
{
    stConnectorJunction& junction = Junction();
    stCoTransportLine& a = MakeLine({{-40, 0, 0, N}}, P3f(0, 0, 0));
    stCoTransportLine& b = MakeLine({{0, 0, 0, N}}, P3f(40, 0, 0));
    stCoTransportLine& c = MakeLine({{0, 0, 0, N}}, P3f(0, 40, 0));
    junction.AttachPlug(a.GetPlug(1));
    // The question is asked again after each attach: no with one line, yes with two, no again with
    // the third. The answer has to follow the plugs attached at the moment and must not be
    // remembered from an earlier call.
    EXPECT_FALSE(a.IsStraightJunctionEnd(1));
    junction.AttachPlug(b.GetPlug(0));
    EXPECT_TRUE(a.IsStraightJunctionEnd(1));
    junction.AttachPlug(c.GetPlug(0));
    EXPECT_FALSE(a.IsStraightJunctionEnd(1));
}

TEST_F(NetworkGeometryLineBuild, PreviewSourceFromTheLineOrItsJunctionNeighbours)
{
    stCoTransportLine& sourceA = AlongX({0}, 40);
    stCoTransportLine& sourceB = AlongX({0}, 40);
    // The line's own source wins whatever the stamps say. Otherwise the neighbours at both
    // junctions are compared by stamp: 5 on the left against 9 on the right gives the right one's
    // source. Equal stamps go to the line met later, here the right one.
    const struct
    {
        const char* name;
        const char* pool;
        u32 stampLeft, stampRight;
        bool own;
        stCoTransportLine* expected;
    } cases[] = {
        {"own source first", "STCOTRANSPORTJUNCTION", 5, 9, true, &sourceB},
        {"highest stamp", "STCOTRANSPORTJUNCTION", 5, 9, false, &sourceB},
        {"highest stamp on the other side", "STCOTRANSPORTJUNCTION", 9, 5, false, &sourceA},
        {"a tie goes to the later line", "STCOTRANSPORTJUNCTION", 7, 7, false, &sourceB},
        {"not a junction component", "LBONOTAJUNCTION", 5, 9, false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // left -- J0 -- line -- J1 -- right, plus a line at J1 with no source.
        stConnectorJunction& j0 = Junction(c.pool);
        stConnectorJunction& j1 = Junction(c.pool);
        stCoTransportLine& left = AlongX({-40}, 0);
        stCoTransportLine& line = AlongX({0}, 40);
        stCoTransportLine& right = AlongX({40}, 80);
        stCoTransportLine& plain = AlongX({40}, 90);
        j0.AttachPlug(left.GetPlug(1));
        j0.AttachPlug(line.GetPlug(0));
        j1.AttachPlug(line.GetPlug(1));
        j1.AttachPlug(right.GetPlug(0));
        j1.AttachPlug(plain.GetPlug(0));
        left.m_uPreviewStamp = c.stampLeft;
        left.m_pPreviewSource = &sourceA;
        right.m_uPreviewStamp = c.stampRight;
        right.m_pPreviewSource = &sourceB;
        // The highest stamp of all, but this line has no source. It must be passed over; if it won
        // the comparison, the result would be null instead of the source of a neighbour.
        plain.m_uPreviewStamp = 100;
        if (c.own)
            line.m_pPreviewSource = &sourceB;
        EXPECT_EQ(c.expected, line.FindPreviewSource());
    }
    EXPECT_EQ(nullptr, AlongX({0}, 40).FindPreviewSource());
}

// ---- copying, truncating and joining

TEST_F(NetworkGeometryLineBuild, CopyFromDistancesPicksTheSectionsByStart)
{
    // A distance picks the last section that starts before it: 50 picks the one at 40, while
    // exactly 40 still picks the one at 0 and 41 the next. 200 lies past the end and picks the
    // last section. An end of 0 stands for the whole rest of the line, so 0 to 0 takes all four.
    const struct
    {
        f32 from, to;
        u32 first, last;
    } cases[] = {{50, 130, 1, 3}, {0, 10, 0, 0}, {200, 300, 3, 3}, {0, 0, 0, 3}, {40, 80, 0, 1}, {41, 81, 1, 2}};
    stCoTransportLine& source = AlongX({0, 40, 80, 120}, 160);
    stCoTransportLine& origin = AlongX({0}, 1);
    source.m_pPreviewSource = &origin;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.to);
        stCoTransportLine& copy = AlongX({0}, 1);
        // The copy's plugs are moved to the ends of the range before copying, so that the first
        // start and the last length agree with them. For sections 1 to 3 that is 40 and 160.
        copy.GetPlug(0)->SetPosition(P3f(40.0f * c.first, 0, 0));
        copy.GetPlug(1)->SetPosition(P3f(40.0f * (c.last + 1), 0, 0));
        copy.CopyFromDistances(source, c.from, c.to);
        std::vector<f32> starts;
        for (u32 i = c.first; i <= c.last; ++i)
            starts.push_back(40.0f * i);
        ExpectNear(starts, Starts(copy, true));
        ExpectNear(starts, Starts(copy, false));
        ExpectNear(std::vector<f32>(starts.size(), 40.0f), Lengths(copy, true));
        EXPECT_EQ(&origin, copy.m_pPreviewSource);
    }
    EXPECT_EQ(4u, source.GetSectionCount(true));
}

TEST_F(NetworkGeometryLineBuild, CopyFromOutsideTheSourceIsRefused)
{
    stCoTransportLine& source = AlongX({0, 40}, 80);
    stCoTransportLine& copy = AlongX({0}, 10);
    // The source has sections 0 and 1. The first range ends past the last section, the second ends
    // before it begins. Both must be refused as a whole, with one error each and the copy's single
    // section left in place.
    copy.CopyFrom(source, 1, 2);
    copy.CopyFrom(source, 1, 0);
    EXPECT_EQ(1u, copy.GetSectionCount(true));
    EXPECT_EQ(2u, m_oLog.CountFrom(oxLogType_ERROR, "SimTransport"));
}

TEST_F(NetworkGeometryLineBuild, TruncateKeepsOneSideAndMayClearTheNewEndMarkers)
{
    // The value is a section index: after 1 keeps 0 and 1, before 2 keeps 2 and 3. Clearing
    // affects just the section at the new end. After 3 removes nothing but still clears the last
    // section's marker, while 9, 0 and 4 leave the line untouched, markers included.
    const struct
    {
        const char* name;
        bool after;
        u32 value;
        bool clear;
        std::vector<f32> starts;
        std::vector<size_t> markers;
    } cases[] = {
        {"after 1, cleared", true, 1, true, {0, 40}, {1, 0}},
        {"after 1, kept", true, 1, false, {0, 40}, {1, 1}},
        {"after the last", true, 3, true, {0, 40, 80, 120}, {1, 1, 1, 0}},
        {"after past the end", true, 9, true, {0, 40, 80, 120}, {1, 1, 1, 1}},
        {"before 2, cleared", false, 2, true, {80, 120}, {0, 1}},
        {"before 1, kept", false, 1, false, {40, 80, 120}, {1, 1, 1}},
        {"before 0", false, 0, true, {0, 40, 80, 120}, {1, 1, 1, 1}},
        {"before all", false, 4, true, {0, 40, 80, 120}, {1, 1, 1, 1}},
    };
    ctTag* tag = m_pTags->DeclareTag("LboTruncateMark");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stCoTransportLine& line = AlongX({0, 40, 80, 120}, 160);
        for (stTransportSection& s : line.EditSections(true))
            s.AddMarker(tag, tag, &line);
        // The placement moves the plug of the cut end first.
        if (c.after)
            line.GetPlug(1)->SetPosition(P3f(c.starts.back() + 40, 0, 0));
        else
            line.GetPlug(0)->SetPosition(P3f(c.starts.front(), 0, 0));
        if (c.after)
            line.TruncateAfter(c.value, c.clear);
        else
            line.TruncateBefore(c.value, c.clear);
        ExpectNear(c.starts, Starts(line, true));
        ExpectNear(c.starts, Starts(line, false));
        ExpectNear(std::vector<f32>(c.starts.size(), 40.0f), Lengths(line, true));
        std::vector<size_t> markers;
        for (const stTransportSection& s : line.GetSections(true))
            markers.push_back(s.GetMarkers().size());
        EXPECT_EQ(c.markers, markers);
    }
}

TEST_F(NetworkGeometryLineBuild, JoinWithAtEitherEnd)
{
    ctTag* first = m_pTags->DeclareTag("LboJoinFirst");
    ctTag* second = m_pTags->DeclareTag("LboJoinSecond");
    // Own sections always lead from 0 to 80. When both lines meet with the same kind of end, begin
    // to begin or end to end, the other one runs the wrong way: {0, -40} ending at -80 has to come
    // in as {-80, -40}, marked reversed. Joining at the own begin puts the other sections in
    // front, at the own end behind.
    const struct
    {
        const char* name;
        u32 ownEnd;
        std::vector<f32> otherXs;
        f32 otherEndX;
        u32 otherEnd;
        std::vector<f32> starts;
        std::vector<bool> reversed;
    } cases[] = {
        {"own begin, other begin", 0, {0, -40}, -80, 0, {-80, -40, 0, 40}, {true, true, false, false}},
        {"own begin, other end", 0, {-80, -40}, 0, 1, {-80, -40, 0, 40}, {false, false, false, false}},
        {"own end, other begin", 1, {80, 120}, 160, 0, {0, 40, 80, 120}, {false, false, false, false}},
        {"own end, other end", 1, {160, 120}, 80, 1, {0, 40, 80, 120}, {false, false, true, true}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stCoTransportLine& own = AlongX({0, 40}, 80);
        stCoTransportLine& other = AlongX(c.otherXs, c.otherEndX);
        // One marker shared by both of the other line's sections.
        oxVector<stTransportSection>& otherSections = other.EditSections(true);
        // The marker is shared by two sections, which makes a double turn visible: turning it once
        // per section would swap its tags twice and leave them as they were.
        const sltLayoutMarkerPtr marker = otherSections[0].AddMarker(first, second, &other);
        otherSections[1].CopyMarkersFrom(otherSections[0].GetMarkers());
        // The merge gives our plug the other line's far end first.
        const stConnectorPlug* far = other.GetPlug(1 - c.otherEnd);
        stConnectorPlug* ownPlug = own.GetPlug(c.ownEnd);
        ownPlug->SetPosition(far->GetPosition());
        ownPlug->SetSide(far->GetSide());
        own.JoinWith(ownPlug, other, other.GetPlug(c.otherEnd));

        ExpectNear(c.starts, Starts(own, true));
        ExpectNear(c.starts, Starts(own, false));
        ExpectNear({40, 40, 40, 40}, Lengths(own, true));
        std::vector<bool> reversed;
        for (const stTransportSection& s : own.GetSections(true))
        {
            reversed.push_back(s.IsReversed());
            EXPECT_NEAR(1.0f, s.GetDirection().x, 1e-6f);
            EXPECT_NEAR(1.0f, s.GetBorder().y, 1e-6f);
            EXPECT_NEAR(1.0f, s.GetBorderScale(), 1e-6f);
        }
        EXPECT_EQ(c.reversed, reversed);
        // Turned round exactly once when the other line was reversed.
        const bool turned = c.ownEnd == c.otherEnd;
        EXPECT_EQ(turned ? second : first, marker->m_pFirstTag);
        EXPECT_EQ(turned ? first : second, marker->m_pSecondTag);
        // The index of the first section taken over: 0 when the other line was put in front, 2
        // when it follows the line's own two sections.
        const size_t joined = c.ownEnd == 0 ? 0 : 2;
        EXPECT_EQ(marker, own.GetSections(true)[joined].GetMarkers()[0]);
        EXPECT_EQ(marker, own.GetSections(true)[joined + 1].GetMarkers()[0]);
    }
    EXPECT_EQ(0u, m_oLog.CountTypes(-1));
}

TEST_F(NetworkGeometryLineBuild, JoinWithAPlugOfNeitherEndIsRefused)
{
    stCoTransportLine& own = AlongX({0, 40}, 80);
    stCoTransportLine& other = AlongX({80, 120}, 160);
    // A plug that belongs to neither line, tried once as the own plug and once as the other's.
    // Which end to join cannot be told from it, so each call must log an error and leave the two
    // sections alone.
    stConnectorPlug stray;
    own.JoinWith(&stray, other, other.GetPlug(0));
    own.JoinWith(own.GetPlug(1), other, &stray);
    EXPECT_EQ(2u, own.GetSectionCount(true));
    EXPECT_EQ(2u, m_oLog.CountFrom(oxLogType_ERROR, "SimTransport"));
}

TEST_F(NetworkGeometryLineBuild, ReverseIntoTurnsTheSectionsRound)
{
    stCoTransportLine& line = MakeLine({{0, 0, 1, N}, {40, 0, 2, N}, {40, 40, 3, N}}, P3f(80, 40, 4));
    // One section is reversed beforehand to show that the flag is toggled and not just set: it
    // comes out as false, while its two neighbours come out as true.
    line.EditSections(true)[1].SetReversed(true);
    stCoTransportLine& target = AlongX({0}, 1);
    line.ReverseInto(target);
    const oxVector<stTransportSection>& reversed = target.GetSections(true);
    ASSERT_EQ(3u, reversed.size());
    const struct
    {
        P3f start;
        P2f direction;
        bool reversed;
    } expected[] = {
        {P3f(80, 40, 4), P2f(-1, 0), true}, {P3f(40, 40, 3), P2f(0, -1), false}, {P3f(40, 0, 2), P2f(-1, 0), true}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].start, reversed[i].GetStart());
        EXPECT_NEAR(expected[i].direction.x, reversed[i].GetDirection().x, 1e-6f);
        EXPECT_NEAR(expected[i].direction.y, reversed[i].GetDirection().y, 1e-6f);
        EXPECT_EQ(expected[i].reversed, reversed[i].IsReversed());
        // The border steps still point left of the new direction.
        const P2f step = reversed[i].GetBorder() * reversed[i].GetBorderScale();
        // The cross product of direction and step is the side's distance from the centre line,
        // positive on the left. It has to be 1 at bends too, where the border leans and its scale
        // is above 1.
        EXPECT_NEAR(1.0f, reversed[i].GetDirection().x * step.y - reversed[i].GetDirection().y * step.x, 1e-5f);
    }
    EXPECT_EQ(3u, line.GetSectionCount(true));
}

TEST_F(NetworkGeometryLineBuild, UpdateJoinBorderHalvesTheBend)
{
    // The border halves the angle between the two left normals. For the right angle these are (0,
    // 1) and (-1, 0), giving (-0.7071, 0.7071) with scale 1 / cos 45 = 1.4142. When the line turns
    // back, the normals (0, 1) and (0, -1) cancel out, and the current section's own normal with
    // scale 1 is taken.
    const struct
    {
        const char* name;
        P2f previous, current;
        P2f border;
        f32 scale;
    } cases[] = {
        {"straight", P2f(1, 0), P2f(1, 0), P2f(0, 1), 1.0f},
        {"right angle", P2f(1, 0), P2f(0, 1), P2f(-0.70710677f, 0.70710677f), 1.4142135f},
        {"turned back", P2f(1, 0), P2f(-1, 0), P2f(0, -1), 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stCoTransportLine& line = AlongX({0, 40}, 80);
        line.EditSections(true)[0].SetDirection(c.previous);
        line.EditSections(true)[1].SetDirection(c.current);
        line.UpdateJoinBorder(1);
        const stTransportSection& s = line.GetSections(true)[1];
        EXPECT_NEAR(c.border.x, s.GetBorder().x, 1e-5f);
        EXPECT_NEAR(c.border.y, s.GetBorder().y, 1e-5f);
        EXPECT_NEAR(c.scale, s.GetBorderScale(), 1e-5f);
    }
}

TEST_F(NetworkGeometryLineBuild, SetAllSectionsFillsBothArrays)
{
    stCoTransportLine& source = AlongX({0, 40, 80}, 120);
    stCoTransportLine& line = AlongX({0}, 10);
    line.SetAllSections(source.GetSections(true));
    ExpectNear({0, 40, 80}, Starts(line, true));
    ExpectNear({0, 40, 80}, Starts(line, false));
}

TEST_F(NetworkGeometryLineBuild, CopyAndJoinTellTheLineWhoseSectionsItTook)
{
    sbSimMessenger messenger;
    stCoTransportLine& source = EntityLine({{0, 0, 0, N}, {40, 0, 0, N}}, P3f(80, 0, 0));
    stCoTransportLine& copy = EntityLine({{0, 0, 0, N}}, P3f(80, 0, 0));
    copy.CopyFrom(source, 0, 1);
    stCoTransportLine& other = EntityLine({{80, 0, 0, N}}, P3f(120, 0, 0));
    // The end plug goes to the far end of the joined line first, as in the join test; the last
    // section is measured to it.
    copy.GetPlug(1)->SetPosition(P3f(120, 0, 0));
    copy.JoinWith(copy.GetPlug(1), other, other.GetPlug(0));
    const std::vector<cmeMessage>& messages = RecorderOf(copy)->m_vMessages;
    ASSERT_EQ(2u, messages.size());
    // One message comes from the copy and one from the join. Each names the receiving line's
    // entity as its data and the entity the sections came from as its parameter. The source itself
    // is told nothing.
    const ceEntity* expectedOther[] = {source.GetEntity(), other.GetEntity()};
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(stCoTransportLine::E_MESSAGE_SECTIONS_TAKEN, messages[i].GetType());
        EXPECT_EQ(copy.GetEntity(), messages[i].GetData());
        EXPECT_EQ(expectedOther[i], messages[i].GetParam<ceEntity*>(0));
    }
    EXPECT_TRUE(RecorderOf(source)->m_vMessages.empty());
    ExpectNear({0, 40, 80}, Starts(copy, true));
}

// ---- run tags

TEST_F(NetworkGeometryLayoutRuns, RunTagsByRunKindAndStraightEnds)
{
    LoadRoadSectionTags();
    const char* const no = "";
    const char* const cb = "RoadSectionCrossBegin";
    const char* const ce = "RoadSectionCrossEnd";
    const char* const both = "RoadSectionCrossBoth";
    const char* const normal = "RoadSectionNormal";
    // The tags depend on the ends of a run: a junction at its begin, at its end, at both or at
    // neither. A straight end does not count as a crossing, so one tile with a straight begin
    // drops from both to the end tag alone. An empty name means no tag, as for the sections
    // outside the borders.
    const struct
    {
        const char* name;
        std::vector<stETransportSectionType> types;
        bool straightBegin, straightEnd;
        std::vector<const char*> tags;
    } cases[] = {
        {"runs between junctions",
         {N, BB, BC, RB, N, RE, EC, EB},
         false,
         false,
         {no, cb, cb, normal, normal, ce, ce, no}},
        {"straight ends",
         {N, BB, BC, RB, N, RE, EC, EB},
         true,
         true,
         {no, normal, normal, normal, normal, normal, normal, no}},
        {"one tile", {N, BB, BC, EC, EB}, false, false, {no, both, both, both, no}},
        {"one tile, straight begin", {N, BB, BC, EC, EB}, true, false, {no, ce, ce, ce, no}},
        {"one tile, straight end", {N, BB, BC, EC, EB}, false, true, {no, cb, cb, cb, no}},
        {"one tile, straight", {N, BB, BC, EC, EB}, true, true, {no, normal, normal, normal, no}},
        {"two tiles", {N, BB, BC, RM, EC, EB}, false, false, {no, cb, cb, ce, ce, no}},
        {"junction at the begin only", {N, BB, BC, N}, false, false, {no, cb, cb, cb}},
        {"no junctions", {N, N, N}, false, false, {normal, normal, normal}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<LboSectionRow> rows;
        // The types are set directly and PlaceLayoutRuns is not called, so the tags are checked
        // apart from the tile count. The even spacing of 10 has no influence on the expected
        // names.
        for (size_t i = 0; i < c.types.size(); ++i)
            rows.push_back({10.0f * i, 0, 0, c.types[i]});
        stCoTransportLine& line = EntityLine(rows, P3f(10.0f * c.types.size(), 0, 0));
        // A straight end meets one other line of the same width.
        if (c.straightBegin)
        {
            // Exactly two lines of width 20 meet here, which is straight at any of the bends
            // tested above. Without this junction the begin is no straight end, even though its
            // sections carry border and cut types.
            stConnectorJunction& junction = Junction();
            junction.AttachPlug(line.GetPlug(0));
            junction.AttachPlug(AlongX({-40}, 0).GetPlug(1));
        }
        if (c.straightEnd)
        {
            stConnectorJunction& junction = Junction();
            junction.AttachPlug(line.GetPlug(1));
            junction.AttachPlug(AlongX({100}, 140).GetPlug(0));
        }
        line.BuildLayoutRuns();
        sltCoSectionLayouts* layouts = LayoutsOf(line);
        ASSERT_NE(nullptr, layouts);
        for (size_t i = 0; i < c.tags.size(); ++i)
        {
            SCOPED_TRACE(i);
            const oxVector<ctTag*>& tags = layouts->GetSectionTags((u32)i, false, false);
            const std::string expected = c.tags[i];
            if (expected.empty())
            {
                EXPECT_TRUE(tags.empty());
                continue;
            }
            ASSERT_EQ(1u, tags.size());
            EXPECT_STREQ(c.tags[i], tags[0]->GetName().c_str());
        }
    }
}

TEST_F(NetworkGeometryLayoutRuns, RunTagListCarriesMarkersThenFoundation)
{
    // The deck tag and its children are the shipped tag file's.
    LoadRoadSectionTags();
    ctTag* mark = m_pTags->DeclareTag("LboRunTagMark");
    scnTransportFoundationManager foundations;
    // Has to come after the tag file is loaded: the manager looks up tags that must be declared by
    // then, and the deck tag expected below depends on it.
    foundations.LookUpFoundationTags();

    ceEntityPrototype* pier = m_pWorld->AddPrototype(nullptr);
    stCoTransportLine& line = EntityLine({{0, 0, 0, N}, {40, 0, 0, N}, {80, 0, 0, N}}, P3f(120, 0, 0));
    oxVector<stTransportSection>& cut = line.EditSections(false);
    cut[0].AddMarker(mark, mark, &line);
    cut[1].SetFoundation(scnTransportFoundationRef{1, scnETransportFoundation_Deck, pier});
    cut[2].SetFoundation(scnTransportFoundationRef{5, scnETransportFoundation_Deck, pier}); // no such element
    line.BuildLayoutRuns();
    sltCoSectionLayouts* layouts = LayoutsOf(line);
    // The run tag leads, followed by the section's marker tag or its foundation tag. Deck element
    // 1 adds a tag of its own; index 5 has none, and that section is left with the run tag and no
    // empty entry.
    const std::vector<std::vector<std::string>> expected = {{"RoadSectionNormal", "LboRunTagMark"},
                                                            {"RoadSectionNormal", "RoadSectionFoundationDeck1"},
                                                            {"RoadSectionNormal"}};
    for (u32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        std::vector<std::string> names;
        for (const ctTag* tag : layouts->GetSectionTags(i, false, false))
            names.push_back(tag->GetName().c_str());
        EXPECT_EQ(expected[i], names);
    }
}

// ---- layer values

TEST_F(NetworkGeometryLineBuild, SyncLayerValuesCopiesTheSharedRunAndMapsTheRest)
{
    // Each cut section carries its index as value, so the result names the section it came from.
    // Sections that share their starts are matched in order; the others take the cut section below
    // their midpoint. Full section 0 has its midpoint at 20 and takes cut 2, which covers 15 to
    // 40; full section 3 has it at 144 and takes the end cut that covers 140 to 145.
    const struct
    {
        const char* name;
        std::vector<LboSectionRow> cut;
        std::vector<f32> values;
    } cases[] = {
        // Full 2 takes cut 4 by rank although its midpoint lies on cut 5.
        {"shared run",
         {{0, 0, 0, N},
          {10, 0, 0, BB},
          {15, 0, 0, BC},
          {40, 0, 0, N},
          {80, 0, 0, N},
          {90, 0, 0, N},
          {140, 0, 0, EC},
          {145, 0, 0, EB}},
         {2, 3, 4, 6}},
        {"a run middle shares nothing",
         {{0, 0, 0, N}, {10, 0, 0, BB}, {15, 0, 0, BC}, {40, 0, 0, RM}, {140, 0, 0, EC}, {145, 0, 0, EB}},
         {2, 3, 3, 4}},
        {"no shared start",
         {{0, 0, 0, N},
          {10, 0, 0, BB},
          {15, 0, 0, BC},
          {45, 0, 0, N},
          {101, 0, 0, N},
          {140, 0, 0, EC},
          {145, 0, 0, EB}},
         {2, 3, 3, 5}},
        {"without junctions", {{0, 0, 0, N}, {40, 0, 0, N}, {80, 0, 0, N}, {120, 0, 0, N}}, {0, 1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stCoTransportLine& line = MakeLine(c.cut, P3f(168, 0, 0));
        // Fill made both arrays equal to the cut rows. The full array is replaced here by four
        // plain sections, so that the two really differ before the values are carried over.
        line.EditSections(true) = AlongX({0, 40, 80, 120}, 168).GetSections(true);
        oxVector<stTransportSection>& cut = line.EditSections(false);
        for (size_t i = 0; i < cut.size(); ++i)
            cut[i].GetLayerValues().m_vfValues = {(f32)i};
        // Marks values that were not carried over: -1 in the result means untouched, and -2 below
        // means that the section lost its values altogether.
        for (stTransportSection& s : line.EditSections(true))
            s.GetLayerValues().m_vfValues = {-1.0f};
        // The values have to move to the full sections before the cut array is replaced by them.
        // The other way round, the cut sections' values would be gone before they could be read.
        line.ResetCutSections();
        std::vector<f32> values;
        for (const stTransportSection& s : line.GetSections(true))
            values.push_back(s.GetLayerValues().m_vfValues.empty() ? -2.0f : s.GetLayerValues().m_vfValues[0]);
        EXPECT_EQ(c.values, values);
        ExpectNear({0, 40, 80, 120}, Starts(line, false));
        EXPECT_EQ(4u, line.GetSectionCount(false));
    }
}

TEST_F(NetworkGeometryLineBuild, CopyAndJoinCarryTheCollisionVolumes)
{
    stCoTransportLine& source = AlongX({0, 40}, 80);
    source.GetShape()->AppendVolume(sclSectionVolume());
    source.GetShape()->AppendVolume(sclSectionVolume());
    stCoTransportLine& copy = AlongX({0}, 80);
    copy.CopyFrom(source, 0, 1);
    EXPECT_EQ(2u, copy.GetShape()->GetVolumeCount());
    stCoTransportLine& other = AlongX({80}, 120);
    other.GetShape()->AppendVolume(sclSectionVolume());
    copy.GetPlug(1)->SetPosition(P3f(120, 0, 0));
    copy.JoinWith(copy.GetPlug(1), other, other.GetPlug(0));
    EXPECT_EQ(3u, copy.GetShape()->GetVolumeCount());
}

TEST_F(NetworkGeometryLineBuild, BordersAlongTheRoadNeverGiveAnUnboundedScale)
{
    // In each case a border along the road, or a blend of zero, would need an infinite scale to
    // keep the side one unit away. The section and full fields name the one section where this
    // would show after the call.
    const struct
    {
        const char* name;
        void (*act)(stCoTransportLine&);
        size_t section;
        bool full;
    } cases[] = {
        {"split with a border along the road",
         [](stCoTransportLine& line) { line.SplitSection(0, 10.0f, P2f(1, 0), 0.0f, RM); }, 1, false},
        {"cut where the border steps cancel out",
         [](stCoTransportLine& line) {
             // The next section's border is turned round: halfway the blend is zero.
             line.EditSections(false)[1].SetBorderScale(-1.0f);
             line.CutAtDistance(0, 20.0f, RM);
         },
         1, false},
        {"join border at the begin plug along the road",
         [](stCoTransportLine& line) {
             line.GetPlug(0)->SetSide(line.GetPlug(0)->GetDirection());
             line.UpdateJoinBorder(0);
         },
         0, true},
        {"merge into a section with a border along it",
         [](stCoTransportLine& line) {
             // Both borders lie along the road, so their dot product is 1 and the border test lets
             // the merge through. At 10 the second section is short for a tile of 40, and the
             // first is its only neighbour, so the merge does happen and has to repair the border.
             line.EditSections(true)[0].SetBorder(P2f(1, 0));
             line.EditSections(true)[1].SetLength(10.0f);
             line.EditSections(true)[1].SetBorder(P2f(1, 0));
             line.GetPlug(1)->SetPosition(P3f(50, 0, 0));
             line.MergeShortSections();
         },
         0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stCoTransportLine& line = AlongX({0, 40}, 80);
        c.act(line);
        const stTransportSection& s = line.GetSections(c.full)[c.section];
        EXPECT_TRUE(AllFinite(line));
        // The step across the road still has an offset of 1.
        const P2f step = s.GetBorder() * s.GetBorderScale();
        // The direction is x here, so this is the y of the step. Finite values alone would not do:
        // a border left along the road gives 0 and fails.
        EXPECT_NEAR(1.0f, s.GetDirection().x * step.y - s.GetDirection().y * step.x, 1e-5f);
    }
}

TEST_F(NetworkGeometryLineBuild, MergeShortSectionsWithoutATileLengthMergesNothing)
{
    // The limit of 0.6 tiles becomes 0, -24 or NaN, and no length is below any of these. The three
    // sections of length 1 must therefore stay, although with a proper tile they would all be
    // short.
    for (f32 tile : {0.0f, -40.0f, NAN})
    {
        SCOPED_TRACE(tile);
        stCoTransportLine& line = AlongX({0, 1, 2}, 3, Prototype(tile));
        line.MergeShortSections();
        EXPECT_EQ(3u, line.GetSectionCount(true));
        EXPECT_TRUE(AllFinite(line));
    }
}

// The pattern of a section's layouts: the first layout placed on it, else
// on an earlier section of the same piece (its start above 0).
TEST_F(NetworkGeometryLineBuild, LayoutPatternComesFromTheSectionOrItsPiece)
{
    // The tags know no vehicles: the track manager reports it and reads on.
    tfRecordingLog log;
    strTrackManager tracks;
    // The order matters: the file has to be named before Init, and the patterns are looked up
    // after Ignite. The check for the pattern below stops the test early if reading failed, since
    // a null pattern would make the comparisons meaningless.
    tracks.SetConfigFile(tfGoldenPath("SimTransport", "ConnectorPatterns.cfg").c_str());
    tracks.Init();
    cmIgniteContext context;
    tracks.Ignite(context);
    ASSERT_NE(nullptr, tracks.FindPattern("Complete"));
    stCoTransportLine& line = EntityLine({{0, 0, 0, N}, {40, 0, 0, N}, {80, 0, 0, N}}, P3f(120, 0, 0));
    // A start above 0 marks the continuation of a piece. Section 1 with 0.5 thus belongs to the
    // piece that begins on section 0, while section 2 starts a new one.
    const f32 starts[] = {0.0f, 0.5f, 0.0f};
    for (u32 i = 0; i < 3; ++i)
        line.GetSection(i)->SetLayoutStart(starts[i]);
    sltLayoutDefinition complete;
    complete.m_Name = "Complete";
    sltLayoutDefinition unknown;
    unknown.m_Name = "Nowhere";
    sltCoSectionLayouts* layouts = LayoutsOf(line);
    oxVector<sltLayoutPlacement> placed(1);
    placed[0].m_pDefinition = &complete;
    layouts->SetSectionPlacements(placed, 0, false);
    placed[0].m_pDefinition = &unknown;
    layouts->SetSectionPlacements(placed, 2, false);
    const struct
    {
        u32 section;
        const char* pattern; // null: none
        // Section 1 has no layout and goes back to section 0 of its piece. Section 2 has a layout
        // whose name matches no pattern, and as its start is 0 there is nothing earlier to ask.
        // Index 5 does not exist. Without a find the index must stay as it was passed in.
        u32 foundOn;
    } cases[] = {{0, "Complete", 0}, {1, "Complete", 0}, {2, nullptr, 2}, {5, nullptr, 5}};
    for (const auto& c : cases)
    {
        // A copy, because the call takes the index by reference and writes back the section on
        // which the pattern was found.
        u32 section = c.section;
        const strTrackPattern* found = line.GetLineConnector()->FindLayoutPattern(section);
        EXPECT_EQ(c.pattern ? tracks.FindPattern(c.pattern) : nullptr, found) << c.section;
        EXPECT_EQ(c.foundOn, section) << c.section;
    }
    // A line of no entity has no section layouts.
    u32 first = 0;
    EXPECT_EQ(nullptr, AlongX({0, 40}, 80).GetLineConnector()->FindLayoutPattern(first));
    const oxVector<sltLayoutPlacement> none;
    // The placements point to the two definitions, which are locals of this test. They are emptied
    // here because the layouts live on until TearDown, when those definitions no longer exist.
    layouts->SetSectionPlacements(none, 0, false);
    layouts->SetSectionPlacements(none, 2, false);
}
