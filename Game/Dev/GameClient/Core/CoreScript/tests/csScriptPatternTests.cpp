// The counted pattern matcher of the game's state: every result, capture and error of find,
// match, gmatch and gsub is the one Lua's own library gives (checked against a plain state of
// Lua's), and a pattern that would backtrack for ever or recurse past the native stack is
// stopped instead.
#include <gtest/gtest.h>

#include <string>

#include "csScriptGuard.h"
#include "csScriptPattern.h"
#include "csScriptTestFixture.h"

extern "C"
{
#include <lualib.h>
}

namespace
{
// Every call of the four functions over subjects and patterns of every item kind, each result
// (or error) written as text; the same chunk runs in both states.
const char* const kParity = R"LUA(
local subjects = { "", "a", "hello world", "  trim me  ", "key = value; other=2", "(a(b)c)[x]",
  "aaa", "abcabcabc", "x1y22z333", "THE end.", "a.b.c", "\0z\0", "tab\there", "a-b-c", "%d+" }
local patterns = { "", "a", "^a", "a$", "^$", "l+", "l*", "l-", "l?", "o.", ".-", "^%s*(.-)%s*$",
  "(%w+)%s*=%s*(%w+)", "%d+", "%a+", "[%a%d]+", "[^%s]+", "[a-c]+", "[]]", "[^]]+", "[%]]", "%%d",
  "%bab", "%b()", "%f[%w]%w+", "%f[%W]", "()", "()a()", "(a)(b)(c)", "(a*(.)%w(%s*))", "(.)%1",
  "%.", "%s", "%S+", "%p", "%u%l*", "%x+", "%c", "%z", "[%z]", "a-b", "-", "[a-]", ".", "$", "^",
  "%", "[a", "(", ")", "%1", "(()", "%b", "%f", "%g", "(a)%2", "[%w_]+", "^(%d)(%d?)", "x*$" }
local out = {}
local function put(...)
  local t = { ... }
  for i = 1, select("#", ...) do t[i] = tostring(t[i]) end
  out[#out + 1] = table.concat(t, "|")
end
for _, s in ipairs(subjects) do
  for _, p in ipairs(patterns) do
    for _, init in ipairs({ 1, 2, -2, 0, 100 }) do
      put("find", pcall(string.find, s, p, init))
      put("plain", pcall(string.find, s, p, init, true))
      put("match", pcall(string.match, s, p, init))
    end
    local ok, e = pcall(function()
      local n = 0
      for a, b, c in string.gmatch(s, p) do
        put("gm", a, b, c)
        n = n + 1
        if n > 50 then break end
      end
    end)
    put("gmatch", ok, e)
    put("gsub", pcall(string.gsub, s, p, "<%0>"))
    put("gsub1", pcall(string.gsub, s, p, "[%1]", 2))
    put("gsubpct", pcall(string.gsub, s, p, "%%x%"))
    put("gsubt", pcall(string.gsub, s, p, { a = "A", hello = false, [""] = "E" }))
    put("gsubf", pcall(string.gsub, s, p, function(x, y) if x == "a" then return nil end return (x or "") .. "!" .. tostring(y) end))
    put("gsubn", pcall(string.gsub, s, p, "-", 0))
    put("gsubbad", pcall(string.gsub, s, p, function() return {} end))
  end
end
put("method", ("abc"):find("b"), ("abc"):gsub("b", 7), ("a1"):match("%d"))
put("noargs", pcall(string.find), pcall(string.gsub, "x", "x", true))
return table.concat(out, "\n")
)LUA";

std::string RunChunk(lua_State* L, const char* code)
{
    const int top = lua_gettop(L);
    std::string out;
    if (luaL_loadstring(L, code) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        out = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    else
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        out = text ? std::string(text, length) : "(none)";
    }
    lua_settop(L, top);
    return out;
}
} // namespace

TEST_F(csScriptFixture, PatternFunctionsGiveWhatLuasOwnLibraryGives)
{
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    const std::string expected = RunChunk(plain, kParity);
    lua_close(plain);
    const std::string got = RunChunk(L, kParity);
    ASSERT_GT(expected.size(), 10000u) << expected.substr(0, 400);
    if (expected != got)
    {
        // The first line that differs.
        size_t at = 0;
        while (at < expected.size() && at < got.size() && expected[at] == got[at])
            ++at;
        const size_t line = expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
        FAIL() << "expected: " << expected.substr(line, expected.find('\n', at) - line)
               << "\ngot:      " << got.substr(line, got.find('\n', at) - line);
    }
}

// A pattern that would backtrack for ever is stopped at the entry's limit, with the Error naming
// the script and its line; a pattern nested deeper than the native stack holds fails with a Lua
// error; the next entry runs as before.
TEST_F(csScriptFixture, APatternWithoutEndIsStoppedAndADeepOneRefused)
{
    CreateSettings();
    cbGlobalSettings::s_GetInstance()->GetUIntOrAddUnsigned("Script/InstructionLimit", 2000000);
    csScriptGuard::s_RefreshLimits();
    m_oLog.Clear();
    const std::string code = "local s = string.rep('a', 3000)\n"
                             "return string.find(s, '.-.-.-.-.-.-.-.-x')\n";
    const int top = lua_gettop(L);
    ASSERT_EQ(0, luaL_loadbuffer(L, code.c_str(), code.size(), "@backtrack.lua"));
    EXPECT_NE(0, csScriptGuard::s_ProtectedCall(L, 0, 0, 0));
    EXPECT_NE(nullptr, std::strstr(lua_tostring(L, -1), "backtrack.lua:2: instruction limit reached"))
        << lua_tostring(L, -1);
    lua_settop(L, top);
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "backtrack.lua:2: instruction limit of 2000000 reached: the script "
                                                "is stopped"));
    EXPECT_EQ(csScriptGuard::E_STOP_LIMIT, csScriptGuard::s_GetLastStop());

    const std::string deep = Fails("string.find(string.rep('a', 300000), string.rep('a?', 300000))");
    EXPECT_NE(std::string::npos, deep.find("pattern too complex")) << deep;
    EXPECT_EQ("3000", Eval("#string.match(string.rep('a', 3000), 'a+')"));
}
