/*
 * Checks bounding spheres: the unset state, containment, merging, transformation by a matrix and
 * the stream forms. Merging and transforming run from tables whose expected centre and radius can
 * be worked out by hand. Two stream layouts are covered: Serialize puts a version number before
 * the values, while Read and Write move the bare centre and radius. A version mismatch is observed
 * through a test log, which has to exist before the read that reports it.
 */
#include "mmSphere.h"

#include <cmath>
#include <cstring>

#include "mmGeometryTestLog.h"
#include "mmMatrix44.h"
#include "oxStreamBin.h"

namespace
{
TEST(mmSphere, DefaultIsUnset)
{
    mmSphere s;
    EXPECT_EQ(P3f(0, 0, 0), s.center);
    EXPECT_EQ(0.f, s.radius);
    EXPECT_TRUE(s.IsUnset());
    // A centre at the origin does not make a sphere unset by itself; with a radius of 0.5 it
    // counts as set.
    EXPECT_FALSE(mmSphere(P3f(0, 0, 0), 0.5f).IsUnset());
}

TEST(mmSphere, InsideAndContains)
{
    const mmSphere big(P3f(0, 0, 0), 5.f);
    // Distance 3 plus radius 2 equals 5, so the comparison includes equality; with 2.1 the sum is
    // 5.1 and the test fails.
    EXPECT_TRUE(mmSphere(P3f(3, 0, 0), 2.f).IsInside(big)); // touching from inside
    EXPECT_FALSE(mmSphere(P3f(3, 0, 0), 2.1f).IsInside(big));
    EXPECT_FALSE(big.IsInside(mmSphere(P3f(3, 0, 0), 2.f)));
    EXPECT_TRUE(big.Contains(P3f(0, 5, 0)));
    EXPECT_FALSE(big.Contains(P3f(0, 5.01f, 0)));
}

TEST(mmSphere, MergeEnclosesBoth)
{
    struct Case
    {
        const char* name;
        mmSphere self;
        mmSphere other;
        P3f center;
        f32 radius;
    };
    // "apart" spans x from -1 to 5, so the radius is 3 around x = 2; "overlapping" spans y from -2
    // to 3, so it is 2.5 around y = 0.5. For "nearly same centre" an exact union would move the
    // centre by 2.5e-6, more than the 1e-6 allowed, so the first sphere has to stay as it is.
    const Case cases[] = {
        {"unset takes the other", mmSphere(), mmSphere(P3f(1, 0, 0), 2.f), P3f(1, 0, 0), 2.f},
        {"apart", mmSphere(P3f(0, 0, 0), 1.f), mmSphere(P3f(4, 0, 0), 1.f), P3f(2, 0, 0), 3.f},
        {"same centre", mmSphere(P3f(1, 1, 1), 1.f), mmSphere(P3f(1, 1, 1), 3.f), P3f(1, 1, 1), 3.f},
        {"other inside", mmSphere(P3f(0, 0, 0), 5.f), mmSphere(P3f(1, 0, 0), 1.f), P3f(0, 0, 0), 5.f},
        {"this inside", mmSphere(P3f(1, 0, 0), 1.f), mmSphere(P3f(0, 0, 0), 5.f), P3f(0, 0, 0), 5.f},
        {"nearly same centre", mmSphere(P3f(0, 0, 0), 1.f), mmSphere(P3f(5e-6f, 0, 0), 1.f), P3f(0, 0, 0), 1.f},
        {"overlapping", mmSphere(P3f(0, 0, 0), 2.f), mmSphere(P3f(0, 2, 0), 1.f), P3f(0, 0.5f, 0), 2.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mmSphere s = c.self;
        s.Merge(c.other);
        MM_EXPECT_P3_NEAR(c.center, s.center, 1e-6f);
        EXPECT_NEAR(c.radius, s.radius, 1e-6f);
        // Both spheres end up inside the result (within rounding).
        EXPECT_LE(P3f::Distance(s.center, c.other.center) + c.other.radius, s.radius + 1e-5f);
        // An unset sphere stands for no volume, so nothing is required to enclose it.
        if (!c.self.IsUnset())
        {
            EXPECT_LE(P3f::Distance(s.center, c.self.center) + c.self.radius, s.radius + 1e-5f);
        }
    }
}

TEST(mmSphere, TransformMovesAndScales)
{
    const mmSphere s(P3f(1, 2, 3), 2.f);
    struct Case
    {
        const char* name;
        mmMatrix44 m;
        P3f center;
        f32 radius;
    };
    mmMatrix44 scaleX;
    // The scale is uneven, yet the result must remain a sphere: the radius follows the largest
    // axis scale, 2 * 2 = 4, although y and z are not stretched.
    scaleX.SetScaleMatrix(P3f(2, 1, 1));
    mmMatrix44 move;
    move.SetTranslationMatrix(P3f(0, 0, 10));
    mmMatrix44 turn;
    // A quarter turn about z sends (x, y) to (-y, x), so (1, 2, 3) becomes (-2, 1, 3) and the
    // radius keeps its length.
    turn.SetRotation(1.5707964f);
    const Case cases[] = {
        {"scale 2 on x doubles the radius", scaleX, P3f(2, 2, 3), 4.f},
        {"translation", move, P3f(1, 2, 13), 2.f},
        {"rotation", turn, P3f(-2, 1, 3), 2.f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mmSphere out;
        s.Transform(out, c.m);
        MM_EXPECT_P3_NEAR(c.center, out.center, 1e-5f);
        EXPECT_NEAR(c.radius, out.radius, 1e-5f);
    }
}

TEST(mmSphere, SerializeCarriesAVersion)
{
    mmSphere s(P3f(1, -2, 3.5f), 7.25f);
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(s.Serialize(stream));
    // 4 bytes of version, 12 of centre and 4 of radius.
    ASSERT_EQ(20u, stream.GetSize());
    s32 version = 0;
    std::memcpy(&version, stream.GetBuffer(), 4);
    EXPECT_EQ(100, version);

    // Created after the write, so its records come from the reads alone.
    mmGeometryTestLog log;
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    mmSphere back;
    EXPECT_TRUE(back.Serialize(stream));
    EXPECT_EQ(s.center, back.center);
    EXPECT_EQ(s.radius, back.radius);
    EXPECT_TRUE(log.m_Records.empty());

    // Another version is reported, and the values are read all the same.
    const s32 wrong = 99;
    // Patches the first four bytes in place and leaves centre and radius as written. The stream is
    // still in read mode, so a seek is enough to read it again.
    std::memcpy(stream.GetBuffer(), &wrong, 4);
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    mmSphere again;
    EXPECT_TRUE(again.Serialize(stream));
    ASSERT_EQ(1u, log.m_Records.size());
    EXPECT_EQ("Version == 100", log.m_Records[0].m_sCondition);
    EXPECT_EQ("wrong mmSphere version", log.m_Records[0].m_sText);
    EXPECT_EQ(s.center, again.center);
    EXPECT_EQ(s.radius, again.radius);
}

TEST(mmSphere, ReadAndWriteReportTheRadiusTransfer)
{
    const mmSphere s(P3f(4, 5, 6), 1.5f);
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(s.Write(stream));
    // 12 bytes of centre and 4 of radius: this form has no version in front, so it cannot be mixed
    // with Serialize on one buffer.
    ASSERT_EQ(16u, stream.GetSize());

    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    mmSphere back;
    EXPECT_TRUE(back.Read(stream));
    EXPECT_EQ(s.center, back.center);
    EXPECT_EQ(s.radius, back.radius);

    // Only the centre is there: the radius cannot move.
    oxStreamBin shortStream;
    shortStream.CopyFromBuffer(stream.GetBuffer(), 12);
    shortStream.SetSerializeMode(oxStreamIO::E_IO_READ);
    mmSphere partial;
    EXPECT_FALSE(partial.Read(shortStream));
}
} // namespace
