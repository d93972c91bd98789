// Road foundations: the TRANSPORTFOUNDATION section (file and binary forms), the
// foundation manager's sampling and segment records, the layout of prototypes
// and elements, the unfinished-foundation check and the saved forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSaveBench.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/sltEditorClassWorld.h"
#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "ctTagManager.h"
#include "mpIterator.h"
#include "oxXML.h"
#include "scnPsTransportFoundation.h"
#include "scnTransportFoundationManager.h"
#include "stConnectorPlug.h"

namespace
{
using scnRecords = oxVector<scnTransportFoundationRef>;

// Holds a foundation manager cut off from the real world: ground and water come from members the
// tests change, and posted feedbacks land in a list. The tests register prototypes built from a
// short row, give the manager a curve or a list of clearances, and compare the records it lays
// out. Layout runs both passes and turns the records into one letter per segment, which keeps the
// expected results readable. The saved-form tests work on sections and records directly and
// compare their bytes with golden files.
class FoundationTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // Name, element name and type id are set before Init. The pool is ready before any test
        // makes a section.
        m_oSections.SetName("TRANSPORTFOUNDATION");
        m_oSections.SetElementName("TransportFoundation");
        m_oSections.SetTypeId(scnPsTransportFoundation::E_SECTION_TYPE);
        m_oSections.Init();
        m_pManager = std::make_unique<scnTransportFoundationManager>();
        // The callbacks read the members at call time, so a test can change terrain or water after
        // SetUp. An empty function stands for flat ground at 0, and the second coordinate is
        // ignored: terrain varies along x only.
        m_pManager->SetGround([this](f32 x, f32) { return m_fnTerrain ? m_fnTerrain(x) : 0.0f; },
                              [this] { return m_fWater; });
        m_pManager->SetPost([this](scnEFeedbackStandardInfo v, const P3f& at) { m_vPosted.push_back({v, at}); });
    }
    void TearDown() override
    {
        // The manager goes first because it was given raw pointers to the prototypes. They go
        // next, with their sections, while the pool is still up.
        m_pManager.reset();
        m_vPrototypes.clear();
        m_oSections.Exit();
        sbSimTest::TearDown();
    }
    // The elements are segment counts in the order Begin, End, Deck, Pier, MainPier; 0 means the
    // prototype doesn't have that element. The tests name just the fields they need and leave the
    // rest at these defaults.
    struct PrototypeRow
    {
        P2f range{0.0f, 0.0f};
        P2f propagation{0.0f, 0.0f};
        std::vector<u32> elements{0, 0, 0, 0, 0};
        u32 beforePier = 0;
        u32 betweenPier = 0;
        bool beginOnly = false;
        bool doubleDeck = false;
    };
    ceEntityPrototype* Prototype(const PrototypeRow& row)
    {
        auto* section = new scnPsTransportFoundation();
        section->m_AltitudeRange = row.range;
        section->m_AltitudePropagationRange = row.propagation;
        section->m_vElements.assign(row.elements.begin(), row.elements.end());
        section->m_uMaxDeckBeforePier = row.beforePier;
        section->m_uMaxDeckBetweenPier = row.betweenPier;
        section->m_bAllowBeginOnlyBridge = row.beginOnly;
        section->m_bAllowDoubleDeckBefore = row.doubleDeck;
        // Held by pointer, so the addresses already given to the manager stay valid when the
        // vector grows.
        m_vPrototypes.push_back(std::make_unique<ceEntityPrototype>());
        m_vPrototypes.back()->AddSection(section);
        return m_vPrototypes.back().get();
    }
    static std::unique_ptr<scnPsTransportFoundation> FromFile(const std::string& body, const std::string& props = "")
    {
        oxXML document;
        EXPECT_TRUE(document.Parse(
            ("<Prototype><TransportFoundation>" + props + body + "</TransportFoundation></Prototype>").c_str()));
        auto section = std::make_unique<scnPsTransportFoundation>();
        // A section is read in two steps from two levels: ReadProperties gets the Prototype
        // element, Create its TransportFoundation child. Text passed as props or body ends up
        // inside that child.
        section->ReadProperties(document.GetFirstChild());
        EXPECT_TRUE(section->Create(&document, document.GetFirstChild()->GetFirstChild()));
        return section;
    }
    // Points along x, one per clearance, on ground 0.
    static void Line(const std::vector<f32>& clearances, oxVector<P3f>& points, oxVector<f32>& heights)
    {
        points.clear();
        heights.clear();
        for (size_t i = 0; i < clearances.size(); ++i)
        {
            // Points are 10 apart and the ground is 0, so z is the clearance itself.
            points.push_back(P3f((f32)i * 10.0f, 0.0f, clearances[i]));
            heights.push_back(0.0f);
        }
    }
    // Types of the records as letters: B, E, D, P, M; '.' without prototype.
    static std::string Types(const scnRecords& records)
    {
        std::string out;
        for (const scnTransportFoundationRef& r : records)
            out += r.m_pPrototype ? "BEDPM"[r.m_eKind] : '.';
        return out;
    }
    std::string Layout(const std::vector<f32>& clearances)
    {
        oxVector<P3f> points;
        oxVector<f32> heights;
        Line(clearances, points, heights);
        // One record per segment, one fewer than the points. At least one clearance is needed, as
        // the unsigned size would wrap below zero.
        scnRecords records(clearances.size() - 1);
        // Prototypes first: the element pass takes its counts from the prototype each record was
        // given.
        m_pManager->AssignFoundationPrototypes(points, heights, records);
        m_pManager->AssignFoundationElements(points, heights, records);
        m_Records = records;
        return Types(records);
    }

    // Errors whose text holds part.
    size_t Errors(const std::string& part) const
    {
        return m_oLog.CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.find(part) != std::string::npos;
        });
    }

    tfRecordingLog m_oLog;
    ceTypedPrototypeSectionPool<scnPsTransportFoundation> m_oSections;
    std::unique_ptr<scnTransportFoundationManager> m_pManager;
    std::vector<std::unique_ptr<ceEntityPrototype>> m_vPrototypes;
    std::function<f32(f32)> m_fnTerrain;
    // Far below the ground, so water plays no part until a test raises it.
    f32 m_fWater = -100.0f;
    std::vector<std::pair<scnEFeedbackStandardInfo, P3f>> m_vPosted;
    scnRecords m_Records;
};
} // namespace

