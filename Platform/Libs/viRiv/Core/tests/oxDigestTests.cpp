// SHA-1 (FIPS 180) and MD5 (RFC 1321) digests of buffers, streams and files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oxDigest.h"
#include "oxMD5.h"
#include "oxPackTestSupport.h"
#include "oxSHA1.h"
#include "oxStreamBin.h"

namespace
{
using oxPackTest::RecordingLog;

// Memory stream that remembers the size of every read.
class CountingStream : public oxStreamBin
{
public:
    u32 Read(void* data, u32 elementSize, u32 count) override
    {
        // Records the size asked for, before the base class decides how much it can deliver.
        m_Reads.push_back(elementSize * count);
        return oxStreamBin::Read(data, elementSize, count);
    }
    std::vector<u32> m_Reads;
};

// Gives the digest as upper-case hexadecimal. The check inside is an EXPECT because ASSERT cannot
// be used in a function that returns a value.
std::string Sha1Text(const std::string& message)
{
    u8 d[E_OX_SHA1_SIZE];
    EXPECT_TRUE(oxSHA1::Compute(message.data(), message.size(), d));
    return oxSHA1::ToString(d).c_str();
}

struct DigestCase
{
    std::string message;
    const char* expected;
};

TEST(DigestTest, Sha1MatchesFips180Vectors)
{
    // The second message has 56 bytes. SHA-1 adds at least 9 bytes of padding and length, which no
    // longer fit the 64-byte block, so a second block is needed.
    const DigestCase cases[] = {
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
    };
    // The trace is cut to 20 characters to keep the million-byte message out of the output.
    for (const DigestCase& c : cases)
        EXPECT_EQ(c.expected, Sha1Text(c.message)) << c.message.substr(0, 20);

    // Fed in uneven pieces, the context gives the same digest.
    const std::string million(1000000, 'a');
    oxSHA1 ctx;
    ASSERT_TRUE(ctx.Start());
    // The pieces are 1, 4, 13, 40, 121 bytes and so on, so they start and end inside the 64-byte
    // blocks. The position advances by the old step before the step grows, and the last piece is
    // cut to what is left.
    for (size_t at = 0, step = 1; at < million.size(); at += step, step = step * 3 + 1)
        ctx.Update(million.data() + at, std::min(step, million.size() - at));
    u8 d[E_OX_SHA1_SIZE];
    ASSERT_TRUE(ctx.Finish(d));
    EXPECT_EQ("34AA973CD4C4DAA4F61EEB2BDBAD27316534016F", std::string(oxSHA1::ToString(d).c_str()));
}

TEST(DigestTest, Md5MatchesRfc1321Suite)
{
    // The 62-character message leaves no room for padding in its first 64-byte block, and the
    // 80-character one is longer than a block. These digests are lower case, unlike the SHA-1
    // texts.
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const DigestCase& c : cases)
        EXPECT_EQ(c.expected, std::string(oxFileDigest::GetStringMD5(oxString(c.message.c_str())).c_str()))
            << c.message;

    // A finished context starts over cleanly.
    oxMD5 md5;
    // The first pass relies on the constructor to prepare the context; the second calls Init after
    // Final.
    md5.Update("abc", 3);
    u8 first[E_OX_MD5_SIZE], second[E_OX_MD5_SIZE];
    ASSERT_TRUE(md5.Final(first));
    md5.Init();
    md5.Update("abc", 3);
    ASSERT_TRUE(md5.Final(second));
    // Both digests are compared with an explicit length, since a digest may contain zero bytes.
    EXPECT_EQ(std::string((char*)first, 16), std::string((char*)second, 16));
}

TEST(DigestTest, FileMd5ReadsTheWholeFileAndMissingGivesEmpty)
{
    const std::string folder = oxPackTest::MakeTempFolder("digest_md5");
    // 5000 bytes are four full blocks and a last one of 904, so a short final read is covered too.
    const std::string content = oxPackTest::MakeContent(5000, 3); // several 1024-byte blocks
    tfWriteBytes(folder + "/f.bin", content);
    u8 d[E_OX_MD5_SIZE];
    oxMD5::Compute(content.data(), content.size(), d);
    EXPECT_EQ(std::string(oxFileDigest::ToHex(d).c_str()),
              std::string(oxFileDigest::GetFileMD5((folder + "/f.bin").c_str()).c_str()));
    // Two digits for each of the 16 bytes, which holds only if leading zeros are kept.
    EXPECT_EQ(32u, oxFileDigest::ToHex(d).GetLength());

    EXPECT_TRUE(oxFileDigest::GetFileMD5((folder + "/missing.bin").c_str()).IsEmpty());
    EXPECT_TRUE(oxFileDigest::GetFileMD5(folder.c_str()).IsEmpty()); // a folder is not a file
    // Takes the wide-character overload with a path outside ASCII.
    const std::u16string wide(u"/nonexistent/\u00e9t\u00e9.bin");
    EXPECT_TRUE(oxFileDigest::GetFileMD5(oxUniString(wide.c_str())).IsEmpty());
}

TEST(DigestTest, Sha1StreamReadsKiBBlocksFromThePosition)
{
    RecordingLog log;
    const std::string content = oxPackTest::MakeContent(2600, 7);
    CountingStream stream;
    ASSERT_TRUE(stream.CopyFromBuffer(content.data(), (u32)content.size()));
    // The digest must cover 2500 bytes from here, which ends exactly at the end of the 2600-byte
    // stream.
    stream.Seek(100, oxStream::E_SEEK_BEGIN);
    u8 d[E_OX_SHA1_SIZE];
    ASSERT_TRUE(sha1_stream(d, &stream, 2500));
    // 2500 is 1024 + 1024 + 452. The last read is shortened to what was asked for, so the position
    // does not run past the requested range.
    EXPECT_EQ((std::vector<u32>{1024, 1024, 452}), stream.m_Reads);
    EXPECT_EQ(2600u, stream.Tell());
    EXPECT_EQ(oxPackTest::Sha1(content.substr(100, 2500)), std::string((char*)d, E_OX_SHA1_SIZE));
    EXPECT_EQ(0u, log.m_Records.size());
}

TEST(DigestTest, Sha1StreamFailuresGiveZeroDigest)
{
    RecordingLog log;
    const std::string content = "short stream";
    oxStreamBin stream;
    ASSERT_TRUE(stream.CopyFromBuffer(content.data(), (u32)content.size()));
    u8 d[E_OX_SHA1_SIZE];
    // Filled with a non-zero pattern so that a zero digest can only have been written by the call.
    // The same is done before each failing call.
    memset(d, 0xAA, sizeof(d));
    // The stream holds 12 bytes, far fewer than the 5000 asked for.
    EXPECT_FALSE(sha1_stream(d, &stream, 5000)); // ends early
    EXPECT_TRUE(oxSHA1::IsZero(d));
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "sha1_stream : error in reading stream"));

    memset(d, 0xAA, sizeof(d));
    // The read above moved the position; rewound, the stream has data again and the length of zero
    // is what is left to refuse.
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    EXPECT_FALSE(sha1_stream(d, &stream, 0));
    EXPECT_TRUE(oxSHA1::IsZero(d));
    memset(d, 0xAA, sizeof(d));
    EXPECT_FALSE(sha1_stream(d, nullptr, 10));
    EXPECT_TRUE(oxSHA1::IsZero(d));
    // The log is not cleared in this test, so the count covers all three failing calls.
    EXPECT_EQ(2u, log.Count(oxLogType_ASSERT));
    // An empty or missing stream is reported; it never ends the process.
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR_BUILD));
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "sha1_stream : error, invalid parameters"));
}
} // namespace
