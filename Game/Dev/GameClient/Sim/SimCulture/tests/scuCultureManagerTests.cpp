/*
 * Writes culture files into the test folder, starts scuCultureManager on them and checks what its
 * queries answer. The files have to exist before StartCultures, which loads them. The tests cover
 * lookups by index, name and richness, the answers for gaps and for values out of range, stopping
 * and starting again, files that give no culture, and the list of live components. Many of them
 * clear the log between steps, so that each expected report is tied to one call.
 */
#include <gtest/gtest.h>

#include <string>

#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxString.h"
#include "ceTypedComponentPool.h"
#include "scuCoCulture.h"
#include "scuCultureTestWorld.h"

namespace
{
class CultureManager : public scuCultureTestWorld
{};
} // namespace

TEST_F(CultureManager, EachRichnessLevelTakesTheColourOfItsCulture)
{
    // The numbers after the file name are the culture index and the richness. A colour of three
    // parts gets an alpha of 255.
    WriteCulture("Alpha.xml", 0, 1, "<DebugColor>10,20,30</DebugColor>");
    WriteCulture("Delta.xml", 1, 4, "<DebugColor>1,2,3</DebugColor>");
    WriteCulture("Guests.xml", 2, 4, "<Tourist>1</Tourist><DebugColor>9,8,7</DebugColor>");
    ASSERT_TRUE(StartCultures());
    const struct
    {
        u32 m_uRichness;
        mgColor m_Color;
    } rows[] = {
        {1, mgColor(10, 20, 30, 255)},
        {4, mgColor(1, 2, 3, 255)},     // the resident culture, not the tourists' of the same level
        {0, mgColor(9, 8, 7, 255)},     // the tourists
        {3, mgColor(255, 0, 255, 255)}, // no culture of that level
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.m_Color.GetARGB(), m_pCultures->GetRichnessColor(row.m_uRichness).GetARGB()) << row.m_uRichness;
}

TEST_F(CultureManager, TitleNamesTheCultureAndGapsAreEmptySlots)
{
    // The name comes from the file's title, so the element saying Wrong must lose to Alpha.
    WriteCulture("Alpha.xml", 0, 1, "<Name>Wrong</Name><StandardSalary>900</StandardSalary>");
    WriteCulture("Beta.xml", 1, 2, "<Immigration><NbByTurn>7</NbByTurn></Immigration>");
    // Index 3 without an index 2 makes four slots, of which slot 2 stays null.
    WriteCulture("Delta.xml", 3, 4, "<DebugColor>1,2,3</DebugColor>");
    ASSERT_TRUE(StartCultures());
    scuCultureManager& cultures = *m_pCultures;
    EXPECT_EQ(4u, cultures.GetNbCultures());
    EXPECT_EQ(4u, scuCultureManager::s_uNbCultures);
    EXPECT_EQ(1u, m_oLog.CountAsserts("Missing culture index 2"));
    // The shorter text matches a report for whatever index, so the two counts together show that
    // slot 2 is the only gap reported.
    EXPECT_EQ(1u, m_oLog.CountAsserts("Missing culture index"));
    EXPECT_STREQ("Alpha", cultures.GetCultureName(0));
    EXPECT_EQ(0, cultures.GetCultureIndex("Wrong") + 1); // -1: the file's Name lost
    // The lookup of Wrong logged an error, and the check after the cases demands an empty log.
    m_oLog.Clear();
    // Slot 2 is no culture; an index past the slots is culture 0.
    struct Case
    {
        u32 m_uCulture;
        const char* m_pName;
        u32 m_uRichness;
        u32 m_uImmigration;
        u32 m_uColor;
    };
    // Row 99 repeats row 0. The empty slot 2 answers with an empty name, zeros and the colour 255,
    // 0, 255, while a culture without a DebugColor is opaque black.
    const Case cases[] = {
        {0, "Alpha", 1, 0, mgColor(0, 0, 0, 255).GetARGB()},  {1, "Beta", 2, 7, mgColor(0, 0, 0, 255).GetARGB()},
        {2, "", 0, 0, mgColor(255, 0, 255, 255).GetARGB()},   {3, "Delta", 4, 0, mgColor(1, 2, 3, 255).GetARGB()},
        {99, "Alpha", 1, 0, mgColor(0, 0, 0, 255).GetARGB()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uCulture);
        EXPECT_STREQ(c.m_pName, cultures.GetCultureName(c.m_uCulture));
        EXPECT_STREQ(c.m_pName, cultures.GetCultureFixedName(c.m_uCulture).c_str());
        EXPECT_EQ(c.m_uRichness, cultures.GetCultureRichness(c.m_uCulture));
        EXPECT_EQ(c.m_uImmigration, cultures.GetImmigrationNbByTurn(c.m_uCulture));
        EXPECT_EQ(c.m_uColor, cultures.GetCultureDebugColor(c.m_uCulture).GetARGB());
        // A culture has one entry for each of the eight vehicle types even if its file names none;
        // the empty slot has no entries at all.
        EXPECT_EQ(c.m_uCulture == 2 ? 0u : 8u, cultures.GetMaxTimeSearchByVehicle(c.m_uCulture).size());
        EXPECT_FLOAT_EQ(c.m_uCulture == 2 ? 0.0f : 1.0f, cultures.GetSensitivityByVehicle(c.m_uCulture, 3));
        EXPECT_TRUE(cultures.GetAllowedStartVehicles(c.m_uCulture).empty());
    }
    // Vehicle type ids outside the tables answer 0.
    EXPECT_FLOAT_EQ(0.0f, cultures.GetSensitivityByVehicle(0, 8));
    // The largest u32 would wrap to 0 if a range check added 1 to it.
    EXPECT_FLOAT_EQ(0.0f, cultures.GetTimePenaltyByVehicle(0, 0xFFFFFFFFu));
    EXPECT_EQ(0u, m_oLog.CountTypes(~0));
    // The richness list skips the empty slot.
    EXPECT_EQ((oxVector<u32>{1, 2, 4}), cultures.GetRichnessList());
}

