// The road-map zone settings: the road prototypes of a zone (one road kind used for both), the
// building map found by its list or by its entity kind, the section's values with their
// fallbacks, the filter passes read from word lists, the slope limit kept as a tangent and
// refused outside its range, the block depth by its type, and the settings of a zone prototype.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementWorld.h"
#include "oxXML.h"
#include "sbPsEntityPosition.h"
#include "ssfCoSurfacePosition.h"
#include "stPsTransportLine.h"
#include "vplzCoRoadmapZone.h"
#include "vplzRoadmapZoneParams.h"

namespace
{
// Runs the road-map zone settings against a small placement world whose prototypes come from data
// files. Each test builds a section from a piece of XML text, reads it into a fresh or already
// filled settings object, and compares the getters with expected values. The string helpers
// produce the XML, Section parses it, and Load fetches the prototype that a getter should point
// to. Tests that read twice into one object do so on purpose, because a value that stays and a
// value that falls back to its default differ only on the second read.
struct RoadmapZoneParams : ::testing::Test
{
    RoadmapZoneParams()
    {
        // The tests name prototype files without a folder, so the data root has to be set before
        // the first Load or the first section that names a file.
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        ceTestWorld::InitSections(lines, "TRANSPORTLINE", "TransportLine", sbEPrototypeSection_TRANSPORTLINE);
        ceTestWorld::InitSections(positions, "ENTITYPOSITION", "EntityPosition", sbEPrototypeSection_ENTITYPOSITION);
        // The world receives the addresses of two fixture members, so both section pools must be
        // initialised before this and must stay alive until the entities are stopped.
        world.m_oEntities.AddPrototypeSectionPool(&lines);
        world.m_oEntities.AddPrototypeSectionPool(&positions);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("BUILDINGMAPZONE", {"VPLBRICK"}));
        // The pools are built as a chain: each later one takes the pool before it as its last
        // argument, so surfaces must exist before zones and zones before road-map zones. The
        // RMZONE pattern names the last pool's component and therefore follows it.
        ceComponentPool* surfaces = world.m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones =
            world.m_oWorld.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfaces);
        world.m_oWorld.AddPool<vplzCoRoadmapZone>("VPLZCOROADMAPZONE", vplzCoRoadmapZone::E_KIND_TYPE, 0, zones);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("RMZONE", {"VPLZCOROADMAPZONE"}));
    }
    // Tears down in reverse order of use: entities first, then the entity manager, and last the
    // section pools it was given. Exiting the pools earlier would leave live entities and
    // prototypes with sections from closed pools.
    ~RoadmapZoneParams() override
    {
        world.m_oEntities.DestroyAllEntities();
        world.m_oEntities.Stop();
        lines.Exit();
        positions.Exit();
    }
    // Parses the body inside a single root element, so several sibling categories and parameters
    // can be joined as plain text. The document is local and gone on return, so callers may use
    // only what Create took into the section. The checks are EXPECT because an ASSERT cannot be
    // used in a function that returns a value.
    std::unique_ptr<vplPsPlacingZone> Section(const std::string& body)
    {
        oxXML document;
        EXPECT_TRUE(document.Parse(("<Z>" + body + "</Z>").c_str())) << body;
        auto section = std::make_unique<vplPsPlacingZone>();
        EXPECT_TRUE(section->Create(&document, document.GetFirstChild()));
        return section;
    }
    // The category's name is the element's own text and stands before the nested file element, as
    // in <Category>ExternRoad<PrototypeFile>rmz_outer.class</PrototypeFile></Category>.
    static std::string Category(const char* name, const char* file)
    {
        return std::string("<Category>") + name + "<PrototypeFile>" + file + "</PrototypeFile></Category>";
    }
    static std::string Parameters(const std::string& body) { return "<Parameters>" + body + "</Parameters>"; }
    // Writes one typed value: name RoadmapTile, type u32 and value 0 give <RoadmapTile
    // Type="u32">0</RoadmapTile>. It has to be wrapped by Parameters to be read as a setting.
    static std::string Value(const char* name, const char* type, const char* value)
    {
        return std::string("<") + name + " Type=\"" + type + "\">" + value + "</" + name + ">";
    }
    // The pass number becomes part of the key, so pass 1 is written as Pass1_Order inside a
    // RoadsFilter group. Like Value, the result belongs inside Parameters.
    static std::string Filter(u32 pass, const char* text)
    {
        const std::string key = "Pass" + std::to_string(pass) + "_Order";
        return "<RoadsFilter><" + key + " Type=\"oxString\">" + text + "</" + key + "></RoadsFilter>";
    }
    // The tests compare the returned pointer with the ones held by the settings, which works
    // because asking for the same file again yields the same prototype.
    ceEntityPrototype* Load(const char* file) { return world.m_oEntities.GetPrototype(file); }
    // Copies the pass into a standard vector so that a whole list, including its order, can be
    // compared with one EXPECT_EQ.
    static std::vector<vplzERoadsFilterType> Pass(const vplzRoadmapZoneParams& params, u32 pass)
    {
        const oxVector<vplzERoadsFilterType>& list = params.GetRoadsFilter(pass);
        return std::vector<vplzERoadsFilterType>(list.begin(), list.end());
    }

    vplPlacementWorld world;
    // Declared after the world, so these pools are destroyed before it. That is why the destructor
    // body stops the entity manager explicitly instead of leaving it to member destruction.
    ceTypedPrototypeSectionPool<stPsTransportLine> lines;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> positions;
};
} // namespace

