/*
 * Turns chat lines and chat messages into Lua table fields and back, and packs data with zlib. The
 * table functions check and unpack their Lua arguments, while parsing, decoding and decompression
 * are done by static helpers that work on plain strings. Encode numbers its messages with a
 * counter kept for the life of the object. Compress and Uncompress share one buffer, so each call
 * overwrites what the previous one left there.
 */
#include "ascChatAPI.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include <zlib.h>

#include "cbPools.h"
#include "lavAvatarManager.h"
#include "mmTransform.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"

namespace
{
const char* const kChatModule = "APPLI";

bool IsChatSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The word from position on (leading separators skipped); position ends behind it. A word
// that is missing is empty, the position at the end of the line.
std::string NextWord(const std::string& line, size_t& position)
{
    // Both loops test the size before the character, so a position at the end is allowed and
    // yields an empty word.
    while (position < line.size() && IsChatSeparator(line[position]))
        ++position;
    const size_t start = position;
    while (position < line.size() && !IsChatSeparator(line[position]))
        ++position;
    return line.substr(start, position - start);
}

bool SameWord(const std::string& word, const char* name) { return strcasecmp(word.c_str(), name) == 0; }

// A string field of the table, "" when it is not one.
std::string TableText(const LuaPlus::LuaObject& table, const char* name)
{
    // Lua counts numbers as convertible to strings, so a numeric field is read as its text. The
    // null test matters because a std::string must not be built from a null pointer.
    LuaPlus::LuaObject value = table.GetByName(name);
    const char* text = value.IsConvertibleToString() ? value.ToString() : nullptr;
    return text ? text : "";
}

// Throwing leaves the calling function at once, so the code behind each table check can rely on
// having a table.
[[noreturn]] void RaiseBadTable(const char* function)
{
    throw LuaPlus::LuaException((std::string("bad argument #1 to '") + function + "' (bad argument)").c_str());
}

// Appends the bytes as a Lua string and then the number to the table's sequence.
void AppendBytesAndNumber(LuaPlus::LuaObject& table, const char* bytes, size_t size, double number)
{
    lua_State* L = table.GetCState();
    const int n = table.GetN();
    table.Push(L);
    // The explicit length keeps zero bytes inside the data, which a C string would end at. Each
    // lua_rawseti pops the value it stores, so the table is back on top for the next push and
    // index -2 is right both times. The last pop restores the stack. An empty table gets the bytes
    // at 1 and the number at 2.
    lua_pushlstring(L, bytes, size);
    lua_rawseti(L, -2, n + 1);
    lua_pushnumber(L, number);
    lua_rawseti(L, -2, n + 2);
    lua_pop(L, 1);
}

// Includes of a chat text are never read.
bool RefuseInclude(oxXML*, oxString&, const oxString&, const oxString&, u32, void*) { return false; }
} // namespace

ascScriptBaseAPI* ascChatAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascChatAPI(); }

bool ascChatAPI::Register()
{
    const char* const t = "ChatAPI";
    RegisterTable(t);
    RegisterFunction(t, "Parse", &ascChatAPI::Parse);
    RegisterFunction(t, "Encode", &ascChatAPI::Encode);
    RegisterFunction(t, "Decode", &ascChatAPI::Decode);
    RegisterFunction(t, "Compress", &ascChatAPI::Compress);
    RegisterFunction(t, "Uncompress", &ascChatAPI::Uncompress);
    return ascScriptBaseAPI::Register();
}

ascChatAPI::ParseResult ascChatAPI::s_Parse(const char* text)
{
    ParseResult result;
    const std::string line = text ? text : "";
    // The untouched result already holds -1 and empty texts, which is the answer for a line that
    // is no command.
    if (line.empty() || line[0] != '/')
        return result;
    size_t position = 1;
    result.m_sAction = NextWord(line, position);
    const std::string& action = result.m_sAction;
    // These commands have a fixed recipient, so no word is consumed for it and the next word
    // already belongs to the message or is left unread.
    if (SameWord(action, "chatv") || SameWord(action, "invitev"))
        result.m_sSendTo = "visitors";
    else if (SameWord(action, "chatf"))
        result.m_sSendTo = "friends";
    else
        result.m_sSendTo = NextWord(line, position);
    if (SameWord(action, "chatto") || SameWord(action, "chatv") || SameWord(action, "chatf"))
    {
        // The separator behind the last word read stays in the message: "/chatto Bob hi there"
        // stops at position 11 and gives " hi there", with the result 20.
        result.m_vFields.emplace_back("Message", line.substr(position));
        result.m_iResult = (s32)line.size();
        return result;
    }
    // Missing words still set their fields, as empty text: "/trade Bob 7 wood" gives OfferID "7",
    // Ressource "wood", and Amount and Price "". The result is then 17, the line's length.
    if (SameWord(action, "emote"))
        result.m_vFields.emplace_back("Motion", NextWord(line, position));
    else if (SameWord(action, "trade"))
        for (const char* field : {"OfferID", "Ressource", "Amount", "Price"})
            result.m_vFields.emplace_back(field, NextWord(line, position));
    result.m_iResult = (s32)position;
    return result;
}

