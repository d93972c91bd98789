// Planet areas: the class answers, the parent and child links, and the area and
// area-component chunks (golden files, damaged chunks).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TestSupport/sbSaveBench.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "oxStreamBin.h"
#include "mmTransform.h"
#include "sltCoEvLayouts.h"
#include "spArea.h"

namespace
{
using spSaveBench = sbSaveBench;

// Areas here are plain locals with no manager, so their links and chunks are tested by themselves.
class GroundArea : public sbSimTest
{
protected:
    static std::string Golden(const char* file) { return tfGoldenPath("SimPlanet", file); }
    // A file that cannot be read fails the test but does not stop it.
    static std::vector<u8> ReadGolden(const char* file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return bytes;
    }
    // A planet with a continent and a city below it: the save's chunks in that order.
    struct Tree
    {
        spAreaPlanet planet;
        spAreaContinent continent;
        spAreaCity city;
        // Loads and saves with the same calls; the stream's direction decides which. The first
        // area to fail ends the sequence, so later ones are not touched.
        bool Serialize(oxStreamIO& stream, cbSave& save)
        {
            return planet.Serialize(stream, &save) && continent.Serialize(stream, &save) &&
                   city.Serialize(stream, &save);
        }
    };
    // All components of position and scale differ, so swapped fields or axes would be noticed. The
    // quaternion has length 1 (0.36 + 0.64) and turns about y.
    static mmTransform CityTransform()
    {
        return mmTransform(P3f(1.5f, -2.0f, 300.25f), mmQuat(0.0f, 0.6f, 0.0f, 0.8f), P3f(2.0f, 3.0f, 4.0f));
    }

    tfRecordingLog m_oLog;
};
} // namespace

TEST_F(GroundArea, ClassAnswers)
{
    spArea base;
    spAreaPlanet planet;
    spAreaCity city;
    spAreaRegion region;
    spAreaContinent continent;
    const struct
    {
        const spArea* area;
        spEAreaClassID type;
    } cases[] = {{&base, spEAreaClassID_COUNT},
                 {&planet, spEAreaClassID_PLANET},
                 {&city, spEAreaClassID_CITY},
                 {&region, spEAreaClassID_REGION},
                 {&continent, spEAreaClassID_CONTINENT}};
    for (const auto& c : cases)
    {
        oxEnum<spEAreaClassID> type;
        c.area->GetClassType(type);
        EXPECT_EQ(c.type, type.GetValue());
        // Runs from -1 to 4, one past the real classes at each end. The base area reports COUNT as
        // its type, yet must answer false even when asked for COUNT, hence the second condition.
        for (s32 id = -1; id <= spEAreaClassID_COUNT; ++id)
            EXPECT_EQ(id == (s32)c.type && c.type != spEAreaClassID_COUNT, c.area->IsClassCompatible(id))
                << "class " << (s32)c.type << " asked for " << id;
        // Starts non-empty to prove that GetName clears the string and does not merely leave it
        // alone.
        oxString name("x");
        c.area->GetName(name);
        EXPECT_TRUE(name.IsEmpty());
    }
    EXPECT_TRUE(base.Create());
    EXPECT_TRUE(base.Destroy());
    // The operations after Destroy answer true for every class.
    for (spArea* area : {&base, static_cast<spArea*>(&planet), static_cast<spArea*>(&city),
                         static_cast<spArea*>(&region), static_cast<spArea*>(&continent)})
    {
        EXPECT_TRUE(area->PostLoad());
        EXPECT_TRUE(area->PreSave());
    }
}

