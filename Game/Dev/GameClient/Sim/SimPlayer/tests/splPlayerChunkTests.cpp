// The player manager's part of a saved city: every stored version, the news
// and latch lists, the locale choice, and the saved Lua code run in a sandbox.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxStreamBin.h"
#include "splConditionWorld.h"

namespace
{
// Adds three prototypes with different fates to the small city: the farm unlocks at 10 money, the
// shop is never visible, and the house has no conditions at all. The tests follow these three
// through saving and loading.
class splChunkTest : public splConditionWorld
{
protected:
    void SetUp() override
    {
        splConditionWorld::SetUp();
        // The tags can only be declared after the base SetUp has made the tag manager, and before
        // the default choice is looked up below.
        for (const char* name : {"LocaleChoice_Default", "LocaleChoice_UK", "LocaleChoice_JP"})
            m_pTags->DeclareTag(name);
        m_pPlayers->SetDefaultLocaleChoiceTag();
        m_pFarm = Prototype("farm", "Farm", "<UnlockConditions><CityMoney>10</CityMoney></UnlockConditions>");
        m_pShop = Prototype("shop", "Shop", "<VisibleConditions><AlwaysFalse>1</AlwaysFalse></VisibleConditions>");
        m_pHouse = Prototype("house", "Residence", "");
    }
    static std::string Golden(const char* file) { return tfGoldenPath("SimPlayer", file); }
    std::shared_ptr<oxStreamBin> ReadGolden(const char* file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return ReaderOf(bytes.data(), (u32)bytes.size());
    }
    // The save is opened with the current save version whatever the chunk holds; the chunk carries
    // its own version. The same SceneSerialize reads or writes, depending on the stream it is
    // given.
    bool Load(const std::shared_ptr<oxStreamBin>& in)
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        return m_pPlayers->SceneSerialize(*in, save);
    }
    // Every section back to a fresh state, as before a load.
    void Forget()
    {
        // The sections and their prototypes stay alive between saving and loading, so without this
        // a check after the load could pass on values left over from before it. The flags go back
        // to their initial values, with "never built" being the one that starts true.
        for (splPsMenuCondition* section : m_pPlayers->GetMenuConditions())
        {
            section->ResetRights();
            section->m_bNeverBuilt = true;
            section->m_bBecameVisible = section->m_bBecameUnlocked = section->m_bJustUnlocked = false;
        }
        // Clears the latches as well, which ResetRights and the flags above do not stand for.
        m_pPlayers->ResetLevelConditions();
    }
    // Writes one name list in the stored form. An empty list still has to be written, because the
    // reader expects every list of its version in a fixed order.
    static void Strings(oxStreamIO& s, std::vector<const char*> texts)
    {
        oxVString list;
        for (const char* text : texts)
            list.push_back(oxString(text));
        list.Serialize(s);
    }
    ceEntityPrototype* m_pFarm = nullptr;
    ceEntityPrototype* m_pShop = nullptr;
    ceEntityPrototype* m_pHouse = nullptr;
};
} // namespace