// Section.

TEST_F(FoundationTest, SectionFileFormsTheListsAndRanges)
{
    auto none = FromFile("");
    // A section without an Elements list still has all five counts, at zero.
    EXPECT_EQ(std::vector<u32>(5, 0), std::vector<u32>(none->GetElements().begin(), none->GetElements().end()));
    // Unknown names are skipped without an effect on the other counts. Count is no element either,
    // although the enumeration has an end marker of that name.
    auto deck = FromFile("<Elements><Deck>3</Deck><Bogus>9</Bogus><Count>4</Count></Elements>");
    EXPECT_EQ((std::vector<u32>{0, 0, 3, 0, 0}),
              std::vector<u32>(deck->GetElements().begin(), deck->GetElements().end()));
    // Order in the file doesn't matter, and of two Pier entries the later one, 5, wins.
    auto later = FromFile("<Elements><MainPier>2</MainPier><Pier>1</Pier><Pier>5</Pier></Elements>");
    EXPECT_EQ(2u, later->GetElement(scnETransportFoundation_MainPier));
    EXPECT_EQ(5u, later->GetElement(scnETransportFoundation_Pier));

    // The two numbers may come in either order and are sorted, with spaces or a comma between
    // them. Anything short of two numbers leaves the wide default of -1000000 to 1000000 and logs
    // one error.
    const struct
    {
        const char* text;
        P2f range;
        bool error;
    } ranges[] = {{"10 -5", P2f(-5, 10), false},
                  {"  2,30", P2f(2, 30), false},
                  {"7", P2f(-1000000, 1000000), true},
                  {"", P2f(-1000000, 1000000), true},
                  {"x y", P2f(-1000000, 1000000), true}};
    for (const auto& r : ranges)
    {
        SCOPED_TRACE(r.text);
        const size_t before = m_oLog.Count(oxLogType_ERROR);
        auto s = FromFile(std::string("<AltitudeValidityRange><End>") + r.text + "</End></AltitudeValidityRange>");
        EXPECT_EQ(r.range, s->GetAltitudeValidityRange()[scnETransportFoundation_End]);
        // Types not named in the file keep the default, and the appearance list is full length
        // even when the file has none.
        EXPECT_EQ(P2f(-1000000, 1000000), s->GetAltitudeValidityRange()[scnETransportFoundation_Begin]);
        EXPECT_EQ(5u, s->GetAltitudeAppearanceRange().size());
        EXPECT_EQ(r.error ? 1u : 0u, m_oLog.Count(oxLogType_ERROR) - before);
    }
    // A missing propagation range and one of "0 0" mean the same: the altitude range is used for
    // it. A range of the section's own is kept as it is.
    for (const char* propagation : {"", "<AltitudePropagationRange>0 0</AltitudePropagationRange>"})
    {
        auto s = FromFile("", std::string("<AltitudeRange>2 30</AltitudeRange>") + propagation);
        EXPECT_EQ(P2f(2, 30), s->GetAltitudePropagationRange()) << propagation;
    }
    auto own =
        FromFile("", "<AltitudeRange>2 30</AltitudeRange><AltitudePropagationRange>1 9</AltitudePropagationRange>");
    EXPECT_EQ(P2f(1, 9), own->GetAltitudePropagationRange());
}

TEST_F(FoundationTest, SectionUndergroundAndValidity)
{
    scnPsTransportFoundation s;
    // A range counts as underground when even its upper end is below zero. One that touches 0,
    // such as -10 to 0, does not.
    const struct
    {
        P2f range;
        bool underground;
    } grounds[] = {{P2f(-10, 0), false}, {P2f(-40, -2), true}, {P2f(2, 40), false}, {P2f(-1, 5), false}};
    for (const auto& g : grounds)
    {
        s.m_AltitudeRange = g.range;
        EXPECT_EQ(g.underground, s.IsUnderground()) << g.range.x;
    }
    s.m_vAltitudeValidityRange[scnETransportFoundation_Pier] = P2f(2, 30);
    // Both ends of the range are inclusive. Clearance is measured from the terrain, or from the
    // water when the flag is set: 12 over terrain 0 is valid, but 12 over water at 11 is 1, below
    // the minimum of 2. Being too high is invalid without setting tooLow.
    const struct
    {
        f32 z;
        f32 terrain;
        f32 water;
        bool waterReference;
        bool valid;
        bool tooLow;
    } cases[] = {
        {2, 0, -50, false, true, false},   {30, 0, -50, false, true, false}, {1.5f, 0, -50, false, false, true},
        {31, 0, -50, false, false, false}, {12, 0, 5, false, true, false},   {12, 0, 11, true, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.z);
        s.m_bUseWaterReference = c.waterReference;
        bool tooLow = false;
        EXPECT_EQ(c.valid,
                  s.CheckAltitudeValidity(P3f(0, 0, c.z), scnETransportFoundation_Pier, c.terrain, c.water, tooLow));
        EXPECT_EQ(c.tooLow, tooLow);
    }
    bool untouched = true;
    // A type beyond the five has no range and passes. The flag isn't written then, so a caller
    // must give it a value first; it starts as true here to show that.
    EXPECT_TRUE(s.CheckAltitudeValidity(P3f(0, 0, -1e9f), 9, 0, 0, untouched));
    EXPECT_TRUE(untouched);
}

// Manager.