TEST_F(RoadmapZoneParams, OneRoadKindServesBothAndALaterRoadReplacesOnlyItsOwn)
{
    vplzRoadmapZoneParams params;
    EXPECT_EQ(nullptr, params.GetExternRoad());
    EXPECT_EQ(0.f, params.GetExternRoadDimension());
    auto first = Section(Category("ExternRoad", "rmz_outer.class"));
    // The read succeeds although no inner road and no building map are given; the outer road then
    // fills both slots, each with its width of 24.
    EXPECT_TRUE(params.ReadSection(*first));
    ceEntityPrototype* outer = Load("rmz_outer.class");
    ASSERT_NE(nullptr, outer);
    EXPECT_EQ(outer, params.GetExternRoad());
    EXPECT_EQ(outer, params.GetInternRoad());
    EXPECT_EQ(24.f, params.GetExternRoadDimension());
    EXPECT_EQ(24.f, params.GetInternRoadDimension());

    // This section names just the inner road. The outer road from the first read survives, so a
    // category that is absent does not clear its slot.
    auto later = Section(Category("InternRoad", "rmz_inner.class"));
    EXPECT_TRUE(params.ReadSection(*later));
    EXPECT_EQ(outer, params.GetExternRoad());
    EXPECT_EQ(Load("rmz_inner.class"), params.GetInternRoad());
    EXPECT_EQ(24.f, params.GetExternRoadDimension());
    EXPECT_EQ(12.f, params.GetInternRoadDimension());

    // A prototype without a line section leaves the width as it was; the answer wants all
    // three prototypes.
    ceEntityPrototype* house = Load("rmz_house.class");
    // The answer is false because no building map is set yet, but the outer road has already been
    // replaced by then. A false result does not mean that nothing changed.
    EXPECT_FALSE(params.SetPrototypes(house, nullptr, nullptr));
    EXPECT_EQ(house, params.GetExternRoad());
    EXPECT_EQ(24.f, params.GetExternRoadDimension());
    // True with two null arguments: the answer looks at what is stored after the call, here the
    // house, the inner road from before and the new building map. Null arguments leave their slots
    // alone.
    EXPECT_TRUE(params.SetPrototypes(nullptr, nullptr, Load("rmz_blocks.class")));
    EXPECT_TRUE(params.Reset());
    EXPECT_EQ(nullptr, params.GetExternRoad());
    EXPECT_EQ(nullptr, params.GetInternRoad());
    EXPECT_EQ(nullptr, params.GetBuildingMap());
}

