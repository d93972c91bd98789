// Tourist profile: the ranking of the tastes, the gaps of its entries, the
// richness id set, loaded and clamped, and the profile's Lua table.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/sbTestCultures.h"
#include "scuCultureManager.h"
#include "stoRecordTestSupport.h"
#include "stoTouristProfile.h"

namespace
{
// Checks how a tourist profile turns its tastes and richness into a ranking, and how it is set,
// exported, saved and loaded. The tastes are plain fields, and changing them does not touch the
// ranking until BuildRanking runs; loading runs it itself. SetRichness and loading treat a bad
// richness differently: the first reports and stores it, the second clamps it. The chunk tests
// feed hand-written bytes to Serialize and compare its output with a stored file.
class TouristProfileTest : public stoRecordTest
{};

// Only fills the fields and leaves the ranking empty. The tastes are passed in the order that
// decides ties, so "3/7/3/5/2" means Athletic 3, Consumer 7, Gluttony 3, Sociability 5 and
// richness 2.
stoTouristProfile MakeProfile(u32 athletic, u32 consumer, u32 gluttony, u32 sociability, u32 richness)
{
    stoTouristProfile profile;
    profile.m_uAthletic = athletic;
    profile.m_uConsumer = consumer;
    profile.m_uGluttony = gluttony;
    profile.m_uSociability = sociability;
    profile.m_uRichnessId = richness;
    return profile;
}

// Reduces the ranking to its order, so that a row can be compared without the values.
std::vector<stoETouristAttractiveness> KindsOf(const stoTouristProfile& profile)
{
    std::vector<stoETouristAttractiveness> kinds;
    for (const stoProfileAttractiveness& entry : profile.m_vRanking)
        kinds.push_back(entry.m_eKind);
    return kinds;
}

// Writes a version 0 chunk by hand, which allows a richness that a valid profile would not hold.
// The richness comes first, followed by the four tastes; the 7 belongs to Consumer, which
// therefore ranks first after a load.
std::vector<u8> ProfileBytes(u32 richness)
{
    return sbChunkBytes(0, [richness](oxStreamIO& out) {
        for (u32 value : {richness, 7u, 5u, 3u, 3u})
            sbPut<u32>(out, value);
    });
}
} // namespace

TEST_F(TouristProfileTest, Ranking)
{
    using K = stoETouristAttractiveness;
    struct Row
    {
        const char* what;
        stoTouristProfile profile;
        std::vector<K> kinds;
    };
    // Tastes are ranked from high to low, and equal ones keep the order Athletic, Consumer,
    // Gluttony, Sociability: in the first row Athletic comes before Gluttony, both at 3. Richness
    // is not sorted with them and stays last, even with 9 against four tastes of 4.
    const std::vector<Row> rows = {
        {"3/7/3/5/2",
         MakeProfile(3, 7, 3, 5, 2),
         {stoETouristAttractiveness_Consumer, stoETouristAttractiveness_Sociability, stoETouristAttractiveness_Athletic,
          stoETouristAttractiveness_Gluttony, stoETouristAttractiveness_Richness}},
        {"all equal",
         MakeProfile(4, 4, 4, 4, 9),
         {stoETouristAttractiveness_Athletic, stoETouristAttractiveness_Consumer, stoETouristAttractiveness_Gluttony,
          stoETouristAttractiveness_Sociability, stoETouristAttractiveness_Richness}},
        {"increasing in build order",
         MakeProfile(1, 2, 3, 4, 0),
         {stoETouristAttractiveness_Sociability, stoETouristAttractiveness_Gluttony, stoETouristAttractiveness_Consumer,
          stoETouristAttractiveness_Athletic, stoETouristAttractiveness_Richness}},
    };
    // Taken by copy, because BuildRanking changes the profile and the table is const.
    for (Row row : rows)
    {
        SCOPED_TRACE(row.what);
        row.profile.BuildRanking();
        EXPECT_EQ(row.kinds, KindsOf(row.profile));
        for (const stoProfileAttractiveness& entry : row.profile.m_vRanking)
        {
            EXPECT_EQ(0, entry.m_iReference);
            EXPECT_EQ(0.0f, entry.m_fWeight);
        }
    }
    // Built twice: still five entries.
    stoTouristProfile profile = MakeProfile(3, 7, 3, 5, 2);
    // The second call has to replace the entries; appending would give ten.
    profile.BuildRanking();
    profile.BuildRanking();
    ASSERT_EQ(5u, profile.m_vRanking.size());
    EXPECT_EQ(7, profile.m_vRanking[0].m_iValue);
    // The last entry carries the richness id, here 2, as its value.
    EXPECT_EQ(2, profile.m_vRanking[4].m_iValue);
}