TEST_F(FoundationTest, ManagerHeightsAndSampling)
{
    // The reference level is 10. Heights from there up to 0.6 above it are lifted to 10.6; those
    // below it, like 9.5, and those higher up stay.
    const struct
    {
        f32 height;
        f32 adjusted;
    } heights[] = {{10.3f, 10.6f}, {9.5f, 9.5f}, {10.7f, 10.7f}, {10.0f, 10.6f}, {10.6f, 10.6f}};
    for (const auto& h : heights)
        EXPECT_FLOAT_EQ(h.adjusted, scnTransportFoundationManager::s_AdjustHeight(h.height, 10.0f)) << h.height;

    // A curve has at least one segment, even when it is shorter than the step or the step is 0.
    // Length 104 with step 10 gives ten segments, so the real spacing is then not exactly the
    // step.
    const struct
    {
        f32 length;
        f32 step;
        u32 points;
    } samples[] = {{100, 10, 11}, {4, 10, 2}, {104, 10, 11}, {50, 0, 2}};
    m_pManager->SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_SMOOTH);
    for (const auto& c : samples)
    {
        SCOPED_TRACE(c.length);
        const auto& sections =
            m_pManager->ComputeFoundations(scnStraightFoundationCurve(P3f(0, 0, 0), P3f(c.length, 0, 0)), c.step);
        EXPECT_EQ(c.points, m_pManager->GetPoints().size());
        EXPECT_EQ(c.points - 1, sections.size());
    }

    // TERRAIN over a lake (bottom -5, water 0): the point is on the water.
    m_fWater = 0.0f;
    m_fnTerrain = [](f32) { return -5.0f; };
    m_pManager->SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_TERRAIN);
    m_pManager->ComputeFoundations(scnStraightFoundationCurve(P3f(0, 0, 3), P3f(40, 0, 3)), 10);
    // The curve runs at 3 and the lake bottom lies at -5, but TERRAIN puts the point on the water
    // at 0. The ground height remains the bottom, so the clearance is 5 and positive.
    EXPECT_EQ(0.0f, m_pManager->GetPoints()[1].z);
    EXPECT_EQ(-5.0f, m_pManager->GetGroundHeights()[1]);
    EXPECT_GT(m_pManager->GetPoints()[1].z - m_pManager->GetGroundHeights()[1], 0.0f);
}

TEST_F(FoundationTest, ManagerSegmentRecordsAndMitres)
{
    m_pManager->SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_SMOOTH);
    // Coinciding points: direction (1, 0), length 0, a plain mitre.
    const auto& same = m_pManager->ComputeFoundations(scnStraightFoundationCurve(P3f(5, 5, 0), P3f(5, 5, 0)), 10);
    ASSERT_EQ(1u, same.size());
    EXPECT_EQ(P2f(1, 0), same[0].GetDirection());
    EXPECT_EQ(0.0f, same[0].GetLength());
    EXPECT_EQ(P2f(0, 1), same[0].GetBorder());
    EXPECT_EQ(1.0f, same[0].GetBorderScale());

    // A U-turn: the segment back keeps its own normal and scale 1.
    struct Turn : scnFoundationCurve
    {
        f32 GetLength() const override { return 20.0f; }
        P3f GetPointAt(f32 arc) const override { return P3f(arc <= 10.0f ? arc : 20.0f - arc, 0, 0); }
    } turn;
    const auto& back = m_pManager->ComputeFoundations(turn, 10);
    ASSERT_EQ(2u, back.size());
    EXPECT_EQ(P2f(-1, 0), back[1].GetDirection());
    // The normals (0, 1) and (0, -1) cancel out, so there is no mitre to build from their sum and
    // dividing by its length would not give a finite value.
    EXPECT_EQ(P2f(0, -1), back[1].GetBorder());
    EXPECT_EQ(1.0f, back[1].GetBorderScale());
    EXPECT_EQ(10.0f, back[1].GetLength());

    // A right angle: the mitre halves it and is scaled by 1/cos 45.
    struct Corner : scnFoundationCurve
    {
        f32 GetLength() const override { return 20.0f; }
        P3f GetPointAt(f32 arc) const override { return arc <= 10.0f ? P3f(arc, 0, 0) : P3f(10, arc - 10.0f, 0); }
    } corner;
    const auto& bent = m_pManager->ComputeFoundations(corner, 10);
    ASSERT_EQ(2u, bent.size());
    // The normals on both sides of the corner are (0, 1) and (-1, 0). Their sum, brought to length
    // 1, is (-0.7071, 0.7071), and a border along it must be 1.4142 times as long to keep the
    // width.
    EXPECT_NEAR(-0.70710677f, bent[1].GetBorder().x, 1e-6f);
    EXPECT_NEAR(0.70710677f, bent[1].GetBorder().y, 1e-6f);
    EXPECT_NEAR(1.41421356f, bent[1].GetBorderScale(), 1e-5f);
    for (const stTransportSection& s : bent)
        EXPECT_TRUE(std::isfinite(s.GetBorder().x) && std::isfinite(s.GetBorderScale()));
}

