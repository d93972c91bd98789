// Chunks from outside run in an environment of their own, without the
// globals that reach files, processes or code loading, and under a budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csScriptTestFixture.h"

namespace
{
class csSandboxTest : public csScriptFixture
{
protected:
    bool Run(const std::string& code, u32 limit, std::string* why = nullptr)
    {
        oxString error;
        const bool ok = m_pScripts->RunSandboxed(code.c_str(), (u32)code.size(), "=saved", limit, &error);
        if (why)
            *why = error.c_str();
        return ok;
    }
};
} // namespace

TEST_F(csSandboxTest, GameTablesAreSharedPlainGlobalsStayInside)
{
    ASSERT_TRUE(Lua().DoString("Scenario = { Stage = 1 }"));
    EXPECT_TRUE(Run("Scenario.Stage = Scenario.Stage + 4; Fresh = 3; assert(Fresh == 3)", 100000));
    EXPECT_EQ(Eval("Scenario.Stage"), "5");
    EXPECT_EQ(Eval("Fresh"), "nil");
    // Each run has its own environment.
    EXPECT_TRUE(Run("assert(Fresh == nil); assert(string.format('%d', 2) == '2')", 100000));
}

TEST_F(csSandboxTest, BlockedGlobalsAreInvisible)
{
    const std::vector<std::string> names = {"os",      "io",      "debug",      "package",       "require",
                                            "module",  "dofile",  "loadfile",   "loadstring",    "load",
                                            "setfenv", "getfenv", "FileSystem", "MetaFileSystem"};
    ASSERT_TRUE(Lua().DoString("FileSystem = {}; MetaFileSystem = {}"));
    for (const std::string& name : names)
    {
        EXPECT_TRUE(csScriptManager::s_IsSandboxBlocked(name.c_str())) << name;
        EXPECT_TRUE(Run("assert(" + name + " == nil and _G." + name + " == nil)", 100000)) << name;
        // Outside the sandbox nothing was taken away.
        EXPECT_NE(Eval(name), "nil") << name;
    }
    EXPECT_FALSE(csScriptManager::s_IsSandboxBlocked("string"));
    EXPECT_FALSE(csScriptManager::s_IsSandboxBlocked(nullptr));
    // The filter cannot be reached through the environment's meta-table.
    EXPECT_TRUE(Run("assert(getmetatable(_G) == false)", 100000));
}

TEST_F(csSandboxTest, FailuresAreReportedNotRaised)
{
    struct Case
    {
        const char* label;
        const char* code;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"exit", "os.exit(1)", "attempt to index global 'os'"},
        {"open", "local f = io.open('x', 'w')", "attempt to index global 'io'"},
        {"syntax", "this is not lua", "'=' expected"},
        {"endless", "while true do end", "instruction limit reached"},
        {"caught", "while true do pcall(function() while true do end end) end", "instruction limit reached"},
        {"coroutines",
         "while true do local c = coroutine.create(function() while true do end end); coroutine.resume(c) end",
         "instruction limit reached"},
    };
    for (const Case& c : cases)
    {
        std::string why;
        EXPECT_FALSE(Run(c.code, 20000, &why)) << c.label;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.label << ": " << why;
    }
    // The state is whole afterwards: the hook is gone and long loops run again.
    EXPECT_TRUE(Lua().DoString("local n = 0; for i = 1, 200000 do n = n + 1 end; Counted = n"));
    EXPECT_EQ(Eval("Counted"), "200000");
    EXPECT_TRUE(Run("local n = 0; for i = 1, 1000 do n = n + 1 end", 100000));
}