TEST_F(CultureManager, LaterFileOfOneIndexWinsAfterOneAssertion)
{
    WriteCulture("First.xml", 0, 1);
    WriteCulture("One.xml", 1, 2);
    // Subfolders are searched as well, and this file is read after One.
    WriteCulture("sub/Two.xml", 1, 3);
    ASSERT_TRUE(StartCultures());
    // Three files but two slots, since two of the files share index 1.
    EXPECT_EQ(2u, m_pCultures->GetNbCultures());
    // ASSERT, because the record found next is used through its pointer.
    ASSERT_EQ(1u, m_oLog.CountAsserts("Culture index"));
    const tfRecordingLog::Record* report = m_oLog.FindAssert("Culture index");
    EXPECT_EQ("Culture index 1 for Two already defined in One", report->m_sText);
    EXPECT_EQ("m_vpConfigCulture[_oConfigCulture.m_uIndex]==NULL", report->m_sCondition);
    EXPECT_STREQ("Two", m_pCultures->GetCultureName(1));
    EXPECT_EQ(3u, m_pCultures->GetCultureRichness(1));
}

TEST_F(CultureManager, RichnessListAndResidentLookup)
{
    WriteCulture("A.xml", 0, 4);
    WriteCulture("Tourists/Visitor.xml", 1, 1, "<Tourist>1</Tourist>");
    WriteCulture("C.xml", 2, 1);
    WriteCulture("D.xml", 3, 3);
    ASSERT_TRUE(StartCultures());
    scuCultureManager& cultures = *m_pCultures;
    // The levels come out ascending, not in file order (4, 1, 1, 3), and level 1 appears once
    // although two cultures have it.
    EXPECT_EQ((oxVector<u32>{1, 3, 4}), cultures.GetRichnessList());
    EXPECT_EQ(3u, cultures.GetNbRichness());
    EXPECT_TRUE(cultures.GetConfigCultures()[1]->m_bTourist);
    // The flag was read from the file, as the line above shows, yet this query answers false.
    EXPECT_FALSE(cultures.IsCultureTourist(1));
    struct Case
    {
        u32 m_uRichness;
        const char* m_pName; // null: no culture
        size_t m_uAsserts;
    };
    // Level 1 gives C and not the tourist culture in the slot before it. Level 2 is valid but
    // unused, so it answers null in silence; 0 and 5 lie outside 1 to 4 and add an assertion.
    const Case cases[] = {{1, "C", 0}, {2, nullptr, 0}, {3, "D", 0}, {4, "A", 0}, {0, nullptr, 1}, {5, nullptr, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uRichness);
        m_oLog.Clear();
        const scuConfigCulture* found = cultures.GetCultureIdFromRichness(c.m_uRichness);
        if (c.m_pName)
        {
            ASSERT_NE(nullptr, found);
            EXPECT_STREQ(c.m_pName, found->m_Name.c_str());
        }
        else
            EXPECT_EQ(nullptr, found);
        EXPECT_EQ(c.m_uAsserts,
                  m_oLog.CountAsserts("scuCultureManager::GetCultureIdFromRichness: invalid richness id"));
    }
}

