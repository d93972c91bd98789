/*
 * Checks how junction limits and outlines are saved and loaded, and how limits and plug bounds
 * answer edge-case input. The serialization tests write bytes with a writer, read them back
 * through the same Serialize functions and require the reader to end exactly at the stream's size.
 * Older layouts are built by hand, field by field, so the order of writes there is the format
 * itself. The remaining tests work on values in memory: index checks, list resizing and height
 * clamping.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "stJunctionLimit.h"
#include "stJunctionOutline.h"

namespace
{
class NetworkGeometryJunctionData : public sbSimTest
{
protected:
    // Chunks choose their layout by the file version; the save is the same number.
    void UseSaveVersion(u32 version) { cbSave::s_uCurrentVersion = version; }
};

// Gives each point its own coordinates, so two fields swapped in reading or writing cannot compare
// equal: base 1 puts the left edge corner at (1.5, -1) and the cut point at (7.5, -7). The angle
// and the curved flag differ from their defaults, so a field that was never read shows up too.
stJunctionLimit JunctionSampleLimit(f32 base)
{
    stJunctionLimit l;
    l.m_uSectionIndex = (u32)base;
    l.m_vLeftEdgeCorner = P2f(base + 0.5f, -1.f);
    l.m_vRightEdgeCorner = P2f(base + 1.5f, -2.f);
    l.m_vLeftKerbTangent = P2f(base + 2.5f, -3.f);
    l.m_vRightKerbTangent = P2f(base + 3.5f, -4.f);
    l.m_vLeftKerbCorner = P2f(base + 4.5f, -5.f);
    l.m_vRightKerbCorner = P2f(base + 5.5f, -6.f);
    l.m_fCutDistance = 77.f;
    l.m_vCutPoint = P2f(base + 6.5f, -7.f);
    l.m_fAngle = 2.5f;
    l.m_bCurvedCorner = true;
    return l;
}

// Leaves out m_fCutDistance, which is not saved. Comparison is exact, without tolerance, because
// saved floats must come back unchanged. Also used against a default-constructed limit to prove a
// reset.
void ExpectSameSavedLimit(const stJunctionLimit& a, const stJunctionLimit& b)
{
    EXPECT_EQ(a.m_uSectionIndex, b.m_uSectionIndex);
    EXPECT_EQ(a.m_vLeftEdgeCorner, b.m_vLeftEdgeCorner);
    EXPECT_EQ(a.m_vRightEdgeCorner, b.m_vRightEdgeCorner);
    EXPECT_EQ(a.m_vLeftKerbTangent, b.m_vLeftKerbTangent);
    EXPECT_EQ(a.m_vRightKerbTangent, b.m_vRightKerbTangent);
    EXPECT_EQ(a.m_vLeftKerbCorner, b.m_vLeftKerbCorner);
    EXPECT_EQ(a.m_vRightKerbCorner, b.m_vRightKerbCorner);
    EXPECT_EQ(a.m_vCutPoint, b.m_vCutPoint);
    EXPECT_EQ(a.m_fAngle, b.m_fAngle);
    EXPECT_EQ(a.m_bCurvedCorner, b.m_bCurvedCorner);
}

TEST_F(NetworkGeometryJunctionData, LimitsAndOutlineRoundTripByteExact)
{
    struct Case
    {
        u32 save;
        const char* golden;
    };
    // The last row follows the E_SAVE_VERSION constant while its golden name is fixed, so raising
    // the constant together with a layout change makes this row differ from the stored bytes.
    const Case cases[] = {{16, "junction_limits_save16.bin"},
                          {17, "junction_limits_save17.bin"},
                          {E_SAVE_VERSION, "junction_limits_save37.bin"}};
    for (const Case& c : cases)
    {
        UseSaveVersion(c.save);
        oxVector<stJunctionLimit> limits;
        limits.push_back(JunctionSampleLimit(1.f));
        limits.push_back(JunctionSampleLimit(20.f));
        // One curved and one uncurved limit, so both values of the flag go through each layout.
        limits[1].m_bCurvedCorner = false;
        stJunctionOutline outline;
        oxVector<P2f> points;
        points.push_back(P2f(0, 0));
        points.push_back(P2f(10, 0));
        points.push_back(P2f(10, 8));
        outline.SetPoints(points);
        outline.SetHeightRange(1.25f, 3.5f);

        auto out = NewWriter();
        ASSERT_TRUE(stJunctionLimit::SerializeList(*out, limits));
        ASSERT_TRUE(outline.SerializePolygon(*out));
        tfExpectGolden(tfGoldenPath("SimTransport", c.golden), BytesOf(*out));

        auto in = ReaderOf(*out);
        oxVector<stJunctionLimit> read;
        stJunctionOutline readOutline;
        ASSERT_TRUE(stJunctionLimit::SerializeList(*in, read)) << c.save;
        ASSERT_TRUE(readOutline.SerializePolygon(*in)) << c.save;
        // The limits and the polygon share one stream and must be read in the order written; a
        // reader that takes too few or too many bytes fails here even if the values look right.
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.save;
        ASSERT_EQ(2u, read.size());
        ExpectSameSavedLimit(limits[0], read[0]);
        ExpectSameSavedLimit(limits[1], read[1]);
        EXPECT_EQ(0.f, read[0].m_fCutDistance); // working value, not saved
        EXPECT_EQ(points, readOutline.GetPoints());
        EXPECT_EQ(1.25f, readOutline.GetMinHeight());
        EXPECT_EQ(3.5f, readOutline.GetMaxHeight());

        // Written again, the bytes are the same.
        auto again = NewWriter();
        ASSERT_TRUE(stJunctionLimit::SerializeList(*again, read));
        ASSERT_TRUE(readOutline.SerializePolygon(*again));
        EXPECT_EQ(BytesOf(*out), BytesOf(*again)) << c.save;
    }
}

// Older limit chunks carry padding the reader must step over.
TEST_F(NetworkGeometryJunctionData, OlderLimitChunksRead)
{
    for (u16 version : {u16(0), u16(1)})
    {
        auto out = NewWriter();
        {
            // The enclosing block ends the tag's lifetime before ReaderOf takes the bytes.
            cbSerializeTag tag(*out, version);
            // Non-zero, so a field wrongly filled from the padding cannot pass for a zero or
            // default value.
            u32 pad = 0xDEADBEEF;
            out->SerializeU32(pad);
            out->SerializeU32(pad); // 8 bytes before the section index
            u32 index = 3;
            out->SerializeU32(index);
            // Six points as x, y pairs: floats 0 and 1 are the left edge corner, floats 10 and 11
            // the right kerb corner.
            for (u32 i = 0; i < 12; ++i)
            {
                f32 v = (f32)i;
                out->SerializeF32(v);
            }
            out->SerializeU32(pad); // 4 bytes before the cut point
            f32 cx = 40.f, cy = -2.f;
            out->SerializeF32(cx);
            out->SerializeF32(cy);
            // Version 0 ends at the cut point; version 1 adds the flag byte and then the angle.
            if (version >= 1)
            {
                u8 curved = 1;
                f32 angle = 2.75f;
                out->SerializeU8(curved);
                out->SerializeF32(angle);
            }
        }
        auto in = ReaderOf(*out);
        stJunctionLimit l;
        // Set to values that version 0 must not leave behind: its chunk holds neither field, so
        // the reader itself has to put in false and 1.5707964.
        l.m_fAngle = 0.f;
        l.m_bCurvedCorner = true;
        ASSERT_TRUE(l.Serialize(*in)) << version;
        EXPECT_EQ(in->GetSize(), in->Tell()) << version;
        EXPECT_EQ(3u, l.m_uSectionIndex);
        EXPECT_EQ(P2f(0, 1), l.m_vLeftEdgeCorner);
        EXPECT_EQ(P2f(10, 11), l.m_vRightKerbCorner);
        EXPECT_EQ(P2f(40, -2), l.m_vCutPoint);
        if (version == 0)
        {
            EXPECT_FALSE(l.m_bCurvedCorner);
            EXPECT_EQ(1.5707964f, l.m_fAngle);
        }
        else
        {
            EXPECT_TRUE(l.m_bCurvedCorner);
            EXPECT_EQ(2.75f, l.m_fAngle);
        }
    }
}

TEST_F(NetworkGeometryJunctionData, OutlineWithoutHeightRangeReadsOpen)
{
    auto out = NewWriter();
    {
        cbSerializeTag tag(*out, 0);
        u32 count = 3;
        out->SerializeU32(count);
        const f32 xy[] = {0, 0, 4, 0, 0, 4};
        for (f32 v : xy)
        {
            f32 w = v;
            out->SerializeF32(w);
        }
    }
    auto in = ReaderOf(*out);
    stJunctionOutline outline;
    // A closed range set beforehand shows that reading a chunk without heights opens the range
    // instead of keeping the old one.
    outline.SetHeightRange(1.f, 2.f);
    ASSERT_TRUE(outline.SerializePolygon(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    ASSERT_EQ(3u, outline.GetPoints().size());
    EXPECT_EQ(P2f(4, 0), outline.GetPoints()[1]);
    EXPECT_EQ(-FLT_MAX, outline.GetMinHeight());
    EXPECT_EQ(FLT_MAX, outline.GetMaxHeight());
    // The slanted side of the triangle is x + y = 4, so (1, 1) with sum 2 is inside and (3, 3)
    // with sum 6 is outside.
    EXPECT_TRUE(outline.ContainsPoint(P2f(1, 1)));
    EXPECT_FALSE(outline.ContainsPoint(P2f(3, 3)));
}

// A limit or point count the chunk cannot hold is refused before any resize.
TEST_F(NetworkGeometryJunctionData, CountsCheckedAgainstTheChunk)
{
    {
        auto out = NewWriter();
        u32 count = 50000000;
        out->SerializeU32(count);
        oxVector<stJunctionLimit> one;
        one.push_back(JunctionSampleLimit(1.f));
        // Writes a complete one-entry list after the false count, so the reader finds real data,
        // only far too little of it.
        stJunctionLimit::SerializeList(*out, one);
        auto in = ReaderOf(*out);
        tfRecordingLog log;
        oxVector<stJunctionLimit> read;
        EXPECT_FALSE(stJunctionLimit::SerializeList(*in, read));
        EXPECT_TRUE(read.empty());
        EXPECT_TRUE(log.Contains(oxLogType_ERROR, "limit count 50000000 does not fit"));
    }
    {
        auto out = NewWriter();
        {
            // Here the count lies inside the chunk: 1000 points need 2000 floats and one follows.
            cbSerializeTag tag(*out, 1);
            u32 count = 1000;
            out->SerializeU32(count);
            f32 v = 1.f;
            out->SerializeF32(v);
        }
        auto in = ReaderOf(*out);
        tfRecordingLog log;
        stJunctionOutline outline;
        EXPECT_FALSE(outline.SerializePolygon(*in));
        EXPECT_TRUE(outline.GetPoints().empty());
        EXPECT_TRUE(log.Contains(oxLogType_ERROR, "point count 1000 does not fit"));
    }
}

TEST_F(NetworkGeometryJunctionData, SectionIndexOutOfRangeResetsTheLimit)
{
    struct
    {
        u32 index, sections;
        // An index is kept only when it is below the section count: 4 of 5 is the last valid one,
        // and with no sections even 0 fails. 0xFFFFFFFF guards against a test written as index + 1
        // <= sections, which would wrap to 0 and pass.
        bool kept;
    } const cases[] = {{0, 1, true}, {4, 5, true}, {5, 5, false}, {0, 0, false}, {0xFFFFFFFFu, 3, false}};
    for (const auto& c : cases)
    {
        tfRecordingLog log;
        stJunctionLimit l = JunctionSampleLimit(2.f);
        l.m_uSectionIndex = c.index;
        EXPECT_EQ(c.kept, l.CheckSectionIndex(c.sections)) << c.index;
        if (c.kept)
            EXPECT_EQ(c.index, l.m_uSectionIndex);
        else
        {
            ExpectSameSavedLimit(stJunctionLimit(), l);
            EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
        }
    }
}

TEST_F(NetworkGeometryJunctionData, SetLimitCountCopiesRoundRobin)
{
    oxVector<stJunctionLimit> limits;
    limits.push_back(JunctionSampleLimit(1.f));
    limits.push_back(JunctionSampleLimit(2.f));
    stJunctionLimit::SetLimitCount(limits, 5);
    ASSERT_EQ(5u, limits.size());
    // New slot i copies old entry i % 2, so slot 4 takes entry 0 again. Shrinking keeps the front
    // of the list, and an empty list, having nothing to copy, is filled with defaults.
    const u32 sources[] = {1, 2, 1, 2, 1};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(sources[i], limits[i].m_uSectionIndex) << i;

    stJunctionLimit::SetLimitCount(limits, 1);
    ASSERT_EQ(1u, limits.size());
    EXPECT_EQ(1u, limits[0].m_uSectionIndex);

    oxVector<stJunctionLimit> none;
    stJunctionLimit::SetLimitCount(none, 3);
    ASSERT_EQ(3u, none.size());
    for (const stJunctionLimit& l : none)
    {
        ExpectSameSavedLimit(stJunctionLimit(), l);
        EXPECT_EQ(1.5707964f, l.m_fAngle);
        EXPECT_FALSE(l.m_bCurvedCorner);
    }
}

TEST_F(NetworkGeometryJunctionData, UpdateHeightClampsToBounds)
{
    struct
    {
        // In the last three rows the bounds contradict each other, the minimum 6 lying above the
        // maximum 4. The height then goes to the nearer bound: 5.5 to 6 and 4.5 to 4, while 5,
        // halfway between, stays.
        f32 low, high, current, expected;
    } const cases[] = {
        {0.f, 10.f, 12.f, 10.f}, {0.f, 10.f, -2.f, 0.f}, {0.f, 10.f, 4.f, 4.f}, // inside: unchanged
        {6.f, 4.f, 5.5f, 6.f},   {6.f, 4.f, 5.f, 5.f},   {6.f, 4.f, 4.5f, 4.f},
    };
    for (const auto& c : cases)
    {
        oxVector<stJunctionPlugBounds> bounds(2);
        bounds[0].m_fMinHeight = c.low;
        // In the first row the two plugs allow 0 to 13 and -3 to 10, which leaves 0 to 10, so 12
        // becomes 10.
        bounds[0].m_fMaxHeight = c.high + 3.f; // the least maximum wins
        bounds[1].m_fMinHeight = c.low - 3.f;  // the greatest minimum wins
        bounds[1].m_fMaxHeight = c.high;
        EXPECT_FLOAT_EQ(c.expected, stJunctionPlugBounds::ComputeHeight(bounds, c.current)) << c.current;
    }

    // Set heights are averaged, whatever the bounds.
    oxVector<stJunctionPlugBounds> bounds(3);
    // Only plugs with a set height count: (2 + 5) / 2 = 3.5, not a third of the sum. The third
    // plug's minimum of 100 does not lift the result, and the current height 50 plays no part.
    bounds[0].m_fHeight = 2.f;
    bounds[1].m_fHeight = 5.f;
    bounds[2].m_fMinHeight = 100.f;
    bounds[2].m_fMaxHeight = 200.f;
    EXPECT_FLOAT_EQ(3.5f, stJunctionPlugBounds::ComputeHeight(bounds, 50.f));

    // No bounds at all: the height stays.
    oxVector<stJunctionPlugBounds> unset(2);
    EXPECT_FLOAT_EQ(7.f, stJunctionPlugBounds::ComputeHeight(unset, 7.f));
}
} // namespace