TEST_F(RoadmapZoneParams, TheBuildingMapComesFromItsListOrFromTheDefaultListByItsEntityKind)
{
    ceEntityPrototype* blocks = Load("rmz_blocks.class");
    ASSERT_NE(nullptr, blocks);
    const struct
    {
        const char* m_pWhat;
        std::string m_sBody;
        ceEntityPrototype* m_pExpected;
    } rows[] = {
        {"its own list", Category("BuildingMap", "rmz_blocks.class"), blocks},
        {"the default list, found by kind",
         "<DefaultPrototype>rmz_house.class</DefaultPrototype><DefaultPrototype>rmz_blocks.class</DefaultPrototype>",
         blocks},
        {"nothing of that kind", "<DefaultPrototype>rmz_house.class</DefaultPrototype>", nullptr},
    };
    for (const auto& row : rows)
    {
        vplzRoadmapZoneParams params;
        auto section = Section(row.m_sBody);
        EXPECT_TRUE(params.ReadSection(*section)) << row.m_pWhat;
        EXPECT_EQ(row.m_pExpected, params.GetBuildingMap()) << row.m_pWhat;
    }
    // The building map's own section sets up its settings: the house's 20 x 40 footprint in
    // both orientations, and the map's options.
    vplzRoadmapZoneParams params;
    auto section = Section(Category("BuildingMap", "rmz_blocks.class"));
    params.ReadSection(*section);
    // Turning the 20 x 40 footprint makes its extent along Y either 40 or 20, which gives the
    // largest and smallest values expected here.
    EXPECT_EQ(40.f, params.GetBuildingMapSettings().GetMaxY());
    EXPECT_EQ(20.f, params.GetBuildingMapSettings().GetMinY());
    EXPECT_FALSE(params.GetBuildingMapSettings().GetTurnToIntern());
}

TEST_F(RoadmapZoneParams, SectionValuesAndTheirFallbacks)
{
    vplzRoadmapZoneParams params;
    // Every value here differs from its default, for example Division off and CheckWater on, so
    // the second read can show which settings are reset and which are kept.
    auto full = Section(Parameters(Value("RoadmapType", "oxString", "LINE") + Value("RoadmapTile", "u32", "0") +
                                   Value("RoadmapDepth", "f32", "12.5") + Value("MaxArea", "f32", "900") +
                                   Value("MinArea", "f32", "100") + Value("InteriorMaxSlope", "f32", "8") +
                                   Value("Division", "oxBool", "0") + Value("CheckWater", "oxBool", "1")));
    EXPECT_TRUE(params.ReadSection(*full));
    EXPECT_EQ(vplzERoadmapType_LINE, params.GetRoadmapType());
    // A tile of 0 that is written in the section is kept as it is; the replacement by 3 shows up
    // at the next read without that key.
    EXPECT_EQ(0u, params.GetRoadmapTile());
    EXPECT_EQ(12.5f, params.GetRoadmapDepthValue());
    EXPECT_EQ(900.f, params.GetMaxArea());
    EXPECT_EQ(100.f, params.GetMinArea());
    EXPECT_EQ(8.f, params.GetInteriorMaxSlope());
    EXPECT_FALSE(params.GetDivision());
    EXPECT_TRUE(params.GetCheckWater());

    // An empty section: the type and depth stay, a stored tile of 0 becomes 3, the limits and
    // flags fall back to their defaults.
    auto empty = Section("");
    EXPECT_TRUE(params.ReadSection(*empty));
    EXPECT_EQ(vplzERoadmapType_LINE, params.GetRoadmapType());
    EXPECT_EQ(3u, params.GetRoadmapTile());
    EXPECT_EQ(12.5f, params.GetRoadmapDepthValue());
    EXPECT_EQ(-1.f, params.GetMaxArea());
    EXPECT_EQ(-1.f, params.GetMinArea());
    EXPECT_EQ(-1.f, params.GetInteriorMaxSlope());
    EXPECT_TRUE(params.GetDivision());
    EXPECT_FALSE(params.GetCheckWater());

    // A type that names nothing leaves the type unset, which is reported when read.
    auto unknown = Section(Parameters(Value("RoadmapType", "oxString", "SPIRAL")));
    params.ReadSection(*unknown);
    // Validity is asked through the holder, since GetRoadmapType would already log the assert.
    EXPECT_FALSE(params.GetRoadmapTypeHolder().IsValid());
    // Clearing the log first ties the message to the next call, whose return value is ignored
    // because just the logging matters.
    world.m_oLog.Clear();
    params.GetRoadmapType();
    EXPECT_TRUE(world.m_oLog.Contains(oxLogType_ASSERT, "oxEnum : accessing not initialized value"));
}

