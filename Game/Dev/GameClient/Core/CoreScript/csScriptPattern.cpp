/*
 * Replaces find, match, gmatch and gsub of Lua's string library with a backtracking matcher whose
 * work is charged to the running script entry. The library functions fill a MatchState in their
 * own frame and call Match at one start position after another, or FindPlain for plain text. Match
 * bounds the recursion, and DoMatch walks the pattern, going through the expand and capture
 * helpers, which call Match again for the rest. A match returns the position after its end, a
 * failure null, and a bad pattern leaves by a Lua error. The capture level is reset before each
 * new start position.
 */
#include "csScriptPattern.h"

#include <cctype>
#include <cstddef>
#include <cstring>

#include "csScriptGuard.h"
#include "oxLog.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

// Everything here runs inside Lua calls and raises Lua errors: no C++ object with a destructor
// lives in these frames. (A namespace of its own: the names are short and the unity batches share
// anonymous ones.)
namespace csPatternMatching
{
constexpr int kMaxCaptures = 32;
// This and kPosition stand in m_iLength in place of a length; real lengths are 0 or more, so the
// negative values cannot be taken for one.
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;
constexpr char kEscape = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
// Steps counted before they are spent from the entry's budget (and the interrupt looked at).
constexpr unsigned kStepsPerCheck = 1u << 12;

struct Capture
{
    const char* m_pInit;
    ptrdiff_t m_iLength;
};

// The pointers go into strings that the running function holds as arguments or upvalues, which
// keeps them alive. Only captures below m_iLevel have a meaning, so Start leaves the array unset.
struct MatchState
{
    const char* m_pSourceInit;
    const char* m_pSourceEnd;
    lua_State* L;
    int m_iLevel;
    int m_iDepth;
    unsigned m_uSteps;
    Capture m_aCaptures[kMaxCaptures];
};

// The <cctype> functions need 0 to 255 or EOF, while a plain char may be negative for bytes from
// 128 up.
unsigned char Byte(char c) { return (unsigned char)c; }

void Step(MatchState* ms)
{
    if (++ms->m_uSteps < kStepsPerCheck)
        return;
    ms->m_uSteps = 0;
    csScriptGuard::s_Spend(ms->L, kStepsPerCheck);
}

void Start(MatchState* ms, lua_State* L, const char* source, size_t length)
{
    ms->m_pSourceInit = source;
    ms->m_pSourceEnd = source + length;
    ms->L = L;
    ms->m_iLevel = 0;
    ms->m_iDepth = 0;
    ms->m_uSteps = 0;
}

// Takes the digit character of a back reference: '1' becomes index 0, while '0' and a capture not
// opened or not yet closed raise an error.
int CheckCapture(MatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->m_iLevel || ms->m_aCaptures[l].m_iLength == kUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

// Searches from the newest capture back, so brackets close inside out: in "((a)b)" the first ')'
// finds index 1, the second index 0.
int CaptureToClose(MatchState* ms)
{
    int level = ms->m_iLevel;
    for (level--; level >= 0; level--)
        if (ms->m_aCaptures[level].m_iLength == kUnfinished)
            return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the position after one single-character item, where a repeat sign may stand: for
// "[a-z]+" that is the '+', for "%d" the character after the 'd'.
const char* ClassEnd(MatchState* ms, const char* p)
{
    switch (*p++)
    {
    case kEscape:
        if (*p == '\0')
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            p++;
        do
        {
            // A ']' right after the bracket (or "[^") is a member of the set.
            if (*p == '\0')
                luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && *p != '\0')
                p++;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// A capital letter negates its class: 'D' matches what isdigit refuses. A character that names no
// class stands for itself, so "%." matches a dot. 'z' is how a pattern names the zero byte, as a
// real one ends the pattern.
bool MatchClass(int c, int cl)
{
    bool result;
    switch (std::tolower(cl))
    {
    case 'a':
        result = std::isalpha(c);
        break;
    case 'c':
        result = std::iscntrl(c);
        break;
    case 'd':
        result = std::isdigit(c);
        break;
    case 'l':
        result = std::islower(c);
        break;
    case 'p':
        result = std::ispunct(c);
        break;
    case 's':
        result = std::isspace(c);
        break;
    case 'u':
        result = std::isupper(c);
        break;
    case 'w':
        result = std::isalnum(c);
        break;
    case 'x':
        result = std::isxdigit(c);
        break;
    case 'z':
        result = c == 0;
        break;
    default:
        return cl == c;
    }
    return std::isupper(cl) ? !result : result;
}

// p at the '[', end at the closing ']'.
bool MatchBracketClass(int c, const char* p, const char* end)
{
    bool found = true;
    if (*(p + 1) == '^')
    {
        found = false;
        p++;
    }
    while (++p < end)
    {
        if (*p == kEscape)
        {
            p++;
            if (MatchClass(c, Byte(*p)))
                return found;
        }
        else if (*(p + 1) == '-' && p + 2 < end)
        {
            // A range needs a character after the '-' inside the set: "[a-z]" tests both ends,
            // while in "[a-]" the '-' is an ordinary member.
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
                return found;
        }
        else if (Byte(*p) == c)
            return found;
    }
    return !found;
}

bool SingleMatch(int c, const char* p, const char* ep)
{
    switch (*p)
    {
    case '.':
        return true;
    case kEscape:
        return MatchClass(c, Byte(*(p + 1)));
    case '[':
        return MatchBracketClass(c, p, ep - 1);
    default:
        return Byte(*p) == c;
    }
}

const char* Match(MatchState* ms, const char* s, const char* p);

// For "%b()" on "(a(b)c)d" the count goes 1, 2, 1, 0 and the result points at the 'd'. The closing
// character is tested first, so with two equal delimiters the next one ends the match.
const char* MatchBalance(MatchState* ms, const char* s, const char* p)
{
    if (*p == '\0' || *(p + 1) == '\0')
        luaL_error(ms->L, "unbalanced pattern");
    if (*s != *p)
        return nullptr;
    const int open = *p;
    const int close = *(p + 1);
    int count = 1;
    while (++s < ms->m_pSourceEnd)
    {
        Step(ms);
        if (*s == close)
        {
            if (--count == 0)
                return s + 1;
        }
        else if (*s == open)
            count++;
    }
    return nullptr;
}

// "a*ab" on "aaab" first takes three characters; the rest "ab" fails at the 'b' and then matches
// after a run of two. For '+', DoMatch has already taken one character, so a run of zero here is
// one there.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (s + i < ms->m_pSourceEnd && SingleMatch(Byte(*(s + i)), p, ep))
    {
        Step(ms);
        i++;
    }
    // The longest run first, one shorter each time the rest does not match.
    while (i >= 0)
    {
        if (const char* result = Match(ms, s + i, ep + 1))
            return result;
        i--;
    }
    return nullptr;
}

// Tries the rest first and takes one more character only when it fails, so the shortest run wins.
// The steps are counted in DoMatch, once for each try.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;)
    {
        if (const char* result = Match(ms, s, ep + 1))
            return result;
        if (s < ms->m_pSourceEnd && SingleMatch(Byte(*s), p, ep))
            s++;
        else
            return nullptr;
    }
}

// The rest of the pattern is matched from inside this call, so a failure can undo the capture: the
// level goes back and another branch reuses the slot.
const char* StartCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what)
{
    if (ms->m_iLevel >= kMaxCaptures)
        luaL_error(ms->L, "too many captures");
    ms->m_aCaptures[ms->m_iLevel].m_pInit = s;
    ms->m_aCaptures[ms->m_iLevel].m_iLength = what;
    ms->m_iLevel++;
    const char* result = Match(ms, s, p);
    if (!result)
        ms->m_iLevel--;
    return result;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms->m_aCaptures[l].m_iLength = s - ms->m_aCaptures[l].m_pInit;
    const char* result = Match(ms, s, p);
    // Opened again on failure, because another run length tried further up has to close the same
    // capture anew.
    if (!result)
        ms->m_aCaptures[l].m_iLength = kUnfinished;
    return result;
}

const char* MatchCapture(MatchState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    // A position capture's -2 becomes a huge size_t here, so a back reference to one does not
    // match and memcmp is not reached.
    const size_t length = (size_t)ms->m_aCaptures[l].m_iLength;
    if ((size_t)(ms->m_pSourceEnd - s) >= length && std::memcmp(ms->m_aCaptures[l].m_pInit, s, length) == 0)
        return s + length;
    return nullptr;
}

// Loops over the items that need no way back and recurses through Match only for captures, repeats
// and a taken '?'. A long run of plain characters thus costs steps but no depth.
const char* DoMatch(MatchState* ms, const char* s, const char* p)
{
    for (;;)
    {
        Step(ms);
        switch (*p)
        {
        case '(':
            if (*(p + 1) == ')')
                return StartCapture(ms, s, p + 2, kPosition);
            return StartCapture(ms, s, p + 1, kUnfinished);
        case ')':
            return EndCapture(ms, s, p + 1);
        case '\0':
            return s; // the end of the pattern
        case kEscape:
            if (*(p + 1) == 'b')
            {
                s = MatchBalance(ms, s, p + 2);
                if (!s)
                    return nullptr;
                p += 4;
                continue;
            }
            if (*(p + 1) == 'f')
            {
                p += 2;
                if (*p != '[')
                    luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                const char* ep = ClassEnd(ms, p);
                // The ends of the source count as '\0', so on "cat" the frontier "%f[%w]" holds
                // before the 'c' and "%f[%W]" after the 't'. The test takes no character: s stays
                // where it is.
                const int previous = s == ms->m_pSourceInit ? '\0' : Byte(*(s - 1));
                const int current = s < ms->m_pSourceEnd ? Byte(*s) : '\0';
                if (MatchBracketClass(previous, p, ep - 1) || !MatchBracketClass(current, p, ep - 1))
                    return nullptr;
                p = ep;
                continue;
            }
            if (std::isdigit(Byte(*(p + 1))))
            {
                s = MatchCapture(ms, s, Byte(*(p + 1)));
                if (!s)
                    return nullptr;
                p += 2;
                continue;
            }
            break; // an escaped character class
        case '$':
            if (*(p + 1) == '\0')
                return s == ms->m_pSourceEnd ? s : nullptr;
            break; // a '$' inside the pattern is itself
        default:
            break;
        }
        const char* ep = ClassEnd(ms, p);
        const bool matched = s < ms->m_pSourceEnd && SingleMatch(Byte(*s), p, ep);
        switch (*ep)
        {
        case '?':
        {
            if (matched)
                if (const char* result = Match(ms, s + 1, ep + 1))
                    return result;
            p = ep + 1;
            continue;
        }
        case '*':
            return MaxExpand(ms, s, p, ep);
        case '+':
            return matched ? MaxExpand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return MinExpand(ms, s, p, ep);
        default:
            if (!matched)
                return nullptr;
            s++;
            p = ep;
            continue;
        }
    }
}

const char* Match(MatchState* ms, const char* s, const char* p)
{
    // Depth counts nested calls, not the total, because each return takes its own off again. An
    // error skips that, but the MatchState is then abandoned with the call.
    if (++ms->m_iDepth > csScriptPattern::s_iMaxDepth)
        luaL_error(ms->L, "pattern too complex");
    const char* result = DoMatch(ms, s, p);
    ms->m_iDepth--;
    return result;
}

const char* FindPlain(MatchState* ms, const char* s, size_t ls, const char* p, size_t lp)
{
    if (lp == 0)
        return s;
    if (lp > ls)
        return nullptr;
    const char* last = s + (ls - lp);
    // memchr jumps to the next place the first character occurs, so a step is counted for a
    // candidate, not for a byte. "abd" in "abcabd" is compared at offsets 0 and 3, where 3 is also
    // the last place it fits.
    for (const char* at = s; at <= last; ++at)
    {
        Step(ms);
        at = static_cast<const char*>(std::memchr(at, *p, (size_t)(last - at) + 1));
        if (!at)
            return nullptr;
        if (std::memcmp(at + 1, p + 1, lp - 1) == 0)
            return at;
    }
    return nullptr;
}

void PushOneCapture(MatchState* ms, int i, const char* s, const char* e)
{
    if (i >= ms->m_iLevel)
    {
        // With no captures, index 0 stands for the whole match, so "%1" in a replacement works for
        // a pattern without brackets.
        if (i == 0)
            lua_pushlstring(ms->L, s, (size_t)(e - s)); // the whole match
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const ptrdiff_t length = ms->m_aCaptures[i].m_iLength;
    if (length == kUnfinished)
        luaL_error(ms->L, "unfinished capture");
    if (length == kPosition)
        lua_pushinteger(ms->L, ms->m_aCaptures[i].m_pInit - ms->m_pSourceInit + 1);
    else
        lua_pushlstring(ms->L, ms->m_aCaptures[i].m_pInit, (size_t)length);
}

// A null s asks for the explicit captures only: find passes it, as its two positions already tell
// the whole match. find("key=val", "(%w+)=") returns 1, 4 and "key".
int PushCaptures(MatchState* ms, const char* s, const char* e)
{
    const int count = ms->m_iLevel == 0 && s ? 1 : ms->m_iLevel;
    luaL_checkstack(ms->L, count, "too many captures");
    for (int i = 0; i < count; i++)
        PushOneCapture(ms, i, s, e);
    return count;
}

// Turns a position counted from the end into one from the start: with length 5, -1 gives 5, and -9
// gives 0, which FindOrMatch then moves to the start.
ptrdiff_t Relative(ptrdiff_t position, size_t length)
{
    if (position < 0)
        position += (ptrdiff_t)length + 1;
    return position >= 0 ? position : 0;
}

int FindOrMatch(lua_State* L, bool find)
{
    size_t ls = 0, lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    ptrdiff_t init = Relative(luaL_optinteger(L, 3, 1), ls) - 1;
    if (init < 0)
        init = 0;
    else if ((size_t)init > ls)
        init = (ptrdiff_t)ls;
    MatchState ms;
    Start(&ms, L, s, ls);
    if (find && (lua_toboolean(L, 4) || !std::strpbrk(p, kSpecials)))
    {
        if (const char* at = FindPlain(&ms, s + init, ls - (size_t)init, p, lp))
        {
            lua_pushinteger(L, at - s + 1);
            lua_pushinteger(L, at - s + (ptrdiff_t)lp);
            return 2;
        }
    }
    else
    {
        // The '^' is taken off here because DoMatch would match it as an ordinary character.
        // GmatchNext leaves it in, so there it is one.
        const bool anchor = *p == '^';
        if (anchor)
            p++;
        const char* s1 = s + init;
        // Also tries s1 at the end of the source, where an empty match of "x*" or "$" is still
        // possible.
        do
        {
            ms.m_iLevel = 0;
            ms.m_iDepth = 0;
            if (const char* e = Match(&ms, s1, p))
            {
                if (find)
                {
                    lua_pushinteger(L, s1 - s + 1);
                    lua_pushinteger(L, e - s);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, e);
            }
            Step(&ms);
        } while (s1++ < ms.m_pSourceEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L) { return FindOrMatch(L, true); }
int MatchFunction(lua_State* L) { return FindOrMatch(L, false); }

int GmatchNext(lua_State* L)
{
    size_t ls = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    MatchState ms;
    Start(&ms, L, s, ls);
    // Upvalue 3 is the offset where the next search starts. For "x*" on "ab" the calls match empty
    // at 0, 1 and 2 and store 1, 2 and 3; offset 3 is past the end, so the next call returns
    // nothing and the Lua loop ends.
    for (const char* src = s + (size_t)lua_tointeger(L, lua_upvalueindex(3)); src <= ms.m_pSourceEnd; src++)
    {
        ms.m_iLevel = 0;
        ms.m_iDepth = 0;
        if (const char* e = Match(&ms, src, p))
        {
            // An empty match moves on by one, so that the next call does not find it again.
            lua_Integer next = e - s;
            if (e == src)
                next++;
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, src, e);
        }
        Step(&ms);
    }
    return 0;
}

int Gmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &GmatchNext, 3);
    return 1;
}

void AddText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    size_t length = 0;
    const char* text = lua_tolstring(ms->L, 3, &length);
    for (size_t i = 0; i < length; i++)
    {
        if (text[i] != kEscape)
            luaL_addchar(b, text[i]);
        else
        {
            i++; // "%%" is a '%', a '%' before any other character that character
            if (!std::isdigit(Byte(text[i])))
                luaL_addchar(b, text[i]);
            else if (text[i] == '0')
                luaL_addlstring(b, s, (size_t)(e - s));
            else
            {
                PushOneCapture(ms, text[i] - '1', s, e);
                luaL_addvalue(b);
            }
        }
    }
}

// The buffer may keep pieces on the Lua stack, so the replacement is read by its absolute index 3,
// and what is pushed here has to be gone on return: luaL_addvalue pops the one value left.
void AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    lua_State* L = ms->L;
    switch (lua_type(L, 3))
    {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        AddText(ms, b, s, e);
        return;
    case LUA_TFUNCTION:
    {
        lua_pushvalue(L, 3);
        const int count = PushCaptures(ms, s, e);
        lua_call(L, count, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        break;
    }
    if (!lua_toboolean(L, -1))
    {
        // Nil or false: the match stays as it is.
        lua_pop(L, 1);
        lua_pushlstring(L, s, (size_t)(e - s));
    }
    else if (!lua_isstring(L, -1))
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    luaL_addvalue(b);
}

int Gsub(lua_State* L)
{
    size_t ls = 0;
    const char* src = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checkstring(L, 2);
    const int kind = lua_type(L, 3);
    // The default is one more than the length, as a start position gives at most one match and the
    // end of the source is one too.
    const lua_Integer most = luaL_optinteger(L, 4, (lua_Integer)ls + 1);
    luaL_argcheck(L, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = *p == '^';
    if (anchor)
        p++;
    MatchState ms;
    Start(&ms, L, src, ls);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    lua_Integer count = 0;
    while (count < most)
    {
        ms.m_iLevel = 0;
        ms.m_iDepth = 0;
        const char* e = Match(&ms, src, p);
        if (e)
        {
            count++;
            AddValue(&ms, &b, src, e);
        }
        Step(&ms);
        // The loop moves on or stops: a non-empty match jumps to its end, an empty one or none
        // copies one character. gsub("abc", "", "-") gives "-a-b-c-" and a count of 4.
        if (e && e > src)
            src = e;
        else if (src < ms.m_pSourceEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor)
            break;
    }
    luaL_addlstring(&b, src, (size_t)(ms.m_pSourceEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, count);
    return 2;
}

int Install(lua_State* L)
{
    lua_getglobal(L, "string");
    if (!lua_istable(L, -1))
        return 0;
    static const luaL_Reg kFunctions[] = {
        {"find", &Find}, {"match", &MatchFunction}, {"gmatch", &Gmatch}, {"gsub", &Gsub}, {nullptr, nullptr}};
    for (const luaL_Reg* f = kFunctions; f->name; ++f)
    {
        lua_pushcfunction(L, f->func);
        lua_setfield(L, -2, f->name);
    }
    // Lua 5.0's name of gmatch, when the library keeps it.
    lua_getfield(L, -1, "gfind");
    const bool gfind = lua_isfunction(L, -1);
    lua_pop(L, 1);
    if (gfind)
    {
        lua_pushcfunction(L, &Gmatch);
        lua_setfield(L, -2, "gfind");
    }
    return 0;
}
} // namespace csPatternMatching

// Getting and setting fields can raise a Lua error; lua_cpcall turns it into a status, which is
// logged before the message is popped. A null state is passed over.
void csScriptPattern::s_Install(lua_State* L)
{
    if (L && lua_cpcall(L, &csPatternMatching::Install, nullptr) != 0)
    {
        OX_ERROR("SCRIPT", "The scripts' pattern functions could not be installed (%s)",
                 lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        lua_pop(L, 1);
    }
}
