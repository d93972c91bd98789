#pragma once
// The script table ChatAPI of the online chat: slash commands of the chat line read
// into fields, outgoing messages written with their running number (and, for an
// avatar move, the avatar's transform), such texts read back into fields, and data
// compressed and uncompressed with zlib. Sending and receiving is the scripts' work.
#include <string>
#include <utility>
#include <vector>

#include "LuaPlus.h"
#include "ascScriptBaseAPI.h"
#include "oxString.h"
#include "oxTypes.h"

struct mmTransform;

class ascChatAPI : public ascScriptBaseAPI
{
public:
    // The largest room Uncompress accepts for the uncompressed bytes.
    static constexpr u32 s_uMaxUncompressedSize = 16u * 1024u * 1024u;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // A chat line: -1 and empty Action and SendTo without a leading "/"; else the action
    // word (as typed) and its recipient, with the further fields of chatto, chatv, chatf
    // (Message: the rest of the line, the result its length), emote (Motion) and trade
    // (OfferID, Ressource, Amount, Price), the result the position behind the last word.
    s32 Parse(LuaPlus::LuaObject table, const char* line);
    // The text, a blank and "<Count>n</Count>" with the counter after its increment; for
    // Action "avatar_move" also "<AvatarPRS>" with the transform of the avatar named by From
    // and ", true" or ", false" (the local avatar's instant flag). Lasts until the next call.
    const char* Encode(LuaPlus::LuaObject table, const char* text);
    // Motion from the first word for Action "avatar_emote" (any case), then every child
    // element of the rest read as XML into the field of its name. A text that does not read
    // sets no field.
    void Decode(LuaPlus::LuaObject table, const char* text);
    // The text and its zero byte compressed into the (empty) table: the bytes, then 1, true;
    // on a zlib error the raw bytes, then 0, an Error, false.
    bool Compress(LuaPlus::LuaObject table, const char* text);
    // Up to length bytes of the string data uncompressed into a buffer of size bytes: true
    // on success. A size above s_uMaxUncompressedSize, or a zlib error, is an Error and false.
    bool Uncompress(const char* ignored, LuaPlus::LuaObject data, u32 size, u32 length);

    // --- the table's work without Lua (also for the fuzz harness)
    struct ParseResult
    {
        s32 m_iResult = -1;
        std::string m_sAction;
        std::string m_sSendTo;
        // Further fields, in the order they are set.
        std::vector<std::pair<std::string, std::string>> m_vFields;
    };
    static ParseResult s_Parse(const char* line);
    // The transform text: position, scale, rotation, each number "%.10g", "," within a group,
    // ";" between groups, a line feed at the end.
    static std::string s_FormatTransform(const mmTransform& transform);
    // The motion word (for "avatar_emote") and the fields of the XML rest; false when the rest
    // is there and does not read (motion may still be set). Includes and declarations of the
    // text are refused: a text from another player reads nothing but itself.
    static bool s_Decode(const char* action, const char* text, std::string& motion,
                         std::vector<std::pair<std::string, std::string>>& fields);
    // zlib's one-call decompression of length bytes into out (resized to size); the zlib code.
    static int s_Uncompress(const char* data, u32 length, u32 size, std::string& out);

    u32 GetCounter() const { return m_uCounter; }
    const std::string& GetZlibBuffer() const { return m_sZlib; }

private:
    u32 m_uCounter = 0;
    oxString m_sEncode;
    std::string m_sZlib;
};
