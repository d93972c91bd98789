/*
 * Registers C++ methods on script tables and calls them from Lua, to fix how arguments and results
 * are converted, which objects are refused and how a C++ exception reaches the script. SetUp
 * registers Probe and Other and fills their meta-tables; the tests then evaluate expressions with
 * Eval, which gives the result as text or the error after "error: ", or run chunks with Fails,
 * which gives the bare error text. Refusals rest on the registry of csScriptTarget, which knows
 * the live objects. The last tests cover the recorded list of tables and signatures and the
 * reports made for bad input.
 */
#include <cmath>
#include <string>
#include <vector>

#include "csScriptDispatch.h"
#include "csScriptTestFixture.h"

namespace
{
// Number of Trackers alive. It comes back to 0 only if a target that raises is left by C++
// unwinding; a jump out of the function that skipped destructors would leave it at 1.
int g_iTrackers = 0;
struct Tracker
{
    Tracker() { ++g_iTrackers; }
    ~Tracker() { --g_iTrackers; }
};

// Most methods return their argument unchanged, so one expression shows the conversion in both
// directions.
class Probe : public csScriptTarget
{
public:
    s32 Int(s32 v) { return v; }
    u32 UInt(u32 v) { return v; }
    float Float(float v) { return v; }
    double Add(double a, double b) { return a + b; }
    bool Bool(bool v) { return v; }
    const char* Text(const char* v)
    {
        // The text is kept in the member because the returned pointer has to outlive the call; it
        // is good until the next call of Text.
        m_sText = v;
        return m_sText.c_str();
    }
    const char16_t* Wide(const char16_t* v)
    {
        m_sWide = v;
        return m_sWide.c_str();
    }
    void* Handle(void* v) { return v; }
    void* NullHandle() { return nullptr; }
    const char* NullText() { return nullptr; }
    // An address at which no target was registered, for scripts that build a false __object.
    void* Forged() { return reinterpret_cast<void*>(uintptr_t(0x1234)); }
    s32 Count() const { return m_iCalls; }
    void Touch() { ++m_iCalls; }
    void Fill(LuaObject table)
    {
        if (!table.IsTable())
            throw LuaException("Fill: a table is needed");
        LuaObject row;
        row.AssignNewTable(table.GetCState());
        row.SetString("name", "r");
        // The number is taken before the insertion, so the first row of an empty table gets 1 and
        // the next one 2.
        row.SetInteger("n", table.GetN() + 1);
        table.Insert(row);
    }
    LuaObject Same(LuaObject v) { return v; }
    void Raise()
    {
        // Two locals with destructors are alive when the exception is thrown; the tests check
        // through the counter that they are destroyed.
        Tracker alive;
        std::string owned(100, 'x'); // owns memory too
        throw LuaException("raised here");
    }
    // A target that answers the script's bad input with an ErrorBuild, as some tables do.
    s32 BadInput(s32 v)
    {
        Tracker alive;
        // Inside a script's call the report becomes a Lua error and the return below is not
        // reached. Called directly from C++, the report returns and so does v.
        if (v < 0)
            OX_ERROR_BUILD("SCRIPTAPI", "BadInput: value %d invalid", v);
        return v;
    }

