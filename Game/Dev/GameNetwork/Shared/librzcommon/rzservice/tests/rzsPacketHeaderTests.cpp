/*
 * Pins the 31-byte wire layout of the packet header and checks which sizes and values are refused
 * on reading, writing and assignment. Most header tests serialise through Write, then compare the
 * bytes or change one and read them back. The remaining tests cover fixed-length text, exception
 * descriptions and the packet's payload memory. The packet allocator is static and shared by all
 * packets, so a test that replaces it has to put it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rzcException.h"
#include "rzsPacket.h"
#include "rzsPacketHeader.h"

namespace
{
std::vector<u8> Write(const rzsPacketHeader& h)
{
    // The 0xEE fill makes a byte that ToBuffer leaves unwritten show up when the result is
    // compared.
    std::vector<u8> out(31, 0xEE);
    EXPECT_EQ(31u, h.ToBuffer(out.data(), (u32)out.size()));
    return out;
}
} // namespace

TEST(rzsPacketHeader, DefaultHeaderBytes)
{
    // Offsets 0 to 26 are zero. The last four bytes are part count 1, part number 1, load 0 and a
    // closing 0, which makes 27 + 4 = 31.
    std::vector<u8> expected(27, 0);
    expected.insert(expected.end(), {1, 1, 0, 0});
    EXPECT_EQ(expected, Write(rzsPacketHeader()));
    EXPECT_EQ(31u, rzsPacketHeader::s_GetSize());
}

TEST(rzsPacketHeader, ValuesLandAtTheirOffsetsBigEndian)
{
    rzsPacketHeader h;
    h.m_ServiceId = gServId_UPDATECLIENT;
    // Nearly every byte gets its own value, so swapped fields or a reversed byte order cannot pass
    // unnoticed.
    h.m_ConnectionId.m_Session.Set(0x01020304);
    h.m_ConnectionId.m_Slot.Set(0x0506);
    h.m_ConnectionId.m_Serial.Set(0x0708090A);
    h.SetPacketType(3);
    h.SetPayloadLength(0x0B0C0D0E);
    h.m_ClientInfo.m_Client.Set(0x11121314);
    h.m_ClientInfo.m_Port.Set(0x1516);
    h.SetRequestId(0x21222324);
    h.SetPartCount(0x25);
    h.SetPartNumber(0x26);
    h.m_ServiceLoad.SetLoad(99);
    const std::vector<u8> expected = {7,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,
                                      3,    0x0B, 0x0C, 0x0D, 0x0E, 0,    0x11, 0x12, 0x13, 0x14, 0x15,
                                      0x16, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 99,   0};
    const std::vector<u8> bytes = Write(h);
    EXPECT_EQ(expected, bytes);

    rzsPacketHeader back;
    EXPECT_EQ(31u, back.FromBuffer(bytes.data(), 31));
    // Writing the header that was read compares all fields at once. The service travels as index 7
    // alone, so its name has to come back from the table.
    EXPECT_EQ(bytes, Write(back));
    EXPECT_STREQ("UPDATECLIENT", back.m_ServiceId.GetName());
}

TEST(rzsPacketHeader, ReadingChecksSizeAndValues)
{
    struct Case
    {
        const char* m_pWhat;
        u32 m_uSize;
        u32 m_uOffset; // byte changed from the default header
        u8 m_uByte;
        bool m_bThrows;
    } cases[] = {
        {"30 bytes", 30, 0, 0, true},     {"31 bytes", 31, 0, 0, false},   {"index 0", 31, 0, 0, false},
        {"index 8", 31, 0, 8, false},     {"index 9", 31, 0, 9, true},     {"index 255", 31, 0, 255, true},
        {"load 100", 31, 29, 100, false}, {"load 101", 31, 29, 101, true}, {"bool byte 2", 31, 16, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pWhat);
        std::vector<u8> bytes = Write(rzsPacketHeader());
        // The size rows write 0 over a byte that is already 0, so the size is the one thing they
        // test. The other rows pass the full 31 bytes and change one value.
        bytes[c.m_uOffset] = c.m_uByte;
        rzsPacketHeader h;
        if (c.m_bThrows)
        {
            try
            {
                h.FromBuffer(bytes.data(), c.m_uSize);
                ADD_FAILURE() << "no exception";
            }
            catch (const rzFormatException& e)
            {
                EXPECT_EQ("Invalid format", e.GetMessageText());
                EXPECT_EQ(3, e.GetCode());
                EXPECT_EQ("Format Exception", e.GetName());
                EXPECT_GT(e.GetLine(), 0);
            }
        }
        else
            EXPECT_EQ(31u, h.FromBuffer(bytes.data(), c.m_uSize));
    }

    std::vector<u8> bytes = Write(rzsPacketHeader());
    rzsPacketHeader h;
    // The same header is read into repeatedly, so each read must replace the previous service
    // name; index 0 has to clear "SIM".
    bytes[0] = 8;
    h.FromBuffer(bytes.data(), 31);
    EXPECT_STREQ("SIM", h.m_ServiceId.GetName());
    bytes[0] = 0;
    h.FromBuffer(bytes.data(), 31);
    EXPECT_STREQ("", h.m_ServiceId.GetName());
    // A flag byte of 2 is accepted but reads as false, unlike the usual C++ conversion of nonzero
    // to true. Of the values tried here, 1 is the one that reads as true.
    bytes[16] = 2;
    h.FromBuffer(bytes.data(), 31);
    EXPECT_FALSE(h.m_PacketInfo.m_Flag.Get());
    bytes[16] = 1;
    h.FromBuffer(bytes.data(), 31);
    EXPECT_TRUE(h.m_PacketInfo.m_Flag.Get());
}

TEST(rzsPacketHeader, WritingIntoAShortBufferThrowsAndKeepsTheField)
{
    u8 small[3] = {0xAA, 0xAA, 0xAA};
    phmUInt32 v(0x01020304);
    EXPECT_THROW(v.ToBuffer(small, 3), rzFormatException);
    // The size check has to come before the first byte is written, otherwise 0x01 would stand
    // here.
    EXPECT_EQ(0xAA, small[0]);
    EXPECT_THROW(v.FromBuffer(small, 3), rzFormatException);
    EXPECT_EQ(0x01020304u, v.Get());
    u8 big[4];
    EXPECT_EQ(4u, v.ToBuffer(big, 4));
    EXPECT_EQ(1, big[0]);
    EXPECT_EQ(4, big[3]);

    u8 header[30];
    EXPECT_THROW(rzsPacketHeader().ToBuffer(header, 30), rzFormatException);
}

TEST(rzsPacketHeader, ServiceLoadAssignmentRefusesAboveHundred)
{
    rzsPacketHeader source;
    std::vector<u8> bytes = Write(source);
    bytes[29] = 101;
    // The throw does not undo the read of the load: the assignment below is refused because source
    // still holds 101.
    EXPECT_THROW(source.FromBuffer(bytes.data(), 31), rzFormatException);
    rzsPacketHeader target;
    target.SetRequestId(5);
    EXPECT_THROW(target = source, rzFormatException);
    // Source has request id 0, so the 5 shows that the refused assignment did not get as far as
    // this field.
    EXPECT_EQ(5u, target.GetRequestId());
    EXPECT_THROW(target.m_ServiceLoad.SetLoad(101), rzFormatException);
    target.m_ServiceLoad.SetLoad(100);
    EXPECT_EQ(100, target.m_ServiceLoad.GetLoad());
}

TEST(phmString, FixedLengthText)
{
    phmString s(16);
    const std::string sixteen(16, 'A');
    s = sixteen.c_str();
    EXPECT_EQ(sixteen, s.Get());
    EXPECT_THROW(s = (sixteen + "B").c_str(), rzFormatException);
    EXPECT_EQ(sixteen, s.Get()); // unchanged
    // Null text is refused here, whereas phmServiceId takes null as an empty name.
    EXPECT_THROW(s = (const char*)nullptr, rzFormatException);

    s = "LOGIN";
    u8 wire[16];
    std::memset(wire, 0xEE, sizeof(wire));
    EXPECT_EQ(16u, s.ToBuffer(wire, 16));
    // Text shorter than the field is padded with zeros, here 5 letters and 11 zeros. The 0xEE fill
    // would expose a byte that was skipped.
    EXPECT_EQ(0, std::memcmp(wire, "LOGIN\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_THROW(s.ToBuffer(wire, 15), rzFormatException);

    phmString longer(20);
    longer = "x";
    // The declared lengths decide, not the text: "x" would fit, but a field of 20 does not go into
    // one of 16.
    EXPECT_THROW(s = longer, rzFormatException);
    phmString shorter(4);
    shorter = "abcd";
    s = shorter;
    // The field held "LOGIN" before, so a leftover fifth letter would show up as "abcdN".
    EXPECT_STREQ("abcd", s.Get());
}

TEST(phmServiceId, LoginWritesOneByte)
{
    const phmServiceId login("LOGIN");
    u8 b[2] = {0xEE, 0xEE};
    // The return value is the number of bytes written, not the room offered, and the second byte
    // stays untouched.
    EXPECT_EQ(1u, login.ToBuffer(b, 2));
    EXPECT_EQ(3, b[0]);
    EXPECT_EQ(0xEE, b[1]);
    EXPECT_EQ(9, phmServiceId("NOPE").GetIndex());
    EXPECT_NO_THROW(phmServiceId(std::string(16, 'Q').c_str()));
    EXPECT_THROW(phmServiceId(std::string(17, 'Q').c_str()), rzFormatException);
}

TEST(rzcException, Descriptions)
{
    EXPECT_EQ("[File: a, Line: 7] [ DefaultException] [Code: 3] m", rzcException("m", "a", 7, 3).GetDescription());
    EXPECT_EQ("[File: , Line: 0] [ DefaultException] [Code: 0] Socket error",
              rzsSocketException(rzsSocketException::E_KIND_RECEIVE, "Socket error").GetDescription());
    // Kind and code are separate values: 3 is stored as the kind while the code stays 0.
    const rzsSocketException plain(3);
    EXPECT_EQ("Unknown Exception", plain.GetMessageText());
    EXPECT_EQ(3, plain.GetKind());
    EXPECT_EQ(0, plain.GetCode());
    const rzFormatException f("Invalid format", "x.cpp", 12);
    EXPECT_EQ("[File: x.cpp, Line: 12] [ Format Exception] [Code: 3] Invalid format", f.GetDescription());
}

namespace
{
// Plays a failing allocation, so that the failure paths can be tested without using up memory.
void* RefuseAll(size_t) { return nullptr; }
} // namespace

TEST(rzsPacket, AllocateSetAndCopy)
{
    rzsPacket p;
    EXPECT_EQ(nullptr, p.GetPayload());
    EXPECT_TRUE(p.Allocate(5));
    EXPECT_EQ(5u, p.GetLength());
    // A new payload is cleared; index 4 is the last of the 5 bytes.
    EXPECT_EQ(0, p.GetPayload()[4]);

    rzsPacketHeader h;
    h.SetRequestId(77);
    const u8 data[3] = {1, 2, 3};
    EXPECT_FALSE(p.Set(h, nullptr, 3));
    // Setting a packet that already has a payload replaces it, so the length goes from 5 to 3.
    EXPECT_TRUE(p.Set(h, data, 3));
    EXPECT_EQ(3u, p.GetLength());
    EXPECT_EQ(77u, p.GetHeader().GetRequestId());

    rzsPacket copy(p);
    // The copy has its own block, so the two packets can be changed and destroyed independently.
    EXPECT_NE(p.GetPayload(), copy.GetPayload());
    EXPECT_EQ(0, std::memcmp(data, copy.GetPayload(), 3));
    EXPECT_EQ(3u, copy.GetLength());

    rzsPacket::s_SetAllocator(&RefuseAll);
    rzsPacket refused;
    EXPECT_FALSE(refused.Allocate(10));
    EXPECT_FALSE(refused.Set(h, data, 3));
    // Null brings back normal allocation. The checks above do not stop the test when they fail, so
    // this line is still reached.
    rzsPacket::s_SetAllocator(nullptr);
}
