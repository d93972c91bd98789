/*
 * Checks how the localisation manager chooses a language, falls back between tables and answers
 * lookups, using tables from the test data folder and, in one test, the shipped ones. The fixture
 * sets the folder, the properties and the settings and records the log, while a scope object fixes
 * the locale variables so that the machine's own language cannot change a result. SetLanguage has
 * to come before Init, which is where the manager reads the setting. The paths are relative, so
 * the tests must run from the root of the source tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Loc/lcDataHandlerL.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "cbGlobalSettings.h"
#include "cloLocalizationManager.h"
#include "mpPropertyManager.h"
#include "oxString.h"

namespace
{
const char* const kLocFolder = "Game/Dev/GameClient/Core/CoreLocalization/tests/data/localization";

// Sets or clears the locale variables for one test and puts them back.
class LocaleScope
{
public:
    // The arguments follow the order of kNames. Null unsets a variable, while "" sets it to an
    // empty value, which is a case of its own in the tests.
    LocaleScope(const char* all, const char* messages, const char* lang)
    {
        const char* values[] = {all, messages, lang};
        for (int i = 0; i < 3; ++i)
        {
            const char* old = std::getenv(kNames[i]);
            m_bHad[i] = old != nullptr;
            // The old value is copied before the change, because setenv may invalidate the pointer
            // that getenv returned.
            m_sOld[i] = old ? old : "";
            if (values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        }
    }
    ~LocaleScope()
    {
        for (int i = 0; i < 3; ++i)
        {
            if (m_bHad[i])
                setenv(kNames[i], m_sOld[i].c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Tells a variable that was unset from one that was empty, so that the destructor restores
    // either state exactly.
    bool m_bHad[3] = {};
    std::string m_sOld[3];
};

// Keeps one byte of each UTF-16 unit, which is enough for the ASCII texts compared here. A null
// text gives an empty string, so a missing key fails a comparison instead of crashing the test.
std::string Narrow(const oxUniString* text)
{
    std::string out;
    if (text)
        for (const char16_t* p = text->c_str(); *p; ++p)
            out.push_back((char)*p);
    return out;
}

struct LocalizationFixture : ::testing::Test
{
    tfStringTableLog m_oLog;
    bool m_bOwnProperties = false;
    void SetUp() override
    {
        cloLocalizationManager::s_SetTableFolder(kLocFolder);
        // The property manager may already exist when a test starts; TearDown destroys it only if
        // this fixture created it.
        m_bOwnProperties = mpPropertyManager::s_GetInstance() == nullptr;
        if (m_bOwnProperties)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        cbGlobalSettings::Create();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the settings go before the property manager.
        cbGlobalSettings::Destroy();
        if (m_bOwnProperties)
            mpPropertyManager::Destroy();
        // The folder is static and would carry over into later tests, so the default is put back.
        cloLocalizationManager::s_SetTableFolder("data/localization");
    }
    // Loads settings that hold only the language.
    void SetLanguage(const char* language)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/clo_settings.cfg";
        {
            // The inner block closes the stream, so the whole text is in the file before
            // SerializeFile opens it. Truncation drops what an earlier call wrote to the same
            // path.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Localization>\n\t<Language>" << language
                << "</Language>\n</Localization>\n";
        }
        // A fatal assertion in a helper leaves only the helper: the failure is recorded and the
        // calling test goes on.
        ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->SerializeFile(path.c_str(), true));
    }
};

TEST_F(LocalizationFixture, LocaleLanguageComesFromTheFirstSetVariable)
{
    struct Row
    {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // In the third row LC_ALL is set but empty, so LC_MESSAGES decides and "it_IT@euro" is cut to
    // "it". In the second, LC_ALL wins over LANG.
    const Row rows[] = {
        {nullptr, nullptr, "fr_FR.UTF-8", "fr"}, {"de_DE", nullptr, "fr_FR.UTF-8", "de"},
        {"", "it_IT@euro", "fr_FR", "it"},       {nullptr, nullptr, "C.UTF-8", ""},
        {nullptr, nullptr, "POSIX", ""},         {nullptr, nullptr, nullptr, ""},
        {nullptr, nullptr, "pt", "pt"},
    };
    for (const Row& row : rows)
    {
        LocaleScope scope(row.all, row.messages, row.lang);
        EXPECT_EQ(std::string(cloLocalizationManager::s_GetLocaleLanguage().c_str()), row.expected)
            << (row.lang ? row.lang : "-");
    }
}

TEST_F(LocalizationFixture, TheSettingChoosesTheTablesWhateverTheLocale)
{
    // The locale says English and the setting French, so a French answer can only come from the
    // setting.
    LocaleScope scope(nullptr, nullptr, "en_US.UTF-8");
    SetLanguage("fr");
    cloLocalizationManager manager;
    ASSERT_TRUE(manager.Init());
    EXPECT_EQ(std::string(manager.GetLanguage().c_str()), "fr");
    ASSERT_NE(cloLocalizationManager::ms_pDataHandler, nullptr);
    EXPECT_EQ(cloLocalizationManager::ms_pDataHandler->GetNbFiles(), 2u);
    // Keys without case; a key in two tables comes from the first loaded (game.fr).
    EXPECT_EQ(Narrow(manager.GetText("menu_ok")), "D'accord");
    EXPECT_EQ(Narrow(manager.GetText("MENU_OK")), "D'accord");
    EXPECT_EQ(Narrow(manager.GetTextW(u"shared_title")), "Titre du jeu");
    // The current table answers first.
    ASSERT_TRUE(cloLocalizationManager::ms_pDataHandler->SelectFile(1));
    // The same key gave "Titre du jeu" before file 1 was selected; nothing was reloaded in
    // between.
    EXPECT_EQ(Narrow(manager.GetText("Shared_Title")), "Titre du menu");
    EXPECT_EQ(manager.GetText("Nothing"), nullptr);
    oxUniString copy;
    EXPECT_TRUE(manager.GetTextCopy("Game_Only", copy));
    EXPECT_FALSE(manager.GetTextCopy("Nothing", copy));

    // After Stop the handler is still there but its tables are empty; after Exit there is no
    // handler. GetText must answer null in both states.
    EXPECT_TRUE(manager.Stop());
    EXPECT_EQ(manager.GetText("Menu_Ok"), nullptr);
    EXPECT_TRUE(manager.Exit());
    EXPECT_EQ(cloLocalizationManager::ms_pDataHandler, nullptr);
    EXPECT_EQ(manager.GetText("Menu_Ok"), nullptr);
}

TEST_F(LocalizationFixture, WithoutTheSettingTheLocaleChooses)
{
    // No SetLanguage call is made here, so the locale decides, and "en_GB.UTF-8" is cut to "en".
    LocaleScope scope(nullptr, nullptr, "en_GB.UTF-8");
    cloLocalizationManager manager;
    ASSERT_TRUE(manager.Init());
    EXPECT_EQ(Narrow(manager.GetText("Menu_Ok")), "OK");
    EXPECT_TRUE(manager.Exit());
}

// A locale that names no language, or a language without a table, reads the English tables
// (menu.en), the second with a warning; a language with tables of its own reads only them.
TEST_F(LocalizationFixture, WithoutALanguageOrItsTablesTheEnglishTablesAreRead)
{
    const struct
    {
        const char* label;
        const char* lang;    // the locale
        const char* setting; // null: none
        // What GetLanguage must return after Init: a fallback shows as "en", not as the language
        // that was asked for.
        const char* language;
        const char* ok;
        size_t warnings;
    } rows[] = {
        {"no locale", nullptr, nullptr, "en", "OK", 0},
        {"the C locale", "C.UTF-8", nullptr, "en", "OK", 0},
        {"a locale without tables", "de_DE.UTF-8", nullptr, "en", "OK", 1},
        {"a setting without tables", "fr_FR.UTF-8", "nl", "en", "OK", 1},
        {"a language with tables", "fr_FR.UTF-8", nullptr, "fr", "D'accord", 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        LocaleScope scope(nullptr, nullptr, row.lang);
        // An empty element counts as no setting, and loading it also replaces the language left by
        // the previous row.
        SetLanguage(row.setting ? row.setting : "");
        // Cleared after the settings are loaded, so that the counts below cover only the manager's
        // own work.
        m_oLog.Clear();
        cloLocalizationManager manager;
        ASSERT_TRUE(manager.Init());
        EXPECT_EQ(std::string(manager.GetLanguage().c_str()), row.language);
        EXPECT_EQ(Narrow(manager.GetText("Menu_Ok")), row.ok);
        EXPECT_EQ(m_oLog.Count(oxLogType_WARNING), row.warnings);
        EXPECT_EQ(m_oLog.Count(oxLogType_ERROR), 0u);
        // The handler is static and the manager's destructor does not free it: without Exit the
        // next row's Init would report it.
        manager.Exit();
    }
}

// The shipped English tables give every placement feedback's long text (its key in
// Data/Config/PlacementRules.cfg) and the placement status lines a sentence, so the balloon
// beside the cursor never shows a bare key.
TEST_F(LocalizationFixture, TheShippedTablesGiveEveryPlacementFeedbackItsSentence)
{
    // Replaces the folder chosen by the fixture, and must come before Init.
    cloLocalizationManager::s_SetTableFolder("Data/Localization");
    LocaleScope scope(nullptr, nullptr, "C");
    SetLanguage("");
    cloLocalizationManager manager;
    ASSERT_TRUE(manager.Init());
    std::ifstream rules("Data/Config/PlacementRules.cfg");
    ASSERT_TRUE(rules.good());
    const std::string text((std::istreambuf_iterator<char>(rules)), std::istreambuf_iterator<char>());
    // These three status keys are listed by hand; the others are collected from the rules file.
    std::vector<std::string> keys = {"PLCMNT_VALID", "PLCMNT_ERROR", "PLCMNT_COST"};
    const std::string open = "<LongText>", close = "</LongText>";
    // A plain text search, not an XML parse. For "<LongText>ABC</LongText>" at position 0, begin
    // is 10 and the closing tag is at 13, so the key is the 3 characters "ABC". Searching on from
    // at + 1 keeps the loop from finding the same tag again.
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1))
    {
        const size_t begin = at + open.size();
        keys.push_back(text.substr(begin, text.find(close, begin) - begin));
    }
    // Keeps the test from passing on an almost empty list, for example after the tag is renamed:
    // at least 38 long texts must join the three fixed keys.
    EXPECT_LT(40u, keys.size());
    for (const std::string& key : keys)
    {
        SCOPED_TRACE(key);
        const std::string sentence = Narrow(manager.GetText(key.c_str()));
        // A key that no table holds arrives here as an empty string; the next check catches an
        // entry whose text is merely its own key.
        EXPECT_FALSE(sentence.empty());
        EXPECT_NE(key, sentence);
    }
    EXPECT_EQ(m_oLog.Count(oxLogType_WARNING), 0u);
    manager.Exit();
}

TEST_F(LocalizationFixture, LanguagesThatAreNoPlainExtensionLoadNothing)
{
    LocaleScope scope(nullptr, nullptr, "en_GB.UTF-8");
    // Each entry has a character outside letters, digits, '-' and '_'. The locale is a valid
    // English one, so finding no files also shows that an invalid setting does not fall back to
    // the locale or to English.
    const char* bad[] = {"../fr", "f*", "fr/..", "fr en", "fr;rm"};
    for (const char* language : bad)
    {
        SetLanguage(language);
        m_oLog.Clear();
        cloLocalizationManager manager;
        ASSERT_TRUE(manager.Init());
        EXPECT_EQ(cloLocalizationManager::ms_pDataHandler->GetNbFiles(), 0u) << language;
        EXPECT_EQ(m_oLog.Count(oxLogType_ERROR), 1u) << language;
        EXPECT_EQ(manager.GetText("Menu_Ok"), nullptr);
        manager.Exit();
    }
}

TEST_F(LocalizationFixture, ASecondHandlerIsReportedAndReplacesTheFirst)
{
    LocaleScope scope(nullptr, nullptr, nullptr);
    cloLocalizationManager manager;
    ASSERT_TRUE(manager.Init());
    lcDataHandlerL* first = cloLocalizationManager::ms_pDataHandler;
    m_oLog.Clear();
    // A second Init without Exit, so the first handler is still in place.
    manager.Init();
    const auto* r = m_oLog.FindIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ASSERT; });
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_sText, "[cloLocalizationManager] Corruption!");
    EXPECT_EQ(r->m_sCondition, "( NULL == ms_pDataHandler )");
    // Compared with null and not with the first handler, because the new one may be allocated at
    // the address just freed.
    EXPECT_NE(cloLocalizationManager::ms_pDataHandler, nullptr);
    (void)first;
    manager.Exit();
}
} // namespace