TEST_F(FoundationTest, ManagerChainsOfPieces)
{
    m_pManager->SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_SMOOTH);
    m_pManager->ClearChain();
    f32 x = 0.0f;
    for (f32 length : {50.0f, 40.0f, 60.0f})
    {
        // Each piece starts where the one before ended, so the two share a point.
        m_pManager->AppendChainSegment(scnStraightFoundationCurve(P3f(x, 0, 0), P3f(x + length, 0, 0)), 10);
        x += length;
    }
    m_pManager->ComputeChainFoundations();
    // The pieces have 6, 5 and 7 points. The two shared joints are stored once: 18 - 2 = 16 points
    // and 15 segments, with the pieces starting at points 0, 5 and 9.
    EXPECT_EQ(16u, m_pManager->GetChainPoints().size());
    ASSERT_EQ(3u, m_pManager->GetChainPieceStarts().size());
    EXPECT_EQ(5u, m_pManager->GetChainPieceStarts()[1]);
    EXPECT_EQ(9u, m_pManager->GetChainPieceStarts()[2]);
    EXPECT_EQ(15u, m_pManager->GetChainFoundations().size());
    const struct
    {
        s32 first;
        u32 count;
    } slices[] = {{0, 5}, {5, 4}, {9, 6}};
    for (u32 piece = 0; piece < 3; ++piece)
    {
        SCOPED_TRACE(piece);
        oxVector<P3f> points;
        oxVector<f32> heights;
        s32 first = 0;
        u32 count = 0;
        // The cursor picks the piece that GetChainSlice and ComputeFoundations work on; it has to
        // be set before either call.
        m_pManager->m_uChainCursor = piece;
        ASSERT_TRUE(m_pManager->GetChainSlice(points, heights, first, count));
        EXPECT_EQ(slices[piece].first, first);
        EXPECT_EQ(slices[piece].count, count);
        // Neighbouring slices both hold their common joint, so a slice has one point more than it
        // has segments.
        EXPECT_EQ(count + 1, points.size());
        const auto& sections =
            m_pManager->ComputeFoundations(scnStraightFoundationCurve(P3f(0, 0, 0), P3f(1, 0, 0)), 10);
        EXPECT_EQ(count, sections.size()); // the chain's slice, not the curve given
    }
    m_pManager->m_uChainCursor = 3;
    // A cursor past the last piece is no error: the curve given is computed on its own, 30 / 10 =
    // 3 segments.
    const auto& alone = m_pManager->ComputeFoundations(scnStraightFoundationCurve(P3f(0, 0, 0), P3f(30, 0, 0)), 10);
    EXPECT_EQ(3u, alone.size());
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(FoundationTest, ManagerChainSliceThatDoesNotFitIsComputedAlone)
{
    // A piece appended after the chain's records were computed has none.
    m_pManager->SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_SMOOTH);
    m_pManager->ClearChain();
    m_pManager->AppendChainSegment(scnStraightFoundationCurve(P3f(0, 0, 0), P3f(50, 0, 0)), 10);
    m_pManager->ComputeChainFoundations();
    // Appended without another ComputeChainFoundations, so the chain has six segments more than it
    // has records.
    m_pManager->AppendChainSegment(scnStraightFoundationCurve(P3f(50, 0, 0), P3f(110, 0, 0)), 10);
    m_pManager->m_uChainCursor = 1;
    const auto& sections = m_pManager->ComputeFoundations(scnStraightFoundationCurve(P3f(0, 0, 0), P3f(30, 0, 0)), 10);
    // Falling back keeps the number of sections equal to the curve asked for, 30 / 10 = 3, and the
    // mismatch is logged once.
    EXPECT_EQ(3u, sections.size()); // the curve given, not the chain's six segments
    EXPECT_EQ(1u, Errors("does not fit; the piece is computed alone"));
}

TEST_F(FoundationTest, ManagerFoundationTagsFromTheShippedTagList)
{
    ctTagManager tags;
    tags.Init();
    oxXML list;
    ASSERT_TRUE(list.LoadFromFile("Data/Config/Tags.cfg"));
    sltEditorClassWorld::DeclareTagTree(tags, list.GetFirstChild());
    // Has to follow the declaration of the tag tree, since it looks the tags up there and keeps
    // one parent tag per element type for AddFoundationTag.
    m_pManager->LookUpFoundationTags();
    for (u32 kind = 0; kind < scnETransportFoundation_Count; ++kind)
        EXPECT_NE(nullptr, m_pManager->GetFoundationTags()[kind]) << kind;
    ceEntityPrototype* bridge = Prototype({});
    // The kind picks the parent tag and the index the child under it, so index 1 of Deck gives
    // RoadSectionFoundationDeck1. A record without prototype, with an index beyond the children or
    // an unknown kind adds nothing to the list, not a null entry.
    const struct
    {
        scnTransportFoundationRef record;
        const char* tag;
    } cases[] = {
        {{1, scnETransportFoundation_Deck, bridge}, "RoadSectionFoundationDeck1"},
        {{0, scnETransportFoundation_Begin, bridge}, "RoadSectionFoundationBegin0"},
        {{0, scnETransportFoundation_MainPier, bridge}, "RoadSectionFoundationMainPier0"},
        {{99, scnETransportFoundation_Deck, bridge}, nullptr}, // beyond the children
        {{0, scnETransportFoundation_Deck, nullptr}, nullptr}, // no foundation
        {{0, 7, bridge}, nullptr},                             // no such type
    };
    for (const auto& c : cases)
    {
        oxVector<ctTag*> out;
        m_pManager->AddFoundationTag(c.record, out);
        if (!c.tag)
        {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(1u, out.size()) << c.tag;
        EXPECT_EQ(tags.GetTag(c.tag), out[0]) << c.tag;
    }
}

TEST_F(FoundationTest, ManagerSettings)
{
    ceEntityPrototype* bridge = Prototype({});
    // The manager starts by asking for prototypes. Setting them ends that, and clearing them asks
    // again.
    EXPECT_TRUE(m_pManager->NeedFoundationPrototypes());
    m_pManager->SetFoundationPrototypes({bridge});
    EXPECT_FALSE(m_pManager->NeedFoundationPrototypes());
    m_pManager->ClearFoundationPrototypes();
    EXPECT_TRUE(m_pManager->NeedFoundationPrototypes());
    EXPECT_TRUE(m_pManager->GetFoundationPrototypes().empty());
    m_pManager->SetFoundationPrototypes({bridge});
    cmIgniteContext context;
    // Set to something other than TERRAIN so that the reset by Ignite can be seen.
    m_pManager->SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_LINEAR);
    m_pManager->Ignite(context);
    EXPECT_EQ(scnEFoundationAltitudeInterpolation_TERRAIN, m_pManager->GetAltitudeInterpolation());
    m_pManager->Stop();
    EXPECT_TRUE(m_pManager->GetFoundationPrototypes().empty());
    // Stop empties the list without asking for new prototypes, unlike ClearFoundationPrototypes.
    EXPECT_FALSE(m_pManager->NeedFoundationPrototypes());
}