// Both passes start out as STANDARD, and a row gives text for one pass at most, so the other
// column also shows that reading one pass leaves the other untouched.
TEST_F(RoadmapZoneParams, FilterPassesAreTheFilterWordsOfTheirText)
{
    using F = std::vector<vplzERoadsFilterType>;
    const F standard{vplzERoadsFilterType_STANDARD};
    const struct
    {
        const char* m_pWhat;
        std::string m_sBody;
        F m_vPass0;
        F m_vPass1;
    } rows[] = {
        {"no key: both passes as they were", "", standard, standard},
        {"comma", Filter(1, "L_CUT,MIN_CUT"), standard, F{vplzERoadsFilterType_L_CUT, vplzERoadsFilterType_MIN_CUT}},
        {"comma and blank, numbers", Filter(0, "EMPTY; 1 , STANDARD"),
         F{vplzERoadsFilterType_EMPTY, vplzERoadsFilterType_L_CUT, vplzERoadsFilterType_STANDARD}, standard},
        {"a word naming no filter is dropped", Filter(1, "L_CUT,SHARP,9,COUNT"), standard,
         F{vplzERoadsFilterType_L_CUT}},
        {"only unknown words: an empty pass", Filter(0, "ROUND"), F{}, standard},
        {"an empty text changes nothing", Filter(1, ""), standard, standard},
        {"a repeated filter is kept once", Filter(0, "L_CUT,EMPTY,L_CUT,1,EMPTY,STANDARD"),
         F{vplzERoadsFilterType_L_CUT, vplzERoadsFilterType_EMPTY, vplzERoadsFilterType_STANDARD}, standard},
    };
    for (const auto& row : rows)
    {
        vplzRoadmapZoneParams params;
        auto section = Section(Parameters(row.m_sBody));
        params.ReadSection(*section);
        EXPECT_EQ(row.m_vPass0, Pass(params, 0)) << row.m_pWhat;
        EXPECT_EQ(row.m_vPass1, Pass(params, 1)) << row.m_pWhat;
        // There are two passes, 0 and 1; an index beyond them yields an empty list.
        EXPECT_TRUE(Pass(params, 2).empty());
    }
}

