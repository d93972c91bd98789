/*
 * Follows the path from layout entries to track patterns and on to the lines that use them. Small
 * layouts are put together in memory, or written as files into a temporary folder, and the
 * patterns built from them show how points snap, tracks link and lanes are sorted. Other tests ask
 * the track manager for patterns by name and check path normalising, refusal, reset and the
 * layouts of configured patterns. The last test follows a line component through a reload. Errors
 * are counted in the log that the shared test world records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ceTypedComponentPool.h"
#include "stConnectorBase.h"

#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryLinear.h"
#include "sltPsLayouts.h"
#include "smtPsMetaLane.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"
#include "strTrackTestWorld.h"

namespace
{
// Base for the tests that build layouts by hand. The Add functions put entries into a definition,
// Build turns it into a pattern, and CountErrors looks up the reports this left in the log.
struct TrackConfigLayout : strTrackTestWorld
{
    void SetUp() override
    {
        strTrackTestWorld::SetUp();
        LoadTags(kVehicleTags);
        StartTracks(DataFile("TrackConfigPatterns.cfg"));
        StartLayouts();
    }
    // The returned pointer lets a test set further fields after the entry was added, as long as it
    // does so before Build reads the definition.
    sltLayoutEntryJunction* AddJunction(sltLayoutDefinition& definition, const char* id, f32 x, f32 y, f32 z = 0.0f)
    {
        auto* entry = new sltLayoutEntryJunction();
        entry->SetID(id);
        entry->SetPosition(P3f(x, y, z));
        entry->m_eJunctionType = strEJunctionClassType_TRAFFIC;
        definition.AddEntry(entry);
        return entry;
    }
    // Stores the two junctions by ID only. Nothing is looked up here, so a track may be added
    // before its junctions, or name one that does not exist; Build is where that comes out.
    sltLayoutEntryTrack* AddTrack(sltLayoutDefinition& definition, const char* id, const char* from, const char* to,
                                  const char* type = "Road")
    {
        auto* entry = new sltLayoutEntryTrack();
        entry->SetID(id);
        entry->m_JunctionStart = from;
        entry->m_JunctionEnd = to;
        entry->m_TrackType = type;
        definition.AddEntry(entry);
        return entry;
    }
    sltLayoutEntryPlug* AddPlug(sltLayoutDefinition& definition, const char* id, f32 x, f32 y, f32 z = 0.0f)
    {
        auto* entry = new sltLayoutEntryPlug();
        entry->SetID(id);
        entry->SetPosition(P3f(x, y, z));
        definition.AddEntry(entry);
        return entry;
    }
    // Collects the tags first, so that a text given to SetTagText counts in the build. The failure
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value; the
    // pattern is returned even when the build reports failure.
    std::unique_ptr<strTrackPattern> Build(sltLayoutDefinition& definition)
    {
        definition.CollectTags();
        auto pattern = std::make_unique<strTrackPattern>();
        EXPECT_TRUE(pattern->BuildFromLayout(&definition));
        return pattern;
    }
    // Compares the full message text, so a change of wording in a report makes the count 0. Both
    // error types count.
    size_t CountErrors(const std::string& text) const
    {
        return m_Log.CountIf([&](const tfRecordingLog::Record& r) {
            return (r.m_iType == oxLogType_ERROR || r.m_iType == oxLogType_ERROR_BUILD) && r.m_sText == text;
        });
    }
};

TEST_F(TrackConfigLayout, RoadSectionsSnapToTheGrid)
{
    struct Case
    {
        f32 m_fX;
        f32 m_fNeighbourX;
        bool m_bRoadSection;
        f32 m_fExpected;
    };
    // 39.5 is 0.5 from 40 and moves; 60.59 is 0.59 from 60 and moves; 39.3 is 0.7 from 40 and
    // stays, so the tolerance lies between 0.59 and 0.7. The neighbour's side matters as well:
    // 20.4 with its neighbour at 0 goes to 20, but 19.7 with its neighbour at 40 stays, though it
    // is only 0.3 away. At the low end 0.5 goes to 0, and so does -3, which is far outside the
    // tolerance.
    const Case cases[] = {
        {39.5f, 20.0f, true, 40.0f}, {39.3f, 20.0f, true, 39.3f},  {19.7f, 40.0f, true, 19.7f},
        {0.5f, 20.0f, true, 0.0f},   {-3.0f, 20.0f, true, 0.0f},   {39.5f, 20.0f, false, 39.5f},
        {20.4f, 0.0f, true, 20.0f},  {60.59f, 40.0f, true, 60.0f},
    };
    for (const Case& c : cases)
    {
        sltLayoutDefinition definition;
        definition.SetFileName("Snap.layout");
        // The sixth case repeats the first without the tag and keeps 39.5, which shows that the
        // tag is what turns snapping on.
        if (c.m_bRoadSection)
            definition.SetTagText("RoadSectionNormal");
        AddJunction(definition, "A", c.m_fX, 2.5f);
        AddJunction(definition, "B", c.m_fNeighbourX, 2.5f);
        AddTrack(definition, "T", "A", "B");
        auto pattern = Build(definition);
        const strPsJunction* a = pattern->FindJunction(oxFixedString("A"));
        // Stops before the pointer is used below; an EXPECT would go on and dereference null.
        ASSERT_NE(nullptr, a);
        EXPECT_FLOAT_EQ(c.m_fExpected, a->GetLocalPos().x) << c.m_fX << " " << c.m_fNeighbourX;
        EXPECT_FLOAT_EQ(2.5f, a->GetLocalPos().y);
    }
}

TEST_F(TrackConfigLayout, PlugsSnapAndBusyJunctionsDoNot)
{
    sltLayoutDefinition definition;
    definition.SetFileName("Busy.layout");
    definition.SetTagText("RoadSectionNormal");
    AddJunction(definition, "A", 39.5f, 0.0f);
    AddJunction(definition, "B", 20.0f, 0.0f);
    AddTrack(definition, "T1", "A", "B");
    AddTrack(definition, "T2", "B", "A", "Walk");
    AddPlug(definition, "P1", 19.7f, 0.0f);
    AddPlug(definition, "P2", 41.0f, 0.0f);
    auto pattern = Build(definition);
    // Two tracks touch A (the second is a duplicate, dropped after snapping would not matter).
    EXPECT_FLOAT_EQ(20.0f, pattern->FindPlug(oxFixedString("P1"))->GetLocalPos().x);
    EXPECT_FLOAT_EQ(41.0f, pattern->FindPlug(oxFixedString("P2"))->GetLocalPos().x);

    // Here two different tracks end in A, coming from B and from C. A keeps 39.5, the position
    // that moves to 40 when a single track touches the junction.
    sltLayoutDefinition busy;
    busy.SetFileName("Busy2.layout");
    busy.SetTagText("RoadSectionNormal");
    AddJunction(busy, "A", 39.5f, 0.0f);
    AddJunction(busy, "B", 20.0f, 0.0f);
    AddJunction(busy, "C", 20.0f, 5.0f);
    AddTrack(busy, "T1", "B", "A");
    AddTrack(busy, "T2", "C", "A");
    auto busyPattern = Build(busy);
    EXPECT_FLOAT_EQ(39.5f, busyPattern->FindJunction(oxFixedString("A"))->GetLocalPos().x);
}

TEST_F(TrackConfigLayout, InvalidTracksAreReportedAndKept)
{
    sltLayoutDefinition definition;
    definition.SetFileName("Data/Design/Layout/Broken.layout");
    // Added before junction B exists. The one report expected for this track is about its start,
    // so its end B must not be reported merely for being listed later.
    AddTrack(definition, "Early", "Nowhere", "B");
    AddJunction(definition, "B", 10.0f, 0.0f);
    AddTrack(definition, "Late", "B", "Missing");
    AddJunction(definition, "C", 20.0f, 0.0f);
    AddTrack(definition, "Typeless", "B", "C", "NoSuchParams");
    auto pattern = Build(definition);
    // The reports carry the layout's name in lower case, although the file name was set with
    // capitals.
    const char* name = "data/design/layout/broken.layout";
    EXPECT_EQ(1u, CountErrors(std::string("<") + name + "> : track <Early> has invalid JunctionStart <Nowhere>"));
    EXPECT_EQ(1u, CountErrors(std::string("<") + name + "> : track <Late> has invalid JunctionEnd <Missing>"));
    EXPECT_EQ(1u, CountErrors(std::string("<") + name + "> : track <Typeless> has invalid type definition"));
    // A report does not remove a track: the three stay in the pattern's list. None of them is
    // complete, so C has no linked tracks and no lane is made.
    EXPECT_EQ(3u, pattern->GetTracks().size());
    // Only the complete track reaches linking and the lanes.
    EXPECT_EQ(0u, pattern->FindJunction(oxFixedString("C"))->GetTracks().size());
    EXPECT_EQ(0u, pattern->GetMetaLanes().size());
}

// Builds the same entries twice, with and without the road section tag, so that differences
// between the two results come from the tag alone.
TEST_F(TrackConfigLayout, RoadSectionLanesAreSortedAndLinkedSideBySide)
{
    for (bool roadSection : {true, false})
    {
        sltLayoutDefinition definition;
        definition.SetFileName("Lanes.layout");
        if (roadSection)
            definition.SetTagText("RoadSectionNormal");
        // Listed from the highest y down; the steep one rises 80 degrees.
        AddJunction(definition, "A0", 0.0f, 5.0f);
        AddJunction(definition, "A1", 40.0f, 5.0f);
        AddJunction(definition, "B0", 0.0f, 0.0f);
        AddJunction(definition, "B1", 40.0f, 0.0f);
        AddJunction(definition, "C0", 0.0f, -5.0f);
        AddJunction(definition, "C1", 40.0f, -5.0f);
        AddJunction(definition, "S0", 10.0f, 10.0f);
        // Rises 6 over a run of 1, about 80.5 degrees. The road section leaves this track out of
        // its lanes and ends up with three; without the tag it is the fourth lane.
        AddJunction(definition, "S1", 11.0f, 16.0f);
        AddTrack(definition, "A", "A0", "A1");
        AddTrack(definition, "B", "B0", "B1");
        AddTrack(definition, "C", "C0", "C1", "Walk");
        AddTrack(definition, "S", "S0", "S1");
        auto pattern = Build(definition);
        const auto& lanes = pattern->GetMetaLanes();
        if (!roadSection)
        {
            // Without the tag the steep track keeps its lane, and no lane has a neighbour on side
            // 0.
            EXPECT_EQ(4u, lanes.size());
            for (const smtPsMetaLane* lane : lanes)
                EXPECT_EQ(nullptr, lane->GetSide(0));
            continue;
        }
        ASSERT_EQ(3u, lanes.size());
        // Sorted by rising y, the reverse of the order they were listed in: C at -5, B at 0, A at
        // 5. The index of a lane here is thus its place across the road.
        EXPECT_FLOAT_EQ(-5.0f, lanes[0]->GetEnd(0)->GetLocalPos().y);
        EXPECT_FLOAT_EQ(0.0f, lanes[1]->GetEnd(0)->GetLocalPos().y);
        EXPECT_FLOAT_EQ(5.0f, lanes[2]->GetEnd(0)->GetLocalPos().y);
        // B and A share parameters and orientation (NORMAL): B is A's side 0.
        EXPECT_EQ(lanes[1], lanes[2]->GetSide(0));
        // The link runs both ways: A has B on side 0, towards lower y, and B has A on side 1,
        // towards higher y.
        EXPECT_EQ(lanes[2], lanes[1]->GetSide(1));
        // C walks on other parameters: no link.
        EXPECT_EQ(nullptr, lanes[0]->GetSide(1));
        EXPECT_EQ(nullptr, lanes[1]->GetSide(0));
    }
}

// Two tracks between the same pair of junctions count as duplicates even when they run in opposite
// directions and have different types. The one listed first wins, so the order of entries matters.
TEST_F(TrackConfigLayout, DuplicateTracksKeepTheFirst)
{
    sltLayoutDefinition definition;
    definition.SetFileName("Twice.layout");
    AddJunction(definition, "A", 0.0f, 0.0f);
    AddJunction(definition, "B", 10.0f, 0.0f);
    AddTrack(definition, "AB", "A", "B");
    AddTrack(definition, "BA", "B", "A", "Walk");
    auto pattern = Build(definition);
    ASSERT_EQ(1u, pattern->GetTracks().size());
    EXPECT_STREQ("AB", pattern->GetTracks()[0]->GetName().c_str());
}

TEST_F(TrackConfigLayout, JunctionsAndPlugsFromEntries)
{
    sltLayoutDefinition definition;
    definition.SetFileName("Heights.layout");
    sltLayoutEntryJunction* junction = AddJunction(definition, "J", 5.0f, 1.0f, 12.0f);
    junction->m_bIsAddress = true;
    // Names a plug that is added only afterwards. The build resolves the ID and links both ways,
    // which the checks on GetPlug and GetJunctions cover.
    junction->m_PlugID = "Door";
    junction->m_eDocking = sbEDockingPos_TOP;
    sltLayoutEntryPlug* plug = AddPlug(definition, "Door", 5.0f, 3.0f, 10.0f);
    plug->m_bIsAttach = false;
    plug->m_HubPrototype = "Data/Design/Hub.class";
    plug->m_eAttachmentType = strEPlugAttachment_REQUIRES_SIDEWAYLINK;
    // Set by hand, because this definition has no LINEAR entry for ComputePlugHeight to work with.
    // The build subtracts it from the heights: the junction's 12 becomes 12 - 10 = 2.
    definition.m_fPlugHeight = 10.0f;
    auto pattern = Build(definition);
    const strPsJunction* made = pattern->FindJunction(oxFixedString("J"));
    ASSERT_NE(nullptr, made);
    EXPECT_FLOAT_EQ(2.0f, made->GetLocalPos().z);
    EXPECT_TRUE(made->HasTag(strEJunctionTag_ADDRESS));
    EXPECT_EQ(sbEDockingPos_TOP, made->GetDocking());
    const strPsPlug* door = pattern->FindPlug(oxFixedString("Door"));
    ASSERT_NE(nullptr, door);
    ASSERT_EQ(1u, pattern->GetPlugs().size());
    EXPECT_EQ(door, made->GetPlug());
    ASSERT_EQ(1u, door->GetJunctions().size());
    // The plug faces its junction in the ground plane: from (5, 3) to (5, 1) is (0, -2), which has
    // the unit direction (0, -1). The junction also lies 2 higher, but the z part stays 0.
    EXPECT_FLOAT_EQ(0.0f, door->GetLocalDir().x);
    EXPECT_FLOAT_EQ(-1.0f, door->GetLocalDir().y);
    EXPECT_FLOAT_EQ(0.0f, door->GetLocalDir().z);
    EXPECT_FLOAT_EQ(3.0f, door->GetLocalPos().y);
    EXPECT_FALSE(door->GetIsAttach());
    EXPECT_STREQ("Data/Design/Hub.class", door->GetHubPrototype().c_str());
    EXPECT_EQ(strEPlugAttachment_REQUIRES_SIDEWAYLINK, door->GetPlugAttachment());
}

// A plug alone leaves the height at 0. Once the definition also holds an entry of type LINEAR, the
// plug's z of 2 becomes the height.
TEST_F(TrackConfigLayout, PlugHeightComesFromTheFirstPlugBesideALinear)
{
    sltLayoutDefinition definition;
    AddPlug(definition, "P", 0.0f, 0.0f, 2.0f);
    definition.ComputePlugHeight();
    EXPECT_FLOAT_EQ(0.0f, definition.GetPlugHeight());
    // A dummy entry is enough, as its type is overwritten with LINEAR on the next line.
    auto* linear = new sltLayoutEntryDummy();
    linear->SetType(sltELayoutEntryType_LINEAR);
    definition.AddEntry(linear);
    definition.ComputePlugHeight();
    EXPECT_FLOAT_EQ(2.0f, definition.GetPlugHeight());
}

TEST_F(TrackConfigLayout, LayoutsSectionListsFiles)
{
    // LayoutFile2 is accepted like LayoutFile, while the lower-case layoutfile is not, so the
    // element name is matched with its case but may carry a suffix. Model is no layout file
    // either, which leaves two.
    oxXML document;
    ASSERT_TRUE(document.Parse("<Prototype><Layouts><LayoutFile>a.layout</LayoutFile><LayoutFile2>b.layout"
                               "</LayoutFile2><Model>m.nif</Model><layoutfile>c.layout</layoutfile>"
                               "<UndefinedAdjustHeight>1</UndefinedAdjustHeight></Layouts></Prototype>"));
    sltPsLayouts section;
    // The first child of the document is Prototype and the first child of that is Layouts, the
    // node the section reads from.
    section.Create(&document, document.GetFirstChild()->GetFirstChild());
    ASSERT_EQ(2u, section.GetLayoutFiles().size());
    EXPECT_STREQ("a.layout", section.GetLayoutFiles()[0].c_str());
    EXPECT_STREQ("b.layout", section.GetLayoutFiles()[1].c_str());
    EXPECT_TRUE(section.GetUndefinedAdjustHeight());
    section.Destroy();
    EXPECT_TRUE(section.GetLayoutFiles().empty());
}

// A folder with data/design/layout/road.layout, made the working folder while it lives.
struct TrackConfigLayoutFolder
{
    // Remembers the old working folder before leaving it. The process ID in the folder name keeps
    // test processes running at the same time apart. The stream is a temporary that closes at the
    // end of its statement, so the file is complete before a test loads it. The path is in lower
    // case to match normalised pattern names.
    explicit TrackConfigLayoutFolder(const char* text)
    {
        m_Old = std::filesystem::current_path();
        m_Root = std::filesystem::temp_directory_path() / ("track_layout_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Root / "data/design/layout");
        std::ofstream(m_Root / "data/design/layout/road.layout") << text;
        std::filesystem::current_path(m_Root);
    }
    // Leaves the folder before deleting it, so that the process does not stand in a removed folder
    // and relative data paths work again for the next test.
    ~TrackConfigLayoutFolder()
    {
        std::filesystem::current_path(m_Old);
        std::filesystem::remove_all(m_Root);
    }
    // Also used to reach the original data while the temporary folder is the working folder.
    std::filesystem::path m_Old;
    std::filesystem::path m_Root;
};

// One road of a single track. B lies at 39.7 so that snapping to 40 can be seen. The junction Gone
// is defined and then taken out by a later entry with the same ID and the control REMOVE, which
// leaves two junctions of the three. The plugs Begin and End come after the junctions that name
// them.
const char* const kRoadLayout =
    "<Layout><Tag>RoadSectionNormal</Tag>"
    "<LayoutEntry><ID>A</ID><Type>JUNCTION</Type><Position>0,2.5,0</Position><Junction><PlugID>Begin</PlugID>"
    "</Junction></LayoutEntry>"
    "<LayoutEntry><ID>B</ID><Type>JUNCTION</Type><Position>39.7,2.5,0</Position><Junction><PlugID>End</PlugID>"
    "</Junction></LayoutEntry>"
    "<LayoutEntry><ID>Gone</ID><Type>JUNCTION</Type><Position>5,5,0</Position></LayoutEntry>"
    "<LayoutEntry><ID>AB</ID><Type>TRACK</Type><JunctionStart>A</JunctionStart><JunctionEnd>B</JunctionEnd>"
    "<Track><Type>Road</Type></Track></LayoutEntry>"
    "<LayoutEntry><ID>Begin</ID><Type>PLUG</Type><Position>0,0,0</Position></LayoutEntry>"
    "<LayoutEntry><ID>End</ID><Type>PLUG</Type><Position>40,0,0</Position></LayoutEntry>"
    "<LayoutEntry><ID>Gone</ID><Type>JUNCTION</Type><Control>REMOVE</Control></LayoutEntry>"
    "</Layout>";

TEST_F(TrackConfigLayout, PatternsOfLayoutFilesAreFoundByNormalisedPath)
{
    // Read before the folder object below changes the working folder, so the data root stays at
    // the original data while the layout file comes from the temporary folder.
    m_pEntities->SetDataRoot(std::filesystem::current_path().string().c_str());
    TrackConfigLayoutFolder folder(kRoadLayout);
    // Backslashes and capitals are normalised away: this name and the plain one below must give
    // the same object, and the pattern carries the lower-case form with forward slashes as its
    // name.
    strTrackPattern* first = m_pTracks->FindOrLoadPattern("Data\\Design\\Layout\\Road.LAYOUT");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, m_pTracks->FindOrLoadPattern("data/design/layout/road.layout"));
    EXPECT_STREQ("data/design/layout/road.layout", first->GetName().c_str());
    // Patterns from layout files have no place in the configuration and carry -1; configured ones
    // are numbered from 0.
    EXPECT_EQ(-1, first->GetIndex());
    // The entries came from the class-file templates, the removed one is gone.
    EXPECT_EQ(2u, first->GetJunctions().size());
    ASSERT_EQ(1u, first->GetTracks().size());
    EXPECT_EQ(m_pTracks->FindParams("Road"), first->GetTracks()[0]->GetParams());
    // The template's orientation and live settings came along.
    EXPECT_EQ(strETrackOrientation_NORMAL, first->GetTracks()[0]->GetOrientation());
    EXPECT_TRUE(first->GetTracks()[0]->GetLiveSettings().m_bTrafficEnabled);
    // A road section: its end junction is snapped to 40.
    EXPECT_FLOAT_EQ(40.0f, first->FindJunction(oxFixedString("B"))->GetLocalPos().x);
    EXPECT_EQ(strETrackPatternState_OK, first->GetValidationState());
    EXPECT_EQ(strEJunctionClassType_TRAFFIC, first->FindJunction(oxFixedString("A"))->GetClassType());
    EXPECT_EQ(1u, first->GetMetaLanes().size());
    // The types are bits of a mask, so a single count covers errors, build errors and asserts.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(TrackConfigLayout, ResetKeepsTheConfiguredPatterns)
{
    // Starts the tracks again with the shipped configuration in place of the one from SetUp; its
    // four patterns are what Reset has to keep.
    StartTracks("Data/Config/SimTracks.cfg");
    m_pEntities->SetDataRoot(std::filesystem::current_path().string().c_str());
    const u32 configured = (u32)m_pTracks->GetPatterns().size();
    ASSERT_EQ(4u, configured);
    TrackConfigLayoutFolder folder(kRoadLayout);
    ASSERT_NE(nullptr, m_pTracks->FindOrLoadPattern("data/design/layout/road.layout"));
    EXPECT_EQ(configured + 1, m_pTracks->GetPatterns().size());
    // The argument decides: Reset(1) leaves the layout pattern in the list, Reset(0) drops it and
    // keeps the four configured ones. The count goes 4, 5, 5, 4.
    m_pTracks->Reset(1);
    EXPECT_EQ(configured + 1, m_pTracks->GetPatterns().size());
    m_pTracks->Reset(0);
    EXPECT_EQ(configured, m_pTracks->GetPatterns().size());
    EXPECT_NE(nullptr, m_pTracks->FindOrLoadPattern("SimpleRoad"));
}

TEST_F(TrackConfigLayout, PatternNamesFromOutsideStayBelowData)
{
    // Has to stay alive as long as the array below, which keeps a pointer into it. The name is 5 +
    // 256 = 261 characters long.
    const std::string longName = "data/" + std::string(256, 'x');
    // A leading data/ is not enough: data/../../x.layout begins with it but climbs out again, and
    // the overlong name is turned down although it stays below it. The other names start
    // elsewhere.
    const char* refused[] = {"../data/x.layout", "/etc/passwd",         "c:/data/x.layout",
                             "design/x.layout",  "data/../../x.layout", longName.c_str()};
    for (const char* name : refused)
    {
        const size_t before = m_Log.Count(oxLogType_ERROR);
        EXPECT_EQ(nullptr, m_pTracks->FindOrLoadPattern(name)) << name;
        // One Error for each refused name, no more and no fewer. The count is taken anew in every
        // round because the log keeps growing.
        EXPECT_EQ(before + 1, m_Log.Count(oxLogType_ERROR)) << name;
    }
    // Below data/ but absent: no pattern, and not refused as a name.
    auto refusals = [&] {
        // Recognises a refusal by a piece of its message, so rewording that message would make the
        // comparison below pass without testing anything.
        return m_Log.CountIf(
            [](const tfRecordingLog::Record& r) { return r.m_sText.find("neither configured") != std::string::npos; });
    };
    const size_t before = refusals();
    EXPECT_EQ(nullptr, m_pTracks->FindOrLoadPattern("data/design/layout/none.layout"));
    EXPECT_EQ(before, refusals());
    EXPECT_EQ(nullptr, m_pTracks->FindOrLoadPattern(""));
}

// Two LINEAR entries, each with a model. Their order is the order the test expects in the finished
// layout. The positions are separated by spaces here, by commas in the road layout above.
const char* const kMeshLayout =
    "<Layout><LayoutEntry><ID>Way</ID><Type>LINEAR</Type><Position>0 0 0</Position>"
    "<Linear><Model>Data/Gfx/Road/r_wy_twolanes_10x40.sgbin</Model></Linear></LayoutEntry>"
    "<LayoutEntry><ID>Walk</ID><Type>LINEAR</Type><Position>0 6 0</Position>"
    "<Linear><Model>Data/Gfx/Road/r_pv_walk_2x40.sgbin</Model></Linear></LayoutEntry></Layout>";

// A configured pattern lays its sections with the entries of the layout file its "Layout"
// names, under its own name (the name the sections' lanes are found by); one naming no file
// gets an empty layout, one naming a missing file or a path out of the data folder an empty
// layout and an Error; a name that is no configured pattern gets none.
TEST_F(TrackConfigLayout, ConfiguredPatternsLayTheirSectionsWithTheLayoutTheyName)
{
    TrackConfigLayoutFolder folder(kMeshLayout);
    // The entries are made from the editor's class file, looked up in lower case.
    std::filesystem::create_directories("data/design/editor");
    // The working folder is already the temporary one, so the source has to be reached through
    // m_Old.
    std::filesystem::copy_file(folder.m_Old / "Data/Design/Editor/Linear.class", "data/design/editor/linear.class");
    // Unlike in the tests above, the data root is the temporary folder itself, which is why the
    // class file had to be copied into it.
    m_pEntities->SetDataRoot(std::filesystem::current_path().string().c_str());
    const char* const track = "<Track><Junctions>0 1</Junctions><Params>Road</Params></Track>";
    // The four patterns share one track and differ only in their Layout element: a good file,
    // none, a missing file, and a path that leaves the data folder. The stream closes at the end
    // of this statement, before StartTracks reads the file.
    std::ofstream("patterns.cfg")
        << "<SimTracks>"
           "<TRACKPARAMS>Road<ClassType>TRAFFIC</ClassType><Vehicle>Car</Vehicle></TRACKPARAMS>"
           "<TRACKPATTERN>Meshed<Layout>data/design/layout/road.layout</Layout>"
        << track << "</TRACKPATTERN><TRACKPATTERN>Bare" << track
        << "</TRACKPATTERN><TRACKPATTERN>Lost<Layout>data/design/layout/lost.layout</Layout>" << track
        << "</TRACKPATTERN><TRACKPATTERN>Outside<Layout>../road.layout</Layout>" << track
        << "</TRACKPATTERN></SimTracks>";
    StartTracks("patterns.cfg");
    // One request to GetPatternLayout and what it must give. m_uErrors is a lower bound when it is
    // above 0 and exact when it is 0.
    struct Row
    {
        const char* m_szName;
        bool m_bLayout;
        std::vector<const char*> m_vModels;
        size_t m_uErrors;
    };
    const Row rows[] = {
        {"Meshed", true, {"Data/Gfx/Road/r_wy_twolanes_10x40.sgbin", "Data/Gfx/Road/r_pv_walk_2x40.sgbin"}, 0},
        {"Bare", true, {}, 0},
        {"Lost", true, {}, 1},
        {"Outside", true, {}, 1},
        {"data/design/layout/road.layout", false, {}, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // Taken after StartTracks, so the errors counted below come from the request itself: a bad
        // layout path is reported when the layout is asked for.
        const size_t before = m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD);
        sltLayoutDefinition* layout = m_pTracks->GetPatternLayout(row.m_szName);
        // At least the expected number, because one bad path may be reported by more than one
        // message. Rows that expect none are checked exactly at the end of the round.
        EXPECT_LE(before + row.m_uErrors, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD));
        ASSERT_EQ(row.m_bLayout, layout != nullptr);
        // Only the last row gets here with null: it gives the path of a layout file, which is not
        // the name of a configured pattern.
        if (!layout)
            continue;
        EXPECT_EQ(layout, m_pTracks->GetPatternLayout(row.m_szName)) << "made once";
        // The name stays the pattern's: a line laid with it finds its configured lanes.
        EXPECT_EQ(m_pTracks->FindOrLoadPattern(row.m_szName)->GetName(), layout->GetName());
        // The sizes must agree before the loop below uses one index for both lists.
        ASSERT_EQ(row.m_vModels.size(), layout->GetEntries().size());
        for (size_t i = 0; i < row.m_vModels.size(); ++i)
        {
            const sltLayoutEntry* entry = layout->GetEntries()[i];
            ASSERT_EQ(sltELayoutEntryType_LINEAR, entry->GetType());
            // The cast depends on the type check just above, which ends the test for an entry that
            // is not LINEAR.
            EXPECT_STREQ(row.m_vModels[i], static_cast<const sltLayoutEntryLinear*>(entry)->GetModel().c_str());
        }
        if (row.m_uErrors == 0)
        {
            EXPECT_EQ(before, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD));
        }
    }
}

// Adds nothing to the test world, so the shipped files are loaded without the vehicle tags and
// patterns that TrackConfigLayout sets up.
struct TrackConfigShipped : strTrackTestWorld
{};

TEST_F(TrackConfigShipped, DataLoadsWithoutReports)
{
    LoadTagFile("Data/Config/Tags.cfg");
    strTrackManager& tracks = StartTracks("Data/Config/SimTracks.cfg");
    StartLayouts();
    EXPECT_EQ(7u, tracks.GetVehicleTypeCount());
    // IDs count from 0 in a list of seven, so 6 is the last one. These numbers fail when a vehicle
    // type is inserted before these two or taken away.
    EXPECT_EQ(5u, tracks.GetVehicleTypeId("FreightTruck", true));
    // The skiers' vehicle of the ski domain's path search comes last.
    EXPECT_EQ(6u, tracks.GetVehicleTypeId("Ski", true));
    ASSERT_EQ(3u, tracks.GetParams().size());
    ASSERT_EQ(4u, tracks.GetPatterns().size());
    // The bus stop's pattern too: a door on the road and a gate for buses and walkers.
    const char* names[] = {"simpleaddress", "simpleroad", "doubleroad", "busstop"};
    // The names stand in the order of the configuration, since each pattern's index must equal its
    // position here. A pattern added to the file needs its name at the same place, and the counts
    // changed.
    for (u32 i = 0; i < 4; ++i)
    {
        strTrackPattern* pattern = tracks.FindOrLoadPattern(names[i]);
        ASSERT_NE(nullptr, pattern) << names[i];
        EXPECT_EQ((s32)i, pattern->GetIndex());
        EXPECT_EQ(strETrackPatternState_OK, pattern->GetValidationState()) << names[i];
        EXPECT_FALSE(pattern->GetMetaLanes().empty()) << names[i];
        for (const strPsTrack* track : pattern->GetTracks())
            EXPECT_NE(nullptr, track->GetParams()) << names[i];
    }
    EXPECT_TRUE(tracks.FindParams("Rail")->HasTag(strETrackTag_NOTRACKCONNECTION));
    for (sltELayoutEntryType type : {sltELayoutEntryType_JUNCTION, sltELayoutEntryType_TRACK, sltELayoutEntryType_PLUG})
    {
        // Holds nothing but its type, which is thus enough to find the template for a junction, a
        // track or a plug.
        sltLayoutEntry read(type);
        const sltLayoutEntry* entry = m_pLayouts->GetTemplateEntry(read);
        ASSERT_NE(nullptr, entry) << type;
        EXPECT_EQ(type, entry->GetType());
    }
    // Records of whatever type count, not just errors. The loop below adds one failure per record,
    // so that a failed run shows the messages themselves.
    EXPECT_EQ(0u, m_Log.m_Records.size());
    for (const auto& record : m_Log.m_Records)
        ADD_FAILURE() << record.m_sModule << ": " << record.m_sText;
}
} // namespace

namespace
{
// The line component of the reload test: on each enable it takes the road
// layout's pattern for its connector, as a line's connector does.
class TrackReloadLine : public ceComponent
{
public:
    // The file that TrackConfigLayoutFolder writes, already in normalised form, so it also serves
    // for FindPattern.
    static constexpr const char* kPath = "data/design/layout/road.layout";
    TrackReloadLine() { BindPool("TRACKRELOADLINE"); }
    // Stores the event first and the pattern count last, so on an enable the count includes a
    // pattern loaded by this very call. A disable leaves the connector's pointer as it was; it
    // must not be followed until the next enable has replaced it. The track manager has to exist
    // in both cases.
    void OnEnable(bool enable) override
    {
        m_vEnables.push_back(enable);
        strTrackManager* tracks = strTrackManager::s_GetInstance();
        if (enable)
            m_Connector.m_pPattern = tracks->FindOrLoadPattern(kPath);
        m_vPatternCounts.push_back(tracks->GetPatterns().size());
    }
    struct Connector : stConnectorBase
    {
        u32 GetPlugCount() const override { return 0; }
        stConnectorPlug* GetPlug(u32) const override { return nullptr; }
        // Compares addresses, not names: a rebuilt pattern of the same name is a different one to
        // this connector.
        bool UsesTrackPattern(const strTrackPattern* pattern) const override { return pattern == m_pPattern; }
        const strTrackPattern* m_pPattern = nullptr;
    };
    Connector m_Connector;
    std::vector<bool> m_vEnables;
    // The track manager's pattern count after each enable or disable.
    std::vector<size_t> m_vPatternCounts;
};

struct TrackDebugReload : TrackConfigLayout
{
    void SetUp() override
    {
        TrackConfigLayout::SetUp();
        // The pool, the component's BindPool call and the list of the entity pattern must use the
        // same name, or the entity would not get its component from this pool.
        m_Pool.SetName("TRACKRELOADLINE");
        m_Pool.SetTypeId(1);
        m_Pool.Init();
        m_Pattern.SetName("TRACKRELOADROAD");
        m_Pattern.SetId(7);
        m_Pattern.Build({oxFixedString("TRACKRELOADLINE")}, {});
        m_Pattern.Register();
        auto* section = new cePsEntity();
        // Ties the prototype to the pattern by name, in addition to the pointer set below.
        section->m_EntityType = m_Pattern.GetName();
        m_Prototype.AddSection(section);
        m_Prototype.SetPattern(&m_Pattern);
    }
    // Entities go first: disabling one calls OnEnable(false), which uses the track manager, and
    // its component comes from the pool. Only then can the pool and, in the base class, the world
    // be taken down.
    void TearDown() override
    {
        for (auto& entity : m_vEntities)
            if (entity->IsValid())
            {
                entity->Disable();
                entity->Destroy();
            }
        m_vEntities.clear();
        m_Pool.Exit();
        TrackConfigLayout::TearDown();
    }
    // An enabled road entity whose connector the track manager lists.
    TrackReloadLine& AddRoad()
    {
        // Held by pointer, so the entities keep their addresses when the vector grows with the
        // second road.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity& entity = *m_vEntities.back();
        EXPECT_TRUE(entity.Init(&m_Prototype));
        // Runs the component's first OnEnable(true), which loads the pattern. The data root and
        // the layout file must therefore be in place before AddRoad is called.
        entity.Enable();
        auto* line = static_cast<TrackReloadLine*>(entity.GetComponent(1));
        // The entity pattern lists TRACKRELOADLINE and no other component, which is what this cast
        // relies on.
        line->m_Connector.Init(line);
        // The connector enters the manager's list here, by hand; a reload finds the roads through
        // it.
        m_pTracks->GetConnectors().push_back(&line->m_Connector);
        return *line;
    }

    ceTypedComponentPool<TrackReloadLine> m_Pool;
    ceEntityPattern m_Pattern;
    ceEntityPrototype m_Prototype;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
} // namespace

// Follows two roads through one reload: the first uses the layout pattern and must be disabled and
// enabled again, the second does not and must see no event at all.
TEST_F(TrackDebugReload, ALayoutPatternIsDroppedItsLinesReenabledAndThePatternRebuiltOnDemand)
{
    m_pEntities->SetDataRoot(std::filesystem::current_path().string().c_str());
    TrackConfigLayoutFolder folder(kRoadLayout);
    // Counted before the first road loads its pattern, so what comes on top of this number is the
    // layout pattern.
    const size_t configured = m_pTracks->GetPatterns().size();
    TrackReloadLine& road = AddRoad();
    ASSERT_NE(nullptr, road.m_Connector.m_pPattern);
    ASSERT_EQ(configured + 1, m_pTracks->GetPatterns().size());
    // A road whose connector uses no layout pattern is left alone.
    TrackReloadLine& other = AddRoad();
    // The road did load the pattern when it was enabled; clearing the pointer makes
    // UsesTrackPattern answer false for it.
    other.m_Connector.m_pPattern = nullptr;
    m_pTracks->ReloadLayoutPatterns();
    // The first true is from AddRoad, the false and the second true are from the reload.
    EXPECT_EQ((std::vector<bool>{true, false, true}), road.m_vEnables);
    EXPECT_EQ((std::vector<bool>{true}), other.m_vEnables);
    // The pattern was gone while the road was disabled.
    EXPECT_EQ((std::vector<size_t>{configured + 1, configured, configured + 1}), road.m_vPatternCounts);
    // Enabled again, the road loaded the pattern anew: one pattern of that name, built again.
    ASSERT_NE(nullptr, road.m_Connector.m_pPattern);
    // A second pattern left over from before the reload would make this configured + 2.
    EXPECT_EQ(configured + 1, m_pTracks->GetPatterns().size());
    EXPECT_EQ(road.m_Connector.m_pPattern, m_pTracks->FindPattern(TrackReloadLine::kPath));
    EXPECT_EQ(1u, road.m_Connector.m_pPattern->GetTracks().size());
    // The configured patterns are not layouts: kept.
    for (size_t i = 0; i < configured; ++i)
        EXPECT_NE(road.m_Connector.m_pPattern, m_pTracks->GetPatterns()[i]);
    // The configured patterns fill the front of the list, which is why the loop above stops at
    // this count.
    EXPECT_EQ(configured, m_pTracks->GetConfigPatternCount());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}