// Saves a city, compares the bytes with the stored file, loads that file into the reset sections
// and saves again. Format changes show up in the first comparison and lost data in the last one.
TEST_F(splChunkTest, CurrentChunkRoundTrip)
{
    m_pPlayers->AddLevelConditionTag("Harbour");
    m_pPlayers->AddTempConditionTag("Passing");
    oxVString code;
    code.push_back(oxString("x = 1"));
    code.push_back(oxString("y = 22"));
    m_pPlayers->SetSavedLuaCode(code);
    // The length is the sum of the characters of both pieces: "x = 1" has 5 and "y = 22" has 6.
    EXPECT_EQ(m_pPlayers->GetSavedLuaCodeLength(), 11u);
    m_pPlayers->SetLocaleChoiceTag(nullptr, true);
    // 50 money is enough for the farm's 10, so the update below unlocks and latches it, while the
    // shop stays invisible.
    m_pBudget->SetCash(50.0);
    m_pPlayers->RefreshCostCache();
    m_pPlayers->UpdateAllBuildingProtoRight();
    // Only the house is marked as built, so the loaded "never built" flags must differ between the
    // house and the farm.
    Section(m_pHouse)->ClearNeverBuilt();

    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        ASSERT_TRUE(m_pPlayers->SceneSerialize(*out, save));
    }
    tfExpectGolden(Golden("player_chunk_v7.bin"), BytesOf(*out));
    const std::vector<u8> bytes = BytesOf(*out);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Harbour"), std::string::npos);
    EXPECT_EQ(text.find("Passing"), std::string::npos);

    Forget();
    // The tag is added again so that the load has something to drop; otherwise the check below
    // would hold without the load doing anything.
    m_pPlayers->AddTempConditionTag("Passing");
    auto in = ReadGolden("player_chunk_v7.bin");
    ASSERT_TRUE(Load(in));
    // Reading must end exactly at the last byte. A skipped or doubled field would leave the
    // position elsewhere.
    EXPECT_EQ(in->Tell(), in->GetSize());
    // The temporary tag is not part of the city and goes with the load.
    EXPECT_TRUE(m_pPlayers->CheckConditionTag("Harbour"));
    EXPECT_FALSE(m_pPlayers->CheckConditionTag("Passing"));
    EXPECT_EQ(m_pPlayers->GetSavedLuaCode().size(), 2u);
    EXPECT_EQ(m_pPlayers->GetSavedLuaCodeLength(), 11u);
    splPsMenuCondition* farm = Section(m_pFarm);
    EXPECT_TRUE(farm->m_bVisible && farm->m_bUnlocked);
    EXPECT_TRUE(farm->GetCurrentEntry().m_UnlockConditions.IsLatched());
    EXPECT_FALSE(Section(m_pShop)->m_bVisible);
    // Runs the pass that follows a load; the news flags are checked after it because that is when
    // they have their final values.
    m_pPlayers->OnNotify(15, 0, nullptr);
    EXPECT_TRUE(farm->m_bNeverBuilt && farm->m_bBecameUnlocked && farm->m_bJustUnlocked);
    EXPECT_FALSE(Section(m_pHouse)->m_bNeverBuilt);

    auto again = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(again);
        ASSERT_TRUE(m_pPlayers->SceneSerialize(*again, save));
    }
    // Saving the loaded city must give the same bytes, so neither the load nor the pass after it
    // may add, drop or reorder entries.
    EXPECT_EQ(BytesOf(*again), BytesOf(*out));
}

// A city that never asked for its prototypes' rights saves them as they stand, so its copy
// loaded (which computes them) and saved again writes the same bytes.
TEST_F(splChunkTest, ASaveBeforeAnyRightsWereAskedListsWhatItsLoadedCopySaves)
{
    // There is money for the farm, but unlike the test above nothing updates the rights before
    // saving.
    m_pBudget->SetCash(50.0);
    m_pPlayers->RefreshCostCache();
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        ASSERT_TRUE(m_pPlayers->SceneSerialize(*out, save));
    }
    const std::vector<u8> first = BytesOf(*out);
    // The farm has to be named in the chunk although no one asked for its rights before the save.
    EXPECT_NE(std::string::npos, std::string(first.begin(), first.end()).find("farm"));

    Forget();
    ASSERT_TRUE(Load(ReaderOf(first.data(), (u32)first.size())));
    m_pPlayers->OnNotify(15, 0, nullptr);
    EXPECT_TRUE(Section(m_pFarm)->m_bVisible && Section(m_pFarm)->m_bUnlocked);
    auto again = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(again);
        ASSERT_TRUE(m_pPlayers->SceneSerialize(*again, save));
    }
    EXPECT_EQ(BytesOf(*again), first);
}

