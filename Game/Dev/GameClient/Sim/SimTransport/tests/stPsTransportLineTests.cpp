/*
 * Pins down the defaults, the property access and the saved form of a transport line section.
 * Values enter by direct assignment, by property path as text, or from a serialized chunk, and are
 * then compared through getters or fields. The chunk tests write to memory, compare the bytes with
 * a golden file where the layout matters, and read them back into a fresh section. Versions 0 and
 * 3 are written by hand here, because Serialize on a section writes the current layout.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpVariable.h"
#include "stPsTransportLine.h"

namespace
{
class TransportLinePrototype : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_oPool.SetName("TRANSPORTLINE");
        m_oPool.SetElementName("TransportLine");
        m_oPool.SetTypeId(2);
        m_oPool.Init();
    }
    void TearDown() override
    {
        m_oPool.Exit();
        sbSimTest::TearDown();
    }
    // A path that finds no property records a failure and yields -1, so the caller's comparison
    // fails too instead of following a null pointer.
    static f32 ReadF32(stPsTransportLine& section, const char* path)
    {
        mpBaseVariable* variable = section.GetProperty(path);
        f32 value = -1.0f;
        EXPECT_NE(nullptr, variable) << path;
        if (variable)
        {
            EXPECT_TRUE(variable->GetAsF32(value));
        }
        return value;
    }
    static void WriteText(stPsTransportLine& section, const char* path, const char* text)
    {
        mpBaseVariable* variable = section.GetProperty(path);
        // ASSERT leaves just this helper. The calling test runs on, and its next comparison sees
        // the old value.
        ASSERT_NE(nullptr, variable) << path;
        EXPECT_TRUE(variable->FromString(oxString(text)));
    }

    tfRecordingLog m_oLog;
    ceTestWorld m_oWorld;
    ceTypedPrototypeSectionPool<stPsTransportLine> m_oPool;
};

// Each value differs from the one the Defaults test expects, so a field that is skipped on writing
// or reading shows up as a default in the loaded section.
void FillTransportLine(stPsTransportLine& s)
{
    s.m_vDimension = P2f(32.0f, 12.0f);
    s.m_vPavementWidth = P2f(2.5f, 3.0f);
    s.m_bAllowIntersection = false;
    s.m_bAllowSnap = false;
    s.m_fMaxLength = 250.0f;
    s.m_fMaxSlope = 0.25f;
    s.m_bAllowExternCollision = false;
    s.m_bAllowCrossedLineBreakUp = false;
    s.m_fMaxAngleBetweenSections = 75.0f;
}
} // namespace

TEST_F(TransportLinePrototype, Defaults)
{
    stPsTransportLine s;
    EXPECT_EQ(P2f(40.0f, 20.0f), s.GetDimension());
    EXPECT_EQ(P2f(5.0f, 5.0f), s.GetPavementWidth());
    EXPECT_TRUE(s.GetAllowIntersection());
    EXPECT_TRUE(s.GetAllowSnap());
    EXPECT_TRUE(s.GetAllowExternCollision());
    EXPECT_TRUE(s.GetAllowCrossedLineBreakUp());
    EXPECT_FLOAT_EQ(2.0f, s.GetMaxSlope());
    EXPECT_FLOAT_EQ(180.0f, s.GetMaxAngleBetweenSections());
    // The literal is FLT_MAX, which stands for no limit. The getter gives the same for a negative
    // stored length: -4 reads as FLT_MAX, while 12.5 comes back unchanged.
    EXPECT_EQ(3.4028235e38f, s.GetMaxLength());
    s.m_fMaxLength = -4.0f;
    EXPECT_EQ(FLT_MAX, s.GetMaxLength());
    s.m_fMaxLength = 12.5f;
    EXPECT_EQ(12.5f, s.GetMaxLength());
}

TEST_F(TransportLinePrototype, MaxSlopeDegreesStoreATangent)
{
    stPsTransportLine s;
    // The field holds a tangent and the property shows an angle. The default slope of 2 reads as
    // atan(2), about 63.43 degrees, and writing 45 stores tan(45 degrees), which is 1.
    EXPECT_NEAR(63.43f, ReadF32(s, "TransportLine/MaxSlopeDeg"), 0.01f);
    WriteText(s, "TransportLine/MaxSlopeDeg", "45");
    EXPECT_NEAR(1.0f, s.GetMaxSlope(), 1e-6f);
    EXPECT_NEAR(45.0f, ReadF32(s, "TransportLine/MaxSlopeDeg"), 1e-4f);
    // The length has no such conversion: 90 goes in and 90 comes out.
    WriteText(s, "TransportLine/MaxLength", "90");
    EXPECT_EQ(90.0f, s.GetMaxLength());
}

TEST_F(TransportLinePrototype, CurrentChunkRoundTrip)
{
    stPsTransportLine s;
    FillTransportLine(s);
    auto out = NewWriter();
    ASSERT_TRUE(s.Serialize(*out));
    // The golden bytes catch a layout change that writer and reader make together, which the round
    // trip below would not notice.
    tfExpectGolden(tfGoldenPath("SimTransport", "transportline_ps_v6.bin"), BytesOf(*out));
    stPsTransportLine back;
    auto in = ReaderOf(*out);
    ASSERT_TRUE(back.Serialize(*in));
    // The reader must stop exactly at the end; bytes left over would mean that the two sides
    // disagree about the layout.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(s.m_vDimension, back.m_vDimension);
    EXPECT_EQ(s.m_vPavementWidth, back.m_vPavementWidth);
    EXPECT_FALSE(back.m_bAllowIntersection);
    EXPECT_FALSE(back.m_bAllowSnap);
    EXPECT_EQ(250.0f, back.m_fMaxLength);
    EXPECT_EQ(0.25f, back.m_fMaxSlope);
    EXPECT_FALSE(back.m_bAllowExternCollision);
    EXPECT_FALSE(back.m_bAllowCrossedLineBreakUp);
    EXPECT_EQ(75.0f, back.m_fMaxAngleBetweenSections);
}

TEST_F(TransportLinePrototype, VersionThreeKeepsLaterDefaults)
{
    auto out = NewWriter();
    {
        // The inner block destroys the tag before the bytes are taken from the writer. The fields
        // follow in the order of version 3: dimension, pavement widths, intersection flag, length,
        // snap flag, slope.
        cbSerializeTag tag(*out, 3);
        f32 f[] = {30.0f, 10.0f, 1.0f, 2.0f};
        for (f32& v : f)
            out->SerializeF32(v);
        u8 intersection = 0, snap = 0;
        f32 maxLength = 77.0f, slope = 0.5f;
        out->SerializeU8(intersection);
        out->SerializeF32(maxLength);
        out->SerializeU8(snap);
        out->SerializeF32(slope);
    }
    tfExpectGolden(tfGoldenPath("SimTransport", "transportline_ps_v3.bin"), BytesOf(*out));
    stPsTransportLine back;
    // Version 3 carries neither of these flags nor the angle limit, so the load has to leave the
    // flags true and the angle at 180.
    back.m_bAllowExternCollision = back.m_bAllowCrossedLineBreakUp = true;
    auto in = ReaderOf(*out);
    ASSERT_TRUE(back.Serialize(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(P2f(30.0f, 10.0f), back.m_vDimension);
    EXPECT_EQ(P2f(1.0f, 2.0f), back.m_vPavementWidth);
    EXPECT_FALSE(back.m_bAllowIntersection);
    EXPECT_FALSE(back.m_bAllowSnap);
    EXPECT_EQ(77.0f, back.m_fMaxLength);
    EXPECT_EQ(0.5f, back.m_fMaxSlope);
    EXPECT_TRUE(back.m_bAllowExternCollision);
    EXPECT_TRUE(back.m_bAllowCrossedLineBreakUp);
    EXPECT_EQ(180.0f, back.m_fMaxAngleBetweenSections);
}

TEST_F(TransportLinePrototype, VersionZeroIsAPropertyTree)
{
    stPsTransportLine s;
    FillTransportLine(s);
    auto out = NewWriter();
    {
        cbSerializeTag tag(*out, 0);
        mpIterator iterator;
        s.GetIterator(iterator);
        // Version 0 stores the section by walking its properties, not as a fixed row of fields.
        ASSERT_TRUE(iterator.SerializeAll(*out, 3));
    }
    tfExpectGolden(tfGoldenPath("SimTransport", "transportline_ps_v0.bin"), BytesOf(*out));
    stPsTransportLine back;
    auto in = ReaderOf(*out);
    ASSERT_TRUE(back.Serialize(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(P2f(32.0f, 12.0f), back.m_vDimension);
    EXPECT_EQ(250.0f, back.m_fMaxLength);
    // The slope's property is an angle, so 0.25 becomes about 14.04 degrees and is turned back
    // into a tangent. Rounding on that way calls for a tolerance.
    EXPECT_NEAR(0.25f, back.m_fMaxSlope, 1e-5f);
    EXPECT_FALSE(back.m_bAllowCrossedLineBreakUp);
    EXPECT_EQ(75.0f, back.m_fMaxAngleBetweenSections);
}

TEST_F(TransportLinePrototype, TruncatedChunkFails)
{
    stPsTransportLine s;
    auto out = NewWriter();
    ASSERT_TRUE(s.Serialize(*out));
    std::vector<u8> bytes = BytesOf(*out);
    // Six bytes are more than one f32 takes, so the reader runs out of data before the chunk is
    // complete.
    bytes.resize(bytes.size() - 6);
    stPsTransportLine back;
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    EXPECT_FALSE(back.Serialize(*in));
}
