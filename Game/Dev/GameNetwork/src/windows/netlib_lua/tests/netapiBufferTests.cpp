// rzcBuffer and rzcEncString, natively and through the module.
#include <gtest/gtest.h>

#include <cstring>

#include "netapiTestState.h"
#include "rzcBuffer.h"
#include "rzcEncString.h"

namespace
{
// Each row is a Lua chunk and the text its results must give: values joined by commas, strings in
// quotes, a raised error as "error: " and its message. In the first row Pad(8) grows the buffer
// from 4 to 8, while Pad(2) is below the size and changes nothing, hence 4,8,8; the content is all
// zeros, so ToString is empty. A numeric string such as '12' is taken as a size and gives 12 zero
// bytes, not two characters.
const netapiRow s_BufferRows[] = {
    // Sizes and padding.
    {"local b = netapi.rzcBuffer(4) local s1 = b:Size() b:Pad(8) local s2 = b:Size() b:Pad(2) "
     "return s1, s2, b:Size(), b:ToString()",
     "4,8,8,\"\""},
    {"local b = netapi.rzcBuffer('12') return b:Size(), b:ToString()", "12,\"\""},
    {"local b = netapi.rzcBuffer('ab\\0cd') return b:Size(), b:ToString(), b:__c_buffer()", "5,\"ab\",\"ab\""},
    {"local b = netapi.rzcBuffer('abc') local p = b:Data() b:Pad(5) return b:Size(), b:ToString()", "5,\"abc\""},
    {"local b = netapi.rzcBuffer() return b:Size(), b:ToString(), b:__c_buffer(), b:Data()", "0,\"\",nil,nil"},
    {"local b = netapi.rzcBuffer(0) return b:Size(), b:Data()", "0,nil"},
    {"local b = netapi.rzcBuffer(netapi.rzcBuffer('xyz')) return b:Size(), b:ToString()", "3,\"xyz\""},
    {"return netapi.rzcBuffer({})", "error: No matching function for overloaded 'new_rzcBuffer'"},
    {"return netapi.rzcBuffer(netapi.ServerKey())", "error: No matching function for overloaded 'new_rzcBuffer'"},
    // The two-argument form reads at most the string.
    {"local b = netapi.rzcBuffer(6, 'abc') return b:Size(), b:ToString()", "6,\"abc\""},
    {"local b = netapi.rzcBuffer(2, 'abc') return b:Size(), b:ToString()", "2,\"ab\""},
    // ToString stops at the size even without a zero byte in it.
    {"local b = netapi.rzcBuffer('abcdef') local c = netapi.rzcBuffer('xyz') c:FromBuffer(b:Data(), 3) "
     "return c:Size(), c:ToString()",
     "3,\"abc\""},
    // FromBuffer and ToBuffer.
    {"local src = netapi.rzcBuffer('abc') local b = netapi.rzcBuffer(10) local n = b:FromBuffer(src:Data(), 3) "
     "local dest = netapi.rzcBuffer(5) local m = b:ToBuffer(dest:Data(), 10) return n, b:Size(), m, dest:ToString()",
     "3,3,3,\"abc\""},
    {"local src = netapi.rzcBuffer('abc') local b = netapi.rzcBuffer('zz') return b:FromBuffer(src:Data(), 4)",
     "error: rzcBuffer_FromBuffer: the source is not the Data() of a buffer of at least 4 bytes"},
    {"local src = netapi.rzcBuffer('abc') local b = netapi.rzcBuffer('zz') pcall(b.FromBuffer, b, src:Data(), 4) "
     "return b:Size(), b:ToString()",
     "2,\"zz\""},
    {"local b = netapi.rzcBuffer('abcdef') local d = netapi.rzcBuffer(2) return b:ToBuffer(d:Data(), 3)",
     "error: rzcBuffer_ToBuffer: the destination is not the Data() of a buffer of at least 3 bytes"},
    {"local b = netapi.rzcBuffer('abcdef') local d = netapi.rzcBuffer(2) return b:ToBuffer(d:Data(), 2), d:ToString()",
     "6,\"ab\""},
    {"local b = netapi.rzcBuffer('abc') return b:FromBuffer(netapi.rzcBuffer('xyz'), 2)",
     "error: rzcBuffer_FromBuffer: the source is not the Data() of a buffer of at least 2 bytes"},
    {"local b = netapi.rzcBuffer('abc') return b:FromBuffer(nil, 0), b:Size()", "0,0"},
    {"local b = netapi.rzcBuffer('abc') return b:FromBuffer(5, 1)", "error: argument 2 incorrect/missing"},
    // A Data() handle dies when its buffer reallocates or goes.
    {"local b = netapi.rzcBuffer('abc') local p = b:Data() b:Pad(64) local d = netapi.rzcBuffer(1) "
     "return d:FromBuffer(p, 1)",
     "error: argument 2 incorrect/missing"},
    {"local b = netapi.rzcBuffer('abc') local p = b:Data() netapi.delete_rzcBuffer(b) local d = netapi.rzcBuffer(1) "
     "return d:FromBuffer(p, 1)",
     "error: argument 2 incorrect/missing"},
    {"local b = netapi.rzcBuffer('abc') local p = b:Data() b:Erase() local d = netapi.rzcBuffer(3) "
     "return d:FromBuffer(p, 3), b:Size(), b:ToString()",
     "3,3,\"\""},
    // A Data() handle keeps its buffer alive.
    {"local p = netapi.rzcBuffer('abc'):Data() collectgarbage() collectgarbage() local d = netapi.rzcBuffer(3) "
     "d:FromBuffer(p, 3) return d:ToString()",
     "\"abc\""},
    // Sizes above the limit are refused before any allocation.
    {"return netapi.rzcBuffer(-1)", "error: new_rzcBuffer: 4294967295 bytes are more than a buffer may hold"},
    {"local b = netapi.rzcBuffer(1) b:Pad(2^31) return b:Size()",
     "error: rzcBuffer_Pad: 2147483648 bytes are more than a buffer may hold"},
    // rzcEncString.
    {"local e = netapi.rzcEncString() e:CutString('abcde', 2) local v = e.m_aBuffers "
     "return v:size(), v[0], v[1], v[2]",
     "3,\"ab\",\"cd\",\"e\\0\""},
    {"local e = netapi.rzcEncString() e:CutString('abcde', 2) e:CutString('abcde', 0, 2) e:CutString('xy', 2) "
     "return e.m_aBuffers:size(), e.m_aBuffers[3]",
     "4,\"xy\""},
    {"local e = netapi.rzcEncString() e:CutString('abc', 99, 2) return e.m_aBuffers:size(), e.m_aBuffers[1]",
     "2,\"c\\0\""},
    {"local e = netapi.rzcEncString() e:CutString('abc', 0) return e.m_aBuffers:size()", "0"},
    {"local e = netapi.rzcEncString() return e:CutString('abc')",
     "error: No matching function for overloaded 'rzcEncString_CutString'"},
    {"local e = netapi.rzcEncString() local v = netapi.StringVector(2, 'q') e.m_aBuffers = v v:push_back('r') "
     "return e.m_aBuffers:size(), e.m_aBuffers[1]",
     "2,\"q\""},
    // The piece view lives in its object and keeps it alive.
    {"local v = netapi.rzcEncString() v:CutString('ab', 1) v = v.m_aBuffers collectgarbage() collectgarbage() "
     "return v:size(), v[1]",
     "2,\"b\""},
    {"local e = netapi.rzcEncString() local v = e.m_aBuffers netapi.delete_rzcEncString(e) return v:size()",
     "error: argument 1 incorrect/missing"},
    {"local e = netapi.rzcEncString() local v = e.m_aBuffers return pcall(netapi.delete_StringVector, v)",
     "false,\"delete_StringVector: the object belongs to native code and is not deleted\""},
};

// Each row runs as a test of its own, so a failing row does not hide the ones after it.
INSTANTIATE_TEST_SUITE_P(Buffer, netapiRowTest, ::testing::ValuesIn(s_BufferRows));

// Works on rzcBuffer without Lua, because here the storage pointers themselves can be compared.
TEST(netapiBufferNative, KeepsTenSpareBytesAndShrinksInPlace)
{
    // Ten zero bytes of content; with the spare ones the block has 20.
    rzcBuffer b(10);
    // Kept only for comparing addresses; it dangles once Pad has replaced the block.
    const u8* storage = b.Data();
    const char src[] = "xyz";
    // 3 is not above the size of 10, so nothing is allocated: the ten content bytes are cleared,
    // three are written and the size becomes 3.
    EXPECT_EQ(3u, b.FromBuffer(src, 3));
    EXPECT_EQ(storage, b.Data()); // a larger buffer keeps its storage
    EXPECT_EQ(3u, b.Size());
    EXPECT_EQ(0, std::memcmp(b.Data(), "xyz", 3));
    // Pad returns early only for n below the size, so 3 on a size of 3 takes the whole path:
    // content copied out, new block, content put back.
    b.Pad(3);
    EXPECT_EQ(3u, b.Size());
    // Four zero bytes, so the three copied ones are followed by the terminator EXPECT_STREQ needs.
    char out[4] = {};
    // Ten bytes are asked for, but no more than the size is copied, so out is not overrun.
    EXPECT_EQ(3u, b.ToBuffer(out, 10));
    EXPECT_STREQ("xyz", out);
    // The copy needs a block of its own; with a shared one both destructors would delete the same
    // storage.
    rzcBuffer copy(b);
    EXPECT_NE(copy.Data(), b.Data());
    EXPECT_EQ("xyz", copy.ToString());
}

// All three cuts go into one object, and only the first may add pieces.
TEST(netapiBufferNative, CutsPiecesOfOneLength)
{
    rzcEncString e;
    // Offset 0 takes three bytes, offset 3 finds two left and fills up to three, and offset 6 ends
    // the loop.
    e.CutString("hello", 5, 3);
    e.CutString("", 0, 3);
    // A piece length of 0 returns before the loop, which would otherwise append empty pieces
    // without end.
    e.CutString("z", 1, 0);
    // Fatal on a mismatch, since the lines below index the vector.
    ASSERT_EQ(2u, e.m_aBuffers.size());
    EXPECT_EQ(std::string("hel"), e.m_aBuffers[0]);
    // The length is given because a string made from the literal alone would stop at the zero
    // byte.
    EXPECT_EQ(std::string("lo\0", 3), e.m_aBuffers[1]);
}
} // namespace