TEST_F(splChunkTest, OlderChunks)
{
    // A version of 4 or lower is expected to count as an old save, and 5 and 6 are not. The
    // post-load pass treats the "never built" flags differently for the two groups.
    struct Case
    {
        u16 version;
        const char* file;
        bool oldSave;
    };
    const std::vector<Case> cases = {
        {6, "player_chunk_v6.bin", false},
        {5, "player_chunk_v5.bin", false},
        {4, "player_chunk_v4.bin", true},
        {1, "player_chunk_v1.bin", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        auto out = NewWriter();
        {
            // The chunk is written by hand, with the parts that later versions added at the front.
            // Version 1 has only the level tags and the last two name lists. The tag's scope ends
            // before the bytes are compared.
            cbSerializeTag tag(*out, c.version);
            if (c.version >= 6)
                Strings(*out, {});
            if (c.version >= 5)
            {
                Strings(*out, {"#farm", "#shop"}); // never built
                Strings(*out, {"#shop"});          // became visible
                Strings(*out, {});
                Strings(*out, {});
            }
            if (c.version >= 4)
            {
                Strings(*out, {"#farm"});
                // "#nowhere" names no existing prototype. The load has to pass over it and still
                // succeed.
                Strings(*out, {"#farm", "#nowhere"});
            }
            if (c.version >= 3)
            {
                u8 zero = 0;
                out->SerializeU8(zero);
            }
            oxVector<oxFixedString> level = {oxFixedString("Harbour")};
            splSerializeNameList(*out, level);
            Strings(*out, {"#farm", "#house"});
            Strings(*out, {"#farm", "#house"});
        }
        tfExpectGolden(Golden(c.file), BytesOf(*out));

        Forget();
        // A choice other than the default is set beforehand, so finding the default after the load
        // proves that the load replaced it.
        m_pPlayers->SetLocaleChoiceTag(m_pTags->GetTag("LocaleChoice_UK"), true);
        auto in = ReadGolden(c.file);
        ASSERT_TRUE(Load(in));
        EXPECT_EQ(in->Tell(), in->GetSize());
        EXPECT_EQ(m_pPlayers->IsOldSave(), c.oldSave);
        // Without a stored locale choice the default one is taken.
        EXPECT_EQ(m_pPlayers->GetLocaleChoiceTag(), m_pTags->GetTag("LocaleChoice_Default"));
        EXPECT_TRUE(m_pPlayers->CheckConditionTag("Harbour"));
        splPsMenuCondition* farm = Section(m_pFarm);
        EXPECT_TRUE(farm->m_bVisible && farm->m_bUnlocked);
        // The latch lists came with version 4. A version 1 chunk can say that the farm is
        // unlocked, but not that its conditions were latched.
        EXPECT_EQ(farm->GetCurrentEntry().m_UnlockConditions.IsLatched(), c.version >= 4);

        // After the load, the post-load pass: an old save keeps "never built" only for
        // prototypes not yet both visible and unlocked; a newer one keeps its own flags.
        m_pBudget->SetCash(100.0);
        m_pPlayers->OnNotify(15, 0, nullptr);
        // The farm is visible and unlocked, so an old save, which has no list of unbuilt
        // prototypes, takes it as already built. Versions 5 and 6 name it in their list and keep
        // the flag.
        EXPECT_EQ(farm->m_bNeverBuilt, !c.oldSave);
        // The house is false for two different reasons: newer chunks do not list it as never
        // built, and in old ones it counts as built because it is visible and unlocked.
        EXPECT_FALSE(Section(m_pHouse)->m_bNeverBuilt);
        EXPECT_TRUE(Section(m_pShop)->m_bNeverBuilt);
        // The news of becoming visible is stored from version 5 on, so an older chunk has none to
        // restore.
        EXPECT_EQ(Section(m_pShop)->m_bBecameVisible, !c.oldSave);
    }
}

TEST_F(splChunkTest, PendingLocaleChoiceBeatsTheSave)
{
    ctTag* uk = m_pTags->GetTag("LocaleChoice_UK");
    ctTag* jp = m_pTags->GetTag("LocaleChoice_JP");
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        // The choice is saved as a reference to a tag object, so the tag has to be registered with
        // the save here and again with the one that reads it.
        save.RegisterObject(uk);
        m_pPlayers->SetLocaleChoiceTag(uk, true);
        ASSERT_TRUE(m_pPlayers->SceneSerialize(*out, save));
    }
    // The first round has no pending choice and must end with the saved UK tag; the second has JP
    // pending, which must win. The cast gives both list elements one type, without which the loop
    // would not compile.
    for (ctTag* pending : {(ctTag*)nullptr, jp})
    {
        m_pPlayers->SetDefaultLocaleChoiceTag();
        m_pPlayers->SetLocaleChoiceTag(pending, false);
        auto in = ReaderOf(*out);
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        save.RegisterObject(uk);
        ASSERT_TRUE(m_pPlayers->SceneSerialize(*in, save));
        // The saved reference becomes a tag only at this step, so the choice is checked after it.
        // The pending choice must be used up in both rounds.
        save.ResolvePointers(true);
        EXPECT_EQ(m_pPlayers->GetLocaleChoiceTag(), pending ? jp : uk);
        EXPECT_EQ(m_pPlayers->GetPendingLocaleChoiceTag(), nullptr);
    }
}

