/*
 * Pins the stored byte form of surface operation data against golden files and checks that older
 * and damaged chunks load or fail as expected. RoundTrip carries the current versions: write,
 * compare with the file, load into a second object, write again. Older versions are put together
 * by hand with sbChunkBytes and nested tags, so the order of the puts must match the order in
 * which the loader reads. Two small adapters let objects whose Serialize takes a save pointer go
 * through the same helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "ssfPlanarPart.h"
#include "ssfPlaneSurface.h"
#include "ssfRoadSurface.h"
#include "ssfSOExpand.h"
#include "ssfSurfacePositionTestKit.h"
#include "ssfSurfaceTestShapes.h"

namespace
{
class SurfaceOperationGolden : public ssfPositionTest
{
protected:
    static std::string File(const char* name) { return tfGoldenPath("SimSurface", name); }
    // Writes the record, compares with the golden file, loads it into back and
    // checks that back writes the same bytes.
    template <class Record>
    void RoundTrip(Record& record, Record& back, const char* name)
    {
        bool ok = false;
        // Writing the loaded copy again catches values that are saved but lost on loading, even
        // where the calling test compares no such field. A failed ASSERT leaves just this helper
        // and the calling test goes on, so the name is attached to each message.
        const std::vector<u8> bytes = Written(record, &ok);
        ASSERT_TRUE(ok) << name;
        tfExpectGolden(File(name), bytes);
        ASSERT_TRUE(Load(back, bytes)) << name;
        EXPECT_EQ(bytes, Written(back)) << name;
    }
};

// A record written through a surface-aware stream form: the component and surfaces
// take a save pointer as well.
struct GdComponentChunk
{
    ssfCoSurfacePosition* m_pPosition;
    // Adapts the two-argument Serialize to the one-argument form used for plain records, passing a
    // null save pointer. The adapter only borrows the object, which must outlive it.
    bool Serialize(oxStreamIO& stream) { return m_pPosition->Serialize(stream, nullptr); }
};
struct GdSurfaceChunk
{
    ssfSurface* m_pSurface;
    bool Serialize(oxStreamIO& stream) { return m_pSurface->Serialize(stream, nullptr); }
};
} // namespace

TEST_F(SurfaceOperationGolden, AreaInfoAndSection)
{
    ssfPsAreaInfo info;
    info.m_AreaLimits = P2f(100, 250);
    info.m_AreaEfficiency = P3f(0.25f, 0.5f, 0.75f);
    ssfPsAreaInfo infoBack;
    RoundTrip(info, infoBack, "surfaceop_areainfo_v1.bin");
    EXPECT_FLOAT_EQ(0.75f, infoBack.m_AreaEfficiency.z);

    ssfPsSurfaceOperation section;
    ASSERT_TRUE(section.Create(nullptr, Parse("<SurfaceOperation><Type>PATTERNFILL</Type>"
                                              "<RandomizeLayout>1</RandomizeLayout><AreaLimits>10 20</AreaLimits>"
                                              "</SurfaceOperation>")));
    ssfPsSurfaceOperation back;
    RoundTrip(section, back, "surfaceop_section_v2.bin");
    auto* fill = dynamic_cast<ssfSOInfoPatternFill*>(back.GetInfo());
    ASSERT_NE(nullptr, fill);
    EXPECT_TRUE(fill->GetRandomizeLayout());
    ASSERT_NE(nullptr, back.GetAreaInfo());
    EXPECT_FLOAT_EQ(20.0f, back.GetAreaInfo()->m_AreaLimits.y);

    // Versions 1 and 0 carry no area info.
    for (u16 version : {1, 0})
    {
        ssfPsSurfaceOperation old;
        ASSERT_TRUE(Load(old, sbChunkBytes(version,
                                           [](oxStreamIO& s) {
                                               {
                                                   // The braces end the type tag before the record tag
                                                   // is opened, so the two chunks stand one after the
                                                   // other instead of one inside the other.
                                                   cbSerializeTag type(s, 0);
                                                   sbPut<s32>(s, ssfESOInfoType_EXPANDSOURCE);
                                               }
                                               cbSerializeTag record(s, 0);
                                               sbPut<f32>(s, 6.0f);
                                           })))
            << version;
        auto* source = dynamic_cast<ssfSOInfoExpandSource*>(old.GetInfo());
        ASSERT_NE(nullptr, source) << version;
        EXPECT_FLOAT_EQ(6.0f, *source->GetExpandWidth());
        EXPECT_EQ(nullptr, old.GetAreaInfo());
    }
    // A section without a type is a valid state of its own: it must be written and loaded without
    // a record.
    ssfPsSurfaceOperation empty;
    ssfPsSurfaceOperation emptyBack;
    RoundTrip(empty, emptyBack, "surfaceop_section_empty_v2.bin");
    EXPECT_EQ(nullptr, emptyBack.GetInfo());
}

TEST_F(SurfaceOperationGolden, PlanarPartAndRoad)
{
    ssfPlanarPart part;
    part.Build({P3f(0, 0, 1), P3f(0, 6, 2), P3f(8, 6, 3), P3f(8, 0, 1)});
    ssfPlanarPart partBack;
    RoundTrip(part, partBack, "surfaceop_planarpart_v0.bin");
    EXPECT_EQ(4u, partBack.GetVertices().size());
    EXPECT_FLOAT_EQ(part.GetNormal().y, partBack.GetNormal().y);
    // The heights do not count towards the area, which stays 8 * 6 = 48.
    EXPECT_FLOAT_EQ(48.0f, partBack.ComputeArea());
    EXPECT_TRUE(partBack.GetOutline().Contains(P2f(4, 3)));

    ssfRoadSurface road(nullptr);
    GdSurfaceChunk chunk{&road};
    ssfRoadSurface roadBack(nullptr);
    GdSurfaceChunk chunkBack{&roadBack};
    RoundTrip(chunk, chunkBack, "surfaceop_road_v0.bin");
    EXPECT_TRUE(roadBack.GetParts().empty());

    // A vertex count beyond the chunk is refused.
    std::vector<u8> bytes = Written(part);
    // The chunk ends with four vertices of three 4-byte floats, 48 bytes, preceded by a 4-byte
    // count. This index is the first byte of the count; with the low byte first the 4 becomes 255,
    // far more vertices than the bytes behind it can hold. If the part gains trailing data, the
    // offset has to follow.
    bytes[bytes.size() - 4u * 3u * 4u - 4u] = 0xFF;
    ssfPlanarPart damaged;
    EXPECT_FALSE(Load(damaged, bytes));
    EXPECT_GE(Errors(), 1u);
}

TEST_F(SurfaceOperationGolden, ParameterRecords)
{
    ssfSOInfoPatternFill fill;
    fill.GetRandomizeLayout() = true;
    ssfSOInfoPatternFill fillBack;
    RoundTrip(fill, fillBack, "surfaceop_patternfill_v1.bin");
    EXPECT_TRUE(fillBack.GetRandomizeLayout());
    // The target still holds true from the round trip above. Loading a version 0 body, which
    // stores nothing, must set it back to false rather than keep the old value.
    ASSERT_TRUE(Load(fillBack, sbChunkBytes(0, [](oxStreamIO&) {})));
    EXPECT_FALSE(fillBack.GetRandomizeLayout());

    ssfSOInfoExpand expand;
    *expand.GetExpandWidth() = 12.5f;
    *expand.GetSelfSource() = true;
    *expand.GetMaxAngle() = 35.0f;
    *expand.GetCreationCoverageMin() = 0.4f;
    expand.SetSubOperation(m_pSurfaces->CreateSOInfo(ssfESOInfoType_PATTERNFILL));
    ssfSOInfoExpand expandBack;
    RoundTrip(expand, expandBack, "surfaceop_expand_v7.bin");
    EXPECT_FLOAT_EQ(12.5f, *expandBack.GetExpandWidth());
    EXPECT_TRUE(*expandBack.GetSelfSource());
    // This field was never set before saving, so it shows that an untouched default survives the
    // trip between fields that were changed.
    EXPECT_FALSE(*expandBack.GetIsPlaza());
    EXPECT_FLOAT_EQ(0.4f, *expandBack.GetCreationCoverageMin());
    ASSERT_NE(nullptr, expandBack.GetSubOperation());
    EXPECT_EQ(ssfESOInfoType_PATTERNFILL, expandBack.GetSubOperation()->GetType());

    ssfSOInfoExpandSource source;
    *source.GetExpandWidth() = 3.0f;
    ssfSOInfoExpandSource sourceBack;
    RoundTrip(source, sourceBack, "surfaceop_expandsource_v0.bin");
    EXPECT_FLOAT_EQ(3.0f, *sourceBack.GetExpandWidth());

    ssfSOInfoBrush brush;
    brush.GetOutline() = SfRect(0, 0, 3, 3, 1);
    ssfSOInfoBrush brushBack;
    RoundTrip(brush, brushBack, "surfaceop_brush_v0.bin");
    ASSERT_EQ(4u, brushBack.GetOutline().size());
    EXPECT_FLOAT_EQ(3.0f, brushBack.GetOutline()[2].x);
}

TEST_F(SurfaceOperationGolden, SurfacePositionAcrossVersions)
{
    ceEntityPrototype* prototype = WithSection(kPatternFillSection);
    ssfCoPlanePosition* position = Place(prototype);
    ASSERT_TRUE(position->SetOutline(SfRect(0, 0, 10, 10, 1)));
    GdComponentChunk chunk{position};
    ssfCoPlanePosition* loaded = Place(prototype);
    GdComponentChunk chunkBack{loaded};
    RoundTrip(chunk, chunkBack, "surfaceop_position_v6.bin");
    ASSERT_EQ(1u, loaded->GetSurfaces().size());
    EXPECT_FLOAT_EQ(100.0f, loaded->GetSurfaces()[0]->ComputeArea());
    EXPECT_EQ(4u, loaded->GetSurface()->GetVertices().size());
    EXPECT_FALSE(loaded->MustRegisterShape());

    // Older chunks, written piece by piece with the pieces' own writers.
    ssfPlaneSurface plane;
    // The surface measures 20 * 10 = 200 while the saved operation below comes from a 10 by 10
    // outline and measures 100. The area after loading thus tells whether an operation was read
    // from the chunk or rebuilt from the surface.
    ASSERT_TRUE(plane.Create(SfRect(0, 0, 20, 10, 2)));
    ssfSurfaceOperation* saved = position->GetSurfaces()[0];
    struct Case
    {
        u16 version;
        f32 area; // of the first operation after the load
        bool registers;
    };
    // Up to version 2 the operations are those OnCreate built from no outline;
    // version 3 rebuilds them from the surface; from 4 on they are read.
    const Case cases[] = {{5, 100.0f, true}, {4, 100.0f, true}, {3, 200.0f, true},
                          {2, 0.0f, true},   {1, 0.0f, true},   {0, 0.0f, true}};
    for (const Case& c : cases)
    {
        const std::vector<u8> bytes = sbChunkBytes(c.version, [&](oxStreamIO& s) {
            // The body grows with the version: the surface, from 1 a shape chunk, from 2 a
            // neighbour count, in 3 alone a value to skip, and from 4 the number of operations
            // followed by each operation. Changing this order would make the loader read one piece
            // as another.
            plane.Serialize(s, nullptr);
            // The tag lives just for this one statement, so the shape chunk is written with an
            // empty body.
            if (c.version >= 1)
                cbSerializeTag shape(s, 0);
            if (c.version >= 2)
                sbPut<u32>(s, 0);
            if (c.version == 3)
                sbPut<u32>(s, 0xDEADBEEFu); // skipped
            if (c.version >= 4)
            {
                sbPut<u32>(s, 1);
                m_pSurfaces->SerializeSurfaceOperation(saved, s, nullptr);
            }
        });
        ssfCoPlanePosition* old = Place(prototype);
        GdComponentChunk oldChunk{old};
        ASSERT_TRUE(Load(oldChunk, bytes)) << c.version;
        EXPECT_EQ(4u, old->GetSurface()->GetVertices().size()) << c.version;
        EXPECT_FLOAT_EQ(20.0f, old->GetSurface()->GetVertices()[2].x) << c.version;
        ASSERT_EQ(1u, old->GetSurfaces().size()) << c.version;
        EXPECT_FLOAT_EQ(c.area, old->GetSurfaces()[0]->ComputeArea()) << c.version;
        // All these older versions ask for the shape to be registered after loading, unlike the
        // version 6 round trip above.
        EXPECT_EQ(c.registers, old->MustRegisterShape()) << c.version;
        // Rebuilding brings every version to the same state: the request to register is cleared
        // and the operation takes the loaded surface's area of 200, even where it was 100 or 0
        // before.
        old->RebuildSurfaces();
        EXPECT_FALSE(old->MustRegisterShape()) << c.version;
        EXPECT_FLOAT_EQ(200.0f, old->GetSurfaces()[0]->ComputeArea()) << c.version;
    }
}

TEST_F(SurfaceOperationGolden, DamagedPositionChunksFail)
{
    ceEntityPrototype* prototype = WithSection(kPatternFillSection);
    ssfCoPlanePosition* position = Place(prototype);
    ASSERT_TRUE(position->SetOutline(SfRect(0, 0, 10, 10, 1)));
    GdComponentChunk chunk{position};
    const std::vector<u8> bytes = Written(chunk);
    struct Case
    {
        const char* label;
        std::vector<u8> bytes;
    };
    std::vector<u8> huge = sbChunkBytes(6, [](oxStreamIO& s) {
        ssfPlaneSurface empty;
        empty.Serialize(s, nullptr);
        cbSerializeTag shape(s, 0);
    });
    // The prefix stops where the neighbour count is expected, and the four bytes appended supply
    // it. With the low byte first they read as 0x7FFFFFFF, or 2147483647 neighbours with no data
    // behind them, so the loader must check the count before using it.
    std::vector<u8> hugeNeighbours = huge;
    for (u8 b : {0xFF, 0xFF, 0xFF, 0x7F})
        hugeNeighbours.push_back(b);
    const Case cases[] = {
        {"cut in the operations", std::vector<u8>(bytes.begin(), bytes.end() - 7)},
        {"a neighbour count beyond the chunk", hugeNeighbours},
        {"newer than known", sbChunkBytes(7, [](oxStreamIO&) {})},
        {"a chunk header only", std::vector<u8>(bytes.begin(), bytes.begin() + 2)},
    };
    for (const Case& c : cases)
    {
        m_oLog.Clear();
        // Each row loads into a newly placed component, so that what one failed load left behind
        // cannot influence the next.
        ssfCoPlanePosition* target = Place(prototype);
        GdComponentChunk targetChunk{target};
        EXPECT_FALSE(Load(targetChunk, c.bytes)) << c.label;
        EXPECT_GE(Errors(), 1u) << c.label;
    }
}
