/*
 * Tests how a track pattern is built from its XML text and how a path search steps through its
 * junctions. The fixture starts a manager for the parameter sets and vehicle tags, and Read turns
 * one TRACKPATTERN element into a pattern. The tests then look at what the reading made of it:
 * default lane ends, sorted plugs, filled junction slots, merged meta lanes, allowed vehicles and
 * the validation state. The last tests store search entries on junctions and record the steps that
 * ExpandSearch offers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mpIterator.h"
#include "smtPsMetaLane.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"
#include "strTrackTestWorld.h"

namespace
{
struct TrackConfigPattern : strTrackTestWorld
{
    // The tags are loaded before the manager starts, so that they are there when it reads the
    // parameter sets from the configuration.
    void SetUp() override
    {
        strTrackTestWorld::SetUp();
        LoadTags(kVehicleTags);
        StartTracks(DataFile("TrackConfigPatterns.cfg"));
    }
    // A pattern read from one TRACKPATTERN element, as the manager reads it.
    std::unique_ptr<strTrackPattern> Read(const char* text)
    {
        oxXML document;
        EXPECT_TRUE(document.Parse(text)) << text;
        oxXMLElement* element = document.GetFirstChild();
        auto pattern = std::make_unique<strTrackPattern>();
        if (!element)
            return pattern;
        // The order matters: the simple properties go in through the iterator first, then
        // ReadFromXML adds what needs the document, and the name comes last from the element's own
        // text.
        mpIterator iterator;
        pattern->GetIterator(iterator);
        strReadProperties(iterator, element);
        pattern->ReadFromXML(&document, element);
        pattern->SetName(strNormaliseName(element->GetData()));
        return pattern;
    }
    // Turns a junction pointer back into its slot number, which is what the texts use. It gives -1
    // for a pointer that is not in the list, such as the null end of a track whose text was
    // refused.
    static s32 IndexOf(const strTrackPattern& pattern, const strPsJunction* junction)
    {
        const auto& list = pattern.GetJunctions();
        for (u32 i = 0; i < list.size(); ++i)
            if (list[i] == junction)
                return (s32)i;
        return -1;
    }
};

// Junctions that no element describes get their place from their number. Even ones are starts at x
// = 0, odd ones are ends at x = 40, and each pair lies 5 lower in y than the one before: 0 and 1
// at 7.5, 2 and 3 at 2.5.
TEST_F(TrackConfigPattern, DefaultLaneEnds)
{
    auto pattern = Read("<TRACKPATTERN>Lanes<Track><Junctions>0 1</Junctions><Params>Road</Params></Track>"
                        "<Track><Junctions>2 3</Junctions><Params>Road</Params></Track>"
                        "<Track><Junctions>4 5</Junctions><Params>Road</Params></Track>"
                        "<Track><Junctions>6 7</Junctions><Params>Road</Params></Track></TRACKPATTERN>");
    const f32 ys[4] = {7.5f, 2.5f, -2.5f, -7.5f};
    ASSERT_EQ(8u, pattern->GetJunctions().size());
    for (u32 i = 0; i < 8; ++i)
    {
        const strPsJunction* junction = pattern->GetJunctions()[i];
        ASSERT_NE(nullptr, junction);
        EXPECT_FLOAT_EQ(i % 2 ? 40.0f : 0.0f, junction->GetLocalPos().x) << i;
        EXPECT_FLOAT_EQ(ys[i / 2], junction->GetLocalPos().y) << i;
        EXPECT_FLOAT_EQ(0.6f, junction->GetLocalPos().z) << i;
        EXPECT_EQ(i % 2 ? sbEDockingPos_TOP : sbEDockingPos_BOTTOM, junction->GetDocking()) << i;
        EXPECT_EQ(strEJunctionClassType_TRAFFIC, junction->GetClassType()) << i;
    }
    // Pair 2 3 lies at 12.5 here but at 2.5 in the pattern above, so the default y does not depend
    // on the junction numbers alone.
    auto wide = Read("<TRACKPATTERN>DoubleRoad<Track><Junctions>2 3</Junctions><Params>Road</Params></Track>"
                     "</TRACKPATTERN>");
    // The list reaches up to the highest number used, so it has four slots although the track
    // names just 2 and 3.
    ASSERT_EQ(4u, wide->GetJunctions().size());
    EXPECT_FLOAT_EQ(12.5f, wide->GetJunctions()[2]->GetLocalPos().y);
    EXPECT_FLOAT_EQ(12.5f, wide->GetJunctions()[3]->GetLocalPos().y);
}

// Spaces, commas and semicolons all separate the two numbers. A lone number sets neither end, and
// a third number is ignored. The track itself is kept in each case.
TEST_F(TrackConfigPattern, JunctionsTexts)
{
    struct Case
    {
        const char* m_pText;
        s32 m_iStart;
        s32 m_iEnd;
    };
    const Case cases[] = {{"0 1", 0, 1}, {"0,1", 0, 1}, {"0, 1", 0, 1}, {"4;5", 4, 5}, {"3", -1, -1}, {"0 1 2", 0, 1}};
    for (const Case& c : cases)
    {
        const std::string text = std::string("<TRACKPATTERN>P<Track><Junctions>") + c.m_pText +
                                 "</Junctions><Params>Road</Params></Track></TRACKPATTERN>";
        auto pattern = Read(text.c_str());
        ASSERT_EQ(1u, pattern->GetTracks().size());
        const strPsTrack* track = pattern->GetTracks()[0];
        EXPECT_EQ(c.m_iStart, IndexOf(*pattern, track->GetJunction(0))) << c.m_pText;
        EXPECT_EQ(c.m_iEnd, IndexOf(*pattern, track->GetJunction(1))) << c.m_pText;
        EXPECT_EQ(m_pTracks->FindParams("Road"), track->GetParams());
    }
}

// The text gives the plugs at x = 40, 0 and 20, so the list must be put in order after reading.
// GetPlug then takes the begin from the front and the end from the back, or the other way round
// when reversed.
TEST_F(TrackConfigPattern, PlugsAreSortedByX)
{
    auto pattern = Read("<TRACKPATTERN>P<Plug><LocalPos>40,0,0</LocalPos><Junctions>1</Junctions></Plug>"
                        "<Plug><LocalPos>0,0,0</LocalPos><Junctions>0</Junctions></Plug>"
                        "<Plug><LocalPos>20,0,0</LocalPos><Junctions>2</Junctions></Plug></TRACKPATTERN>");
    ASSERT_EQ(3u, pattern->GetPlugs().size());
    const f32 xs[3] = {0.0f, 20.0f, 40.0f};
    for (u32 i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(xs[i], pattern->GetPlugs()[i]->GetLocalPos().x);
    struct Case
    {
        strEPlugType m_eType;
        bool m_bReverse;
        f32 m_fX;
    };
    const Case cases[] = {{strEPlugType_BEGIN, false, 0.0f},
                          {strEPlugType_END, false, 40.0f},
                          {strEPlugType_BEGIN, true, 40.0f},
                          {strEPlugType_END, true, 0.0f}};
    for (const Case& c : cases)
    {
        const strPsPlug* plug = pattern->GetPlug(c.m_eType, c.m_bReverse);
        ASSERT_NE(nullptr, plug);
        EXPECT_FLOAT_EQ(c.m_fX, plug->GetLocalPos().x);
    }
    // Each junction named by a plug points back to it.
    EXPECT_EQ(pattern->GetPlugs()[0], pattern->GetJunctions()[0]->GetPlug());
    auto none = Read("<TRACKPATTERN>P<Track><Junctions>0 1</Junctions><Params>Road</Params></Track></TRACKPATTERN>");
    // Without plugs there is no front or back to take, and the answer is null for either type.
    EXPECT_EQ(nullptr, none->GetPlug(strEPlugType_BEGIN, false));
    EXPECT_EQ(nullptr, none->GetPlug(strEPlugType_END, true));
}

// The sorting must be stable. In the text y runs 1, 2, 0, 3; only the third plug has a smaller x
// and moves to the front, which leaves 0, 1, 2, 3.
TEST_F(TrackConfigPattern, PlugsOfEqualXKeepTheirOrder)
{
    auto pattern =
        Read("<TRACKPATTERN>P<Plug><LocalPos>5,1,0</LocalPos></Plug><Plug><LocalPos>5,2,0</LocalPos></Plug>"
             "<Plug><LocalPos>1,0,0</LocalPos></Plug><Plug><LocalPos>5,3,0</LocalPos></Plug></TRACKPATTERN>");
    ASSERT_EQ(4u, pattern->GetPlugs().size());
    const f32 ys[4] = {0.0f, 1.0f, 2.0f, 3.0f};
    for (u32 i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(ys[i], pattern->GetPlugs()[i]->GetLocalPos().y);
}

// Stop must empty the list of sets as well as the lookup by name. Ignite then has to build the
// same seven again and not add to old ones, so "Road" is back at index 0.
TEST_F(TrackConfigPattern, StopDropsTheConfigurationAndIgniteReadsItAgain)
{
    ASSERT_EQ(7u, m_pTracks->GetParams().size());
    m_pTracks->Stop();
    EXPECT_EQ(0u, m_pTracks->GetParams().size());
    EXPECT_EQ(nullptr, m_pTracks->FindParams("Road"));
    cmIgniteContext context;
    m_pTracks->Ignite(context);
    EXPECT_EQ(7u, m_pTracks->GetParams().size());
    EXPECT_EQ(0, m_pTracks->FindParams("Road")->GetIndex());
}

// The states follow from how far a plug leads. There may be no plug, a plug that names no
// junction, a junction without a track that carries vehicles, or a complete connection.
TEST_F(TrackConfigPattern, ValidationStates)
{
    struct Case
    {
        const char* m_pBody;
        strETrackPatternState m_eState;
    };
    const Case cases[] = {
        {"<Track><Junctions>0 1</Junctions><Params>Road</Params></Track>", strETrackPatternState_NOPLUG},
        {"<Plug><LocalPos>0,0,0</LocalPos></Plug><Track><Junctions>0 1</Junctions><Params>Road</Params></Track>",
         strETrackPatternState_UNREFERENCEDPLUG},
        {"<Plug><Junctions>0</Junctions></Plug>", strETrackPatternState_NOVEHICLE},
        {"<Plug><Junctions>0</Junctions></Plug><Track><Junctions>0 1</Junctions><Params>Road</Params></Track>",
         strETrackPatternState_OK},
        // One plug reaching vehicles makes the whole pattern valid.
        {"<Plug><LocalPos>0,0,0</LocalPos></Plug><Plug><LocalPos>9,0,0</LocalPos><Junctions>0</Junctions></Plug>"
         "<Track><Junctions>0 1</Junctions><Params>Road</Params></Track>",
         strETrackPatternState_OK},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("<TRACKPATTERN>P") + c.m_pBody + "</TRACKPATTERN>";
        EXPECT_EQ(c.m_eState, Read(text.c_str())->GetValidationState()) << c.m_pBody;
    }
}

// The parameter set decides whether a track gets a meta lane. The track stays in the pattern
// either way, so the number of lanes may be smaller than the number of tracks.
TEST_F(TrackConfigPattern, OnlyTrafficTracksGetMetaLanes)
{
    struct Case
    {
        const char* m_pParams;
        u32 m_uLanes;
    };
    const Case cases[] = {{"Road", 1}, {"Feeder", 1}, {"Link", 0},   {"Divider", 0},
                          {"Line", 0}, {"Bare", 0},   {"Missing", 0}};
    for (const Case& c : cases)
    {
        const std::string text = std::string("<TRACKPATTERN>P<Track><Junctions>0 1</Junctions><Params>") + c.m_pParams +
                                 "</Params></Track></TRACKPATTERN>";
        auto pattern = Read(text.c_str());
        EXPECT_EQ(c.m_uLanes, pattern->GetMetaLanes().size()) << c.m_pParams;
        EXPECT_EQ(1u, pattern->GetTracks().size()) << c.m_pParams;
    }
}

// Junctions 0 (0,0), 1 (10,0), 2 (20,0), 3 (10,10), 4 (30,0).
const char* const kChainJunctions = "<Junction0><LocalPos>0,0,0</LocalPos><ClassType>TRAFFIC</ClassType></Junction0>"
                                    "<Junction1><LocalPos>10,0,0</LocalPos><ClassType>TRAFFIC</ClassType></Junction1>"
                                    "<Junction2><LocalPos>20,0,0</LocalPos><ClassType>TRAFFIC</ClassType></Junction2>"
                                    "<Junction3><LocalPos>10,10,0</LocalPos><ClassType>TRAFFIC</ClassType></Junction3>"
                                    "<Junction4><LocalPos>30,0,0</LocalPos><ClassType>TRAFFIC</ClassType></Junction4>";

// Tracks that share a junction join into one meta lane when nothing else uses that junction. The
// cases give the number of lanes expected and the number of tracks in the longest.
TEST_F(TrackConfigPattern, ChainsMergeThroughFreeJunctions)
{
    struct Case
    {
        const char* m_pTracks;
        u32 m_uLanes;
        u32 m_uLongest;
    };
    // In the last case the first two tracks, 2 to 4 and 0 to 1, have no junction in common. The
    // third, 1 to 2, touches both, so it must join two existing chains into 0, 1, 2, 4.
    const Case cases[] = {
        // End to start.
        {"<Track><Junctions>0 1</Junctions><Params>Road</Params></Track>"
         "<Track><Junctions>1 2</Junctions><Params>Road</Params></Track>",
         1, 2},
        // Start to start: the second joins reversed.
        {"<Track><Junctions>1 0</Junctions><Params>Road</Params></Track>"
         "<Track><Junctions>1 2</Junctions><Params>Road</Params></Track>",
         1, 2},
        // Three chains meet at junction 1: never merged through.
        {"<Track><Junctions>0 1</Junctions><Params>Road</Params></Track>"
         "<Track><Junctions>1 2</Junctions><Params>Road</Params></Track>"
         "<Track><Junctions>1 3</Junctions><Params>Road</Params></Track>",
         3, 1},
        // A run of three.
        {"<Track><Junctions>2 4</Junctions><Params>Road</Params></Track>"
         "<Track><Junctions>0 1</Junctions><Params>Road</Params></Track>"
         "<Track><Junctions>1 2</Junctions><Params>Road</Params></Track>",
         1, 3},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("<TRACKPATTERN>P") + kChainJunctions + c.m_pTracks + "</TRACKPATTERN>";
        auto pattern = Read(text.c_str());
        ASSERT_EQ(c.m_uLanes, pattern->GetMetaLanes().size()) << c.m_pTracks;
        u32 longest = 0;
        for (const smtPsMetaLane* lane : pattern->GetMetaLanes())
        {
            longest = std::max<u32>(longest, (u32)lane->GetTracks().size());
            // Every lane runs towards increasing x.
            EXPECT_LE(lane->GetEnd(0)->GetLocalPos().x, lane->GetEnd(1)->GetLocalPos().x);
            // Merging moves tracks from one lane to another, so their links back must name the
            // lane that was kept.
            for (const auto& entry : lane->GetTracks())
                EXPECT_EQ(lane, entry.m_pTrack->GetMetaLane());
        }
        EXPECT_EQ(c.m_uLongest, longest) << c.m_pTracks;
    }
    // Start to start: the first track (1 -> 0) is driven reversed once oriented.
    auto pattern = Read((std::string("<TRACKPATTERN>P") + kChainJunctions +
                         "<Track><Junctions>1 0</Junctions><Params>Road</Params></Track>"
                         "<Track><Junctions>1 2</Junctions><Params>Road</Params></Track></TRACKPATTERN>")
                            .c_str());
    const smtPsMetaLane* lane = pattern->GetMetaLanes()[0];
    ASSERT_EQ(2u, lane->GetTracks().size());
    // The lane runs from junction 0 over 1 to 2. The first track was written as 1 to 0 and is
    // passed against its own direction; the second runs along with the lane.
    EXPECT_EQ(pattern->GetTracks()[0], lane->GetTracks()[0].m_pTrack);
    EXPECT_EQ(1, lane->GetTracks()[0].m_bReversed);
    EXPECT_EQ(0, lane->GetTracks()[1].m_bReversed);
    EXPECT_EQ(pattern->GetJunctions()[0], lane->GetResolvedEnd(0).m_pJunction);
    EXPECT_EQ(pattern->GetJunctions()[2], lane->GetResolvedEnd(1).m_pJunction);
}

// Two tracks meet at junction 1, which would normally join them, but a plug on that junction keeps
// them apart as two lanes.
TEST_F(TrackConfigPattern, PlugJunctionsStopMerges)
{
    auto pattern = Read((std::string("<TRACKPATTERN>P") + kChainJunctions +
                         "<Track><Junctions>0 1</Junctions><Params>Road</Params></Track>"
                         "<Track><Junctions>1 2</Junctions><Params>Road</Params></Track>"
                         "<Plug><LocalPos>10,0,0</LocalPos><Junctions>1</Junctions></Plug></TRACKPATTERN>")
                            .c_str());
    ASSERT_EQ(2u, pattern->GetMetaLanes().size());
    // An end that lies on a plug resolves to the plug, and its junction is then null. One of the
    // two is set, not both.
    EXPECT_EQ(pattern->GetPlugs()[0], pattern->GetMetaLanes()[0]->GetResolvedEnd(1).m_pPlug);
    EXPECT_EQ(nullptr, pattern->GetMetaLanes()[0]->GetResolvedEnd(1).m_pJunction);
}

// A junction without a list of its own collects the vehicles of its tracks. Junction 1 joins Road
// and Walk and gets 0, 1 and 2, while junction 2 has just Walk and gets 2. Junction 0 names
// Pedestrian itself and keeps that, although a Road track starts there.
TEST_F(TrackConfigPattern, AllowedVehicles)
{
    auto pattern = Read("<TRACKPATTERN>P"
                        "<Junction0><ClassType>TRAFFIC</ClassType><AllowedVehicle>Pedestrian</AllowedVehicle>"
                        "</Junction0>"
                        "<Track><Junctions>0 1</Junctions><Params>Road</Params></Track>"
                        "<Track><Junctions>1 2</Junctions><Params>Walk</Params></Track></TRACKPATTERN>");
    ASSERT_EQ(3u, pattern->GetJunctions().size());
    EXPECT_EQ((oxVector<u32>{2}), pattern->GetJunctions()[0]->GetAllowedVehicles());
    EXPECT_EQ((oxVector<u32>{0, 1, 2}), pattern->GetJunctions()[1]->GetAllowedVehicles());
    EXPECT_EQ((oxVector<u32>{2}), pattern->GetJunctions()[2]->GetAllowedVehicles());
    EXPECT_EQ(2u, pattern->GetJunctions()[1]->GetTracks().size());
}

// The tags are bits. ADDRESS and ContainerDocking set the same one, value 1, and an unknown name
// leaves the tags at 0.
TEST_F(TrackConfigPattern, JunctionTagTexts)
{
    struct Case
    {
        const char* m_pChild;
        u32 m_uTags;
    };
    const Case cases[] = {{"<JunctionType>NONE</JunctionType>", 0},
                          {"<JunctionType>ADDRESS</JunctionType>", 1},
                          {"<ContainerDocking>1</ContainerDocking>", 1},
                          {"<JunctionType>WRONG</JunctionType>", 0}};
    for (const Case& c : cases)
    {
        const std::string text = std::string("<TRACKPATTERN>P<Junction0>") + c.m_pChild + "</Junction0></TRACKPATTERN>";
        auto pattern = Read(text.c_str());
        ASSERT_EQ(1u, pattern->GetJunctions().size());
        EXPECT_EQ(c.m_uTags, pattern->GetJunctions()[0]->GetTags()) << c.m_pChild;
    }
    // Only the text WRONG may be reported. The log runs over the four cases, so an assert from
    // another one would raise the count.
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ASSERT, "CORE"));
    strPsJunction junction;
    junction.SetTag(strEJunctionTag_ADDRESS, true);
    EXPECT_TRUE(junction.HasTag(strEJunctionTag_ADDRESS));
    junction.SetTag(strEJunctionTag_ADDRESS, false);
    EXPECT_FALSE(junction.HasTag(strEJunctionTag_ADDRESS));
}

// The element for junction 5 makes the list six long, and the track describes 0 and 1. Slots 2, 3
// and 4 are left over, which gives three errors and three default junctions in place of null
// pointers.
TEST_F(TrackConfigPattern, EmptySlotsAreReportedAndFilled)
{
    auto pattern = Read("<TRACKPATTERN>Gaps<Junction5><LocalPos>1,2,3</LocalPos></Junction5>"
                        "<Track><Junctions>0 1</Junctions><Params>Road</Params></Track></TRACKPATTERN>");
    ASSERT_EQ(6u, pattern->GetJunctions().size());
    for (const strPsJunction* junction : pattern->GetJunctions())
        EXPECT_NE(nullptr, junction);
    EXPECT_EQ(3u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("is never described") != std::string::npos;
    }));
    // Slot 5 keeps what its element gave, without lane-end set-up.
    EXPECT_FLOAT_EQ(3.0f, pattern->GetJunctions()[5]->GetLocalPos().z);
    EXPECT_EQ(sbEDockingPos_NONE, pattern->GetJunctions()[5]->GetDocking());
    // Slot 3 is a default lane end.
    EXPECT_EQ(sbEDockingPos_TOP, pattern->GetJunctions()[3]->GetDocking());
}

// A refused index leaves its own place empty but does not stop the rest: index 0 of the track is
// still read and makes the one junction. With one end missing the track gets no meta lane.
TEST_F(TrackConfigPattern, NegativeIndicesAreRefused)
{
    auto pattern = Read("<TRACKPATTERN>P<Track><Junctions>-1 0</Junctions><Params>Road</Params></Track>"
                        "<Plug><Junctions>-3</Junctions></Plug></TRACKPATTERN>");
    EXPECT_EQ(1u, pattern->GetJunctions().size());
    EXPECT_EQ(nullptr, pattern->GetTracks()[0]->GetJunction(0));
    EXPECT_TRUE(pattern->GetPlugs()[0]->GetJunctions().empty());
    EXPECT_EQ(0u, pattern->GetMetaLanes().size());
    EXPECT_EQ(2u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("is refused") != std::string::npos;
    }));
}

// The comparison looks at the class and at whether there is a plug, but not at the position. That
// is why a and b count as the same until the class of b changes.
TEST_F(TrackConfigPattern, JunctionsCompare)
{
    // Declared before the junctions and so destroyed after them, since c keeps a pointer to it.
    strPsPlug plug;
    strPsJunction a, b, c;
    a.m_eClassType = b.m_eClassType = c.m_eClassType = strEJunctionClassType_TRAFFIC;
    a.SetLocalPos(1, 2, 3);
    b.SetLocalPos(7, 8, 9);
    c.SetPlug(&plug);
    EXPECT_TRUE(a.IsSameAs(b));
    EXPECT_FALSE(a.IsSameAs(c));
    b.m_eClassType = strEJunctionClassType_BASE;
    EXPECT_FALSE(a.IsSameAs(b));
}

// The pattern search: keeps every offered step.
struct RecordingPatternSearch : strPatternSearch
{
    struct Step
    {
        strPsJunction* m_pTarget;
        strSearchEntry m_Entry;
        f32 m_fCost;
    };
    void OfferStep(strPsJunction* target, const strSearchEntry& entry, f32 cost) override
    {
        // Keeps a copy of the entry, because the reference passed in need not outlive the call.
        m_vSteps.push_back(Step{target, entry, cost});
    }
    std::vector<Step> m_vSteps;
};

// StoreSearchEntry returns the entry's index. Entries with the same identity are overwritten only
// if replace is asked for; otherwise the list grows.
TEST_F(TrackConfigPattern, SearchEntries)
{
    strPsJunction junction;
    int stateA = 0, stateB = 0;
    strSearchEntry first;
    first.m_uVehicleType = 1;
    first.m_pSearchState = &stateA;
    first.m_fCost = 5.0f;
    EXPECT_EQ(nullptr, junction.LookupSearchEntry(7, 1, -1, &stateA, 0));
    EXPECT_EQ(0, junction.StoreSearchEntry(7, first, false));
    strSearchEntry other = first;
    other.m_pSearchState = &stateB;
    // The search state is part of the identity, so even with replace this is a new entry and gets
    // index 1.
    EXPECT_EQ(1, junction.StoreSearchEntry(7, other, true));
    strSearchEntry better = first;
    better.m_fCost = 2.0f;
    // Same identity with replace: overwritten in place.
    EXPECT_EQ(0, junction.StoreSearchEntry(7, better, true));
    EXPECT_FLOAT_EQ(2.0f, junction.LookupSearchEntry(7, 1, -1, &stateA, 0)->m_fCost);
    // Without replace a second one is appended and found first.
    strSearchEntry newer = first;
    newer.m_fCost = 9.0f;
    EXPECT_EQ(2, junction.StoreSearchEntry(7, newer, false));
    // Index 0 with cost 2 is still in the list, but the lookup gives the newest match and not the
    // cheapest one.
    EXPECT_FLOAT_EQ(9.0f, junction.LookupSearchEntry(7, 1, -1, &stateA, 0)->m_fCost);
    // A new search id empties the list.
    EXPECT_EQ(nullptr, junction.LookupSearchEntry(8, 1, -1, &stateA, 0));
    EXPECT_EQ(0u, junction.GetSearchEntryCount());
}

// Indices are 16 bits wide and 0xFFFF stands for "not stored". Entries 0 to 0xFFFE fit, which
// makes 0xFFFF of them. The next one is refused with a single error and does not start again at 0,
// where it would be taken for the first entry.
TEST_F(TrackConfigPattern, SearchEntryIndicesNeverWrap)
{
    strPsJunction junction;
    strSearchEntry entry;
    for (u32 i = 0; i < 0xFFFFu; ++i)
        ASSERT_EQ((u16)i, junction.StoreSearchEntry(1, entry, false));
    EXPECT_EQ(0xFFFF, junction.StoreSearchEntry(1, entry, false));
    EXPECT_EQ(0xFFFFu, junction.GetSearchEntryCount());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

// Two tracks lie between the same junctions, one NORMAL for Road and one REVERT for Walk, so the
// number of steps tells which of them the rules let through.
TEST_F(TrackConfigPattern, SearchSteps)
{
    auto pattern =
        Read("<TRACKPATTERN>P<Junction0><LocalPos>0,0,0</LocalPos></Junction0>"
             "<Junction1><LocalPos>3,4,9</LocalPos></Junction1>"
             "<Track><Junctions>0 1</Junctions><Params>Road</Params><Orientation>NORMAL</Orientation></Track>"
             "<Track><Junctions>0 1</Junctions><Params>Walk</Params><Orientation>REVERT</Orientation></Track>"
             "</TRACKPATTERN>");
    strPsJunction* start = pattern->GetJunctions()[0];
    strPsJunction* end = pattern->GetJunctions()[1];
    struct Case
    {
        strPsJunction* m_pFrom;
        bool m_bOneWay;
        bool m_bFilter;
        u16 m_uVehicle;
        s16 m_iRestriction;
        u32 m_uSteps;
    };
    const Case cases[] = {
        {start, false, false, 0, -1, 2}, // both ways without one-way
        {start, true, false, 0, -1, 1},  // NORMAL from its start only
        {end, true, false, 0, -1, 1},    // REVERT from its end only
        {start, false, true, 0, -1, 1},  // only the Road track lists Car
        {start, false, true, 2, -1, 1},  // only the Walk track lists Pedestrian
        {start, false, true, 0, 3, 0},   // a restriction stops the filter
    };
    for (const Case& c : cases)
    {
        strSearchEntry seed;
        seed.m_uVehicleType = c.m_uVehicle;
        seed.m_iRestriction = c.m_iRestriction;
        // The search id stays 1 and nothing is replaced, so earlier seeds remain in the list. The
        // second seed at start gets index 1, and the check of the previous entry below therefore
        // sees more than zeros.
        const u16 index = c.m_pFrom->StoreSearchEntry(1, seed, false);
        RecordingPatternSearch search;
        search.m_bOneWay = c.m_bOneWay;
        search.m_bVehicleFilter = c.m_bFilter;
        c.m_pFrom->ExpandSearch(c.m_pFrom->GetSearchEntry(index), index, search);
        ASSERT_EQ(c.m_uSteps, search.m_vSteps.size());
        for (const auto& step : search.m_vSteps)
        {
            // With two junctions the target is always the other one, whichever way the track was
            // drawn.
            EXPECT_EQ(c.m_pFrom == start ? end : start, step.m_pTarget);
            EXPECT_EQ(c.m_pFrom, step.m_Entry.m_pPreviousJunction);
            EXPECT_EQ(index, step.m_Entry.m_uPreviousEntry);
            // The junctions are 3 apart in x and 4 in y, so the cost is the root of 9 + 16, which
            // is 5. The difference of 9 in z does not count.
            EXPECT_FLOAT_EQ(5.0f, step.m_fCost); // the plane chord
        }
    }
}
} // namespace