TEST_F(TouristProfileTest, Gaps)
{
    struct Row
    {
        s32 value;
        s32 reference;
        s32 gap;
    };
    // The gap is the distance between value and reference, with one exception: a value exactly one
    // above counts as no gap, while one below counts as 1. So 1 against 0 gives 0, -1 against 0
    // gives 1, and 5 against 7 gives 2. The last two rows have distances of 2^31 and 2^32 - 1, too
    // large for an s32, and are held at 2147483647.
    const std::vector<Row> rows = {
        {0, 0, 0},
        {1, 0, 0},
        {2, 0, 2},
        {-1, 0, 1},
        {5, 7, 2},
        {(s32)0x80000000u, 0, 2147483647},
        {2147483647, -2147483647 - 1, 2147483647},
    };
    for (const Row& row : rows)
    {
        const stoProfileAttractiveness entry(stoETouristAttractiveness_Athletic, row.value, row.reference);
        EXPECT_EQ(row.gap, entry.m_iGap) << row.value << " " << row.reference;
    }
    // A taste of 2^31 set through the property system.
    stoTouristProfile profile;
    EXPECT_TRUE(stoSetPropertyText(profile, "Athletic", "2147483648"));
    // Setting a property changes only the field; the ranking is still empty until it is built.
    EXPECT_TRUE(profile.m_vRanking.empty());
    profile.BuildRanking();
    // The unsigned 2^31 becomes the lowest s32 in the entry. Athletic would win a tie at 0, but
    // now falls behind the other three tastes to index 3, just before richness.
    const stoProfileAttractiveness& last = profile.m_vRanking[3];
    EXPECT_EQ(stoETouristAttractiveness_Athletic, last.m_eKind);
    EXPECT_EQ(2147483647, last.m_iGap);
}

TEST_F(TouristProfileTest, NewProfileAndProperties)
{
    stoTouristProfile profile;
    EXPECT_TRUE(profile.m_vRanking.empty());
    for (const char* path : {"RichnessId", "Consumer", "Sociability", "Athletic", "Gluttony"})
    {
        EXPECT_EQ("0", stoPropertyText(profile, path)) << path;
        EXPECT_TRUE(stoSetPropertyText(profile, path, "3")) << path;
    }
    EXPECT_EQ(3u, profile.m_uGluttony);

    lua_State* L = luaL_newstate();
    lua_newtable(L);
    // A fresh profile is exported, not the one changed above, so zeros are expected.
    stoTouristProfile().GetLuaInfo(L, -1);
    lua_getfield(L, -1, "Profile");
    ASSERT_TRUE(lua_istable(L, -1));
    for (const char* key : {"Athletic", "Consumer", "Gluttony", "RichnessId", "Sociability"})
    {
        lua_getfield(L, -1, key);
        // Checked first because lua_tointeger also gives 0 for a missing key.
        EXPECT_TRUE(lua_isnumber(L, -1)) << key;
        EXPECT_EQ(0, lua_tointeger(L, -1)) << key;
        lua_pop(L, 1);
    }
    lua_close(L);
}

// An id outside the range is reported but stored all the same, so callers cannot count on the
// field being in range afterwards.
TEST_F(TouristProfileTest, SetRichnessReportsAndStores)
{
    struct Row
    {
        u32 id;
        const char* condition; // null: no report
    };
    // The valid range is 1 to 4. Each bound has its own condition, and a bad id triggers just one
    // of them.
    const std::vector<Row> rows = {
        {0, "_iRichnessId > 0"},
        {1, nullptr},
        {4, nullptr},
        {5, "_iRichnessId <= scuCultureManager::s_GetInstance()->GetNbRichness()"},
    };
    for (const Row& row : rows)
    {
        m_pLog->Clear();
        stoTouristProfile profile;
        profile.SetRichness(row.id);
        EXPECT_EQ(row.id, profile.m_uRichnessId);
        if (row.condition)
        {
            EXPECT_EQ(1u, m_pLog->CountAsserts()) << row.id;
            EXPECT_TRUE(
                m_pLog->Has(oxLogType_ASSERT, "stoTouristProfile::SetRichness Invalid richness ID", row.condition))
                << row.id;
        }
        else
            EXPECT_EQ(0u, m_pLog->CountAsserts()) << row.id;
    }
}

