// Seeds of the chat table's readers (fuzz_chat_decode): encoded messages with their count and
// an avatar's transform, an emote, texts that do not read, and compressed messages.
#include <string>

#include <zlib.h>

namespace
{
// Builds chat inputs in memory, with no files involved. A first byte of 0 or 1 is followed by
// plain text, and a first byte of 2 by a block that holds a four-byte size and a zlib stream. The
// size is that of the unpacked text with its closing NUL, low byte first: the 22 characters of
// "hello <Count>6</Count>" give 23, stored as 17 00 00 00 in hex.
std::string Compressed(const std::string& text)
{
    const std::string in = text + std::string(1, '\0');
    std::string out(compressBound((uLong)in.size()), '\0');
    // Goes in as the room in out and comes back as the length really written, which the substr
    // below uses to cut off the unused tail.
    uLongf size = (uLongf)out.size();
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                 (uLong)in.size()) != Z_OK)
        return std::string();
    const unsigned room = (unsigned)in.size();
    std::string head(4, '\0');
    for (int i = 0; i < 4; ++i)
        head[i] = (char)((room >> (8 * i)) & 0xff);
    return head + out.substr(0, size);
}
} // namespace

void tfFuzzChatSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    seed("fuzz_chat_decode", 0, std::string(1, '\0') + "hi <Count>1</Count>");
    seed("fuzz_chat_decode", 1,
         std::string(1, '\0') + " <Count>2</Count><AvatarPRS>1.5,-2,3;1,1,1;0,0,0.7071067691,0.7071067691\n, true"
                                "</AvatarPRS>");
    seed("fuzz_chat_decode", 2, std::string(1, '\1') + "wave <Count>3</Count>");
    seed("fuzz_chat_decode", 3, std::string(1, '\0') + "<Count>4<Price>12</Price>");
    seed("fuzz_chat_decode", 4,
         std::string(1, '\0') + "<Inherits file=\"Data/Config/GlobalSettings.cfg\"/><Count>5</Count>");
    seed("fuzz_chat_decode", 5, std::string(1, '\2') + Compressed(""));
    seed("fuzz_chat_decode", 6, std::string(1, '\2') + Compressed("hello <Count>6</Count>"));
}
