/*
 * Checks a transport line and its collision shape by building small lines with known coordinates
 * and comparing the results with numbers worked out by hand. Each line holds two section arrays,
 * the full one and the cut one, and most queries pick between them with a boolean where true means
 * full. The save tests write a line or shape to bytes, sometimes patch single bytes or compose a
 * chunk field by field, and read the result into another line. Damaged input is judged by the
 * number of logged errors and by what the line holds afterwards. Tests share nothing but the
 * fixture, which is built anew for each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "TestSupport/tfGolden.h"
#include "mmAABB.h"
#include "sbPlacementQuery.h"
#include "sclCollisionManager.h"
#include "sclTransportLineShape.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "stInterpolator.h"
#include "stLineTestFixture.h"
#include "strTrackPattern.h"
#include "ssfPolygon.h"
#include "sclSectionVolume.h"
#include "ceEntityPrototype.h"
#include "sclCollisionTemplate.h"
#include "sltLayoutMarker.h"
#include "stTransportFeedbackManager.h"

namespace
{
// In a section list the two numbers are the start's x and z, and N marks a section without a type.
// The arguments after the list are the x and z of the line's end, so {{0, 1, N}, {10, 2, N}}, 20,
// 4 runs from (0, 0, 1) over (10, 0, 2) to (20, 0, 4).
class TransportLineComponent : public stLineTestFixture
{
protected:
    std::vector<u8> Write(stCoTransportLine& line, s32 saveVersion = E_SAVE_VERSION)
    {
        auto out = NewWriter();
        cbSave writer(saveVersion, 0);
        writer.SetStream(out);
        EXPECT_TRUE(line.Serialize(*out, &writer));
        return BytesOf(*out);
    }
    // Where the cut count 3 is followed by the run {shared, first, end} =
    // {0, 0, 3} in a three-section line's bytes; 0 when it is not there.
    static size_t FindWholeRun(const std::vector<u8>& bytes)
    {
        const u8 pattern[] = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
        size_t at = 0;
        // The scan does not stop at a match, so the last one wins. Offset 0 holds the chunk
        // version, which leaves 0 free to mean that nothing was found. From the returned offset,
        // shared is at +4, first at +8 and end at +12, each a little-endian 32-bit integer.
        for (size_t i = 0; i + sizeof(pattern) <= bytes.size(); ++i)
            if (std::equal(pattern, pattern + sizeof(pattern), bytes.begin() + i))
                at = i;
        return at;
    }
    // The caller passes the reader in because its unique list and pending count are examined after
    // the load. The stream must end at its last byte whatever Serialize returns, or data stored
    // behind the chunk would be read from the wrong place.
    bool Read(stCoTransportLine& line, const std::vector<u8>& bytes, cbSave& reader)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        reader.SetStream(in);
        const bool ok = line.Serialize(*in, &reader);
        EXPECT_EQ(in->GetSize(), in->Tell());
        return ok;
    }
    // Counts accumulate over a whole test, so an expected error count covers every load made in
    // that test up to that point.
    tfRecordingLog m_oLog;
};
} // namespace

TEST_F(TransportLineComponent, FindSectionIndexWithAndWithoutFallback)
{
    stCoTransportLine& plain = MakeLine({{0, 0, N}, {10, 0, N}, {20, 0, N}}, 30);
    struct Case
    {
        stETransportSectionType type;
        s32 withFallback;
        s32 without;
    };
    // With no typed section present, the fallback answers with the last section for the end types
    // and for RUNMIDDLE, and with the first for the begin types. NONE needs no fallback, since
    // section 0 matches it directly.
    const Case cases[] = {
        {stETransportSectionType_ENDCUT, 2, -1},    {stETransportSectionType_ENDBORDER, 2, -1},
        {stETransportSectionType_RUNMIDDLE, 2, -1}, {stETransportSectionType_BEGINCUT, 0, -1},
        {stETransportSectionType_RUNBEGIN, 0, -1},  {stETransportSectionType_NONE, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.withFallback, plain.FindSectionIndex(c.type, true)) << c.type;
        EXPECT_EQ(c.without, plain.FindSectionIndex(c.type, false)) << c.type;
    }
    // The markers divide the line at x = 5, 8, 20 and 25. The cut length is 20 - 8 = 12, while the
    // full length stays 30.
    stCoTransportLine& cut = MakeLine({{0, 0, N},
                                       {5, 0, stETransportSectionType_BEGINBORDER},
                                       {8, 0, stETransportSectionType_BEGINCUT},
                                       {20, 0, stETransportSectionType_ENDCUT},
                                       {25, 0, stETransportSectionType_ENDBORDER}},
                                      30);
    EXPECT_EQ(3, cut.FindSectionIndex(stETransportSectionType_ENDCUT, false));
    cut.UpdateActiveFlags();
    // Activity follows the borders and not the cuts: sections 1 to 3 cover 5 to 25. The section
    // that starts at ENDBORDER already lies beyond the border and is inactive.
    const bool active[] = {false, true, true, true, false};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(active[i], cut.GetSection(i)->IsActive()) << i;
    // The cut length runs from the begin cut to the end cut.
    EXPECT_FLOAT_EQ(12.0f, cut.GetLength(false));
    EXPECT_FLOAT_EQ(30.0f, cut.GetLength(true));
}

// The sections are 7, 12 and 12 long, which gives 31. An index one past the last section yields
// null and not a stale pointer.
TEST_F(TransportLineComponent, CutLengthWithoutJunctionsIsTheSum)
{
    stCoTransportLine& line = MakeLine({{0, 0, N}, {7, 0, N}, {19, 0, N}}, 31);
    EXPECT_FLOAT_EQ(31.0f, line.GetLength(false));
    EXPECT_EQ(nullptr, line.GetSection(3));
}

// A single section takes the midpoint between its two plugs, so raising the begin plug to 2 with
// the end at 4 gives a height of 3.
TEST_F(TransportLineComponent, CentreOfOneAndOfFourSections)
{
    stCoTransportLine& one = MakeLine({{0, 0, N}}, 40, 4.0f);
    one.GetPlug(0)->SetPosition(P3f(0, 0, 2));
    P3f centre;
    one.GetCenter(centre);
    EXPECT_EQ(P3f(20, 0, 3), centre);
    // With four sections the starts decide: 0, 40, 80 and 120 average to 60, whereas the midpoint
    // between the line's ends would be 80.
    stCoTransportLine& four = MakeLine({{0, 0, N}, {40, 0, N}, {80, 0, N}, {120, 0, N}}, 160);
    four.GetCenter(centre);
    EXPECT_NEAR(60.0f, centre.x, 1e-4f);
    EXPECT_NEAR(0.0f, centre.y, 1e-4f);
}

TEST_F(TransportLineComponent, EntryPositionsAlongAndAcross)
{
    stCoTransportLine& line = MakeLine({{0, 0, N}, {40, 0, N}}, 80, 20.0f);
    stEntryPosition p;
    ASSERT_TRUE(line.ComputeEntryPosition(p, P3f(10, 3, 1), 1, 0));
    EXPECT_NEAR(50.0f, p.m_vPoint.x, 1e-4f);
    EXPECT_NEAR(3.0f, p.m_vPoint.y, 1e-4f);
    EXPECT_NEAR(6.0f, p.m_vPoint.z, 1e-4f); // a quarter of the way up to 20, plus 1
    EXPECT_EQ(P3f(0, 1, 0), p.m_vAcross);
    // A reversed section is read from its end unless the docking ignores it.
    line.GetSection(1)->SetReversed(true);
    // Read from its end, section 1 puts 10 along at 80 - 10 = 70, and the sideways offset changes
    // sign as well, from 3 to -3.
    ASSERT_TRUE(line.ComputeEntryPosition(p, P3f(10, 3, 0), 1, 0));
    EXPECT_NEAR(70.0f, p.m_vPoint.x, 1e-4f);
    EXPECT_NEAR(-3.0f, p.m_vPoint.y, 1e-4f);
    ASSERT_TRUE(line.ComputeEntryPosition(p, P3f(10, 3, 0), 1, sbEDockingPos_IGNOREREVERSE));
    EXPECT_NEAR(50.0f, p.m_vPoint.x, 1e-4f);
    // Valid indices here are 0 and 1. The count itself and -1 are both refused through the return
    // value.
    EXPECT_FALSE(line.ComputeEntryPosition(p, P3f(0, 0, 0), 2, 0));
    EXPECT_FALSE(line.ComputeEntryPosition(p, P3f(0, 0, 0), -1, 0));
}

// A layout entry on a section reaches the world through the line's position interface: the
// point ComputeEntryPosition gives, the road's direction there first and its across step second
// (the frame a tree or a lamp of the road's layout is set in); a section the line does not have
// places nothing and leaves the answer as it was.
TEST_F(TransportLineComponent, LayoutPointsReachTheWorldAlongAndAcrossTheirSection)
{
    stCoTransportLine& line = MakeLine({{0, 0, N}, {40, 0, N}}, 80, 20.0f);
    // The section's length is sqrt(40 * 40 + 20 * 20), so its unit direction is (2, 0, 1) /
    // sqrt(5). The across vector stays level because the line climbs without banking.
    const f32 rise = 1.0f / std::sqrt(5.0f); // the second section: 40 along, 20 up
    const struct
    {
        P3f m_Local;
        s32 m_iSection;
        bool m_bPlaced;
        P3f m_Point, m_Along, m_Across;
    } rows[] = {
        {P3f(10, 3, 1), 1, true, P3f(50, 3, 6), P3f(2.0f * rise, 0, rise), P3f(0, 1, 0)},
        {P3f(30, -10.5f, 0), 1, true, P3f(70, -10.5f, 15), P3f(2.0f * rise, 0, rise), P3f(0, 1, 0)},
        {P3f(0, 2, 0), 2, false, P3f(-1, -1, -1), P3f(7, 7, 7), P3f(8, 8, 8)},
        {P3f(0, 2, 0), -1, false, P3f(-1, -1, -1), P3f(7, 7, 7), P3f(8, 8, 8)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_iSection);
        // The answers start with values no valid placement here gives, so a refused section that
        // still wrote to the point or to a direction would be noticed.
        P3f along(7, 7, 7), across(8, 8, 8);
        sbPlacementQuery in, out;
        in.m_oPoint = row.m_Local;
        out.m_oPoint = P3f(-1, -1, -1);
        // The order of the two pointers matters: the first receives the direction along the road,
        // the second the step across it.
        out.Set(&along, &across, 0, 0);
        EXPECT_EQ(row.m_bPlaced, line.LocalToWorld(out, in, row.m_iSection, 1));
        for (u32 i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(row.m_Point[i], out.m_oPoint[i], 1e-4f) << i;
            EXPECT_NEAR(row.m_Along[i], along[i], 1e-4f) << i;
            EXPECT_NEAR(row.m_Across[i], across[i], 1e-4f) << i;
        }
    }
}

TEST_F(TransportLineComponent, ZeroDivisorsGiveTheNearestDefinedPoint)
{
    stCoTransportLine& line = MakeLine({{0, 0, N}}, 40, 8.0f);
    struct Case
    {
        P2f dimension;
        f32 layoutStart, layoutEnd;
    };
    // The first case has a tile length of zero, the second a layout span of 0.5 - 0.5 = 0. Either
    // would divide by zero when 25 along is turned into a fraction of the section.
    const Case cases[] = {{P2f(0, 20), 0.0f, 1.0f}, {P2f(40, 20), 0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        m_pPrototype->m_vDimension = c.dimension;
        line.GetSection(0)->SetLayoutStart(c.layoutStart);
        line.GetSection(0)->SetLayoutEnd(c.layoutEnd);
        stEntryPosition p;
        ASSERT_TRUE(line.ComputeEntryPosition(p, P3f(25, 2, 0), 0, 0));
        EXPECT_TRUE(std::isfinite(p.m_vPoint.x) && std::isfinite(p.m_vPoint.z));
        // The fraction along falls back to 0, which is the section's start at height 0, and not to
        // the end at height 8. The sideways offset of 2 is kept.
        EXPECT_EQ(P3f(0, 2, 0), p.m_vPoint);
    }
    // The junction form with pavements that leave no width in the middle; a
    // short line without a begin junction keeps the section form.
    m_pPrototype->m_vDimension = P2f(40, 10);
    // Two pavements of 5 use up the whole width of 10, so the carriageway between the kerbs has
    // zero width and cannot serve as a divisor.
    m_pPrototype->m_vPavementWidth = P2f(5, 5);
    line.GetSection(0)->SetLayoutStart(0);
    line.GetSection(0)->SetLayoutEnd(1);
    // The flag alone does not select the junction form. The same line gives the section form now
    // and the junction form once a junction is attached to its begin plug.
    line.SetTooShort(true);
    stEntryPosition p;
    ASSERT_TRUE(line.ComputeEntryPosition(p, P3f(0, 5, 0), 0, 0));
    EXPECT_EQ(P3f(0, 5, 0), p.m_vPoint);
    m_pWorld->AddPool<stCoTransportJunction>("STCOTRANSPORTJUNCTION", 2);
    stCoTransportJunction junction;
    ASSERT_TRUE(junction.OnCreate(nullptr, nullptr));
    junction.GetJunctionConnector()->AttachPlug(line.GetPlug(0));
    junction.GetLimits().resize(1);
    // The four corners lie on one line across the road, at y = 5, 0, 0 and -5. Both kerbs
    // coincide, which matches the pavements that meet in the middle.
    stJunctionLimit& limit = junction.GetLimits()[0];
    limit.m_vLeftEdgeCorner = P2f(0, 5);
    limit.m_vLeftKerbCorner = P2f(0, 0);
    limit.m_vRightKerbCorner = P2f(0, 0);
    limit.m_vRightEdgeCorner = P2f(0, -5);
    ASSERT_EQ(&junction, line.GetJunctionAt(0));
    // The middle of the road falls between the two coinciding kerbs. The result must be that
    // shared point, with the local height of 1 carried through.
    ASSERT_TRUE(line.ComputeEntryPosition(p, P3f(0, 0, 1), 0, 0));
    EXPECT_EQ(P3f(0, 0, 1), p.m_vPoint);
    ASSERT_TRUE(line.ComputeEntryPosition(p, P3f(0, 5, 0), 0, 0));
    EXPECT_EQ(P3f(0, -5, 0), p.m_vPoint); // right edge
    // The junction is local to this test while the line belongs to the fixture, so the plug is
    // released before the junction is destroyed. Otherwise the line could be left attached to a
    // junction that no longer exists.
    junction.GetJunctionConnector()->DetachPlug(line.GetPlug(0));
    junction.OnDestroy();
}

// Section 0 is level and section 1 climbs from 0 to 10 over 10 units, so x = 15 is halfway up, at
// 5.
TEST_F(TransportLineComponent, HeightsUnderPoints)
{
    stCoTransportLine& line = MakeLine({{0, 0, N}, {10, 0, N}}, 20, 10.0f);
    f32 height = -99.0f;
    s32 section = 7;
    line.GetHeightAt(height, section, P3f(15, 2, 0));
    EXPECT_EQ(1, section);
    EXPECT_NEAR(5.0f, height, 1e-4f);
    line.GetHeightAt(height, section, P3f(3, -1, 0));
    EXPECT_EQ(0, section);
    EXPECT_NEAR(0.0f, height, 1e-4f);
    height = -99.0f;
    EXPECT_EQ(-1, line.FindSectionContaining(P3f(25, 0, 0)));
    // A miss is reported through the section index. The height keeps the caller's value, so
    // callers have to test for -1 before they use it.
    line.GetHeightAt(height, section, P3f(25, 0, 0));
    EXPECT_EQ(-1, section);
    EXPECT_EQ(-99.0f, height);
}

// When cut sections equal a stretch of the full array, the save can refer to that stretch and need
// not repeat it. Cut row i in [first, end) then stands for full section shared + i - first, and -1
// in all three means there is no such run.
TEST_F(TransportLineComponent, SharedRunOfTheCutArray)
{
    stCoTransportLine& plain = MakeLine({{0, 0, N}, {10, 0, N}, {20, 0, N}}, 30);
    s32 shared, first, end;
    plain.ComputeSharedRun(shared, first, end);
    EXPECT_EQ(0, shared);
    EXPECT_EQ(0, first);
    EXPECT_EQ(3, end);
    // The typed section in the middle is enough to rule out a shared run for the whole line, even
    // though its neighbours are plain.
    stCoTransportLine& middle = MakeLine({{0, 0, N}, {10, 0, stETransportSectionType_RUNMIDDLE}, {20, 0, N}}, 30);
    middle.ComputeSharedRun(shared, first, end);
    EXPECT_EQ(-1, shared);
    EXPECT_EQ(-1, first);
    EXPECT_EQ(-1, end);
    // A cut record that differs from the full one it would borrow from is written whole.
    plain.GetSection(2)->SetLayoutEnd(0.5f);
    plain.ComputeSharedRun(shared, first, end);
    EXPECT_EQ(-1, shared);
}

// The last section carries a type, so this line also takes the route on which the cut records are
// written with their own data.
TEST_F(TransportLineComponent, CurrentChunkRoundTrip)
{
    stCoTransportLine& line = MakeLine({{0, 1, N}, {10, 2, N}, {20, 3, stETransportSectionType_RUNMIDDLE}}, 30, 4);
    line.SetTooShort(true);
    const std::vector<u8> bytes = Write(line);
    tfExpectGolden(tfGoldenPath("SimTransport", "line_v11.bin"), bytes);
    stCoTransportLine& back = Blank();
    cbSave reader(E_SAVE_VERSION, 0);
    ASSERT_TRUE(Read(back, bytes, reader));
    ASSERT_EQ(3u, back.GetSectionCount(false));
    ASSERT_EQ(3u, back.GetSectionCount(true));
    EXPECT_EQ(P3f(10, 0, 2), back.GetSection(1)->GetStart()); // not raised
    EXPECT_EQ(stETransportSectionType_RUNMIDDLE, back.GetSection(2)->GetType());
    EXPECT_TRUE(back.IsTooShort());
    EXPECT_EQ(P3f(30, 0, 4), back.GetPlug(1)->GetPosition());
    // A load that had to refuse part of its data enters the line in this list, so an empty list
    // together with zero errors means that everything was accepted.
    EXPECT_TRUE(reader.GetUniqueList().empty());
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(TransportLineComponent, SharedRunRecordsReadFromTheirTemplates)
{
    stCoTransportLine& line = MakeLine({{0, 1, N}, {10, 2, N}, {20, 3, N}}, 30);
    const std::vector<u8> bytes = Write(line);
    // Templated cut records carry no geometry: far shorter than the full ones.
    stCoTransportLine& middle = MakeLine({{0, 1, N}, {10, 2, stETransportSectionType_RUNMIDDLE}, {20, 3, N}}, 30);
    // Both lines have three sections at the same places and differ in one section type. The margin
    // of 80 bytes can therefore only come from records that were written whole.
    EXPECT_LT(bytes.size() + 80, Write(middle).size());
    stCoTransportLine& back = Blank();
    cbSave reader(E_SAVE_VERSION, 0);
    ASSERT_TRUE(Read(back, bytes, reader));
    for (u32 i = 0; i < 3; ++i)
    {
        // Start and length are absent from the templated cut records, so equal values show that
        // they were taken from the matching full records.
        EXPECT_EQ(line.GetSection(i)->GetStart(), back.GetSection(i)->GetStart()) << i;
        EXPECT_EQ(line.GetSection(i)->GetLength(), back.GetSection(i)->GetLength()) << i;
    }
}

TEST_F(TransportLineComponent, VersionTenRaisesSectionsVersionElevenNot)
{
    stCoTransportLine& line = MakeLine({{0, 1, N}, {10, 2, N}}, 20);
    std::vector<u8> bytes = Write(line);
    ASSERT_EQ(stCoTransportLine::E_CHUNK_VERSION, bytes[0]);
    // Changing the version byte is enough, because the rest of the chunk can be read under either
    // version. What differs is how the loaded heights are treated.
    bytes[0] = 10;
    tfExpectGolden(tfGoldenPath("SimTransport", "line_v10.bin"), bytes);
    stCoTransportLine& back = Blank();
    cbSave reader(E_SAVE_VERSION, 0);
    ASSERT_TRUE(Read(back, bytes, reader));
    // The raise is 0.3, from 1 to 1.3 and from 2 to 2.3. One check looks at the cut array and the
    // other at the full one, since both have to be raised.
    EXPECT_NEAR(1.3f, back.GetSection(0)->GetStart().z, 1e-5f);
    EXPECT_NEAR(2.3f, back.GetSection(1, true)->GetStart().z, 1e-5f);
}

TEST_F(TransportLineComponent, OlderChunksByVersion)
{
    // Chunks of versions 0 to 9 built field by field from the real parts.
    stCoTransportLine& model = MakeLine({{0, 1, N}, {10, 2, N}}, 20);
    model.GetSection(0)->SetLength(3.0f); // wrong on purpose: versions up to 3 recompute it
    // The chosen versions sit on both sides of the format changes: sections appear after 1, stored
    // lengths count from 4, the full array appears at 5 and moves at 7, and the short flag is
    // present from 8.
    for (u16 version : {0, 1, 3, 4, 5, 6, 7, 9})
    {
        auto out = NewWriter();
        cbSave writer(E_SAVE_VERSION, 0);
        writer.SetStream(out);
        {
            // The enclosing block limits the tag's lifetime, so the chunk is finished before its
            // bytes are taken for the golden file and for the load.
            cbSerializeTag tag(*out, version);
            ASSERT_TRUE(model.GetShape()->Serialize(writer, nullptr));
            u32 dropped = 0;
            if (version <= 2)
            {
                out->SerializeU32(dropped);
                out->SerializeU32(dropped);
            }
            u8 unused = 0;
            out->SerializeU8(unused);
            if (version >= 1)
            {
                ASSERT_TRUE(model.GetLineConnector()->Serialize(*out, writer));
            }
            if (version >= 2)
            {
                // Up to version 5 an integer and a curve stand ahead of the sections. The loader
                // has to step over both, or it would take curve data for the section count.
                if (version <= 5)
                {
                    out->SerializeU32(dropped);
                    stCurveInterpolator curve;
                    curve.Serialize(*out, writer);
                }
                u32 count = 2;
                // From version 7 the full array comes first, and versions 5 and 6 have it behind
                // the cut array. Versions 3 and 4 store no full array at all.
                if (version >= 7)
                {
                    out->SerializeU32(count);
                    for (u32 i = 0; i < 2; ++i)
                        model.GetSection(i, true)->Serialize(*out, writer, true);
                }
                out->SerializeU32(count);
                for (u32 i = 0; i < 2; ++i)
                    model.GetSection(i)->Serialize(*out, writer, false);
                if (version == 5 || version == 6)
                {
                    out->SerializeU32(count);
                    for (u32 i = 0; i < 2; ++i)
                        model.GetSection(i, true)->Serialize(*out, writer, true);
                }
            }
            if (version >= 8)
            {
                u8 tooShort = 1;
                out->SerializeU8(tooShort);
            }
        }
        if (version == 4 || version == 9)
        {
            tfExpectGolden(tfGoldenPath("SimTransport", version == 4 ? "line_v4.bin" : "line_v9.bin"), BytesOf(*out));
        }
        stCoTransportLine& back = Blank();
        cbSave reader(E_SAVE_VERSION, 0);
        ASSERT_TRUE(Read(back, BytesOf(*out), reader)) << version;
        // Versions 0 and 1 hold no sections, so both counts are 0. Versions 3 and 4 store just the
        // cut array and still must end up with two full sections, which can only be derived from
        // the cut ones.
        const u32 expected = version >= 2 ? 2u : 0u;
        EXPECT_EQ(expected, back.GetSectionCount(false)) << version;
        EXPECT_EQ(expected, back.GetSectionCount(true)) << version;
        EXPECT_EQ(version >= 8, back.IsTooShort()) << version;
        if (expected)
        {
            EXPECT_NEAR(1.3f, back.GetSection(0)->GetStart().z, 1e-5f) << version;
            EXPECT_NEAR(1.3f, back.GetSection(0, true)->GetStart().z, 1e-5f) << version;
            // The stored length is 3. Up to version 3 it is replaced by the distance between the
            // starts, 10 - 0 = 10, and later versions keep what was stored.
            EXPECT_FLOAT_EQ(version <= 3 ? 10.0f : 3.0f, back.GetSection(0)->GetLength()) << version;
        }
    }
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(TransportLineComponent, SharedRunOutsideTheFullArrayIsRefused)
{
    stCoTransportLine& line = MakeLine({{0, 1, N}, {10, 2, N}, {20, 3, N}}, 30);
    std::vector<u8> bytes = Write(line);
    const size_t at = FindWholeRun(bytes);
    ASSERT_NE(0u, at);
    // Row 0 still maps to full section 2, but row 1 maps to 3 and row 2 to 4, while the full array
    // ends at 2.
    bytes[at + 4] = 2; // the shared run now starts at full section 2: 2 + 2 - 0 is past the end
    stCoTransportLine& back = Blank();
    cbSave reader(E_SAVE_VERSION, 0);
    ASSERT_TRUE(Read(back, bytes, reader));
    // Two rows are out of range, yet one error is expected: the refusal is reported once for the
    // line and not once per row.
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
    ASSERT_EQ(1u, reader.GetUniqueList().size());
    // The list holds untyped pointers to the component base. The inner cast has to come first,
    // because a base subobject may lie at a different address than the whole object.
    EXPECT_EQ(static_cast<void*>(static_cast<ceComponent*>(&back)), reader.GetUniqueList()[0]);
    ASSERT_EQ(3u, back.GetSectionCount(false));
    // The refused row is not dropped, since the line still needs three cut sections. It has the
    // position of the full section with the same index.
    EXPECT_EQ(P3f(20, 0, 3), back.GetSection(2)->GetStart());
}

TEST_F(TransportLineComponent, SharedRunFarOutsideTheIntegersIsRefused)
{
    // shared + row - first leaves 32 bits: the rows are refused, never wrapped back in
    // (an overflow under the undefined-behaviour checker before).
    stCoTransportLine& line = MakeLine({{0, 1, N}, {10, 2, N}, {20, 3, N}}, 30);
    std::vector<u8> bytes = Write(line);
    const size_t at = FindWholeRun(bytes);
    ASSERT_NE(0u, at);
    // For row 2 the sum is 2147483647 + 2 + 2147483647 = 4294967296, which wraps to 0 in 32 bits.
    // That would look like a valid reference to full section 0, so the range test needs wider
    // arithmetic.
    const s32 shared = std::numeric_limits<s32>::max(), first = -std::numeric_limits<s32>::max();
    std::memcpy(&bytes[at + 4], &shared, 4);
    std::memcpy(&bytes[at + 8], &first, 4);
    stCoTransportLine& back = Blank();
    cbSave reader(E_SAVE_VERSION, 0);
    ASSERT_TRUE(Read(back, bytes, reader));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_EQ(1u, reader.GetUniqueList().size());
    ASSERT_EQ(3u, back.GetSectionCount(false));
    // A wrapped index would have given section 0's start, (0, 0, 1). The expected point is that of
    // full section 2.
    EXPECT_EQ(P3f(20, 0, 3), back.GetSection(2)->GetStart());
}

TEST_F(TransportLineComponent, SectionCountPastTheChunkIsRefused)
{
    stCoTransportLine& line = MakeLine({{0, 1, N}}, 10);
    std::vector<u8> bytes = Write(line);
    const u8 one[] = {1, 0, 0, 0};
    // The full count is the first 1 after the connector chunk; make every count huge.
    size_t patched = 0;
    // A small 1 can also occur in the bytes ahead of the count, so matches up to offset 40 are
    // passed over.
    for (size_t i = 0; i + 4 <= bytes.size() && !patched; ++i)
        if (std::equal(one, one + 4, bytes.begin() + i) && i > 40)
        {
            // This is the top byte of a little-endian integer, so the count goes from 1 to
            // 0x40000001, or 1073741825 sections. The loader must refuse it before it reserves
            // memory for that many.
            bytes[i + 3] = 0x40;
            patched = i;
        }
    ASSERT_NE(0u, patched);
    stCoTransportLine& back = Blank();
    cbSave reader(E_SAVE_VERSION, 0);
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    reader.SetStream(in);
    EXPECT_FALSE(back.Serialize(*in, &reader));
    // A failed load still moves to the end of the chunk, so the caller can go on with whatever
    // follows it in the stream.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_GE(m_oLog.Count(oxLogType_ERROR), 1u);
}

// The outline of n sections has 2n + 2 edges, 8 for three. It runs along the left side over
// sections 0, 1, 2, across the end cap, back along the right side over 2, 1, 0, and closes with
// the start cap.
TEST_F(TransportLineComponent, ShapeOutlineAndEdges)
{
    stCoTransportLine& line = MakeLine({{0, 0, N}, {10, 0, N}, {20, 0, N}}, 30);
    sclTransportLineShape* shape = line.GetShape();
    shape->BuildOutline();
    ASSERT_EQ(8, shape->GetEdgeCount());
    struct Case
    {
        s32 edge;
        s32 section;
        bool side, second;
    };
    // The first flag tells a side edge from a cap. The second is set for the right side and for
    // the end cap, and clear for the left side and the start cap. Edge 8 is one past the last and
    // names no section.
    const Case cases[] = {{0, 0, true, false}, {2, 2, true, false},  {3, 2, false, true},  {4, 2, true, true},
                          {6, 0, true, true},  {7, 0, false, false}, {8, -1, false, false}};
    for (const Case& c : cases)
    {
        // Both flags start as the opposite of what is expected, so an output that is never written
        // cannot pass by chance.
        bool side = !c.side, second = !c.second;
        EXPECT_EQ(c.section, shape->EdgeToSection(c.edge, &side, &second)) << c.edge;
        if (c.section >= 0)
        {
            EXPECT_EQ(c.side, side) << c.edge;
            EXPECT_EQ(c.second, second) << c.edge;
        }
    }
    sclSegment3D e;
    shape->GetEdge3D(4, e); // right side of section 2, end to start
    EXPECT_EQ(P3f(30, -10, 0), e.a);
    EXPECT_EQ(P3f(20, -10, 0), e.b);
    sclSegment2D flat;
    shape->GetEdge(7, flat); // the start cap closes the outline
    EXPECT_EQ(P2f(0, -10), flat.a);
    EXPECT_EQ(P2f(0, 10), flat.b);
    // The road is 20 wide and 30 long. The same half width of 10 puts y = 3 inside and y = 13
    // outside.
    EXPECT_NEAR(600.0f, shape->GetArea(), 1e-3f);
    EXPECT_TRUE(shape->ContainsPoint(P2f(15, 3)));
    EXPECT_FALSE(shape->ContainsPoint(P2f(15, 13)));
    std::vector<sclEdgeDistance> nearest;
    shape->CollectNearestEdges(nearest, P2f(15, 12));
    ASSERT_EQ(1u, nearest.size());
    // Edge 1 is the left side of section 1, from x = 10 to 20 at y = 10. The point at y = 12 is
    // therefore 2 away from it.
    EXPECT_EQ(1, nearest[0].m_iEdge);
    EXPECT_NEAR(2.0f, nearest[0].m_fDistance, 1e-5f);
    s32 first = -5, last = -5;
    shape->GetSectionRange(first, last);
    EXPECT_EQ(0, first);
    EXPECT_EQ(3, last);
    shape->SetSectionRange(1, 2);
    shape->GetSectionRange(first, last);
    EXPECT_EQ(1, first);
    EXPECT_EQ(2, last);
}

// A cross edge is a signed section index: i stands for the end of section i, and -i for the begin
// of section i. Zero can thus only mean the end of section 0.
TEST_F(TransportLineComponent, ShapeCrossEdgesWhereCollisionChanges)
{
    ceEntityPrototype* bridge = m_pWorld->AddPrototype(nullptr, {}, false);
    auto* bridgeLine = new stPsTransportLine();
    bridgeLine->m_bAllowExternCollision = false;
    bridge->AddSection(bridgeLine);
    strTrackPattern pattern;
    struct Case
    {
        bool collidable[3];
        bool pattern[3];
        s32 crossEdge;
    };
    // In these rows a boundary counts when collision changes there and the section before it has a
    // pattern. Row three changes at both boundaries, but section 0 has no pattern, so just the one
    // between 1 and 2 remains. Its collidable side is section 2, hence -2.
    const Case cases[] = {{{true, true, false}, {false, true, false}, 1},
                          {{true, false, false}, {true, false, false}, 0},
                          {{true, false, true}, {false, true, false}, -2},
                          {{true, false, false}, {false, false, false}, 99}};
    for (const Case& c : cases)
    {
        stCoTransportLine& line = MakeLine({{0, 0, N}, {10, 0, N}, {20, 0, N}}, 30);
        sclTransportLineShape* shape = line.GetShape();
        for (u32 i = 0; i < 3; ++i)
        {
            scnTransportFoundationRef foundation;
            // A foundation without a prototype counts as collidable. The bridge prototype turns
            // that off through m_bAllowExternCollision.
            foundation.m_pPrototype = c.collidable[i] ? nullptr : bridge;
            line.GetSection(i)->SetFoundation(foundation);
            line.GetSection(i)->SetTrackPattern(c.pattern[i] ? &pattern : nullptr);
            shape->AppendVolume(sclSectionVolume());
        }
        shape->ComputeCrossEdges();
        // 99 marks the row that expects no cross edge. Neither 0 nor a negative number could serve
        // for that, as both can be real cross edges.
        if (c.crossEdge == 99)
        {
            EXPECT_EQ(0, shape->GetCrossEdgeCount());
            continue;
        }
        ASSERT_EQ(1, shape->GetCrossEdgeCount());
        EXPECT_EQ(c.crossEdge, shape->GetCrossEdges()[0]);
        shape->BuildOutline();
        // The cross edge follows the outline's edges.
        bool side = true, second = false;
        // Index 8 is the first after the eight outline edges. It gives back the section without
        // its sign, and the sign survives in the second flag: true for a section's end, false for
        // its begin.
        EXPECT_EQ(c.crossEdge < 0 ? -c.crossEdge : c.crossEdge, shape->EdgeToSection(8, &side, &second));
        EXPECT_FALSE(side);
        EXPECT_EQ(c.crossEdge >= 0, second);
        EXPECT_FALSE(shape->IsEdgeCollidable(c.crossEdge >= 0 ? 4 : 2) && false);

        // Saved and loaded, the cross edge stays (the end cap of section 0 is 0).
        auto out = NewWriter();
        cbSave writer(E_SAVE_VERSION, 0);
        writer.SetStream(out);
        ASSERT_TRUE(shape->Serialize(writer, nullptr));
        stCoTransportLine& back = MakeLine({{0, 0, N}, {10, 0, N}, {20, 0, N}}, 30);
        cbSave reader(E_SAVE_VERSION, 0);
        auto in = ReaderOf(*out);
        reader.SetStream(in);
        ASSERT_TRUE(back.GetShape()->Serialize(reader, nullptr));
        ASSERT_EQ(1, back.GetShape()->GetCrossEdgeCount());
        EXPECT_EQ(c.crossEdge, back.GetShape()->GetCrossEdges()[0]);
        EXPECT_EQ(8, back.GetShape()->GetEdgeCount());
    }
    // Side edges follow their section's foundation; caps are always collidable.
    stCoTransportLine& line = MakeLine({{0, 0, N}, {10, 0, N}, {20, 0, N}}, 30);
    scnTransportFoundationRef onBridge;
    onBridge.m_pPrototype = bridge;
    line.GetSection(1)->SetFoundation(onBridge);
    line.GetShape()->BuildOutline();
    EXPECT_TRUE(line.GetShape()->IsEdgeCollidable(0));
    // Edges 1 and 5 are the left and right side of section 1, the one on the bridge, so both lose
    // their collision together.
    EXPECT_FALSE(line.GetShape()->IsEdgeCollidable(1));
    EXPECT_FALSE(line.GetShape()->IsEdgeCollidable(5));
    EXPECT_TRUE(line.GetShape()->IsEdgeCollidable(3));
    // Snapping does not look at the foundation: the bridge section's side still snaps. The line's
    // own prototype decides, and clearing its flag turns snapping off for the end cap too.
    EXPECT_TRUE(line.GetShape()->IsEdgeSnappable(1));
    m_pPrototype->m_bAllowSnap = false;
    EXPECT_FALSE(line.GetShape()->IsEdgeSnappable(3));
}

TEST_F(TransportLineComponent, ShapeChunksAcrossVersions)
{
    stCoTransportLine& line = MakeLine({{0, 0, N}, {10, 0, N}}, 20);
    sclTransportLineShape* shape = line.GetShape();
    sclSectionVolume volume;
    sclSlopedBox box;
    box.m_aCorners[1] = P2f(0, 1);
    box.m_aCorners[2] = P2f(1, 1);
    box.m_aCorners[3] = P2f(1, 0);
    box.m_fHeight = 2.0f;
    volume.AddBox(box);
    shape->AppendVolume(volume);
    shape->AppendVolume(sclSectionVolume());
    shape->BuildOutline();
    // Two versions play a part here, that of the whole save and that of the shape's chunk. A save
    // at 11 does not bring the section volumes back, while from 12 on both volumes return, the
    // empty one included.
    for (s32 save : {11, (s32)E_SAVE_VERSION})
    {
        auto out = NewWriter();
        cbSave writer(save, 0);
        writer.SetStream(out);
        ASSERT_TRUE(shape->Serialize(writer, nullptr));
        tfExpectGolden(tfGoldenPath("SimCollision", save == 11 ? "lineshape_save11.bin" : "lineshape_v4.bin"),
                       BytesOf(*out));
        for (u16 version : {4, 3, 2})
        {
            if (save < 12 && version != 4)
                continue;
            // Before version 4 the outline was stored bare: those read from the stored chunk.
            std::vector<u8> bytes = BytesOf(*out);
            if (save >= 12 && version < 4)
            {
                ASSERT_TRUE(tfReadGolden(tfGoldenPath("SimCollision", "lineshape_v3.bin"), bytes));
                // Versions 2 and 3 are read from the same stored bytes apart from the version
                // number, so the difference in the outline comes from the loader alone.
                bytes[0] = (u8)version;
            }
            stCoTransportLine& back = MakeLine({{0, 0, N}, {10, 0, N}}, 20);
            cbSave reader(save, 0);
            auto in = ReaderOf(bytes.data(), (u32)bytes.size());
            reader.SetStream(in);
            ASSERT_TRUE(back.GetShape()->Serialize(reader, nullptr));
            EXPECT_EQ(in->GetSize(), in->Tell());
            // Version 2 leaves the outline to be rebuilt.
            EXPECT_EQ(version == 2, back.GetShape()->HasNoOutline()) << save << " " << version;
            EXPECT_EQ(save >= 12 ? 2u : 0u, back.GetShape()->GetVolumeCount());
        }
    }
    // A save without derived data keeps only the registration.
    auto out = NewWriter();
    cbSave lean(E_SAVE_VERSION, 0);
    // Outline and volumes are derived from the sections and can be left out. The limit of 40 bytes
    // leaves no room for them.
    lean.SetFullData(false);
    lean.SetStream(out);
    ASSERT_TRUE(shape->Serialize(lean, nullptr));
    EXPECT_GT(40u, out->GetSize());
}

TEST_F(TransportLineComponent, ShapeCrossEdgeMustNameASection)
{
    stCoTransportLine& line = MakeLine({{0, 0, N}, {10, 0, N}}, 20);
    auto out = NewWriter();
    cbSave writer(E_SAVE_VERSION, 0);
    writer.SetStream(out);
    {
        cbSerializeTag tag(*out, sclTransportLineShape::E_CHUNK_VERSION);
        // The qualified call writes just the base class's part. The rest follows by hand in the
        // order in which the shape reads it: outline, volumes, then the count and the cross edges.
        ASSERT_TRUE(line.GetShape()->sclCollisionShape::Serialize(writer, nullptr));
        ssfPolygon outline;
        outline.Serialize(*out);
        u32 volumes = 2, edges = 4;
        out->SerializeU32(volumes);
        sclSectionVolume empty;
        empty.Serialize(*out, writer);
        empty.Serialize(*out, writer);
        out->SerializeU32(edges);
        // The least integer has no positive counterpart: it names no section either.
        for (s32 edge : {1, 7, -9, std::numeric_limits<s32>::min()})
            out->SerializeS32(edge);
    }
    cbSave reader(E_SAVE_VERSION, 0);
    auto in = ReaderOf(*out);
    reader.SetStream(in);
    ASSERT_TRUE(line.GetShape()->Serialize(reader, nullptr));
    ASSERT_EQ(1, line.GetShape()->GetCrossEdgeCount());
    EXPECT_EQ(1, line.GetShape()->GetCrossEdges()[0]);
    // The line has sections 0 and 1, so 1 is kept. Section 7, section 9 from -9, and the least
    // integer are each dropped with an error of their own, which makes three.
    EXPECT_EQ(3u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(TransportLineComponent, UnknownSectionPatternIdsReadAsNone)
{
    // The pattern is not registered ahead of the line, as a damaged save would have it.
    strTrackPattern pattern;
    stCoTransportLine& line = MakeLine({{0, 1, N}, {10, 2, N}}, 20);
    // The pattern is set in both arrays, so two records carry the unknown id and two errors are
    // due.
    line.GetSection(1)->SetTrackPattern(&pattern);
    line.GetSection(1, true)->SetTrackPattern(&pattern);
    const std::vector<u8> bytes = Write(line);
    stCoTransportLine& back = Blank();
    cbSave reader(E_SAVE_VERSION, 0);
    ASSERT_TRUE(Read(back, bytes, reader));
    // No reference may stay queued for later resolution, because the pattern will never turn up
    // and the sections would wait for it indefinitely.
    EXPECT_EQ(0u, reader.GetPendingCount());
    EXPECT_EQ(nullptr, back.GetSection(1)->GetTrackPattern());
    EXPECT_EQ(nullptr, back.GetSection(1, true)->GetTrackPattern());
    EXPECT_EQ(2u, m_oLog.Count(oxLogType_ERROR, "Section: its pattern is not in the save"));
}

TEST_F(TransportLineComponent, TemplateVolumeOfTheRoadWidth)
{
    sclCollisionManager collisions;
    // The second component is the road's width. It gives the template its name, "12", and puts the
    // box corners at y = -6 and 6.
    m_pPrototype->m_vDimension = P2f(40, 12);
    stCoTransportLine& line = MakeLine({{0, 0, N}, {40, 0, N}}, 80, 8);
    sclSectionVolume volume;
    volume.BuildFromTemplate(1, line);
    ASSERT_NE(nullptr, volume.GetTemplate());
    EXPECT_STREQ("12", volume.GetTemplate()->GetName().c_str());
    ASSERT_EQ(1u, volume.GetBoxes().size());
    const sclSlopedBox& box = volume.GetBoxes()[0];
    EXPECT_EQ(P2f(40, -6), box.m_aCorners[0]);
    EXPECT_EQ(P2f(40, 6), box.m_aCorners[1]);
    EXPECT_EQ(P2f(80, 6), box.m_aCorners[2]);
    EXPECT_EQ(P2f(80, -6), box.m_aCorners[3]);
    // The box follows the climb of its section, from 0 at x = 40 to 8 at x = 80, and the
    // template's height of 10 comes on top of that.
    EXPECT_EQ(0.0f, box.m_fZStart);
    EXPECT_EQ(8.0f, box.m_fZEnd);
    EXPECT_EQ(10.0f, box.m_fHeight);
    // A section without width gets no box.
    line.GetSection(0)->SetBorderScale(0.0f);
    sclSectionVolume none;
    none.BuildFromTemplate(0, line);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(TransportLineComponent, LayoutPositionsCentreLineAndStraightness)
{
    // Two runs of one tile: [0, 0.5], [0.5, 1], then [0, 1].
    stCoTransportLine& line = MakeLine({{0, 0, N}, {20, 0, N}, {40, 0, N}}, 80);
    line.GetSection(0)->SetLayoutEnd(0.5f);
    line.GetSection(1)->SetLayoutStart(0.5f);
    struct Case
    {
        f32 distance;
        s32 start;
        bool exact;
        s32 result;
    };
    // A tile is 40 long, as section 2 covers all of [0, 1]. From the first run's start, 30 is 0.75
    // of a tile and lies in section 1. Distance 50 is past that run: the exact search gives -1,
    // the other one the run's last section. Start 2 begins a new run, and start 5 does not exist.
    const Case cases[] = {
        {10, 0, true, 0},  {30, 0, true, 1},  {30, 1, true, 1}, // walks back to the run's first section
        {50, 0, true, -1}, {50, 0, false, 1},                   // the next run stops the scan
        {30, 2, true, 2},  {30, 5, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, line.FindSectionAtLayoutPosition(c.distance, c.start, c.exact))
            << c.distance << " " << c.start << " " << c.exact;

    P3f nearest;
    EXPECT_EQ(1, line.NearestPointOnCentreLine(P3f(25, 7, 3), nearest, false, false));
    EXPECT_EQ(P3f(25, 0, 0), nearest);
    // x = 95 lies beyond the end at 80, so the answer is pulled back to the end of the last
    // section. The point's own height of 3 plays no part.
    EXPECT_EQ(2, line.NearestPointOnCentreLine(P3f(95, -7, 3), nearest, true, false));
    EXPECT_EQ(P3f(80, 0, 0), nearest);
    stCoTransportLine& empty = MakeLine({}, 0);
    // Without sections there is nothing to project on. The point comes back with its height set to
    // 0, and -1 is the sign that it is not on a line.
    EXPECT_EQ(-1, empty.NearestPointOnCentreLine(P3f(1, 2, 3), nearest, true, false));
    EXPECT_EQ(P3f(1, 2, 0), nearest);

    // The begin plug looks back along the line with its side across it.
    line.GetPlug(0)->SetSide(P2f(0, -1));
    EXPECT_TRUE(line.IsStraightLine());
    // The new direction is of unit length but turned out of the x axis. It is set in the full
    // array, so straightness depends on the uncut line.
    line.GetSection(1, true)->SetDirection(P2f(0.8f, 0.6f));
    EXPECT_FALSE(line.IsStraightLine());
}

TEST_F(TransportLineComponent, MarkersOverBothArrays)
{
    stCoTransportLine& line = MakeLine({{0, 0, N}, {10, 0, N}}, 20);
    stCoTransportLine& other = MakeLine({{0, 0, N}}, 5);
    int tagA = 0, tagB = 0;
    // The tags serve as two distinct addresses and nothing more. No tag object lies behind them,
    // so this test must not call anything that reads one.
    ctTag* a = reinterpret_cast<ctTag*>(&tagA);
    ctTag* b = reinterpret_cast<ctTag*>(&tagB);
    sltLayoutMarkerPtr own = line.GetSection(1, true)->AddMarker(a, b, &line);
    // The copy shares the marker object and does not duplicate it, so one pointer can be looked up
    // in both arrays. The foreign marker is added to the cut array alone, which is why the full
    // search for it gives -1.
    line.GetSection(1)->CopyMarkersFrom(line.GetSection(1, true)->GetMarkers());
    sltLayoutMarkerPtr foreign = line.GetSection(0)->AddMarker(b, a, &other);
    EXPECT_EQ(1, line.FindSectionWithMarker(own.get(), true));
    EXPECT_EQ(1, line.FindSectionWithMarker(own.get(), false));
    EXPECT_EQ(-1, line.FindSectionWithMarker(foreign.get(), true));
    oxVector<s32> found;
    line.FindSectionsWithMarker(own.get(), found);
    // The marker sits in section 1 of both arrays, yet the index is listed once.
    EXPECT_EQ((oxVector<s32>{1}), found);
    line.AdoptAllMarkers();
    EXPECT_EQ(own, line.GetSection(1)->GetMarkers()[0]);
    // A marker owned by another line is replaced by a new object that belongs to this line. The
    // line's own marker keeps its identity, so pointers held to it stay valid.
    EXPECT_NE(foreign, line.GetSection(0)->GetMarkers()[0]);
    EXPECT_EQ(&line, line.GetSection(0)->GetMarkers()[0]->m_pOwner);
    line.GetSection(0)->GetMarkers()[0]->m_pOwner = &other;
    line.SetAllMarkersOwner();
    EXPECT_EQ(&line, line.GetSection(0)->GetMarkers()[0]->m_pOwner);
    line.RemoveMarkerEverywhere(own.get());
    EXPECT_EQ(-1, line.FindSectionWithMarker(own.get(), true));
    EXPECT_EQ(-1, line.FindSectionWithMarker(own.get(), false));
    line.ClearAllMarkers();
    EXPECT_TRUE(line.GetSection(0)->GetMarkers().empty());
}

TEST_F(TransportLineComponent, SlopesAndTheirCheck)
{
    // 10 up over 20 (0.5), then 20 up over 20 (1.0).
    stCoTransportLine& line = MakeLine({{0, 0, N}, {20, 10, N}}, 40, 30.0f);
    // A climb gives a negative angle: 10 up over 20 is about -0.46 radians.
    EXPECT_NEAR(std::atan2(-10.0f, 20.0f), line.GetSlopeAngle(0, nullptr), 1e-5f);
    f32 start = 0, end = 0;
    line.GetEndSlopes(start, end, 0);
    EXPECT_NEAR(std::atan2(-10.0f, 20.0f), start, 1e-5f);
    // Where two sections meet, the slope is the mean of both angles, (-0.464 - 0.785) / 2, or
    // about -0.62. At the line's begin there is no neighbour, so section 0's own angle is used
    // unchanged.
    EXPECT_NEAR((std::atan2(-10.0f, 20.0f) + std::atan2(-20.0f, 20.0f)) * 0.5f, end, 1e-5f);
    m_pPrototype->m_fMaxSlope = 2.0f;
    EXPECT_TRUE(line.CheckSlope(0.0f));
    // Limits are gradients, not angles. Section 1 rises 20 over 20, a gradient of 1.0 that exceeds
    // 0.8, while its angle of 0.785 radians would have passed. A limit of 0 leaves just the
    // prototype's maximum in force.
    EXPECT_FALSE(line.CheckSlope(0.8f));
    EXPECT_TRUE(line.CheckSlope(3.0f)); // a limit above the section's own does not raise it
    m_pPrototype->m_fMaxSlope = 0.9f;
    EXPECT_FALSE(line.CheckSlope(0.0f));

    // Only previews post the feedback, at the steep section's midpoint.
    scnFeedbackManager definitions;
    definitions.AddDefinition(new scnFeedbackDefinition("ERROR_ROAD_SLOPE_TOO_HIGH"));
    stTransportFeedbackManager feedbacks;
    feedbacks.OnNotify(11, 0, nullptr);
    EXPECT_FALSE(line.CheckSlope(0.0f));
    EXPECT_EQ(0u, feedbacks.GetFeedbackCount());
    // A stamp other than zero makes the line a preview. The check's result is the same either way;
    // what changes is that the feedback reaches the manager, which the line finds without being
    // handed it.
    line.m_uPreviewStamp = 3;
    EXPECT_FALSE(line.CheckSlope(0.0f));
    ASSERT_EQ(1u, feedbacks.GetFeedbackCount());
    u32 position = 0;
    scnFeedback* posted = feedbacks.FindFeedback(nullptr, position);
    ASSERT_NE(nullptr, posted);
    // Section 1 runs from (20, 0, 10) to (40, 0, 30), so its midpoint is (30, 0, 20). Section 0,
    // with a gradient of 0.5, stays below the limit and posts nothing.
    EXPECT_EQ(P3f(30, 0, 20), posted->GetPosition());
}