TEST_F(FoundationTest, ManagerAdjustsConnectors)
{
    m_fWater = 10.0f;
    // A side is kept while its dot product with the direction is at most 0.5 in size: (0.5, 0.866)
    // still passes, (0.8, 0.6) doesn't. Otherwise, or if it has no length, it becomes the
    // direction turned a quarter to the left, so (0, 1) gives (-1, 0). The height follows the
    // water rule with the water at 10: 10.3 becomes 10.6, while 3, 9.5 and 20 stay.
    const struct
    {
        const char* name;
        P2f direction;
        P2f side;
        f32 z;
        P2f side2;
        f32 z2;
    } cases[] = {
        {"across: kept", P2f(1, 0), P2f(0, -1), 3.0f, P2f(0, -1), 3.0f},
        {"half a turn off at 0.5: kept", P2f(1, 0), P2f(0.5f, 0.8660254f), 20.0f, P2f(0.5f, 0.8660254f), 20.0f},
        {"along the direction: made again", P2f(1, 0), P2f(0.8f, 0.6f), 10.3f, P2f(0, 1), 10.6f},
        {"backwards: made again", P2f(0, 1), P2f(0, -1), 10.0f, P2f(-1, 0), 10.6f},
        {"no side: made again", P2f(0, -1), P2f(0, 0), 9.5f, P2f(1, 0), 9.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stConnectorPlug plug;
        plug.SetDirection(c.direction);
        plug.SetSide(c.side);
        plug.SetPosition(P3f(4, 5, c.z));
        m_pManager->AdjustConnector(plug);
        EXPECT_NEAR(c.side2.x, plug.GetSide().x, 1e-6f);
        EXPECT_NEAR(c.side2.y, plug.GetSide().y, 1e-6f);
        EXPECT_EQ(c.direction, plug.GetDirection());
        EXPECT_FLOAT_EQ(c.z2, plug.GetPosition().z);
        EXPECT_EQ(4.0f, plug.GetPosition().x);
        EXPECT_EQ(5.0f, plug.GetPosition().y);
    }
}

TEST_F(FoundationTest, ManagerEmptyChunkRoundTrips)
{
    sbSaveBench out;
    ASSERT_TRUE(m_pManager->SceneSerialize(*out.m_pStream, out.Writer()));
    const std::vector<u8> bytes = out.Written();
    tfExpectGolden(tfGoldenPath("SimConstruction", "foundation_manager_v0.bin"), bytes);
    sbSaveBench in;
    cbSave& reader = in.Reader(bytes);
    EXPECT_TRUE(m_pManager->SceneSerialize(*in.m_pStream, reader));
    // The chunk must be read to its last byte, or the data behind it in a save would be out of
    // step.
    EXPECT_TRUE(in.AtEnd());
}

// Layout.

TEST_F(FoundationTest, LayoutChoosesPrototypesByClearance)
{
    ceEntityPrototype* high = Prototype({.range = P2f(5, 40)});
    m_pManager->SetFoundationPrototypes({high});
    Layout({12, 12, 12, 12});
    for (const auto& r : m_Records)
        EXPECT_EQ(high, r.m_pPrototype);

    ceEntityPrototype* a = Prototype({.range = P2f(0, 3)});
    ceEntityPrototype* b = Prototype({.range = P2f(3, 50)});
    // The ranges meet at 3, so both fit a clearance of 3; the one earlier in the list wins.
    m_pManager->SetFoundationPrototypes({a, b});
    Layout({3, 3});
    EXPECT_EQ(a, m_Records[0].m_pPrototype);

    ceEntityPrototype* far = Prototype({.range = P2f(5, 40)});
    m_pManager->SetFoundationPrototypes({a, far});
    // -4 lies in neither range, yet the segment isn't left empty: the nearest range wins, with 0
    // to 3 being 4 away and 5 to 40 being 9 away.
    Layout({-4, -4});
    EXPECT_EQ(a, m_Records[0].m_pPrototype);

    // Spreading stops at a neighbour already given a prototype: the deep segment
    // takes the tunnel first, the high pass cannot spread over it.
    ceEntityPrototype* tunnel = Prototype({.range = P2f(-40, -2), .propagation = P2f(-40, -2)});
    // Its propagation range would allow it to spread over the clearance of -6, so what stops it
    // here is the neighbour's prototype and not the height.
    ceEntityPrototype* bridge = Prototype({.range = P2f(2, 40), .propagation = P2f(-40, 40)});
    m_pManager->SetFoundationPrototypes({tunnel, bridge});
    Layout({10, 10, -6, -6, 10, 10});
    // Segments 1 and 3 have one end at 10 and one at -6. The tunnel spreads no higher than -2, so
    // they go to the bridge.
    const ceEntityPrototype* expected[] = {bridge, bridge, tunnel, bridge, bridge};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], m_Records[i].m_pPrototype) << i;
    m_pManager->SetFoundationPrototypes({});
    // With no prototypes to choose from, the records stay without one.
    EXPECT_EQ(".....", Layout({10, 10, -6, -6, 10, 10}));
}

TEST_F(FoundationTest, LayoutElementsOfALongBridge)
{
    ceEntityPrototype* bridge =
        Prototype({.range = P2f(-100, 100), .elements = {2, 2, 3, 1, 1}, .beforePier = 4, .betweenPier = 6});
    m_pManager->SetFoundationPrototypes({bridge});
    const std::string types = Layout(std::vector<f32>(41, 10.0f));
    // Forty segments: a Begin of two, three decks of three, a pier, four decks, a pier, four
    // decks, an End of two, and one segment left over: 2 + 9 + 1 + 12 + 1 + 12 + 2 + 1. The rest
    // is too short for a deck and stands behind the End.
    EXPECT_EQ("BB" + std::string(9, 'D') + "P" + std::string(12, 'D') + "P" + std::string(12, 'D') + "EE" + "D", types);
    // Indices inside each element, and the fresh record at the end.
    EXPECT_EQ(1u, m_Records[1].m_uIndex);
    EXPECT_EQ(2u, m_Records[4].m_uIndex);
    EXPECT_EQ(0u, m_Records[39].m_uIndex);

    // A run shorter than E_End: Begin fills it, no End is written.
    EXPECT_EQ("B", Layout({10, 10}));
    // Three segments: Begin takes its two and leaves one for the End, which is cut to fit.
    EXPECT_EQ("BBE", Layout({10, 10, 10, 10}));
}

