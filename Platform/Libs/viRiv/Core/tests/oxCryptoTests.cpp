// RC4 (RFC 6229 vectors) through libcrypto and the built-in fallback, and the
// pack cipher keyed with the MD5 of the pass phrase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oxCrypto.h"
#include "oxMD5.h"
#include "oxPackTestSupport.h"

namespace
{
using oxPackTest::RecordingLog;

// Consumes two digits per turn, skipping spaces in front of a pair, so "b2" becomes the byte 0xB2.
// A single digit left at the end is dropped, because the loop needs two characters to go on.
std::vector<u8> Hex(const char* text)
{
    std::vector<u8> out;
    for (const char* p = text; p[0] && p[1]; p += 2)
    {
        while (*p == ' ')
            ++p;
        out.push_back((u8)std::stoul(std::string(p, 2), nullptr, 16));
    }
    return out;
}

struct Rc4Case
{
    const char* key;
    u32 offset;
    const char* keystream; // 16 bytes at offset
};

// RFC 6229, "Test Vectors for the Stream Cipher RC4".
const Rc4Case s_Rc4Cases[] = {
    {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
    {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
    {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
    {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
    {"0102030405060708090a0b0c0d0e0f10", 240, "065902e4b620f6cc36c8589f66432f2b"},
    {"0102030405060708090a0b0c0d0e0f10", 256, "d39d566bc6bce3010768151549f3873f"},
    {"0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
};

TEST(CryptoTest, BuiltinRc4MatchesRfc6229)
{
    for (const Rc4Case& c : s_Rc4Cases)
    {
        const std::vector<u8> key = Hex(c.key);
        oxRC4 rc4;
        rc4.SetKey(key.data(), (u32)key.size());
        // RC4 XORs its keystream into the data, so a buffer of zeros comes out as the keystream
        // itself. The cipher has to run through everything before the offset: for 4096 the buffer
        // is 4112 bytes long and just the last 16 are compared.
        std::vector<u8> stream(c.offset + 16, 0);
        rc4.Apply(stream.data(), stream.size());
        EXPECT_EQ(Hex(c.keystream), std::vector<u8>(stream.begin() + c.offset, stream.end()))
            << c.key << " @" << c.offset;
    }
}

class PackCipherTest : public ::testing::TestWithParam<bool>
{
protected:
    // The parameter true forces the built-in cipher. The switch is static and outlives the
    // fixture, so TearDown puts it back for the tests that follow.
    void SetUp() override { oxCrypto::SetForceBuiltinCipher(GetParam()); }
    void TearDown() override { oxCrypto::SetForceBuiltinCipher(false); }
    RecordingLog m_Log;
};

TEST_P(PackCipherTest, KeyIsTheMd5OfThePassPhraseAndEveryCallRestarts)
{
    oxCrypto crypto;
    EXPECT_FALSE(crypto.IsInitialised());
    ASSERT_TRUE(crypto.Init("quintbeam"));
    EXPECT_TRUE(crypto.IsInitialised());
    // This system ships libcrypto's legacy provider; the fallback is used only when forced.
    EXPECT_EQ(!GetParam(), crypto.UsesSystemCipher());

    // The expected block: RC4 keyed with MD5("quintbeam"), from its first keystream byte.
    u8 key[E_OX_MD5_SIZE];
    // 9 is the length of the pass phrase without its terminating zero; counting the zero would
    // give another key.
    oxMD5::Compute("quintbeam", 9, key);
    oxRC4 reference;
    reference.SetKey(key, sizeof(key));
    std::string plain = oxPackTest::MakeContent(100, 11);
    std::string expected = plain;
    // The reference is the built-in oxRC4 in both runs, so the Libcrypto run also compares the two
    // implementations with each other.
    reference.Apply((u8*)expected.data(), expected.size());

    // RC4 is a stream cipher. If the keystream carried on from one call to the next, DecryptBuffer
    // would not restore the plain text and the second round would not match the expected block.
    for (int round = 0; round < 2; ++round)
    {
        std::string buffer = plain;
        u32 size = (u32)buffer.size();
        // The size goes in as the data length and comes back as the enciphered length, while the
        // last argument is the room in the buffer. RC4 adds no padding, so 100 stays 100.
        ASSERT_TRUE(crypto.EncryptBuffer((u8*)buffer.data(), size, size));
        EXPECT_EQ(100u, size);
        EXPECT_EQ(expected, buffer) << "round " << round;
        ASSERT_TRUE(crypto.DecryptBuffer((u8*)buffer.data(), size));
        EXPECT_EQ(plain, buffer);
    }
    u32 size = 100;
    EXPECT_TRUE(crypto.GetEncryptBufferSize(size, 100));
    EXPECT_EQ(100u, size);
    EXPECT_EQ(0u, m_Log.m_Records.size());
}

TEST_P(PackCipherTest, FailuresAreReportedNotThrown)
{
    oxCrypto crypto;
    std::string buffer(32, 'x');
    u32 size = 32;
    EXPECT_FALSE(crypto.EncryptBuffer((u8*)buffer.data(), size, 32)); // no key yet
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "EncryptBuffer: ERROR in CryptEncrypt()"));
    EXPECT_FALSE(crypto.DecryptBuffer((u8*)buffer.data(), size));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "DecryptBuffer: ERROR in CryptDecrypt()"));

    ASSERT_TRUE(crypto.Init("quintbeam"));
    // 32 bytes do not fit the stated room of 16, and the refused call must leave the buffer as it
    // was.
    EXPECT_FALSE(crypto.EncryptBuffer((u8*)buffer.data(), size, 16)); // room too small
    EXPECT_EQ(std::string(32, 'x'), buffer);

    m_Log.Clear();
    // The object still holds a key from the Init above, so this also shows that a failed Init
    // drops the earlier key.
    EXPECT_FALSE(crypto.Init(nullptr));
    EXPECT_FALSE(crypto.IsInitialised());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "oxCrypto: ERROR in "));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));

    // A released key enciphers nothing.
    ASSERT_TRUE(crypto.Init("quintbeam"));
    crypto.Release();
    EXPECT_FALSE(crypto.IsInitialised());
    EXPECT_FALSE(crypto.EncryptBuffer((u8*)buffer.data(), size, 32));
}

INSTANTIATE_TEST_SUITE_P(Cipher, PackCipherTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two runs by cipher, where the default would be a bare
                             // index.
                             return info.param ? std::string("Builtin") : std::string("Libcrypto");
                         });
} // namespace
