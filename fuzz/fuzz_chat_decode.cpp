// The chat table's readers of other players' bytes, picked by the first byte: a received text
// decoded into fields (plain or as an "avatar_emote", whose first word is the motion), or
// compressed bytes uncompressed into a buffer of the size the next four bytes give (at most
// the table's limit). A decoded field has a name and never more bytes than the text; an
// uncompression that succeeds gives back what compressing its output gives back.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "ascChatAPI.h"
#include "tfFuzzSupport.h"

namespace
{
void Decode(const std::string& text, bool emote)
{
    std::string motion;
    std::vector<std::pair<std::string, std::string>> fields;
    const std::string plain = text.substr(0, text.find('\0'));
    ascChatAPI::s_Decode(emote ? "AVATAR_EMOTE" : "say", plain.c_str(), motion, fields);
    TF_FUZZ_CHECK(motion.size() <= plain.size());
    TF_FUZZ_CHECK(emote || motion.empty());
    for (const auto& field : fields)
    {
        TF_FUZZ_CHECK(!field.first.empty());
        TF_FUZZ_CHECK(field.second.size() <= plain.size());
    }
}

void Uncompress(const uint8_t* data, size_t size)
{
    if (size < 4)
        return;
    u32 room = 0;
    std::memcpy(&room, data, 4);
    room %= ascChatAPI::s_uMaxUncompressedSize + 1;
    // A room past the bytes a deflate stream of this length can make is never needed.
    const u64 most = (u64)(size - 4) * 1032u + 64u;
    if (room > most)
        room = (u32)most;
    std::string out;
    const int code = ascChatAPI::s_Uncompress(reinterpret_cast<const char*>(data + 4), (u32)(size - 4), room, out);
    TF_FUZZ_CHECK(out.size() == room);
    if (code != Z_OK)
        return;
    // What uncompressed compresses and uncompresses to the same bytes.
    std::string again(compressBound((uLong)out.size()), '\0');
    uLongf againSize = (uLongf)again.size();
    TF_FUZZ_CHECK(compress(reinterpret_cast<Bytef*>(again.data()), &againSize,
                           reinterpret_cast<const Bytef*>(out.data()), (uLong)out.size()) == Z_OK);
    std::string back;
    TF_FUZZ_CHECK(ascChatAPI::s_Uncompress(again.data(), (u32)againSize, room, back) == Z_OK);
    TF_FUZZ_CHECK(back == out);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3)
    {
    case 0:
        Decode(rest, false);
        break;
    case 1:
        Decode(rest, true);
        break;
    default:
        Uncompress(data + 1, size - 1);
        break;
    }
    return 0;
}