TEST_F(FoundationTest, LayoutWithMainPiersAndDoubleDecks)
{
    // In the first two rows Begin and End take one segment each and leave four for decks. Two
    // decks of two segments stay within the limit of two before a pier; four decks of one segment
    // do so only because the double deck is allowed. In the last row Begin and End have length 0,
    // so no B or E appears and piers stand at the start.
    const struct
    {
        const char* name;
        PrototypeRow row;
        u32 segments;
        std::string types;
    } cases[] = {
        {"no pier needed", {.range = P2f(-100, 100), .elements = {1, 1, 2, 1, 1}, .beforePier = 2}, 6, "BDDDDE"},
        {"double deck",
         {.range = P2f(-100, 100), .elements = {1, 1, 1, 1, 1}, .beforePier = 2, .doubleDeck = true},
         6,
         "BDDDDE"},
        {"main pier",
         {.range = P2f(-100, 100), .elements = {0, 0, 1, 1, 1}, .beforePier = 1, .betweenPier = 1},
         6,
         "PPMDPD"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pManager->SetFoundationPrototypes({Prototype(c.row)});
        EXPECT_EQ(c.types, Layout(std::vector<f32>(c.segments + 1, 10.0f)));
    }
}

TEST_F(FoundationTest, LayoutRunsWithoutALayoutKeepFreshRecords)
{
    // Neither row has a deck or a pier to fill a run with. The records then keep the plain form: B
    // first, E last, D between, all inner indices 0.
    const struct
    {
        const char* name;
        std::vector<u32> elements;
    } cases[] = {{"all zero", {1, 1, 0, 0, 0}}, {"main piers only", {1, 1, 0, 0, 1}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new prototype for each row, since the error is logged once per prototype and a shared
        // one would stay silent in the second row.
        ceEntityPrototype* p = Prototype({.range = P2f(-100, 100), .elements = c.elements, .betweenPier = 3});
        m_pManager->SetFoundationPrototypes({p});
        const size_t before = m_oLog.Count(oxLogType_ERROR);
        EXPECT_EQ("BDDDDE", Layout(std::vector<f32>(7, 10.0f)));
        // Laid out a second time to show that the result is the same and that the error isn't
        // repeated.
        EXPECT_EQ("BDDDDE", Layout(std::vector<f32>(7, 10.0f)));
        EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR) - before); // once per prototype
        for (u32 i = 1; i < 5; ++i)
            EXPECT_EQ(0u, m_Records[i].m_uIndex);
    }
}

TEST_F(FoundationTest, LayoutAppearanceDecidesBeginAndEnd)
{
    // A limit of nine decks before a pier keeps piers out of these short runs.
    ceEntityPrototype* bridge = Prototype({.range = P2f(-100, 100), .elements = {1, 1, 1, 0, 0}, .beforePier = 9});
    // The section is handed out as const; the cast lets the test change the one the prototype
    // really holds.
    auto* section = const_cast<scnPsTransportFoundation*>(scnTransportFoundationManager::s_SectionOf(bridge));
    section->m_vAltitudeAppearanceRange[scnETransportFoundation_Begin] = P2f(0, 2);
    section->m_vAltitudeAppearanceRange[scnETransportFoundation_End] = P2f(0, 2);
    m_pManager->SetFoundationPrototypes({bridge});
    // Begin and End may appear at clearances from 0 to 2. One point of the end segment in that
    // range is enough: a start of {1, 10} and one of {10, 1} both give B. Where it doesn't appear,
    // a deck takes the place.
    EXPECT_EQ("BDDE", Layout({1, 10, 10, 10, 1}));
    EXPECT_EQ("DDDD", Layout({10, 10, 10, 10, 10}));
    EXPECT_EQ("BDDD", Layout({10, 1, 10, 10, 10})); // the second point decides
}

// The check of a chain.

TEST_F(FoundationTest, ChainCheckReportsUnfinishedBridgesAndTunnels)
{
    // One chain to check: whether the prototype allows a lone Begin, the clearance at each point,
    // the quiet flag, and the expected value and number of posts.
    struct Case
    {
        const char* name;
        bool beginOnly;
        std::vector<f32> clearances;
        bool quiet;
        scnEFeedbackStandardInfo value;
        size_t posted;
    };
    // A missing End is an error with a post, or just a warning with no post when quiet. Allowing a
    // lone Begin excuses the missing End, but not a run where Begin is missing too; that one posts
    // for both ends.
    const Case cases[] = {
        {"finished", false, {1, 10, 10, 10, 1}, false, scnEFeedbackStandardInfo_NONE, 0},
        {"no end", false, {1, 10, 10, 10, 10}, false, scnEFeedbackStandardInfo_ERROR_ROAD_UNFINISHEDFOUNDATION, 1},
        {"no end quiet",
         false,
         {1, 10, 10, 10, 10},
         true,
         scnEFeedbackStandardInfo_WARNING_ROAD_UNFINISHEDFOUNDATION,
         0},
        {"begin only allowed", true, {1, 10, 10, 10, 10}, false, scnEFeedbackStandardInfo_NONE, 0},
        {"nothing placed",
         true,
         {10, 10, 10, 10, 10},
         false,
         scnEFeedbackStandardInfo_ERROR_ROAD_UNFINISHEDFOUNDATION,
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ceEntityPrototype* bridge = Prototype(
            {.range = P2f(-100, 100), .elements = {1, 1, 1, 0, 0}, .beforePier = 9, .beginOnly = c.beginOnly});
        auto* s = const_cast<scnPsTransportFoundation*>(scnTransportFoundationManager::s_SectionOf(bridge));
        s->m_vAltitudeAppearanceRange[scnETransportFoundation_Begin] = P2f(0, 2);
        s->m_vAltitudeAppearanceRange[scnETransportFoundation_End] = P2f(0, 2);
        m_pManager->SetFoundationPrototypes({bridge});
        // The chain is kept by the manager, so without this the pieces of the previous row would
        // still be in it.
        m_pManager->ClearChain();
        m_pManager->SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_SMOOTH);
        // The curve runs at height 0, so ground at minus the clearance gives that clearance.
        // Adding 0.5 rounds to the nearest point, so a sample at 9.999 still reads entry 1.
        m_fnTerrain = [&c](f32 x) { return -c.clearances[(size_t)(x / 10.0f + 0.5f)]; };
        m_pManager->AppendChainSegment(scnStraightFoundationCurve(P3f(0, 0, 0), P3f(40, 0, 0)), 10);
        m_pManager->ComputeChainFoundations();
        m_vPosted.clear();
        // Starts at a value the check doesn't return, so that NONE in the result must have been
        // written by it.
        scnEFeedbackStandardInfo value = scnEFeedbackStandardInfo_COUNT;
        m_pManager->CheckChainFoundations(value, c.quiet);
        EXPECT_EQ(c.value, value);
        ASSERT_EQ(c.posted, m_vPosted.size());
        if (c.posted == 1)
        {
            EXPECT_EQ(P3f(40, 0, 0), m_vPosted[0].second); // the run's last point
        }
    }
    // A bridge outranks a tunnel.
    ceEntityPrototype* tunnel = Prototype({.range = P2f(-40, -2), .elements = {5, 5, 1, 0, 0}});
    // Begin is five segments long, as many as the whole chain has. It fills either run and leaves
    // no room for an End, so both are unfinished.
    ceEntityPrototype* bridge = Prototype({.range = P2f(2, 40), .elements = {5, 5, 1, 0, 0}});
    m_pManager->SetFoundationPrototypes({tunnel, bridge});
    m_pManager->ClearChain();
    // Ground above the road up to x = 25 and below it after that: the chain starts in the tunnel
    // and goes on over the bridge.
    m_fnTerrain = [](f32 x) { return x < 25.0f ? 10.0f : -10.0f; };
    m_pManager->AppendChainSegment(scnStraightFoundationCurve(P3f(0, 0, 0), P3f(50, 0, 0)), 10);
    m_pManager->ComputeChainFoundations();
    scnEFeedbackStandardInfo value = scnEFeedbackStandardInfo_NONE;
    m_pManager->CheckChainFoundations(value, true);
    // The tunnel comes first both along the chain and in the prototype list, yet the value
    // reported is the bridge's.
    EXPECT_EQ(scnEFeedbackStandardInfo_WARNING_ROAD_UNFINISHEDFOUNDATION, value);
}