TEST_F(RoadmapZoneParams, TheRoadSlopeLimitIsKeptAsATangentWithinItsRange)
{
    const struct
    {
        const char* m_pDegrees;
        f32 m_fTangent;
        bool m_bRefused;
    } rows[] = {
        {"45", 1.0f, false}, {"0", 0.0f, false}, {"89", std::tan(89.f * 0.017453292f), false},
        {"90", 1.0f, true},  {"-5", 1.0f, true}, {"1e30", 1.0f, true},
    };
    for (const auto& row : rows)
    {
        vplzRoadmapZoneParams params;
        // A first read sets 45 degrees; the row's value comes second.
        auto first = Section(Parameters(Value("RoadMaxSlopeDegConstraint", "f32", "45")));
        params.ReadSection(*first);
        // Without this, a message from the first read could be taken for a refusal of the row's
        // value.
        world.m_oLog.Clear();
        auto second = Section(Parameters(Value("RoadMaxSlopeDegConstraint", "f32", row.m_pDegrees)));
        params.ReadSection(*second);
        EXPECT_NEAR(row.m_fTangent, params.GetRoadMaxSlope(), 1e-5f) << row.m_pDegrees;
        EXPECT_EQ(row.m_bRefused, world.m_oLog.Contains(oxLogType_ERROR, "RoadMaxSlopeDegConstraint"))
            << row.m_pDegrees;
    }
}

TEST_F(RoadmapZoneParams, TheDepthFollowsItsTypeAndIsThirtyForAnyOther)
{
    const struct
    {
        const char* m_pType;
        const char* m_pDepth;
        f32 m_fExpected;
    } rows[] = {
        {"ABSOLUTE", "10", 10.f}, {"RELATIVE", "10", 50.f}, {"PERCENTAGE", "1.5", 60.f},
        {"2", "0.5", 20.f},       {"7", "10", 30.f},        {"DEEP", "10", 30.f},
    };
    for (const auto& row : rows)
    {
        vplzRoadmapZoneParams params;
        // The building map has to be part of the section, because the relative and percentage
        // depths are worked out from its size.
        auto section = Section(Category("BuildingMap", "rmz_blocks.class") +
                               Parameters(Value("RoadmapDepthType", "oxString", row.m_pType) +
                                          Value("RoadmapDepth", "f32", row.m_pDepth)));
        params.ReadSection(*section);
        EXPECT_FLOAT_EQ(row.m_fExpected, params.GetRoadmapDepth()) << row.m_pType;
    }
}

TEST_F(RoadmapZoneParams, AZonePrototypeGivesItsSectionOrItsZoneValues)
{
    vplzRoadmapZoneParams params;
    EXPECT_FALSE(params.ReadEntity(nullptr));
    ceEntityPrototype* zone = Load("rmz_zone.class");
    ASSERT_NE(nullptr, zone);
    EXPECT_TRUE(params.ReadEntity(zone));
    EXPECT_EQ(Load("rmz_outer.class"), params.GetExternRoad());
    // This prototype leads to the same road in both slots, while the second one below gives two
    // different roads.
    EXPECT_EQ(Load("rmz_outer.class"), params.GetInternRoad());
    EXPECT_EQ(Load("rmz_blocks.class"), params.GetBuildingMap());
    EXPECT_EQ(vplzERoadmapType_OBB, params.GetRoadmapType());
    EXPECT_EQ(5u, params.GetRoadmapTile());

    vplzRoadmapZoneParams named;
    ceEntityPrototype* values = Load("rmz_named.class");
    ASSERT_NE(nullptr, values);
    EXPECT_TRUE(named.ReadEntity(values));
    EXPECT_EQ(Load("rmz_outer.class"), named.GetExternRoad());
    EXPECT_EQ(Load("rmz_inner.class"), named.GetInternRoad());
    EXPECT_EQ(Load("rmz_blocks.class"), named.GetBuildingMap());
    EXPECT_EQ(vplzERoadmapType_LINE, named.GetRoadmapType());
    EXPECT_EQ(7u, named.GetRoadmapTile());

    // The road-map zone component fills its settings from its prototype when it is made.
    ceEntity* entity = world.m_oEntities.CreateEntity(zone, true);
    ASSERT_NE(nullptr, entity);
    // The cast comes before the null check, which is fine because casting a null pointer keeps it
    // null. The component can exist only because the fixture registered its pool and pattern.
    auto* component = static_cast<vplzCoRoadmapZone*>(entity->GetComponent(vplzCoRoadmapZone::E_KIND_TYPE));
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(Load("rmz_outer.class"), component->GetParams().GetExternRoad());
    EXPECT_EQ(5u, component->GetParams().GetRoadmapTile());
}