TEST_F(GroundArea, ChildrenAndParents)
{
    spAreaContinent continent;
    spAreaRegion north;
    spAreaRegion south;
    spAreaContinent other;
    continent.AddChild(&north);
    continent.AddChild(&south);
    other.AddChild(&south); // listed by both, its parent the last
    EXPECT_EQ(&continent, north.GetParent());
    EXPECT_EQ(&other, south.GetParent());
    ASSERT_EQ(2u, continent.GetChildren().size());

    // After this, continent lists only south, although south's parent is other: removing one child
    // leaves the remaining entries and their links untouched.
    continent.RemoveChild(&north);
    EXPECT_EQ(nullptr, north.GetParent());
    ASSERT_EQ(1u, continent.GetChildren().size());
    EXPECT_EQ(&south, continent.GetChildren()[0]);

    // Not a child: nothing changes, not even its parent that another area set.
    spAreaRegion stranger;
    stranger.AddChild(&north);
    // At this point north is a child of stranger only. If RemoveChild cleared the parent without
    // first finding the child in its own list, this call would cut a link that belongs to
    // stranger.
    other.RemoveChild(&north);
    EXPECT_EQ(&stranger, north.GetParent());
    EXPECT_EQ(1u, other.GetChildren().size());
    // Removing an area that is not a child is no error, so the log is still without asserts before
    // the null cases.
    EXPECT_EQ(0u, m_oLog.CountAsserts());

    continent.AddChild(nullptr);
    continent.RemoveChild(nullptr);
    // One assert for each of the two null calls; the list keeps its single entry.
    EXPECT_EQ(2u, m_oLog.CountAsserts());
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "[spArea] : _pArea is NULL", "_pArea != NULL"));
    EXPECT_EQ(1u, continent.GetChildren().size());
}

TEST_F(GroundArea, ChunksRoundTripByteExact)
{
    Tree written;
    written.planet.SetId(1);
    written.continent.SetId(20);
    written.city.SetId(300);
    written.planet.AddChild(&written.continent);
    written.continent.AddChild(&written.city);
    written.city.SetTransform(CityTransform());
    spSaveBench out;
    ASSERT_TRUE(written.Serialize(*out.m_pStream, out.Writer()));
    // The written bytes are compared with the stored file, so a change of layout is caught even if
    // writing and reading still agree with each other.
    tfExpectGolden(Golden("area_tree_v0.bin"), out.Written());

    Tree loaded;
    spSaveBench in;
    // Loading starts from the stored file, not from the bytes just written.
    cbSave& load = in.Reader(ReadGolden("area_tree_v0.bin"));
    ASSERT_TRUE(loaded.Serialize(*in.m_pStream, load));
    EXPECT_TRUE(in.AtEnd());
    // Links are filled in only now. The planet's chunk refers to the continent and the continent's
    // to the city, both of which come later in the stream, so resolving has to wait until all
    // three areas have been read.
    EXPECT_TRUE(load.ResolvePointers(true));
    EXPECT_EQ(300, loaded.city.GetId());
    EXPECT_EQ(nullptr, loaded.planet.GetParent());
    EXPECT_EQ(&loaded.planet, loaded.continent.GetParent());
    EXPECT_EQ(&loaded.continent, loaded.city.GetParent());
    ASSERT_EQ(1u, loaded.planet.GetChildren().size());
    EXPECT_EQ(&loaded.continent, loaded.planet.GetChildren()[0]);
    ASSERT_EQ(1u, loaded.continent.GetChildren().size());
    EXPECT_EQ(&loaded.city, loaded.continent.GetChildren()[0]);
    // The file holds rotation before scale; each lands in its place.
    const mmTransform& t = loaded.city.GetTransform();
    const mmTransform e = CityTransform();
    EXPECT_EQ(e.m_Position, t.m_Position);
    EXPECT_EQ(e.m_Scale, t.m_Scale);
    EXPECT_EQ(e.m_Rotation.y, t.m_Rotation.y);
    EXPECT_EQ(e.m_Rotation.w, t.m_Rotation.w);

    // Writing the loaded tree must give the same file again, which also covers anything the checks
    // above do not compare one by one.
    spSaveBench again;
    ASSERT_TRUE(loaded.Serialize(*again.m_pStream, again.Writer()));
    EXPECT_EQ(ReadGolden("area_tree_v0.bin"), again.Written());
}