s32 ascChatAPI::Parse(LuaPlus::LuaObject table, const char* line)
{
    if (!table.IsTable())
        RaiseBadTable("Parse");
    const ParseResult result = s_Parse(line);
    // The table is not cleared, so a reused one keeps fields of an earlier command that this
    // command does not set.
    for (const auto& field : result.m_vFields)
        table.SetString(field.first.c_str(), field.second.c_str());
    table.SetString("Action", result.m_sAction.c_str());
    table.SetString("SendTo", result.m_sSendTo.c_str());
    return result.m_iResult;
}

std::string ascChatAPI::s_FormatTransform(const mmTransform& t)
{
    char text[512];
    // Unit scale and no rotation at (1, 2, 3) give "1,2,3;1,1,1;0,0,0,1" and the line feed; w
    // comes last. Ten numbers of this precision stay far below the 512 bytes.
    std::snprintf(text, sizeof(text), "%.10g,%.10g,%.10g;%.10g,%.10g,%.10g;%.10g,%.10g,%.10g,%.10g\n",
                  (double)t.m_Position.x, (double)t.m_Position.y, (double)t.m_Position.z, (double)t.m_Scale.x,
                  (double)t.m_Scale.y, (double)t.m_Scale.z, (double)t.m_Rotation.x, (double)t.m_Rotation.y,
                  (double)t.m_Rotation.z, (double)t.m_Rotation.w);
    return text;
}

const char* ascChatAPI::Encode(LuaPlus::LuaObject table, const char* text)
{
    if (!table.IsTable())
        RaiseBadTable("Encode");
    // A null text returns before the counter moves, so a failed call uses up no number.
    if (!text)
    {
        OX_ERROR(kChatModule, "ChatAPI:Encode(), bad parameter");
        m_sEncode.Clear();
        return m_sEncode.c_str();
    }
    const std::string action = TableText(table, "Action");
    // The increment comes first, so an object's first message carries 1: "hi" becomes "hi
    // <Count>1</Count>".
    ++m_uCounter;
    std::string out = text;
    out += " <Count>";
    out += std::to_string(m_uCounter);
    out += "</Count>";
    // The action must match exactly here, case included, whereas decoding ignores the case of its
    // action.
    if (action == "avatar_move")
    {
        lavAvatarManager* avatars = lavAvatarManager::s_FindInstance();
        // The AvatarPRS element is written even without an avatar manager, from the default
        // transform and with ", false". The line feed of the transform text stands before that
        // flag.
        mmTransform transform;
        if (avatars)
            transform = avatars->GetPRS(TableText(table, "From").c_str());
        const boost::shared_ptr<lavAvatar> local = avatars ? avatars->GetLocalAvatar() : boost::shared_ptr<lavAvatar>();
        out += "<AvatarPRS>";
        out += s_FormatTransform(transform);
        out += (local && local->IsInstant()) ? ", true" : ", false";
        out += "</AvatarPRS>";
    }
    // The returned pointer must outlive the local string, so the text is kept in the member until
    // the next Encode.
    m_sEncode = out.c_str();
    return m_sEncode.c_str();
}

bool ascChatAPI::s_Decode(const char* action, const char* text, std::string& motion,
                          std::vector<std::pair<std::string, std::string>>& fields)
{
    const std::string message = text ? text : "";
    size_t position = 0;
    // Only an emote consumes a word. For other actions position stays 0 and the whole message is
    // read as text with fields.
    if (action && strcasecmp(action, "avatar_emote") == 0)
        motion = NextWord(message, position);
    // Nothing behind the motion word is a valid message without fields, not a failure.
    if (message.empty() || position >= message.size())
        return true;
    const std::string rest = message.substr(position);
    // A document type declaration may name a file the reader would read.
    if (strcasestr(rest.c_str(), "<!DOCTYPE"))
    {
        OX_ERROR(kChatModule, "ChatAPI:Decode(): a declaration in the message is refused");
        return false;
    }
    // A message is free text followed by its fields ("hi <Count>1</Count>…"): the reader takes
    // one document, so the rest is read inside an element of its own and the text around the
    // fields is that element's own text, not a field.
    const std::string wrapped = "<ChatMessage>" + rest + "</ChatMessage>";
    oxXML document;
    if (!document.Parse(wrapped.c_str(), &RefuseInclude, nullptr))
        return false;
    // The wrapper must be the only top element. A message that closes it early and opens another
    // element is not read.
    const oxXMLElement* root = document.GetChildCount() == 1 ? document.GetChild(0) : nullptr;
    if (!root)
        return false;
    // Only direct children become fields; loose text and deeper elements get none of their own.
    // "hi <Count>1</Count>" gives the pair Count and "1".
    for (u32 i = 0; i < root->GetChildCount(); ++i)
        if (const oxXMLElement* child = root->GetChild(i))
            fields.emplace_back(child->GetName(), child->GetData());
    return true;
}