TEST_F(TouristProfileTest, LoadClampsTheRichnessAndRebuildsTheRanking)
{
    struct Row
    {
        u32 saved;
        u32 loaded;
    };
    // Loading moves the id into 1 to 4 without refusing the chunk. The largest u32 becomes 4,
    // which requires an unsigned comparison: taken as -1 it would end at 1.
    const std::vector<Row> rows = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {7, 4}, {0xFFFFFFFFu, 4}};
    for (const Row& row : rows)
    {
        stoTouristProfile profile;
        EXPECT_TRUE(ReadBack(ProfileBytes(row.saved), [&](oxStreamIO& in, cbSave&) { return profile.Serialize(in); }))
            << row.saved;
        EXPECT_EQ(row.loaded, profile.m_uRichnessId) << row.saved;
        // Nothing here calls BuildRanking, so the five entries come from Serialize.
        ASSERT_EQ(5u, profile.m_vRanking.size());
        EXPECT_EQ(stoETouristAttractiveness_Consumer, profile.m_vRanking[0].m_eKind);
        // The ranking must hold the clamped id, so clamping has to happen before the ranking is
        // built.
        EXPECT_EQ((s32)row.loaded, profile.m_vRanking[4].m_iValue);
    }
}

// The upper bound follows the loaded cultures and is not a fixed 4.
TEST_F(TouristProfileTest, RichnessLevelsOfTheCultures)
{
    EXPECT_EQ(4u, stoTouristProfile::s_GetNbRichness());
    // Three cultures of richness 1 to 3: a loaded 4 becomes 3, setting 4 is reported.
    const std::filesystem::path folder = sbWriteTestCultures("sto_profile_cultures_");
    // Leaves out the culture of the highest richness before the folder is read.
    std::filesystem::remove(folder / "Summit.xml");
    {
        // Lives in its own block, so the manager is gone before the folder it read from is
        // deleted.
        scuCultureManager cultures;
        cultures.SetCultureFolder(folder.string().c_str());
        cultures.Init();
        ASSERT_TRUE(cultures.Ignite(cmIgniteContext()));
        ASSERT_EQ(3u, cultures.GetNbRichness());
        EXPECT_EQ(3u, stoTouristProfile::s_GetNbRichness());
        stoTouristProfile profile;
        EXPECT_TRUE(ReadBack(ProfileBytes(4), [&](oxStreamIO& in, cbSave&) { return profile.Serialize(in); }));
        EXPECT_EQ(3u, profile.m_uRichnessId);
        m_pLog->Clear();
        profile.SetRichness(4);
        EXPECT_EQ(1u, m_pLog->CountAsserts());
        // Stop and Exit undo Ignite and Init in reverse order while the object is still alive.
        cultures.Stop();
        cultures.Exit();
    }
    std::filesystem::remove_all(folder);
}

TEST_F(TouristProfileTest, DamagedChunk)
{
    stoTouristProfile profile = MakeProfile(1, 1, 1, 1, 2);
    // The chunk ends after two of its five values.
    auto in = ReaderOfBytes(sbChunkBytes(0, [](oxStreamIO& out) {
        sbPut<u32>(out, 3);
        sbPut<u32>(out, 9);
    }));
    EXPECT_FALSE(profile.Serialize(*in));
    // Even after the failure the stream stands at the end of the chunk, so a reader can go on with
    // what follows.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_TRUE(m_pLog->Contains(oxLogType_ERROR, "is cut off"));
}

TEST_F(TouristProfileTest, GoldenChunk)
{
    stoTouristProfile profile = MakeProfile(3, 7, 3, 5, 2);
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave&) { profile.Serialize(out); });
    // Guards the saved layout: any change in the order or size of the fields makes the bytes
    // differ from the stored file.
    ExpectGolden("stoTouristProfile_v0.bin", bytes);
    stoTouristProfile read;
    EXPECT_TRUE(
        ReadBack(Golden("stoTouristProfile_v0.bin"), [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
    // Reading and writing again must lose nothing. The richness 2 lies within the range, so
    // clamping does not alter the bytes.
    EXPECT_EQ(bytes, Written([&](oxStreamIO& out, cbSave&) { read.Serialize(out); }));
    // The written profile never had a ranking, so the one found here was rebuilt by the load.
    EXPECT_EQ(5u, read.m_vRanking.size());
}