    std::string m_sText;
    std::u16string m_sWide;
    s32 m_iCalls = 0;
};

// An unrelated class with a method of the same name. The changed sign shows which object answered:
// Other:Int(3) gives -3, Probe:Int(3) would give 3.
class Other : public csScriptTarget
{
public:
    s32 Int(s32 v) { return -v; }
};

class csDispatchTest : public csScriptFixture
{
protected:
    void SetUp() override
    {
        csScriptFixture::SetUp();
        using namespace csScriptDispatch;
        // Registration comes first, as it makes the global table and the "Meta" table that is
        // fetched next. The order of the methods below matters too: the surface test expects its
        // lines in the same order.
        m_pScripts->RegisterObject("Probe", &m_oProbe);
        LuaObject meta = Lua().GetLuaState()->GetGlobal("MetaProbe");
        RegisterMethod(meta, "Int", &Probe::Int);
        RegisterMethod(meta, "UInt", &Probe::UInt);
        RegisterMethod(meta, "Float", &Probe::Float);
        RegisterMethod(meta, "Add", &Probe::Add);
        RegisterMethod(meta, "Bool", &Probe::Bool);
        RegisterMethod(meta, "Text", &Probe::Text);
        RegisterMethod(meta, "Wide", &Probe::Wide);
        RegisterMethod(meta, "Handle", &Probe::Handle);
        RegisterMethod(meta, "NullHandle", &Probe::NullHandle);
        RegisterMethod(meta, "NullText", &Probe::NullText);
        RegisterMethod(meta, "Forged", &Probe::Forged);
        RegisterMethod(meta, "Count", &Probe::Count);
        RegisterMethod(meta, "Touch", &Probe::Touch);
        RegisterMethod(meta, "Fill", &Probe::Fill);
        RegisterMethod(meta, "Same", &Probe::Same);
        RegisterMethod(meta, "Raise", &Probe::Raise);
        RegisterMethod(meta, "BadInput", &Probe::BadInput);
        m_pScripts->RegisterObject("Other", &m_oOther);
        LuaObject otherMeta = Lua().GetLuaState()->GetGlobal("MetaOther");
        RegisterMethod(otherMeta, "Int", &Other::Int);
        // A wide string is made here and kept in the global W because the quoted literals in the
        // test expressions are narrow strings, which Wide refuses.
        lua_pushwstring(L, u"wide");
        lua_setglobal(L, "W");
        // Drops whatever the registrations logged, so that the tests count only their own records.
        m_oLog.Clear();
    }
    Probe m_oProbe;
    Other m_oOther;
};

struct Row
{
    const char* expr;
    const char* result; // tostring of the result, or a part of the error text
};
} // namespace