// A refused chunk must make the load return false, log at least one error and leave no level tags
// behind.
TEST_F(splChunkTest, DamagedChunksAreRefused)
{
    struct Case
    {
        const char* label;
        std::function<void(oxStreamIO&)> write;
    };
    const std::vector<Case> cases = {
        {"lua count",
         [](oxStreamIO& s) {
             cbSerializeTag tag(s, 6);
             // The count promises over two thousand million strings and no data follows. Version 6
             // is used because its chunk begins with the Lua list, so this count is the first
             // thing read.
             u32 huge = 0x7FFFFFFFu;
             s.SerializeU32(huge);
         }},
        {"level tags",
         [](oxStreamIO& s) {
             cbSerializeTag tag(s, 1);
             // Version 1 begins with the level tags, so here the oversized count reaches the name
             // list reader instead of the string list reader.
             u32 huge = 0x20000000u;
             s.SerializeU32(huge);
         }},
        {"cut short",
         [](oxStreamIO& s) {
             // Version 5 begins with four lists and only two are written, so the stream ends in
             // the middle of the chunk with every count so far being valid.
             cbSerializeTag tag(s, 5);
             Strings(s, {});
             Strings(s, {"#farm"});
         }},
    };
    for (const Case& c : cases)
    {
        auto out = NewWriter();
        c.write(*out);
        auto in = ReaderOf(*out);
        // Cleared for each case, so that an error from the case before cannot satisfy the count
        // below.
        m_pLog->Clear();
        EXPECT_FALSE(Load(in)) << c.label;
        EXPECT_GE(m_pLog->Count(oxLogType_ERROR), 1u) << c.label;
        EXPECT_TRUE(m_pPlayers->GetLevelConditionTags().empty()) << c.label;
    }
}

TEST_F(splChunkTest, SavedLuaCodeRunsFencedAndTheLoadGoesOn)
{
    csScriptManager scripts;
    ASSERT_TRUE(scripts.Init());
    // The saved code changes a table that already exists in the normal Lua state, which lets the
    // test see its effect from outside.
    ASSERT_TRUE(scripts.GetLuaState()->DoString("Scenario = { Stage = 0 }"));
    auto out = NewWriter();
    {
        cbSerializeTag tag(*out, 6);
        // Only the first and last pieces may succeed. The three between them try to end the
        // process, to open a file and to loop forever. The last one computes 3 + 1 = 4, so it
        // shows that a refused piece does not stop the ones after it.
        Strings(*out, {"Scenario.Stage = 3", "os.exit(1)", "local f = io.open('stolen.txt', 'w')", "while true do end",
                       "Scenario.After = Scenario.Stage + 1"});
        // Six empty lists stand for the four of version 5 and the two latch lists of version 4,
        // which a version 6 chunk must contain before the single byte and the level tags.
        for (int i = 0; i < 6; ++i)
            Strings(*out, {});
        u8 zero = 0;
        out->SerializeU8(zero);
        oxVector<oxFixedString> level = {oxFixedString("Harbour")};
        splSerializeNameList(*out, level);
        Strings(*out, {});
        Strings(*out, {});
    }
    auto in = ReaderOf(*out);
    m_pLog->Clear();
    ASSERT_TRUE(Load(in));
    lua_State* L = scripts.GetLuaState()->GetCState();
    const int top = lua_gettop(L);
    // The third value checks that "os" is still there for ordinary scripts: the limits apply to
    // the saved code and do not strip the shared state.
    luaL_dostring(L, "return Scenario.Stage, Scenario.After, os ~= nil");
    EXPECT_EQ(lua_tointeger(L, top + 1), 3);
    EXPECT_EQ(lua_tointeger(L, top + 2), 4);
    EXPECT_TRUE(lua_toboolean(L, top + 3));
    // Removes the three results, so the stack is as high as it was before the query.
    lua_settop(L, top);
    EXPECT_EQ(m_pLog->CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("saved Lua code") != std::string::npos;
    }),
              3u);
    // Pieces are numbered from 1 in the messages, so the endless loop is number 4. It has to be
    // ended by the instruction limit, as nothing else would let the load return.
    EXPECT_NE(m_pLog->FindIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("saved Lua code 4 refused: instruction limit reached") != std::string::npos;
    }),
              nullptr);
    // The rest of the chunk was read.
    EXPECT_TRUE(m_pPlayers->CheckConditionTag("Harbour"));
    scripts.Exit();
}