TEST_F(GroundArea, DamagedChunksLeaveTheAreaAsItWas)
{
    Tree written;
    written.planet.SetId(7);
    // One child gives the chunk one pointer at its end, which the offsets below count on.
    written.planet.AddChild(&written.continent);
    spSaveBench out;
    ASSERT_TRUE(written.planet.Serialize(*out.m_pStream, &out.Writer()));
    const std::vector<u8> good = out.Written();
    // Layout: chunk header, id, parent, count, one child pointer.
    const size_t countAt = good.size() - 8;
    struct
    {
        const char* what;
        size_t cut; // bytes kept (0: all)
        u32 count;  // written over the child count (0: unchanged)
    } cases[] = {{"children past the bytes", 0, 1000000}, {"cut in the id", good.size() - 14, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<u8> bytes = good;
        if (c.count)
            std::memcpy(&bytes[countAt], &c.count, 4);
        if (c.cut)
            bytes.resize(c.cut);
        spAreaPlanet loaded;
        // Differs from the saved id 7, so an id taken over before the chunk failed would show.
        loaded.SetId(99);
        spSaveBench in;
        m_oLog.Clear();
        EXPECT_FALSE(loaded.Serialize(*in.m_pStream, &in.Reader(bytes)));
        EXPECT_GE(m_oLog.Count(oxLogType_ERROR), 1u);
        EXPECT_EQ(99, loaded.GetId());
        EXPECT_TRUE(loaded.GetChildren().empty());
        // Resolved even though the load failed: a parent link registered before the damage was
        // found would be written into the area now.
        in.m_pSave->ResolvePointers(true);
        EXPECT_EQ(nullptr, loaded.GetParent());
    }
    // A child the load never meets reads as none once the save gives up on it.
    spSaveBench in;
    // The chunk is intact this time, but only the planet is read, so its pointer to the continent
    // has no target.
    cbSave& load = in.Reader(good);
    spAreaPlanet loaded;
    ASSERT_TRUE(loaded.Serialize(*in.m_pStream, &load));
    EXPECT_FALSE(load.ResolvePointers(true));
    // The entry stays in the list as null, so code that walks children after such a load has to
    // expect null entries.
    ASSERT_EQ(1u, loaded.GetChildren().size());
    EXPECT_EQ(nullptr, loaded.GetChildren()[0]);
}

// The earth-view layouts stand where the entity's city stands: a city area gives its own
// transform, any other area, no area and a component without an entity give the identity.
TEST_F(GroundArea, EarthViewLayoutsTakeTheTransformOfTheirCityArea)
{
    // Position, rotation and scale are all moved away from the identity, so a city row cannot pass
    // by falling back to the default transform.
    mmTransform placed;
    placed.m_Position = P3f(120.f, -40.f, 6.f);
    placed.m_Scale = P3f(2.f, 2.f, 2.f);
    placed.SetRotationAxisAngle(P3f(0.f, 0.f, 1.f), 0.5f);
    spAreaCity city;
    city.SetTransform(placed);
    spAreaRegion region;
    spAreaPlanet planet;
    const struct
    {
        const char* m_pName;
        const spArea* m_pArea;
        bool m_bPlaced;
    } rows[] = {
        {"city", &city, true}, {"region", &region, false}, {"planet", &planet, false}, {"none", nullptr, false}};
    // Region and planet have no placement of their own, and the last row passes null; all three
    // must yield a default mmTransform.
    for (const auto& row : rows)
        EXPECT_EQ(row.m_bPlaced ? placed : mmTransform(), sltCoEvLayouts::s_AreaLayoutTransform(row.m_pArea))
            << row.m_pName;
    // Built without an entity, so there is no area to ask and the identity is expected.
    sltCoEvLayouts layouts;
    EXPECT_EQ(mmTransform(), layouts.GetLayoutTransform());
}