TEST_F(CultureManager, RichnessNames)
{
    WriteCulture("A.xml", 0, 1);
    ASSERT_TRUE(StartCultures());
    // The position is the richness id. 0 and 5 stand just outside the valid range and have an
    // empty name.
    const char* names[] = {"", "UnqualifiedWorker", "QualifiedWorker", "Executive", "VeryRich", ""};
    for (u32 id = 0; id < 6; ++id)
    {
        SCOPED_TRACE(id);
        m_oLog.Clear();
        EXPECT_STREQ(names[id], m_pCultures->GetRichnessName(id).c_str());
        EXPECT_EQ(id == 0 || id == 5 ? 1u : 0u,
                  m_oLog.CountAsserts("scuCultureManager::GetRichnessName: invalid richness id"));
        oxString out;
        scuCultureManager::GetRichnessNameFromId(id, out);
        // The static variant has no answer for an invalid id: 0 and 5 fall back to the name of
        // level 1.
        EXPECT_STREQ(id >= 2 && id <= 4 ? names[id] : "UnqualifiedWorker", out.c_str());
    }
}

TEST_F(CultureManager, NameLookups)
{
    WriteCulture("Harbour.xml", 0, 1);
    WriteCulture("Uplands.xml", 1, 2);
    WriteCulture("Meadow.xml", 2, 3);
    ASSERT_TRUE(StartCultures());
    scuCultureManager& cultures = *m_pCultures;
    struct Case
    {
        const char* m_pName;
        s32 m_iIndex;
    };
    // Letter case does not matter, but the whole name has to match: Meadows is not taken for
    // Meadow, and an empty name finds nothing.
    const Case cases[] = {{"Harbour", 0}, {"harbour", 0}, {"UPLANDS", 1}, {"mEaDoW", 2}, {"Meadows", -1}, {"", -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        m_oLog.Clear();
        EXPECT_EQ(c.m_iIndex, cultures.GetCultureIndex(c.m_pName));
        EXPECT_EQ(c.m_iIndex >= 0, cultures.IsCultureName(c.m_pName));
        const std::string report = std::string("Unknown culture name = ") + c.m_pName;
        // Two lookups ran for this name, yet one report is expected, so only one of the two may
        // log a miss.
        EXPECT_EQ(c.m_iIndex < 0 ? 1u : 0u, m_oLog.Count(oxLogType_ERROR, report));
        EXPECT_EQ(0u, m_oLog.CountFrom(oxLogType_ERROR_BUILD, "SIMCULTURE"));
    }
    m_oLog.Clear();
    // The oxFixedString overload is stricter and quieter: it tells uplands from Uplands, and a
    // miss leaves no record.
    EXPECT_EQ(1, cultures.GetCultureIndex(oxFixedString("Uplands")));
    EXPECT_EQ(-1, cultures.GetCultureIndex(oxFixedString("uplands")));
    EXPECT_EQ(0u, m_oLog.CountTypes(~0));
}

TEST_F(CultureManager, PropertyPathsReachTwentyCultures)
{
    // Starting at 100 keeps the names equally long, C100 to C120, so their alphabetical order is
    // the index order. The richness runs through 1 to 4 again and again; culture 19 gets 1 + 19 %
    // 4 = 4.
    for (u32 i = 0; i < 21; ++i)
        WriteCulture("C" + std::to_string(100 + i) + ".xml", i, 1 + i % 4);
    ASSERT_TRUE(StartCultures());
    scuCultureManager& cultures = *m_pCultures;
    mpProperty* count = cultures.GetProperty("Culture/CultureCount");
    ASSERT_NE(nullptr, count);
    oxString text;
    ASSERT_TRUE(count->GetVariable(&cultures)->ToString(text));
    EXPECT_STREQ("21", text.c_str());
    // The count can be read as a property but not changed; the 3 is ignored.
    count->GetVariable(&cultures)->FromString(oxString("3"));
    EXPECT_EQ(21u, cultures.GetNbCultures());
    struct Case
    {
        const char* m_pPath;
        const char* m_pValue; // null: no property
    };
    // The paths end at Culture19. The twenty-first culture is loaded and counted, but has no path
    // of its own.
    const Case cases[] = {{"Culture/Culture0/Index", "0"},      {"Culture/Culture19/Index", "19"},
                          {"Culture/Culture19/Name", "C119"},   {"Culture/Culture19/Richness", "4"},
                          {"Culture/Culture20/Index", nullptr}, {"Culture/Culture20", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pPath);
        mpProperty* node = cultures.GetProperty(c.m_pPath);
        // A path may fail by having no property or by having no variable for this manager; both
        // end as null here.
        mpBaseVariable* variable = node ? node->GetVariable(&cultures) : nullptr;
        if (!c.m_pValue)
        {
            EXPECT_EQ(nullptr, variable);
            continue;
        }
        ASSERT_NE(nullptr, variable);
        oxString value; // ToString appends
        ASSERT_TRUE(variable->ToString(value));
        EXPECT_STREQ(c.m_pValue, value.c_str());
    }
    // A path past the cultures loaded has no instance.
    StartCultures(m_Folder.string() + "/none");
    // Taken from m_pCultures again instead of the reference above, because the cultures have been
    // started a second time.
    mpProperty* first = m_pCultures->GetProperty("Culture/Culture0/Index");
    EXPECT_TRUE(!first || !first->GetVariable(m_pCultures.get()));
}

TEST_F(CultureManager, StopEmptiesTheSlotsAndIgniteRefillsThem)
{
    WriteCulture("A.xml", 0, 1);
    WriteCulture("B.xml", 1, 2);
    ASSERT_TRUE(StartCultures());
    scuCultureManager& cultures = *m_pCultures;
    ASSERT_TRUE(cultures.Stop());
    // Stop keeps the two slots and sets them to null, whereas the static count drops to 0. A value
    // table built in this state would have no entries.
    EXPECT_EQ(2u, cultures.GetNbCultures());
    EXPECT_EQ(0u, scuCultureManager::s_uNbCultures);
    EXPECT_EQ(nullptr, cultures.GetConfigCultures()[0]);
    EXPECT_EQ(nullptr, cultures.GetConfigCultures()[1]);
    EXPECT_STREQ("", cultures.GetCultureName(1));
    EXPECT_EQ(-1, cultures.GetCultureIndex(oxFixedString("A")));
    EXPECT_EQ(0u, cultures.GetNbRichness());
    m_oLog.Clear();
    ASSERT_TRUE(cultures.Ignite(cmIgniteContext()));
    // A slot that still held its old culture would be reported as already defined, so silence
    // proves that Stop had emptied them.
    EXPECT_EQ(0u, m_oLog.CountAsserts());
    EXPECT_EQ(2u, scuCultureManager::s_uNbCultures);
    EXPECT_STREQ("B", cultures.GetCultureName(1));
}

TEST_F(CultureManager, FilesThatGiveNoCulture)
{
    struct Case
    {
        const char* m_pTitle;
        const char* m_pFile; // relative path, null for no file
        const char* m_pText;
        const char* m_pReport; // Error of that text
    };
    // A null report means that only part of the message is checked, "unreadable culture file".
    // Broken.xml lacks its closing tag and Empty.xml has no text at all.
    const Case cases[] = {
        {"no file", nullptr, nullptr, "scuCultureManager::CreateCultures : no culture found"},
        {"other extension", "A.txt", "<Culture><Index>0</Index></Culture>",
         "scuCultureManager::CreateCultures : no culture found"},
        {"index 256", "Far.xml", "<Culture><Index>256</Index></Culture>", "Culture index 256 for Far out of range"},
        {"not XML", "Broken.xml", "<Culture><Index>0</Index>", nullptr},
        {"empty", "Empty.xml", "", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pTitle);
        // The folder is emptied for each case, or the file of the previous case would be loaded
        // too.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        if (c.m_pFile)
            WriteFile(c.m_pFile, c.m_pText);
        m_oLog.Clear();
        EXPECT_FALSE(StartCultures());
        EXPECT_EQ(0u, m_pCultures->GetNbCultures());
        EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
        if (c.m_pReport)
            EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, c.m_pReport));
        else
            EXPECT_TRUE(m_oLog.Contains(oxLogType_ERROR, "unreadable culture file"));
        // No culture at all: every query answers empty.
        m_oLog.Clear();
        EXPECT_STREQ("", m_pCultures->GetCultureName(0));
        EXPECT_EQ(mgColor(255, 0, 255, 255).GetARGB(), m_pCultures->GetCultureDebugColor(0).GetARGB());
        EXPECT_EQ(nullptr, m_pCultures->GetCultureIdFromRichness(1));
        EXPECT_TRUE(m_pCultures->GetAllowedStartVehicles(0).empty());
        // The four queries above may raise one such assertion between them, not one each.
        EXPECT_EQ(1u, m_oLog.CountAsserts("Invalid Culture number = 0"));
        // Ends this attempt before the next case starts the cultures again.
        StopCultures();
    }
}