// Saved forms.

TEST_F(FoundationTest, RecordSavedAtVersions16And17)
{
    ceEntityPrototype* bridge = Prototype({});
    for (s32 version : {16, 17})
    {
        SCOPED_TRACE(version);
        for (bool withPrototype : {false, true})
        {
            scnTransportFoundationRef record{3, scnETransportFoundation_Pier, withPrototype ? bridge : nullptr};
            sbSaveBench out;
            ASSERT_TRUE(record.Serialize(*out.m_pStream, out.Writer(version)));
            const std::vector<u8> bytes = out.Written();
            const std::string golden =
                "foundation_record_save" + std::to_string(version) + (withPrototype ? "_prototype.bin" : ".bin");
            tfExpectGolden(tfGoldenPath("SimConstruction", golden.c_str()), bytes);
            sbSaveBench in;
            cbSave& reader = in.Reader(bytes, version);
            // Starts with a prototype set, so that null afterwards shows that reading replaced it.
            scnTransportFoundationRef read{0, 0, bridge};
            ASSERT_TRUE(read.Serialize(*in.m_pStream, reader));
            EXPECT_TRUE(in.AtEnd());
            EXPECT_EQ(3u, read.m_uIndex);
            EXPECT_EQ((u32)scnETransportFoundation_Pier, read.m_eKind);
            EXPECT_EQ(nullptr, read.m_pPrototype); // none without an entity manager
        }
    }
    // Two errors over the four rounds, although each read returned true and used up its chunk.
    EXPECT_EQ(2u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(FoundationTest, ShippedBridgeAndTunnelDesigns)
{
    const struct
    {
        const char* file;
        P2f range;
        bool underground;
    } cases[] = {{"Data/Design/Foundation/BridgeFoundation.class", P2f(2, 40), false},
                 {"Data/Design/Foundation/TunnelFoundation.class", P2f(-40, -2), true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile(c.file));
        oxXMLElement* root = document.GetFirstChild();
        ASSERT_NE(nullptr, root);
        scnPsTransportFoundation section;
        section.ReadProperties(root);
        // The child is found by path without regard to case, so it need not come first under the
        // root.
        ASSERT_TRUE(section.Create(&document, root->FindPathNoCase("TransportFoundation")));
        EXPECT_EQ(c.range, section.GetAltitudeRange());
        EXPECT_EQ(c.underground, section.IsUnderground());
        EXPECT_EQ(2u, section.GetElement(scnETransportFoundation_Begin));
        EXPECT_EQ(2u, section.GetElement(scnETransportFoundation_End));
        EXPECT_NE(0u, section.GetDebugColor().GetARGB());
    }
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(FoundationTest, SectionBinaryFormsAndGoldens)
{
    scnPsTransportFoundation s;
    // Each field set from here on gets a value of its own, so that a field lost or swapped in the
    // saved form changes the bytes.
    s.m_DebugColor = mgColor(1, 2, 3, 4);
    s.m_uMinElement = 3;
    s.m_uMaxElement = 17;
    s.m_AltitudeRange = P2f(2, 30);
    s.m_AltitudePropagationRange = P2f(1, 35);
    s.m_uMaxDeckBeforePier = 4;
    s.m_uMaxDeckBetweenPier = 6;
    s.m_vElements = {2, 2, 3, 1, 1};
    s.m_bAllowBeginOnlyBridge = true;
    s.m_vAltitudeValidityRange[scnETransportFoundation_Pier] = P2f(1, 45);
    s.m_bUseWaterReference = true;
    s.m_vAltitudeAppearanceRange[scnETransportFoundation_End] = P2f(-1, 4);
    sbSaveBench out;
    // Called just to put the bench into writing mode; the section takes the stream alone.
    out.Writer();
    ASSERT_TRUE(s.Serialize(*out.m_pStream));
    const std::vector<u8> bytes = out.Written();
    tfExpectGolden(tfGoldenPath("SimConstruction", "foundation_section_v8.bin"), bytes);
    scnPsTransportFoundation read;
    sbSaveBench in;
    in.Reader(bytes);
    ASSERT_TRUE(read.Serialize(*in.m_pStream));
    EXPECT_TRUE(in.AtEnd());
    sbSaveBench again;
    again.Writer();
    ASSERT_TRUE(read.Serialize(*again.m_pStream));
    // Writing the section that was read must give the same bytes, which checks all saved fields
    // without comparing them one by one.
    EXPECT_EQ(bytes, again.Written());

    // Older versions written by hand: what each holds, and what reading it gives.
    auto put32 = [](oxStreamIO& o, u32 v) { o.SerializeU32(v); };
    auto putF = [](oxStreamIO& o, f32 v) { o.SerializeF32(v); };
    auto put8 = [](oxStreamIO& o, u8 v) { o.SerializeU8(v); };
    struct Case
    {
        u16 version;
        const char* golden;
    };
    const Case cases[] = {{1, "foundation_section_v1.bin"},
                          {3, "foundation_section_v3.bin"},
                          {5, "foundation_section_v5.bin"},
                          {6, "foundation_section_v6.bin"},
                          {7, "foundation_section_v7.bin"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        sbSaveBench old;
        old.Writer();
        {
            // The braces end the tag's life before Written() takes the bytes.
            cbSerializeTag tag(*old.m_pStream, c.version);
            oxStreamIO& o = *old.m_pStream;
            put32(o, 3);
            put32(o, 17);
            putF(o, 2);
            putF(o, 30);
            // The propagation range came with version 7 and stands between the altitude range and
            // the pier limits. Fields have to be written in this order, as nothing in the chunk
            // names them.
            if (c.version >= 7)
            {
                putF(o, 1);
                putF(o, 35);
            }
            put32(o, 4);
            put32(o, 6);
            put32(o, 2); // two elements only: fitted to five
            put32(o, 2);
            put32(o, 2);
            // The same colour as mgColor(1, 2, 3, 4) above, packed with alpha in the top byte.
            if (c.version >= 2)
                put32(o, 0x04010203);
            // One byte that exists in version 3 alone. It feeds none of the fields checked below,
            // but reading must step over it or all that follows is off by one.
            if (c.version == 3)
                put8(o, 0xEE);
            // From version 5 on: the water flag, then the validity ranges as a count and pairs.
            // One pair is written, and reading fills the list up to five.
            if (c.version >= 5)
            {
                put8(o, 1);
                put32(o, 1);
                putF(o, 1);
                putF(o, 45);
            }
            if (c.version >= 6)
            {
                put8(o, 1);
                put8(o, 0);
            }
        }
        const std::vector<u8> chunk = old.Written();
        tfExpectGolden(tfGoldenPath("SimConstruction", c.golden), chunk);
        scnPsTransportFoundation r;
        sbSaveBench back;
        back.Reader(chunk);
        ASSERT_TRUE(r.Serialize(*back.m_pStream));
        EXPECT_TRUE(back.AtEnd());
        EXPECT_EQ(P2f(2, 30), r.GetAltitudeRange());
        // Chunks older than version 7 have no propagation range, so it is taken from the altitude
        // range.
        EXPECT_EQ(c.version >= 7 ? P2f(1, 35) : P2f(2, 30), r.GetAltitudePropagationRange());
        EXPECT_EQ(5u, r.GetElements().size());
        // The two saved counts stay at Begin and End, and the added ones are zero.
        EXPECT_EQ(2u, r.GetElement(scnETransportFoundation_End));
        EXPECT_EQ(0u, r.GetElement(scnETransportFoundation_Deck));
        EXPECT_EQ(5u, r.GetAltitudeValidityRange().size());
        EXPECT_EQ(c.version >= 5, r.GetUseWaterReference());
        EXPECT_EQ(c.version >= 6, r.GetAllowBeginOnlyBridge());
        // None of these versions stores appearance ranges, so they all keep the wide default.
        for (const P2f& range : r.GetAltitudeAppearanceRange())
            EXPECT_EQ(P2f(-1000000, 1000000), range);
    }

    // Version 0 is the property form.
    sbSaveBench v0;
    v0.Writer();
    {
        cbSerializeTag tag(*v0.m_pStream, 0);
        // This form goes through the section's property list instead of a fixed field order.
        mpIterator iterator;
        s.GetIterator(iterator);
        ASSERT_TRUE(iterator.SerializeAll(*v0.m_pStream, 3));
    }
    tfExpectGolden(tfGoldenPath("SimConstruction", "foundation_section_v0.bin"), v0.Written());
    scnPsTransportFoundation r0;
    sbSaveBench b0;
    b0.Reader(v0.Written());
    ASSERT_TRUE(r0.Serialize(*b0.m_pStream));
    EXPECT_EQ(P2f(1, 35), r0.GetAltitudePropagationRange());
    EXPECT_EQ(6u, r0.GetMaxDeckBetweenPier());
    // The property form stores lists of any length; reading fits them to five.
    s.m_vElements.resize(3);
    // Three counts and seven ranges, one list too short and one too long. The section s is no
    // longer in its first state from here on; bytes was taken earlier and still is.
    s.m_vAltitudeValidityRange.resize(7);
    sbSaveBench odd;
    odd.Writer();
    {
        cbSerializeTag tag(*odd.m_pStream, 0);
        mpIterator iterator;
        s.GetIterator(iterator);
        ASSERT_TRUE(iterator.SerializeAll(*odd.m_pStream, 3));
    }
    scnPsTransportFoundation fitted;
    sbSaveBench oddReader;
    oddReader.Reader(odd.Written());
    ASSERT_TRUE(fitted.Serialize(*oddReader.m_pStream));
    EXPECT_EQ(5u, fitted.m_vElements.size());
    EXPECT_EQ(5u, fitted.GetAltitudeValidityRange().size());
    EXPECT_EQ(5u, fitted.GetAltitudeAppearanceRange().size());

    // A list count beyond the chunk is refused, and the section is kept.
    std::vector<u8> damaged = bytes;
    // The element list as saved: the count 5, then 2, 2, 3, 1, 1, each as four bytes with the
    // lowest first. Searching for it avoids a fixed offset into the chunk.
    const u8 elements[] = {5, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const auto found = std::search(damaged.begin(), damaged.end(), std::begin(elements), std::end(elements));
    ASSERT_NE(damaged.end(), found);
    const size_t countAt = (size_t)(found - damaged.begin());
    // The two low bytes turn the count from 5 into 65535, far more entries than the chunk can
    // hold.
    damaged[countAt] = 0xFF;
    damaged[countAt + 1] = 0xFF;
    scnPsTransportFoundation kept;
    sbSaveBench bad;
    bad.Reader(damaged);
    EXPECT_FALSE(kept.Serialize(*bad.m_pStream));
    EXPECT_EQ(1u, Errors("does not fit the chunk"));
    // 20 is the value of a new section, while the chunk holds 17: a refused read leaves the
    // section as it was, without the fields read so far.
    EXPECT_EQ(20u, kept.m_uMaxElement);
}
