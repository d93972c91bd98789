// The simulation parameters: defaults, the values Sim.cfg overrides, the
// per-richness getters and the Lua export.
#include <gtest/gtest.h>

#include <cstring>
#include <lauxlib.h>
#include <lua.h>

#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "pesSimParams.h"
#include "scClockTestSupport.h"

namespace
{
// Adds a writer for small configuration files to the common simulation fixture.
class SimParams : public sbSimTest
{
protected:
    // Wraps the body in a Sim root element and returns what scWriteTestFile answers, which the
    // tests hand to SetConfigFile as the path. An empty body gives a valid document with nothing
    // to override.
    static std::string WriteSimConfig(const std::string& name, const std::string& body)
    {
        return scWriteTestFile(name, "<?xml version=\"1.0\"?>\n<Sim>" + body + "</Sim>\n");
    }
};

// Exact comparison by bit pattern: unlike ==, it tells 0.0 from -0.0. The memcpy reads the bits
// without breaking the aliasing rules.
u32 pesBitsOf(f32 value)
{
    u32 bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}
} // namespace

TEST_F(SimParams, DefaultsHoldUntilTheFileOverridesThem)
{
    tfRecordingLog log;
    pesSimParams params;
    EXPECT_EQ(pesBitsOf(0.39215687f), pesBitsOf(params.m_fEnvironnementWeightSimEnvironment));
    EXPECT_TRUE(params.m_bWindEnable);
    EXPECT_EQ(100.0f, params.m_fMovingHomeSatisThreshold);
    EXPECT_EQ(12u, params.m_uWindDividerWeight);
    EXPECT_EQ(-1.0f, params.m_fEnvironnementWeightRisk);
    EXPECT_EQ(90u, params.m_uRessourceHealthStateProblemStepDelay);

    const pesSimParams defaults;
    // Each case gives a file body and the four values expected after reading it. A column the body
    // does not mention holds the default, so "sim_groups.cfg" sets WindXDirection and JoblessMax
    // and still expects 100 as the threshold. The last case has an empty root, which counts as
    // loaded and changes nothing.
    const struct
    {
        const char* file;
        const char* body;
        bool windEnable;
        f32 movingThreshold;
        s32 windX;
        u32 joblessR2;
    } cases[] = {
        {"sim_wind.cfg", "<Wind><Enable>false</Enable></Wind>", false, 100.0f, 0, 0},
        {"sim_case.cfg", "<citizen><MovingHomeSatisThreshold>42.5</MovingHomeSatisThreshold></citizen>", true, 42.5f, 0,
         0},
        {"sim_groups.cfg",
         "<Wind><WindXDirection>-3</WindXDirection></Wind>"
         "<City><Immigration><R2><JoblessMax>17</JoblessMax></R2></Immigration></City>",
         true, 100.0f, -3, 17},
        {"sim_other_root.cfg", "", true, 100.0f, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        pesSimParams* read = new pesSimParams; // beside the first: reported, not the instance
        read->SetConfigFile(WriteSimConfig(c.file, c.body).c_str());
        // Drops the report made by creating a second instance, so that the error count below
        // covers Ignite alone.
        log.Clear();
        EXPECT_TRUE(read->Ignite(cmIgniteContext()));
        EXPECT_TRUE(read->IsConfigLoaded());
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
        EXPECT_EQ(c.windEnable, read->m_bWindEnable);
        EXPECT_EQ(c.movingThreshold, read->m_fMovingHomeSatisThreshold);
        EXPECT_EQ(c.windX, read->m_iWindXDirection);
        // Richness levels count from 1, so the R2 group of the file is read back with 2.
        EXPECT_EQ(c.joblessR2, read->GetJoblessMax(2));
        // Everything else keeps its default.
        EXPECT_EQ(defaults.m_bWindNeedUpdate, read->m_bWindNeedUpdate);
        EXPECT_EQ(defaults.m_uCompanyNbTurnsTooYoungToCheckEcoPb, read->m_uCompanyNbTurnsTooYoungToCheckEcoPb);
        EXPECT_EQ(pesBitsOf(defaults.m_fEnvironnementWeightSimEnvironment),
                  pesBitsOf(read->m_fEnvironnementWeightSimEnvironment));
        // Level 1 stays 0 even in the case that sets R2 to 17, which shows that the value reached
        // its own level only.
        EXPECT_EQ(0u, read->GetJoblessMax(1));
        delete read;
    }
}

TEST_F(SimParams, MissingFileIsLoggedOnceAndKeepsTheValues)
{
    tfRecordingLog log;
    pesSimParams params;
    // 31 differs from the default of 12, so the check at the end can tell a kept value from one
    // reset to its default.
    params.m_uWindDividerWeight = 31;
    params.SetConfigFile((std::string(tfTestTempRoot()) + "/no_such_sim.cfg").c_str());
    log.Clear();
    // A missing file does not make Ignite fail: it still answers true, and IsConfigLoaded is what
    // tells the two outcomes apart.
    EXPECT_TRUE(params.Ignite(cmIgniteContext()));
    EXPECT_FALSE(params.IsConfigLoaded());
    EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, pesSimParams::s_szInstanceModule));
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "Can't serialize <"));
    EXPECT_EQ(31u, params.m_uWindDividerWeight);
    EXPECT_TRUE(params.m_bWindEnable);
}

