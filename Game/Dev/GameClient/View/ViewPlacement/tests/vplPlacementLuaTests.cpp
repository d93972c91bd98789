/*
 * Checks how placement events reach Lua code held in a rules document. The fixture parses a
 * document into the rules object, fires its event methods, and reads what the scripts recorded in
 * a shared log. Some events run at once and others wait for lua.Flush(), so the tests compare the
 * log on both sides of a flush. The delete event differs from the rest: its text is the name of a
 * function, which gets the number as argument, and a text that is no name is refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxXML.h"
#include "vplPlacementLua.h"
#include "vplPlacementTestLua.h"

namespace
{
struct PlacementLua : ::testing::Test
{
    PlacementLua() : lua(log) {}

    void Load(const char* text)
    {
        // A failed parse ends Load alone, not the test that called it. The document goes away when
        // Load returns, so the rules have to own the texts they are asked for afterwards.
        oxXML document;
        ASSERT_TRUE(document.Parse(text));
        rules.LoadFromDocument(&document);
    }

    tfRecordingLog logs;
    std::vector<std::string> log;
    vplTestLua lua;
    vplPlacementLua rules;
};

// CLOSE stands before OPEN here, so a text must be filed by its element name and not by its
// position. The last element holds a function name instead of a statement.
const char* const kAllEvents = "<PlacementRules><PlacementLua>"
                               "<fn_ONPLACEMENTCLOSE>record('CLOSE')</fn_ONPLACEMENTCLOSE>"
                               "<FN_onplacementOPEN>record('OPEN')</FN_onplacementOPEN>"
                               "<fn_ONPLACEMENTCLICKED>record('CLICKED')</fn_ONPLACEMENTCLICKED>"
                               "<fn_ONPLACEMENTDONE>record('DONE')</fn_ONPLACEMENTDONE>"
                               "<fn_ONPLACEMENTUPDATED>record('UPDATED')</fn_ONPLACEMENTUPDATED>"
                               "<fn_ONPLACEMENTCOMPUTESTART>record('START')</fn_ONPLACEMENTCOMPUTESTART>"
                               "<fn_ONPLACEMENTCOMPUTEEND>record('END')</fn_ONPLACEMENTCOMPUTEEND>"
                               "<fn_ONPLACEMENTSUPPR>Confirm.Ask</fn_ONPLACEMENTSUPPR>"
                               "</PlacementLua></PlacementRules>";
} // namespace

TEST_F(PlacementLua, EveryEventRunsItsTextAtItsTime)
{
    Load(kAllEvents);
    ASSERT_EQ(8u, rules.GetTexts().size());
    // The element whose name differs only in case was found.
    EXPECT_EQ("record('OPEN')", std::string(rules.GetTexts()[vplEPlacementLuaFunction_ONPLACEMENTOPEN].c_str()));
    // The rules hold just the name Confirm.Ask, so the table has to exist before the delete event
    // is fired.
    ASSERT_TRUE(lua.Run("Confirm = { Ask = function(n) record(n) end }"));

    // Fired in one frame: the immediate DONE first, the deferred OPEN at the next update.
    rules.OnPlacementOpen();
    rules.OnPlacementDone();
    EXPECT_EQ((std::vector<std::string>{"lua:DONE"}), log);
    lua.Flush();
    EXPECT_EQ((std::vector<std::string>{"lua:DONE", "lua:OPEN"}), log);

    // UPDATED, START and END are recorded at once. CLICKED and CLOSE come in with the flush, in
    // the order they were fired.
    log.clear();
    rules.OnPlacementUpdated();
    rules.OnPlacementComputeStart();
    rules.OnPlacementComputeEnd();
    rules.OnPlacementClicked();
    rules.OnPlacementClose();
    EXPECT_EQ((std::vector<std::string>{"lua:UPDATED", "lua:START", "lua:END"}), log);
    lua.Flush();
    EXPECT_EQ((std::vector<std::string>{"lua:UPDATED", "lua:START", "lua:END", "lua:CLICKED", "lua:CLOSE"}), log);

    // The delete event reaches the named function with the number, sign and all.
    log.clear();
    rules.OnPlacementSuppr(1234);
    rules.OnPlacementSuppr(-5);
    EXPECT_EQ((std::vector<std::string>{"lua:1234", "lua:-5"}), log);
    EXPECT_STREQ("Confirm.Ask", rules.GetSupprFunction());
}

TEST_F(PlacementLua, MethodAndPlainFunctionNames)
{
    ASSERT_TRUE(lua.Run("function Plain(n) record('plain' .. n) end "
                        "Box = { tag = 'box', Ask = function(self, n) record(self.tag .. n) end }"));
    // The colon form must pass Box as self: Box:Ask with 7 gives self.tag .. n, so 'box7', and
    // record puts 'lua:' in front. Without self, the number would land in the wrong parameter.
    const struct
    {
        const char* name;
        const char* expected;
    } rows[] = {{"Plain", "lua:plain7"}, {"Box:Ask", "lua:box7"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string text = std::string("<R><PlacementLua><fn_ONPLACEMENTSUPPR>") + row.name +
                                 "</fn_ONPLACEMENTSUPPR></PlacementLua></R>";
        Load(text.c_str());
        log.clear();
        rules.OnPlacementSuppr(7);
        EXPECT_EQ((std::vector<std::string>{row.expected}), log);
    }
}

TEST_F(PlacementLua, NothingRunsAfterStop)
{
    Load(kAllEvents);
    // Confirm.Ask is defined so that a delete event still running after Stop would leave a mark in
    // the log.
    ASSERT_TRUE(lua.Run("Confirm = { Ask = function(n) record(n) end }"));
    EXPECT_TRUE(rules.Stop());
    EXPECT_TRUE(rules.GetTexts().empty());
    rules.OnPlacementOpen();
    rules.OnPlacementDone();
    rules.OnPlacementSuppr(1);
    lua.Flush();
    EXPECT_TRUE(log.empty());
    EXPECT_STREQ("", rules.GetSupprFunction());
}

TEST_F(PlacementLua, PartialFileLeavesTheOthersEmpty)
{
    ASSERT_TRUE(rules.Load(tfGoldenPath("ViewPlacement", "placement_rules_partial.cfg").c_str()));
    // An event without an element still has its entry, which keeps the enum values valid as
    // indices.
    ASSERT_EQ(8u, rules.GetTexts().size());
    for (s32 i = 0; i < 8; ++i)
    {
        if (i != vplEPlacementLuaFunction_ONPLACEMENTDONE)
        {
            EXPECT_TRUE(rules.GetTexts()[i].IsEmpty()) << i;
        }
    }
    rules.OnPlacementOpen();
    rules.OnPlacementClose();
    rules.OnPlacementUpdated();
    rules.OnPlacementSuppr(3);
    rules.OnPlacementDone();
    lua.Flush();
    EXPECT_EQ((std::vector<std::string>{"lua:partial done"}), log);
    // Events with an empty text must be skipped quietly rather than handed to Lua as a failing
    // script.
    EXPECT_EQ(0u, logs.CountFrom(oxLogType_ERROR, "SCRIPT"));

    // A missing file keeps the eight entries (and their texts) and still answers true.
    EXPECT_TRUE(rules.Load("no/such/PlacementRules.cfg"));
    ASSERT_EQ(8u, rules.GetTexts().size());
    EXPECT_FALSE(rules.GetTexts()[vplEPlacementLuaFunction_ONPLACEMENTDONE].IsEmpty());
}

TEST_F(PlacementLua, RefusesADeleteTextThatIsNoName)
{
    ASSERT_TRUE(lua.Run("hacked = false"));
    const char* const refused[] = {"F(1) hacked = true --", "F(", "a b", "x;hacked=true"};
    for (const char* text : refused)
    {
        SCOPED_TRACE(text);
        logs.Clear();
        const std::string document =
            std::string("<R><PlacementLua><fn_ONPLACEMENTSUPPR>") + text + "</fn_ONPLACEMENTSUPPR></PlacementLua></R>";
        oxXML xml;
        ASSERT_TRUE(xml.Parse(document.c_str()));
        rules.LoadFromDocument(&xml);
        EXPECT_FALSE(vplPlacementLua::s_IsPlainName(text));
        EXPECT_EQ(1u, logs.CountFrom(oxLogType_ERROR, "VIEWPLACEMENT"));
        EXPECT_STREQ("", rules.GetSupprFunction());
        rules.OnPlacementSuppr(1);
    }
    // The global is still false after the delete event was fired for each refused text, so none of
    // them ran as code.
    ASSERT_TRUE(lua.Run("record(tostring(hacked))"));
    EXPECT_EQ("lua:false", log.back());
}