void ascChatAPI::Decode(LuaPlus::LuaObject table, const char* text)
{
    if (!table.IsTable())
        RaiseBadTable("Decode");
    const std::string action = TableText(table, "Action");
    std::string motion;
    const bool emote = strcasecmp(action.c_str(), "avatar_emote") == 0;
    std::vector<std::pair<std::string, std::string>> fields;
    // The result can be ignored because fields is filled only after the last check: a failure
    // leaves it empty, while motion may already be set.
    s_Decode(action.c_str(), text, motion, fields);
    if (emote)
        table.SetString("Motion", motion.c_str());
    // Fields are written in message order, so the last of several elements with the same name
    // stays.
    for (const auto& field : fields)
        table.SetString(field.first.c_str(), field.second.c_str());
}

bool ascChatAPI::Compress(LuaPlus::LuaObject table, const char* text)
{
    // Without a table the compression still runs and its result is returned; only the table writes
    // are skipped.
    const bool isTable = table.IsTable();
    OX_ASSERT_TEXT(isTable, kChatModule, "( _oDestTable.IsTable() )", "ascChatAPI: first argument should be a table!");
    if (isTable)
        OX_ASSERT_TEXT(table.GetN() == 0, kChatModule, "( _oDestTable.GetN() == 0 )",
                       "ascChatAPI:Compress : expecting an empty table.");
    // The zero byte is counted in, so "hi" is compressed as 3 bytes. Its room is 3 + 0 + 0 + 11 =
    // 14, and 5000 bytes get 5000 + 1 + 0 + 11 = 5012.
    const size_t n = std::strlen(text ? text : "") + 1;
    const size_t bound = n + n / 4096 + n / 16384 + 11;
    m_sZlib.assign(bound, '\0');
    uLongf compressedSize = (uLongf)bound;
    const int code = compress(reinterpret_cast<Bytef*>(m_sZlib.data()), &compressedSize,
                              reinterpret_cast<const Bytef*>(text ? text : ""), (uLong)n);
    if (code == Z_OK)
    {
        // compress replaces compressedSize, the room on entry, with the bytes it wrote. The buffer
        // keeps its full length, so that number and not the buffer's size must be stored.
        if (isTable)
            AppendBytesAndNumber(table, m_sZlib.data(), compressedSize, 1);
        return true;
    }
    // The raw bytes go in with their zero byte, and the 0 behind them tells a reader of the table
    // that they need no decompression.
    if (isTable)
        AppendBytesAndNumber(table, text ? text : "", n, 0);
    OX_ERROR(kChatModule, "ChatAPI:Compress(): ERROR n°<%d> in zlib compress", code);
    return false;
}

int ascChatAPI::s_Uncompress(const char* data, u32 length, u32 size, std::string& out)
{
    // out keeps size bytes even when the data unpacks to fewer, and the rest stays zero: 3 bytes
    // unpacked with size 10 leave 7 zero bytes. The true length in outSize is not handed back.
    // Data that needs more than size bytes gives a zlib error code.
    out.assign(size, '\0');
    uLongf outSize = size;
    return uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize, reinterpret_cast<const Bytef*>(data),
                      (uLong)length);
}

bool ascChatAPI::Uncompress(const char*, LuaPlus::LuaObject data, u32 size, u32 length)
{
    if (!data.IsString())
        throw LuaPlus::LuaException("bad argument #2 to 'Uncompress' (bad argument)");
    // The limit is tested before the buffer is allocated, so an excessive size costs no memory.
    // Exactly 16777216 bytes is still accepted.
    if (size > s_uMaxUncompressedSize)
    {
        OX_ERROR("CORE", "UncompressBuffer: ERROR n°<%d> in zlib uncompress", Z_MEM_ERROR);
        return false;
    }
    lua_State* L = data.GetCState();
    data.Push(L);
    size_t available = 0;
    // Lua guarantees this pointer only while the string is on the stack, so the bytes are copied
    // before the pop. The length comes from Lua, which keeps zero bytes inside the data.
    const char* bytes = lua_tolstring(L, -1, &available);
    std::string copy(bytes ? bytes : "", bytes ? available : 0);
    lua_pop(L, 1);
    // The smaller of the two lengths is used, so a length of 100 for a 40 byte string reads 40 and
    // never runs past the copy.
    const u32 read = length < available ? length : (u32)available;
    // The unpacked bytes stay in m_sZlib, where GetZlibBuffer reads them; the script itself
    // receives only the flag.
    const int code = s_Uncompress(copy.data(), read, size, m_sZlib);
    if (code != Z_OK)
    {
        OX_ERROR("CORE", "UncompressBuffer: ERROR n°<%d> in zlib uncompress", code);
        return false;
    }
    return true;
}