TEST_F(CultureManager, ShippedCulturesAreTheFourResidentOnes)
{
    // Loads the game's own culture folder instead of the test folder, so a change to that data can
    // fail this test.
    ASSERT_TRUE(StartCultures(scuCultureManager::s_szCultureFolder));
    scuCultureManager& cultures = *m_pCultures;
    ASSERT_EQ(4u, cultures.GetNbCultures());
    EXPECT_EQ((oxVector<u32>{1, 2, 3, 4}), cultures.GetRichnessList());
    for (u32 i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const scuConfigCulture* config = cultures.GetConfigCultures()[i];
        ASSERT_NE(nullptr, config);
        // The shipped order is fixed: the culture at index 0 has richness 1, and so on up to index
        // 3 with 4.
        EXPECT_EQ(i + 1, config->m_uRichness);
        EXPECT_FALSE(config->m_bTourist);
        // The lookup has to return the very object in the slot, not an equal copy.
        EXPECT_EQ(config, cultures.GetCultureIdFromRichness(i + 1));
        EXPECT_GT(config->m_fStandardSalary, 0.0f);
        EXPECT_FALSE(config->m_vAllowedStartVehicle.empty());
        EXPECT_EQ(3u, config->m_vRequirementPoints.size());
    }
    // The types are bits joined into a mask; records of other types are allowed.
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(CultureManager, ObsoleteOperationsOnlyReport)
{
    WriteCulture("A.xml", 0, 1);
    ASSERT_TRUE(StartCultures());
    m_oLog.Clear();
    // The call answers with an empty list, and its trace is the assertion counted below; the same
    // goes for the call after it.
    EXPECT_TRUE(m_pCultures->GetAllSatisfactionCategories().empty());
    m_pCultures->ComputeAllPossibleSatisfactionCategories();
    EXPECT_EQ(1u, m_oLog.CountAsserts("scuCultureManager::GetAllSatisfactionCategories: osbolete function"));
    EXPECT_EQ(1u,
              m_oLog.CountAsserts("scuCultureManager::ComputeAllPossibleSatisfactionCategories: Obsolete function"));
}

TEST_F(CultureManager, KeepsTheLiveCultureComponents)
{
    WriteCulture("A.xml", 0, 1);
    ASSERT_TRUE(StartCultures());
    ceTypedComponentPool<scuCoCulture> pool;
    pool.SetName("SCUCOCULTURE");
    pool.SetTypeId(scuCoCulture::E_COMPONENT_TYPE);
    pool.Init();
    // Made after the pool is initialised. The manager receives their addresses, and the entity
    // argument can be null.
    scuCoCulture first, second;
    scuCultureManager& cultures = *m_pCultures;
    cultures.OnComponentAdded(nullptr, &first);
    cultures.OnComponentAdded(nullptr, &second);
    cultures.OnComponentAdded(nullptr, &first);
    // The list does not look for duplicates, so a component added twice is held twice, in the
    // order of the calls.
    EXPECT_EQ((oxVector<scuCoCulture*>{&first, &second, &first}), cultures.GetCultureComponents());
    cultures.OnComponentRemoved(nullptr, &first);
    // One removal takes out one entry, the earliest, and the rest keep their order.
    EXPECT_EQ((oxVector<scuCoCulture*>{&second, &first}), cultures.GetCultureComponents());
    cultures.OnComponentRemoved(nullptr, &second);
    // The component is no longer in the list, so this second removal must change nothing.
    cultures.OnComponentRemoved(nullptr, &second);
    EXPECT_EQ((oxVector<scuCoCulture*>{&first}), cultures.GetCultureComponents());
    pool.Exit();
}