// Goes through a second set of method names, such as ReadFromSection, GetRoadDepth and Clear, and
// checks that they give the same results as the names used in the tests above.
TEST_F(RoadmapZoneParams, TheComponentsNamesReadTheSameSettings)
{
    using F = std::vector<vplzERoadsFilterType>;
    const F standard{vplzERoadsFilterType_STANDARD};
    const struct
    {
        const char* m_pWhat;
        std::string m_sValues;
        f32 m_fDepth;
        F m_vPass1;
    } rows[] = {
        {"relative depth, a pass of two filters",
         Value("RoadmapDepthType", "oxString", "RELATIVE") + Value("RoadmapDepth", "f32", "10") +
             Filter(1, "L_CUT, EMPTY"),
         50.f, F{vplzERoadsFilterType_L_CUT, vplzERoadsFilterType_EMPTY}},
        {"percentage depth, a pass naming no filter",
         Value("RoadmapDepthType", "oxString", "PERCENTAGE") + Value("RoadmapDepth", "f32", "1.5") + Filter(1, "WIDE"),
         60.f, F{}},
        {"absolute depth, no pass key", Value("RoadmapDepth", "f32", "12"), 12.f, standard},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pWhat);
        vplzRoadmapZoneParams params;
        auto section = Section(Category("ExternRoad", "rmz_outer.class") + Category("BuildingMap", "rmz_blocks.class") +
                               Parameters(row.m_sValues));
        EXPECT_TRUE(params.ReadFromSection(*section));
        EXPECT_FLOAT_EQ(row.m_fDepth, params.GetRoadDepth());
        const auto& passes = params.GetFilterPasses();
        EXPECT_EQ(standard, F(passes[0].begin(), passes[0].end()));
        EXPECT_EQ(row.m_vPass1, F(passes[1].begin(), passes[1].end()));
        // Addresses are compared here, so the pointer getter must hand out the settings object
        // itself and not a copy. The same holds for GetSection further down.
        EXPECT_EQ(&params.GetBuildingMapSettings(), params.GetPsBuildingMap());
        EXPECT_EQ(params.GetExternRoadDimension(), params.GetExternRoadWidth());
        EXPECT_EQ(params.GetInternRoadDimension(), params.GetInternRoadWidth());
        EXPECT_EQ(&params.GetPlacingZone(), params.GetSection());
        EXPECT_EQ(Load("rmz_outer.class"), params.GetInternRoad());
        EXPECT_TRUE(params.Clear());
        EXPECT_EQ(nullptr, params.GetExternRoad());
        EXPECT_EQ(nullptr, params.GetBuildingMap());
    }

    vplzRoadmapZoneParams fromPrototype;
    EXPECT_FALSE(fromPrototype.LoadFromPrototype(nullptr));
    // Same prototype file as in the test of ReadEntity, so the inner road must again be the
    // separate one and not the outer road used twice.
    EXPECT_TRUE(fromPrototype.LoadFromPrototype(Load("rmz_named.class")));
    EXPECT_EQ(Load("rmz_inner.class"), fromPrototype.GetInternRoad());
    vplzRoadmapZoneParams fromPaths;
    // Starts from file names instead of loaded prototypes; they must resolve to the very pointers
    // that Load returns, with the outer road in both road slots.
    EXPECT_TRUE(
        fromPaths.SetPrototypesFromPaths(oxString("rmz_outer.class"), oxString(""), oxString("rmz_blocks.class")));
    EXPECT_EQ(Load("rmz_outer.class"), fromPaths.GetInternRoad());
    EXPECT_EQ(Load("rmz_blocks.class"), fromPaths.GetBuildingMap());
}
