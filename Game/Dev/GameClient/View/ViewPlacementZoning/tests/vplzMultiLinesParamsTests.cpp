// The multi-line parameters read from a zone: the groups a placing-zone section's categories
// fill (line dimensions nearly equal, a station in both lists, a prototype listed twice), the
// options with their fallbacks, and the prototypes a zone prototype itself names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ctTagSearch.h"
#include "oxXML.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "vplPsPlacingZone.h"
#include "vplzPsMultiLines.h"
#include "vplzSurfaceWorld.h"

namespace
{
// Provides a world that can read transport line sections, plus small helpers that build
// placing-zone XML and flatten group lists into plain vectors for comparison. Both tests load
// their prototypes from the golden data folder.
struct MultiLinesParams : vplzSurfaceWorld
{
    MultiLinesParams()
    {
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        // The tag and the section pool are set up here, before a test loads its first prototype,
        // so that they are already known when the prototype files are read.
        world.m_oTags.DeclareTag("MlLine");
        ceTestWorld::InitSections(lines, "TRANSPORTLINE", "TransportLine", stCoTransportLine::E_SECTION_TRANSPORTLINE);
        world.m_oEntities.AddPrototypeSectionPool(&lines);
    }
    ~MultiLinesParams() override
    {
        // Entities go first, while the section pool is still usable, and the pool is shut down
        // after them. The pool is a member of this struct, so it is gone before the base fixture
        // tears down the world it was registered with.
        world.m_oEntities.DestroyAllEntities();
        lines.Exit();
    }
    ceEntityPrototype* Load(const char* file)
    {
        ceEntityPrototype* prototype = world.m_oEntities.GetPrototype(file);
        EXPECT_NE(nullptr, prototype) << file;
        return prototype;
    }
    // Builds one category element with the name as its leading text and one PrototypeFile child
    // per file. Files are written in the order given and repeats are kept, which the listed twice
    // row relies on.
    static std::string Category(const char* name, const std::vector<const char*>& files)
    {
        std::string body = std::string("<Category>") + name;
        for (const char* file : files)
            body += std::string("<PrototypeFile>") + file + "</PrototypeFile>";
        return body + "</Category>";
    }
    // Keeps the order of the groups, so comparing the result also checks how they are sorted.
    static std::vector<P2f> Keys(const vplzPsMultiLines::GroupList& list)
    {
        std::vector<P2f> keys;
        for (const auto& group : list)
            keys.push_back(group->GetKey());
        return keys;
    }
    // Counts prototypes per group in the same order as Keys, so entry i of both vectors describes
    // the same group.
    static std::vector<size_t> Sizes(const vplzPsMultiLines::GroupList& list)
    {
        std::vector<size_t> sizes;
        for (const auto& group : list)
            sizes.push_back(group->GetPrototypes().size());
        return sizes;
    }

