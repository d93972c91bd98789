/*
 * Reads a JSON text straight onto the Lua stack, with no tree in between: objects and arrays
 * become tables, the other values their Lua counterparts. The entry function sets a reader on the
 * text, which descends recursively through one value; arrays and objects share a loop that calls
 * back for each element. The reader's methods share one position that only moves forward. Each
 * value leaves one stack slot when read and none when refused, which lets the enclosing table
 * store it or give up cleanly.
 */
#include "ascTestJson.h"

#include <cstdlib>

// lua.h has no C++ linkage guard of its own; without this block the linker would look for mangled
// names.
extern "C"
{
#include <lua.h>
}

namespace
{
const int E_JSON_MAX_DEPTH = 64;

// Keeps a reference to the text, so the string must outlive the reader and stay unchanged. A
// reader serves one pass, as nothing sets the position back.
class JsonReader
{
public:
    JsonReader(lua_State* L, const std::string& text) : m_L(L), m_Text(text) {}

    bool Value(int depth)
    {
        Skip();
        // The depth limit bounds the recursion: the outermost value has depth 0, so 65 nested
        // arrays pass and a value inside the innermost is refused. Lua does not grow its stack by
        // itself for C code, so room is asked for at each level.
        if (m_uPos >= m_Text.size() || depth > E_JSON_MAX_DEPTH || !lua_checkstack(m_L, 3))
            return false;
        const char c = m_Text[m_uPos];
        if (c == '{')
            return Object(depth);
        if (c == '[')
            return Array(depth);
        if (c == '"')
        {
            std::string s;
            if (!String(s))
                return false;
            lua_pushlstring(m_L, s.data(), s.size());
            return true;
        }
        if (Word("true"))
            return lua_pushboolean(m_L, 1), true;
        if (Word("false"))
            return lua_pushboolean(m_L, 0), true;
        if (Word("null"))
            return lua_pushnil(m_L), true;
        // Whatever matched nothing above is tried as a number. In "[1,]" the closing bracket ends
        // up here and is refused, so a comma at the end is an error.
        return Number();
    }

    bool AtEnd()
    {
        Skip();
        return m_uPos == m_Text.size();
    }

private:
    void Skip()
    {
        while (m_uPos < m_Text.size() &&
               (m_Text[m_uPos] == ' ' || m_Text[m_uPos] == '\n' || m_Text[m_uPos] == '\r' || m_Text[m_uPos] == '\t'))
            ++m_uPos;
    }

    // Moves past w only on a full match. Near the end of the text compare sees a shorter piece,
    // which simply differs.
    bool Word(const char* w)
    {
        const std::string word(w);
        if (m_Text.compare(m_uPos, word.size(), word) != 0)
            return false;
        m_uPos += word.size();
        return true;
    }

    bool Number()
    {
        const char* start = m_Text.c_str() + m_uPos;
        char* end = nullptr;
        const double v = std::strtod(start, &end);
        // strtod takes the longest number it can and leaves end at start when there is none, so
        // this test catches stray characters.
        if (end == start)
            return false;
        m_uPos += size_t(end - start);
        lua_pushnumber(m_L, v);
        return true;
    }

    // Appends the code point as one to four bytes, six bits in each following byte: 0xE9 becomes
    // C3 A9.
    static void PutUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80)
            out += char(code);
        else if (code < 0x800)
        {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
        else
        {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    bool Hex4(unsigned& code)
    {
        // The length is checked once for all four digits, so the loop can index without further
        // tests.
        if (m_uPos + 4 > m_Text.size())
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char h = m_Text[m_uPos++];
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= unsigned(h - '0');
            else if (h >= 'a' && h <= 'f')
                code |= unsigned(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                code |= unsigned(h - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    bool String(std::string& out)
    {
        ++m_uPos; // the opening quote
        while (m_uPos < m_Text.size())
        {
            const char c = m_Text[m_uPos++];
            if (c == '"')
                return true;
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (m_uPos >= m_Text.size())
                return false;
            const char e = m_Text[m_uPos++];
            unsigned code = 0;
            switch (e)
            {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u':
                if (!Hex4(code))
                    return false;
                // A surrogate pair joins into one code point.
                if (code >= 0xD800 && code < 0xDC00 && Word("\\u"))
                {
                    unsigned low = 0;
                    if (!Hex4(low) || low < 0xDC00 || low >= 0xE000)
                        return false;
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                PutUtf8(out, code);
                break;
            // The quote, the backslash and the slash stand for themselves after a backslash.
            default:
                out += e;
                break;
            }
        }
        return false;
    }

    // An array or an object: the elements one by one until the closing
    // bracket, each read by element (which stores it in the table on top).
    template <class Element>
    bool Container(char close, Element element)
    {
        ++m_uPos;
        lua_newtable(m_L);
        Skip();
        // The empty container is settled here, because the loop below demands an element before it
        // accepts the closing bracket.
        if (m_uPos < m_Text.size() && m_Text[m_uPos] == close)
            return ++m_uPos, true;
        for (int index = 1;; ++index)
        {
            // A refused element has left nothing on the stack, so the one slot to pop is this
            // container's table.
            if (!element(index))
                return Fail(1);
            Skip();
            if (m_uPos < m_Text.size() && m_Text[m_uPos] == close)
                return ++m_uPos, true;
            if (!Word(","))
                return Fail(1);
        }
    }

    bool Array(int depth)
    {
        return Container(']', [&](int index) {
            if (!Value(depth + 1))
                return false;
            // A null is stored as nil and still uses up its index: [1,null,3] fills places 1 and 3
            // only.
            lua_rawseti(m_L, -2, index);
            return true;
        });
    }

    bool Object(int depth)
    {
        return Container('}', [&](int) {
            Skip();
            std::string key;
            if (m_uPos >= m_Text.size() || m_Text[m_uPos] != '"' || !String(key))
                return false;
            Skip();
            if (!Word(":") || !Value(depth + 1))
                return false;
            // Pops the value and stores it under the key. A repeated key keeps the last value, and
            // a null leaves the key absent.
            lua_setfield(m_L, -2, key.c_str());
            return true;
        });
    }

    bool Fail(int pushed)
    {
        lua_pop(m_L, pushed);
        return false;
    }

    lua_State* m_L;
    const std::string& m_Text;
    size_t m_uPos = 0;
};
} // namespace

// On success exactly one value is added to the stack, nil for a bare null, and error is not
// touched.
bool ascPushJson(lua_State* L, const std::string& text, std::string& error)
{
    const int top = lua_gettop(L);
    JsonReader reader(L, text);
    // Text after the value counts as failure: for "1 2" the 1 is already pushed when AtEnd
    // refuses, and lua_settop takes it off again.
    if (!reader.Value(0) || !reader.AtEnd())
    {
        lua_settop(L, top);
        error = "not one JSON value";
        return false;
    }
    return true;
}