// Integers are cut toward zero and then keep their low 32 bits: 4294967295 becomes -1 as signed,
// and 2^40 + 5 becomes 5. NaN, the infinities and values beyond 64 bits give 0. Float(0.1) differs
// from 0.1 because the trip through float loses digits, while 0.5 is exact.
TEST_F(csDispatchTest, ConversionsOfParametersAndResults)
{
    // Text ends at the first zero byte, so 'a\0b' comes back as "a". A null text becomes nil, but
    // a null handle stays a userdata, which counts as true in a Lua condition. Arguments beyond
    // the method's parameters are ignored.
    const Row rows[] = {
        {"Probe:Int(2.9)", "2"},
        {"Probe:Int(-2.9)", "-2"},
        {"Probe:Int(4294967295)", "-1"},
        {"Probe:Int(-2147483648)", "-2147483648"},
        {"Probe:Int(2147483648)", "-2147483648"},
        {"Probe:UInt(4294967295)", "4294967295"},
        {"Probe:UInt(-1)", "4294967295"},
        {"Probe:UInt(Probe:UInt(4294967295))", "4294967295"},
        {"Probe:Int(Probe:UInt(4294967295))", "-1"},
        {"Probe:Int(0/0)", "0"},
        {"Probe:Int(1/0)", "0"},
        {"Probe:Int(-1/0)", "0"},
        {"Probe:Int(2^63)", "0"},
        {"Probe:Int(-2^63)", "0"},
        {"Probe:Int(2^64 + 2^40)", "0"},
        {"Probe:Int(2^40 + 5)", "5"},
        {"Probe:Float(0.1) == 0.1", "false"},
        {"Probe:Float(0.5)", "0.5"},
        {"Probe:Add(1, 2.5)", "3.5"},
        {"Probe:Bool(false)", "false"},
        {"Probe:Text('a\\0b')", "a"},
        {"Probe:Wide(W) == W", "true"},
        {"Probe:NullText() == nil", "true"},
        {"type(Probe:NullHandle())", "userdata"},
        {"Probe:NullHandle() and 'true-ish'", "true-ish"},
        {"Probe:Handle(Probe:NullHandle()) == Probe:NullHandle()", "true"},
        {"Probe:Int(7, 'extra', {})", "7"},
        {"Probe.Int(Probe, 8)", "8"},
        {"Probe:Same(nil) == nil", "true"},
        {"Probe:Same()", "nil"},
        {"Probe:Same(Probe) == Probe", "true"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.result, Eval(row.expr)) << row.expr;
    EXPECT_EQ(0, lua_gettop(L));
}

// Types are checked strictly: '12' is no number here, though Lua's own arithmetic would convert
// it, and neither nil nor 0 is a boolean. The argument number leaves out the object, so the '2' in
// Probe:Add(1, '2') is argument #2.
TEST_F(csDispatchTest, WrongArgumentsRaiseBeforeTheTargetRuns)
{
    // Other.Int(Probe, 1) passes a live, registered object of the wrong class, so being registered
    // is not enough to be accepted.
    const Row rows[] = {
        {"Probe:Int('12')", "bad argument #1 to 'Int' (bad argument)"},
        {"Probe:Int()", "bad argument #1 to 'Int' (bad argument)"},
        {"Probe:Add(1, '2')", "bad argument #2 to 'Add' (bad argument)"},
        {"Probe:Text(12)", "bad argument #1 to 'Text' (bad argument)"},
        {"Probe:Wide('narrow')", "bad argument #1 to 'Wide' (bad argument)"},
        {"Probe:Bool(nil)", "bad argument #1 to 'Bool' (bad argument)"},
        {"Probe:Bool(0)", "bad argument #1 to 'Bool' (bad argument)"},
        {"Probe:Handle(Probe)", "bad argument #1 to 'Handle' (bad argument)"},
        {"Probe.Int('x')", "must be userdata or a table with a userdata member called __object"},
        {"Probe.Int()", "must be userdata or a table with a userdata member called __object"},
        {"Probe.Int(Other, 1)", "must be userdata or a table with a userdata member called __object"},
        {"Probe.Touch(W)", "must be userdata or a table with a userdata member called __object"},
        {"Other.Int(Probe, 1)", "must be userdata or a table with a userdata member called __object"},
    };
    for (const Row& row : rows)
    {
        const std::string error = Eval(row.expr);
        EXPECT_NE(std::string::npos, error.find(row.result)) << row.expr << " gave " << error;
        // The text must start with "error: ", which shows that the call failed and did not merely
        // return a similar string.
        EXPECT_EQ(0u, error.rfind("error: ", 0)) << row.expr;
    }
    // A correct call still works after all the refusals.
    EXPECT_EQ("-3", Eval("Other:Int(3)"));
    EXPECT_EQ("0", Eval("Probe:Count()")) << "no target ran";
}

TEST_F(csDispatchTest, ForgedOrOverwrittenObjectsAreRefused)
{
    // Copy has the genuine meta-table, so the method is found; it is refused because its address
    // is not in the registry. This step has to come before the next ones, as Probe:Forged() needs
    // an intact Probe.
    ASSERT_EQ("", Fails("Copy = setmetatable({__object = Probe:Forged()}, MetaProbe)"));
    EXPECT_NE(std::string::npos, Eval("Copy:Touch()").find("must be userdata or a table with a userdata member"));
    // A member that is no userdata at all, or is missing, gets a different message from an unknown
    // address.
    ASSERT_EQ("", Fails("Probe.__object = 5"));
    EXPECT_EQ("error: The table does not have a userdata member called __object.", Eval("Probe:Touch()"));
    ASSERT_EQ("", Fails("Probe.__object = nil"));
    EXPECT_EQ("error: The table does not have a userdata member called __object.", Eval("Probe:Touch()"));
    // Read from C++, because the script table can no longer reach the object.
    EXPECT_EQ(0, m_oProbe.m_iCalls);
}

TEST_F(csDispatchTest, ObjectGoneIsRefused)
{
    Probe* gone = new Probe();
    m_pScripts->RegisterObject("Gone", gone);
    LuaObject meta = Lua().GetLuaState()->GetGlobal("MetaGone");
    csScriptDispatch::RegisterMethod(meta, "Count", &Probe::Count);
    // A successful call first, so that anything the dispatch remembers about this object is filled
    // in before it dies.
    EXPECT_EQ("0", Eval("Gone:Count()"));
    // The destructor takes the address out of the registry and raises the generation, by which
    // caches learn that what they hold is out of date. The table Gone itself still exists in Lua.
    delete gone;
    EXPECT_NE(std::string::npos, Eval("Gone:Count()").find("must be userdata"));
}

TEST_F(csDispatchTest, RaisingTargetDestroysItsObjectsOnce)
{
    g_iTrackers = 0;
    const int top = lua_gettop(L);
    EXPECT_EQ("raised here", Fails("Probe:Raise()"));
    EXPECT_EQ(0, g_iTrackers);
    EXPECT_EQ(top, lua_gettop(L));
    // Caught again in Lua: the script goes on.
    EXPECT_EQ("false raised here",
              Eval("select(2, pcall(Probe.Raise, Probe)) and 'false ' .. select(2, pcall(Probe.Raise, Probe))"));
    // The expression above raises twice more, each time under pcall, and both calls must have
    // destroyed their locals.
    EXPECT_EQ(0, g_iTrackers);
}

TEST_F(csDispatchTest, ResultTablesAccumulate)
{
    // The method works on the script's own table, not on a copy, so the second call finds one row
    // there and adds number 2.
    ASSERT_EQ("", Fails("rows = {} Probe:Fill(rows) Probe:Fill(rows)"));
    EXPECT_EQ("2 r 2", Eval("#rows .. ' ' .. rows[2].name .. ' ' .. rows[2].n"));
    EXPECT_EQ("error: Fill: a table is needed", Eval("Probe:Fill(3)"));
}

TEST_F(csDispatchTest, TablesShowOnlyTheirObject)
{
    // The methods are not in the table itself; a lookup finds them through the meta-table, which
    // is its own __index. A script that walks Probe with pairs therefore meets only __object.
    EXPECT_EQ("__object",
              Eval("(function() local k = {} for n in pairs(Probe) do k[#k+1] = n end return table.concat(k) end)()"));
    EXPECT_EQ("true", Eval("MetaProbe.__index == MetaProbe"));
    EXPECT_EQ("true", Eval("getmetatable(Probe) == MetaProbe"));
}

TEST_F(csDispatchTest, BoundFunctionsTakeArgumentsFromOne)
{
    ASSERT_EQ("", Fails("live = {}"));
    LuaObject live = Lua().GetLuaState()->GetGlobal("live");
    // The object is bound to the function, so scripts call it with a dot and the first argument is
    // already the method's first parameter.
    csScriptDispatch::RegisterBound(live, "Int", &m_oProbe, &Probe::Int);
    csScriptDispatch::RegisterBound(live, "Touch", &m_oProbe, &Probe::Touch);
    EXPECT_EQ("-1", Eval("live.Int(4294967295)"));
    EXPECT_NE(std::string::npos, Eval("live.Int('1')").find("bad argument #1 to 'Int' (bad argument)"));
    // A method without a result returns nothing at all, not a nil: select('#') counts 0 values.
    EXPECT_EQ("0", Eval("select('#', live.Touch())"));
    EXPECT_EQ(1, m_oProbe.m_iCalls);
}

TEST_F(csDispatchTest, MissingArgumentsStayMissing)
{
    // A missing handle is an error and is not passed on as null. A LuaObject parameter takes any
    // value, so there a missing argument arrives as nil.
    EXPECT_NE(std::string::npos, Eval("Probe:Handle()").find("bad argument #1 to 'Handle' (bad argument)"));
    EXPECT_EQ("nil", Eval("Probe:Same()"));
}

TEST_F(csDispatchTest, TheSurfaceRecordsEachTableAndSignatureInOrder)
{
    // Each line gives the table, the function, one letter per parameter and the result after '>',
    // with '-' for none. Signed and unsigned parameters share the letter i; only as results do
    // they differ, as i and u.
    const std::vector<std::string> expected = {
        "Probe",
        "Probe:Int(i)>i",
        "Probe:UInt(i)>u",
        "Probe:Float(f)>f",
        "Probe:Add(d,d)>d",
        "Probe:Bool(b)>b",
        "Probe:Text(s)>s",
        "Probe:Wide(w)>w",
        "Probe:Handle(h)>h",
        "Probe:NullHandle()>h",
        "Probe:NullText()>s",
        "Probe:Forged()>h",
        "Probe:Count()>i",
        "Probe:Touch()>-",
        "Probe:Fill(o)>-",
        "Probe:Same(o)>o",
        "Probe:Raise()>-",
        "Probe:BadInput(i)>i",
        "Other",
        "Other:Int(i)>i",
    };
    std::vector<std::string> surface = csScriptDispatch::GetSurface();
    // The script manager's own table comes first.
    ASSERT_FALSE(surface.empty());
    EXPECT_EQ("ScriptManager", surface[0]);
    // Removes the script manager's two lines, its name and its LOG_CUSTOM function, which are
    // listed in full further down.
    surface.erase(surface.begin(), surface.begin() + 2);
    EXPECT_EQ(expected, surface);

    // A function registered again keeps one line, at the end; a table registered again
    // starts afresh at the end; an unregistered table's lines go.
    LuaObject meta = Lua().GetLuaState()->GetGlobal("MetaProbe");
    csScriptDispatch::RegisterMethod(meta, "Int", &Probe::Int);
    EXPECT_EQ("Probe:Int(i)>i", csScriptDispatch::GetSurface().back());
    m_pScripts->RegisterObject("Probe", &m_oProbe);
    EXPECT_EQ("Probe", csScriptDispatch::GetSurface().back());
    m_pScripts->UnregisterObject("Other");
    m_pScripts->UnregisterObject("Probe");
    // Both tables are gone with their functions, and what remains is what was there before SetUp
    // registered anything.
    const std::vector<std::string> own = {"ScriptManager", "ScriptManager:LOG_CUSTOM(s,i)>-"};
    EXPECT_EQ(own, csScriptDispatch::GetSurface());
    // A function stored on a table no registration named is not recorded.
    LuaObject plain = Lua().GetLuaState()->GetGlobals().CreateTable("Plain");
    csScriptDispatch::RegisterMethod(plain, "Int", &Probe::Int);
    EXPECT_EQ(own, csScriptDispatch::GetSurface());
}

// An ErrorBuild report a table function makes for the script's bad input is an Error, logged
// once, and a Lua error of the same text that the script catches; the game goes on.
TEST_F(csDispatchTest, ABadInputErrorBuildIsALuaErrorTheScriptCatches)
{
    EXPECT_EQ("3", Eval("Probe:BadInput(3)"));
    // The negative value makes the target report; pcall turns that into false and the report's
    // text, without the place in the script in front.
    ASSERT_TRUE(Lua().DoString("Ok, Message = pcall(function() return Probe:BadInput(-4) end)"));
    EXPECT_EQ("false", Eval("Ok"));
    EXPECT_EQ("BadInput: value -4 invalid", Eval("Message"));
    EXPECT_EQ(0, g_iTrackers);
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "BadInput: value -4 invalid"));
    // Not caught, it ends the chunk, whose report does not say it again.
    m_oLog.Clear();
    // The error ends the chunk before After is set. The log must then hold one Error in all, so
    // the failing chunk adds none of its own.
    EXPECT_FALSE(Lua().DoString("Probe:BadInput(-5) After = true"));
    EXPECT_EQ("nil", Eval("After"));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "BadInput: value -5 invalid"));
    // Outside a script's call the report stays an ErrorBuild.
    m_oLog.Clear();
    // Called from C++ with no script running: the report stays what it was and the method goes on
    // to return its value.
    EXPECT_EQ(-6, m_oProbe.BadInput(-6));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR_BUILD));
}