    ceTypedPrototypeSectionPool<stPsTransportLine> lines;
};

TEST_F(MultiLinesParams, ThePlacingZoneFillsTheGroupsAndTheOptions)
{
    struct Row
    {
        const char* name;
        std::string body;
        std::vector<P2f> lineKeys;
        std::vector<size_t> lineSizes;
        size_t begin, end;
        P2f snapToBorder;
        bool onlyOneBuilding;
    };
    const std::string options = "<Parameters><SnapToBorderDist Type=\"oxString\">250 80</SnapToBorderDist>"
                                "<OnlyOneBuilding Type=\"bool\">true</OnlyOneBuilding></Parameters>";
    // Only the first row carries the options, where the text 250 80 becomes the pair (250, 80);
    // the others show the fallbacks. Its keys also show the order: 50 comes before 40 in x, and
    // for equal x, 24.005 comes before 24. Line dimensions that differ by only 0.005 still make
    // separate groups of one prototype each.
    const Row rows[] = {
        {"ys within 0.01: two groups, the larger x first",
         Category("Lines", {"ml_line.class", "ml_line_near.class", "ml_line_wide.class"}) + options,
         {P2f(50.f, 24.005f), P2f(40.f, 24.005f), P2f(40.f, 24.f)},
         {1, 1, 1},
         0,
         0,
         P2f(250.f, 80.f),
         true},
        {"a station in Begin and End is in both lists",
         Category("Begin", {"ml_station.class"}) + Category("End", {"ml_station.class"}) +
             Category("Lines", {"ml_line.class"}),
         {P2f(40.f, 24.f)},
         {1},
         1,
         1,
         P2f(-1.f, 1.f),
         false},
        {"a prototype listed twice is held once",
         Category("Lines", {"ml_line.class", "ml_line.class"}) +
             Category("Begin", {"ml_station.class", "ml_station.class"}),
         {P2f(40.f, 24.f)},
         {1},
         1,
         0,
         P2f(-1.f, 1.f),
         false},
        {"no SnapToBorderDist: (-1, 1), not the construction value",
         Category("Lines", {"ml_line.class"}),
         {P2f(40.f, 24.f)},
         {1},
         0,
         0,
         P2f(-1.f, 1.f),
         false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The selector belongs to the zoning manager and outlives the params of a single row, so
        // placement is reset before each row and once more after the loop.
        zoning->ResetPlacement();
        oxXML document;
        // The extra outer element gives the document a single root around the categories and
        // options, and that root is what the section is created from.
        ASSERT_TRUE(document.Parse(("<Z>" + row.body + "</Z>").c_str()));
        vplPsPlacingZone section;
        ASSERT_TRUE(section.Create(&document, document.GetFirstChild()));
        vplzPsMultiLines params;
        // Checked before the init so that the (-1, 1) expected later is known to have replaced the
        // construction value of (300, 100).
        EXPECT_EQ(P2f(300.f, 100.f), params.GetSnapToBorderDist());
        EXPECT_TRUE(params.InitFromPlacingZone(section));
        EXPECT_EQ(zoning->GetEntitySelector(false), params.GetEntitySelector()) << "the zoning manager's selector";
        EXPECT_EQ(row.lineKeys, Keys(params.GetLineGroups()));
        EXPECT_EQ(row.lineSizes, Sizes(params.GetLineGroups()));
        EXPECT_EQ(row.begin, params.GetBuildingGroups(false).size());
        EXPECT_EQ(row.end, params.GetBuildingGroups(true).size());
        EXPECT_EQ(row.snapToBorder, params.GetSnapToBorderDist());
        EXPECT_EQ(row.onlyOneBuilding, params.GetOnlyOneBuilding());
        EXPECT_FALSE(params.GetCheckWater());
        // A second pass over the same results duplicates nothing.
        EXPECT_TRUE(params.ParseResults());
        EXPECT_EQ(row.lineSizes, Sizes(params.GetLineGroups()));
        // The smallest x and y over all lines, each taken on its own. In the first row the x
        // values 40, 40 and 50 give 40 and the y values 24, 24.005 and 24.005 give 24, so the same
        // numbers hold for every row.
        EXPECT_EQ(40.f, params.m_fLineMinX);
        EXPECT_EQ(24.f, params.m_fLineMinY);
    }
    zoning->ResetPlacement();
}

// Covers the ways InitFromPrototype finds its lines: a null prototype is refused, then come a zone
// with its own section, one that works through tags, and one with neither. Each case uses a new
// params object, so no groups carry over.
TEST_F(MultiLinesParams, TheZonePrototypeNamesItsLines)
{
    ceEntityPrototype* line = Load("ml_line.class");
    ceEntityPrototype* near = Load("ml_line_near.class");
    ceEntityPrototype* station = Load("ml_station.class");
    // Loaded only to be present: its x of 50 must not turn up in the keys of the two zones checked
    // next, which shows that they take the lines they name and not every line known.
    Load("ml_line_wide.class");

    vplzPsMultiLines none;
    EXPECT_FALSE(none.InitFromPrototype(nullptr));

    vplzPsMultiLines fromSection;
    EXPECT_TRUE(fromSection.InitFromPrototype(Load("ml_zone.class")));
    EXPECT_EQ(std::vector<P2f>{P2f(40.f, 24.f)}, Keys(fromSection.GetLineGroups()));
    // Fatal, because the next line indexes the first group.
    ASSERT_EQ(1u, fromSection.GetBuildingGroups(false).size());
    EXPECT_EQ(station, fromSection.GetBuildingGroups(false)[0]->GetPrototypes()[0]);
    EXPECT_TRUE(fromSection.ContainsPrototype(line));

    vplzPsMultiLines fromTags;
    EXPECT_TRUE(fromTags.InitFromPrototype(Load("ml_tagzone.class")));
    EXPECT_EQ((std::vector<P2f>{P2f(40.f, 24.005f), P2f(40.f, 24.f)}), Keys(fromTags.GetLineGroups()));
    EXPECT_TRUE(fromTags.ContainsPrototype(near));
    EXPECT_TRUE(fromTags.GetBuildingGroups(false).empty()) << "the tagged prototypes have no footprint";

    // Neither a section nor "Zone/Lines": what the empty tag search selects.
    ctTagSearch empty;
    empty.Sort();
    // The expected set is built with the same empty search and then narrowed to prototypes that
    // have a transport line section. If the search returns false the set stays empty, and the zone
    // must then hold no lines either.
    std::vector<ceEntityPrototype*> expected;
    if (world.m_oEntities.SearchPrototypeVector(empty))
        for (ceEntityPrototype* found : empty.GetResults())
            if (found->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                expected.push_back(found);
    vplzPsMultiLines plain;
    EXPECT_TRUE(plain.InitFromPrototype(Load("ml_plain.class")));
    std::vector<ceEntityPrototype*> held;
    for (const auto& group : plain.GetLineGroups())
        for (ceEntityPrototype* prototype : group->GetPrototypes())
            held.push_back(prototype);
    // Groups are ordered by line dimensions and search results by the search, so both lists are
    // sorted by pointer before the comparison. Duplicates are not removed, so a prototype held
    // twice would still make the test fail.
    std::sort(held.begin(), held.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, held);
}
} // namespace
