/*
 * Drives the LuaPlus layer against a real Lua state and checks it from both sides: values written
 * through LuaObject are read back by script through Eval, and globals made by Run are read back
 * through LuaObject. The two sides meet in the state's globals table. The fixture gives every test
 * a fresh state, so globals of one test never reach another. Several tests end with a check of the
 * stack top, because the layer has to leave the stack as it found it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LuaPlus.h"

namespace
{
class LuaPlusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pState = LuaState::Create(true);
        ASSERT_NE(nullptr, m_pState);
        L = m_pState->GetCState();
    }
    // The LuaObject locals of a test body are gone by now, so they gave up their registry
    // references while the state still existed. A LuaObject kept as a fixture member would be
    // destroyed only after this call.
    void TearDown() override { LuaState::Destroy(m_pState); }

    // Runs a chunk; the error text, or "" on success.
    std::string Run(const char* code)
    {
        std::string error;
        // Loading and calling both leave exactly one error value when they fail, so the single pop
        // below balances the stack in either case. Success leaves nothing, since no results are
        // asked for.
        if (luaL_loadstring(L, code) != 0 || lua_pcall(L, 0, 0, 0) != 0)
        {
            error = lua_tostring(L, -1);
            lua_pop(L, 1);
        }
        return error;
    }
    std::string Eval(const char* expr)
    {
        // The tostring wrapper lets numbers, booleans and wide text be compared as plain text:
        // string.len('abc') comes back as "3".
        std::string code = std::string("return tostring(") + expr + ")";
        luaL_loadstring(L, code.c_str());
        if (lua_pcall(L, 0, 1, 0) != 0)
        {
            std::string e = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "error: " + e;
        }
        std::string r = lua_tostring(L, -1);
        lua_pop(L, 1);
        return r;
    }

    LuaState* m_pState = nullptr;
    lua_State* L = nullptr;
};

struct Counter
{
    // Keeps its value between calls, so Add(3) gives 3 and a following Add(4) gives 7.
    int a = 0;
    int Add(int x) { return a += x; }
};

// Script calls this as add(c, x): argument 1 is the Counter as light userdata, argument 2 the
// number, and upvalue 1 the userdata that RegisterHelper filled with the member pointer.
int CallMember(lua_State* L)
{
    using Member = int (Counter::*)(int);
    Member m;
    // The upvalue is only a block of bytes, so the pointer is copied into a properly typed
    // variable before it is called through.
    std::memcpy(&m, lua_touserdata(L, lua_upvalueindex(1)), sizeof(m));
    Counter* c = static_cast<Counter*>(lua_touserdata(L, 1));
    lua_pushinteger(L, (c->*m)(int(lua_tointeger(L, 2))));
    return 1;
}
} // namespace

TEST_F(LuaPlusTest, StateOpensTheStandardLibrariesAndWideText)
{
    EXPECT_EQ("3", Eval("string.len('abc')"));
    lua_pushwstring(L, u"h\u00e9");
    EXPECT_EQ(LUA_TWSTRING, luaplus_type(L, -1));
    EXPECT_EQ(LUA_TUSERDATA, lua_type(L, -1));
    EXPECT_EQ(2u, lua_wstrlen(L, -1));
    // Three units are compared, not two, so the terminating zero is checked as well.
    EXPECT_EQ(0, std::char_traits<char16_t>::compare(u"h\u00e9", lua_towstring(L, -1), 3));
    lua_setglobal(L, "w");
    EXPECT_EQ("h\xc3\xa9", Eval("w"));
    // The length is in UTF-16 units: the text has 2, although its UTF-8 form above takes 3 bytes.
    EXPECT_EQ("2", Eval("#w"));
    lua_pushstring(L, "narrow");
    EXPECT_EQ(nullptr, lua_towstring(L, -1));
    EXPECT_EQ(LUA_TSTRING, luaplus_type(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaPlusTest, WideTextOfEqualUnitsCompareEqual)
{
    lua_pushwstring(L, u"ab");
    lua_setglobal(L, "a");
    lua_pushwstring(L, u"ab");
    lua_setglobal(L, "b");
    lua_pushwstring(L, u"ac");
    lua_setglobal(L, "c");
    // Lua compares two separate userdata by identity unless their metatable has an __eq, so this
    // holds only while the wide text metatable compares the units.
    EXPECT_EQ("true", Eval("a == b"));
    EXPECT_EQ("false", Eval("a == c"));
}

TEST_F(LuaPlusTest, StateWithoutLibrariesHasNone)
{
    LuaState* bare = LuaState::Create(false);
    ASSERT_NE(nullptr, bare);
    EXPECT_TRUE(bare->GetGlobal("string").IsNil());
    LuaState::Destroy(bare);
}

TEST_F(LuaPlusTest, GlobalsTablesAndFields)
{
    LuaObject globals = m_pState->GetGlobals();
    LuaObject t = globals.CreateTable("T");
    // The setters return the table itself, which is what allows the chaining.
    t.SetNumber("n", 2.5).SetInteger("i", 7).SetString("s", "x").SetBoolean("b", true);
    t.SetLightUserData("p", this).SetNil("gone");
    t.SetString(1, "one");
    LuaObject sub = t.CreateTable("sub");
    sub.SetInteger(1, 9);
    EXPECT_EQ("2.5 7 x true one 9", Eval("T.n..' '..T.i..' '..T.s..' '..tostring(T.b)..' '..T[1]..' '..T.sub[1]"));
    EXPECT_EQ("userdata", Eval("type(T.p)"));
    EXPECT_EQ(this, t.GetByName("p").GetLightUserData());
    EXPECT_TRUE(t.GetByName("gone").IsNil());
    EXPECT_TRUE(m_pState->GetGlobal("T").IsTable());
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaPlusTest, ConversionsOfValues)
{
    ASSERT_EQ("", Run("n = 12; s = '34'; f = print"));
    LuaObject n = m_pState->GetGlobal("n");
    EXPECT_TRUE(n.IsNumber());
    EXPECT_TRUE(n.IsConvertibleToString());
    EXPECT_STREQ("12", n.ToString());
    // lua_tostring turns a number on the stack into a string in place. ToString must do that to a
    // copy, or the referenced value would change its type.
    EXPECT_TRUE(n.IsNumber()) << "text of a number leaves the number";
    LuaObject s = m_pState->GetGlobal("s");
    EXPECT_STREQ("34", s.ToString());
    EXPECT_FALSE(s.IsConvertibleToWString());
    EXPECT_EQ(nullptr, s.ToWString());
    EXPECT_TRUE(m_pState->GetGlobal("f").IsFunction());
    EXPECT_EQ(nullptr, m_pState->GetGlobal("f").ToString());
    EXPECT_TRUE(m_pState->GetGlobal("nothing").IsNil());
}

TEST_F(LuaPlusTest, ResultTableOperations)
{
    ASSERT_EQ("", Run("list = {}"));
    LuaObject list = m_pState->GetGlobal("list");
    for (int i = 1; i <= 3; ++i)
    {
        LuaObject row;
        row.AssignNewTable(L);
        row.SetInteger("v", i * 10);
        list.Insert(row);
    }
    EXPECT_EQ("3 10 30", Eval("#list..' '..list[1].v..' '..list[3].v"));
    // Takes off the row with 30 and leaves two. Remove(1) then moves the row with 20 down to index
    // 1.
    list.Remove(-1);
    EXPECT_EQ("2", Eval("#list"));
    list.Remove(1);
    EXPECT_EQ("1 20", Eval("#list..' '..list[1].v"));
    LuaObject empty;
    empty.AssignNewTable(L);
    empty.Remove(-1); // nothing to remove
    EXPECT_EQ(0, empty.GetN());
}

TEST_F(LuaPlusTest, MetaTableAndIndex)
{
    LuaObject globals = m_pState->GetGlobals();
    LuaObject meta = globals.CreateTable("MetaX");
    // The table serves as its own __index: X has no k, so the lookup goes on in meta and finds 5.
    meta.SetObject("__index", meta);
    meta.SetInteger("k", 5);
    LuaObject x = globals.CreateTable("X");
    x.SetMetaTable(meta);
    EXPECT_EQ("5", Eval("X.k"));
    EXPECT_TRUE(x.GetMetaTable().IsTable());
}

TEST_F(LuaPlusTest, RegisterHelperKeepsTheWholeMemberPointer)
{
    using Member = int (Counter::*)(int);
    // On 64-bit platforms with the Itanium C++ ABI a member function pointer is two words, a
    // function and a this adjustment. A single void* would hold only half of it.
    static_assert(sizeof(Member) == 16);
    Member m = &Counter::Add;
    Counter c;
    LuaObject globals = m_pState->GetGlobals();
    // With no other upvalues the userdata is upvalue 1, the index CallMember reads.
    globals.RegisterHelper("add", &CallMember, 0, &m, sizeof(m));
    globals.SetLightUserData("c", &c);
    EXPECT_EQ("3", Eval("add(c, 3)"));
    EXPECT_EQ("7", Eval("add(c, 4)"));
    EXPECT_EQ(7, c.a);
    ASSERT_EQ("", Run("u = debug.getupvalue(add, 1)"));
    // The upvalue is a full userdata of all the pointer's bytes.
    lua_getglobal(L, "add");
    const char* name = lua_getupvalue(L, -1, 1);
    // For a C function Lua gives upvalues an empty name, so null would mean that there is no
    // upvalue 1.
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(sizeof(Member), lua_objlen(L, -1));
    lua_pop(L, 2);
}

TEST_F(LuaPlusTest, ErrorsInsideTheLayerBecomeExceptions)
{
    // The table stays empty, so each read or write of a key misses and reaches a metamethod that
    // raises.
    ASSERT_EQ("", Run("guarded = setmetatable({}, {__newindex = function() error('no writes') end,"
                      " __index = function() error('no reads') end})"));
    LuaObject g = m_pState->GetGlobal("guarded");
    const int top = lua_gettop(L);
    try
    {
        g.SetInteger("x", 1);
        FAIL() << "no exception";
    }
    catch (const LuaException& e)
    {
        EXPECT_NE(nullptr, std::strstr(e.GetErrorMessage(), "no writes"));
    }
    EXPECT_THROW(g.GetByName("y"), LuaException);
    // The stack must be level after a failure too, not only after success.
    EXPECT_EQ(top, lua_gettop(L));
    LuaObject number = m_pState->GetGlobal("math").GetByName("pi");
    EXPECT_THROW(number.SetInteger("x", 1), LuaException);
    EXPECT_THROW(number.SetMetaTable(g), LuaException);
}

TEST_F(LuaPlusTest, StackObjectsAndChecks)
{
    m_pState->PushNumber(1.5);
    m_pState->PushString("s");
    m_pState->PushBoolean(true);
    m_pState->PushNil();
    EXPECT_TRUE(m_pState->Stack(1).IsNumber());
    EXPECT_FALSE(m_pState->Stack(2).IsNumber()) << "a string is not a number";
    EXPECT_TRUE(m_pState->Stack(2).IsString());
    EXPECT_TRUE(m_pState->Stack(3).IsBoolean());
    EXPECT_TRUE(m_pState->Stack(4).IsNil());
    // Index 5 lies above the top and holds no value at all, unlike the real nil at index 4. IsNil
    // accepts both.
    EXPECT_TRUE(m_pState->Stack(5).IsNil());
    EXPECT_DOUBLE_EQ(1.5, m_pState->Stack(1).GetNumber());
    EXPECT_STREQ("s", m_pState->Stack(2).GetString());
    EXPECT_EQ(nullptr, m_pState->Stack(1).GetString());
    m_pState->Pop(4);
    EXPECT_EQ(0, m_pState->GetTop());
    // The count is far beyond the limit Lua sets for a C stack, so it is refused without an
    // attempt to allocate.
    EXPECT_THROW(m_pState->CheckStack(1 << 30, "too many"), LuaException);
}

TEST_F(LuaPlusTest, ObjectsCopyAndReleaseTheirReferences)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    // Counted in kilobytes after a full collection. The array part of a 2000 element table alone
    // is many times the one kilobyte allowed at the end, so a reference left behind would show.
    const int before = lua_gc(L, LUA_GCCOUNT, 0);
    {
        LuaObject t;
        t.AssignNewTable(L);
        for (int i = 0; i < 2000; ++i)
            t.SetString(i + 1, "some text that takes a little room");
        LuaObject copy = t;
        LuaObject moved = std::move(copy);
        EXPECT_EQ(2000, moved.GetN());
        // Reads the moved-from object on purpose: a move must leave it empty, or two objects would
        // release the same reference.
        EXPECT_TRUE(copy.IsNil());
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_LE(lua_gc(L, LUA_GCCOUNT, 0), before + 1);
}

TEST_F(LuaPlusTest, ExpatModuleOpens)
{
    EXPECT_EQ(0, luaplus_openlxp(L));
    EXPECT_EQ(0, lua_gettop(L));
    ASSERT_EQ("", Run("seen = {} local p = lxp.new({StartElement = function(p, n) seen[#seen+1] = n end})"
                      " p:parse('<a><b/></a>') p:close()"));
    // The start handler runs in document order, the outer element before the inner one.
    EXPECT_EQ("a b", Eval("table.concat(seen, ' ')"));
    luaL_getmetatable(L, "Expat");
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);
}