TEST_F(SimParams, PerRichnessGettersAnswerZeroOutsideTheLevels)
{
    pesSimParams params;
    // Each array gets its own range of ten and each level its own unit, so a getter that reads the
    // wrong array or the wrong level returns a number that does not match.
    for (u32 i = 0; i < pesSimParams::E_RICHNESS_COUNT; ++i)
    {
        params.m_auImmigrationMin[i] = 10 + i;
        params.m_auJoblessMax[i] = 20 + i;
        params.m_auPercentJoblessMax[i] = 30 + i;
        params.m_auImmigrationNbCitizenThreshold[i] = 40 + i;
        params.m_auEmigrationNbCitizenThreshold[i] = 50 + i;
    }
    const struct
    {
        u32 richness;
        u32 offset; // 0: outside the levels
    } cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.richness);
        // Richness 4 has offset 4, so add is 3 and GetJoblessMax has to answer 20 + 3 = 23. For
        // offset 0 the subtraction is skipped, as it would wrap, and the expected value is plain
        // 0.
        const u32 add = c.offset ? c.offset - 1 : 0;
        EXPECT_EQ(c.offset ? 10 + add : 0, params.GetImmigrationMin(c.richness));
        EXPECT_EQ(c.offset ? 20 + add : 0, params.GetJoblessMax(c.richness));
        EXPECT_EQ(c.offset ? 30 + add : 0, params.GetPercentJoblessMax(c.richness));
        EXPECT_EQ(c.offset ? 40 + add : 0, params.GetImmigrationNbCitizenThreshold(c.richness));
        EXPECT_EQ(c.offset ? 50 + add : 0, params.GetEmigrationNbCitizenThreshold(c.richness));
    }
}

TEST_F(SimParams, ExportWritesGroupsAsTablesAndValuesByType)
{
    pesSimParams params;
    for (u32 i = 0; i < pesSimParams::E_RICHNESS_COUNT; ++i)
    {
        params.m_auImmigrationNbCitizenThreshold[i] = 100 + i;
        params.m_auEmigrationNbCitizenThreshold[i] = 200 + i;
    }
    params.m_fDividerPopEmmigrants = 2.5f;
    params.m_iWindYDirection = -4;
    lua_State* L = luaL_newstate();
    lua_newtable(L);
    // The table is given as -1, an index relative to the top, which stops meaning this table as
    // soon as the export pushes something. The stack height of 1 afterwards shows that everything
    // pushed was popped again.
    EXPECT_TRUE(params.ExportToLua(L, -1));
    EXPECT_EQ(1, lua_gettop(L));
    const struct
    {
        const char* group;
        u32 first;
    } groups[] = {{"ImmigrantsNbCitizenThreshold", 100}, {"EmigrantsNbCitizenThreshold", 200}};
    for (const auto& g : groups)
    {
        SCOPED_TRACE(g.group);
        lua_getfield(L, 1, g.group);
        ASSERT_TRUE(lua_istable(L, -1));
        EXPECT_EQ(4, (int)lua_objlen(L, -1));
        // Lua arrays start at 1 while the C++ arrays start at 0: key 1 holds first + 0 and key 4
        // holds first + 3, so 100 to 103 for the immigrants.
        for (int key = 1; key <= 4; ++key)
        {
            lua_rawgeti(L, -1, key);
            EXPECT_EQ((lua_Integer)(g.first + key - 1), lua_tointeger(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    // One f64 column serves both types, with 1.0 and 0.0 standing for true and false. The type is
    // checked as well, because a flag exported as a number would otherwise go unnoticed.
    const struct
    {
        const char* key;
        int type;
        f64 value;
    } values[] = {
        {"DividerPopEmmigrants", LUA_TNUMBER, 2.5},
        {"WindYDirection", LUA_TNUMBER, -4.0},
        {"WindEnable", LUA_TBOOLEAN, 1.0},
        {"ShowCitizenMoves", LUA_TBOOLEAN, 0.0},
        {"CompanyNbTurnsMarginAvg", LUA_TNUMBER, 5.0},
        {"MovingHomeSatisThreshold", LUA_TNUMBER, 100.0},
    };
    for (const auto& v : values)
    {
        SCOPED_TRACE(v.key);
        lua_getfield(L, 1, v.key);
        EXPECT_EQ(v.type, lua_type(L, -1));
        // Booleans need their own branch: lua_tonumber answers 0 for any boolean, so true would
        // never match 1.0.
        if (v.type == LUA_TBOOLEAN)
        {
            EXPECT_EQ(v.value != 0.0, lua_toboolean(L, -1) != 0);
        }
        else
        {
            EXPECT_EQ(v.value, (f64)lua_tonumber(L, -1));
        }
        lua_pop(L, 1);
    }
    lua_close(L);
    // A null state is refused with false, without touching the index.
    EXPECT_FALSE(params.ExportToLua(nullptr, 1));
}

TEST_F(SimParams, ShippedConfigurationReads)
{
    tfRecordingLog log;
    pesSimParams params;
    params.SetConfigFile(pesSimParams::s_szDefaultConfigFile);
    EXPECT_TRUE(params.Ignite(cmIgniteContext()));
    EXPECT_TRUE(params.IsConfigLoaded());
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    // The built-in default is 100, so 60 can only come from the shipped file.
    EXPECT_EQ(60.0f, params.m_fMovingHomeSatisThreshold);
    EXPECT_EQ(2000u, params.GetImmigrationNbCitizenThreshold(4));
}
