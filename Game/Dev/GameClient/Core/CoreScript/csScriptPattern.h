#pragma once
// The pattern functions of Lua's string library (find, match, gmatch, gsub) as the game's state
// has them: the matching of Lua 5.1 patterns, done by a matcher of the game's own whose work is
// counted. Lua's own matcher runs in native code, where neither the instruction limit nor the
// run's interrupt reaches, and recurses once per pattern item: a pattern that backtracks without
// end (".-.-.-.-.-.-x" on a long text) held a frame for ever, and a long one ("a?" a hundred
// thousand times) overflowed the native stack. Here every step of matching spends the running
// entry's instruction budget (csScriptGuard), so such a pattern is stopped like a script's endless
// loop, and nesting deeper than s_iMaxDepth fails with "pattern too complex". The results,
// captures and error texts are those of Lua 5.1's library.
struct lua_State;

class csScriptPattern
{
public:
    static constexpr int s_iMaxDepth = 2000;

    // Puts the four functions in the state's string table (the methods of strings with them).
    static void s_Install(lua_State* L);
};
