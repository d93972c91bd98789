/*
 * Checks which folder a language code gives, and that sounds flagged as localized are looked up
 * there while the sound manager runs. sdbLocalizedSoundRun prepares the global state that the
 * manager reads: settings, an optional language manager and the UseSound switch. The tests then
 * take a manager through Init, Ignite and Exit inside that run. The lookup is installed by Ignite
 * and removed by Exit, so checks on file names are placed around those calls. Global state is
 * undone when the run is destroyed, so the manager has to be destroyed before it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "cbGlobalSettings.h"
#include "cloLocalizationManager.h"
#include "msSoundDatabase.h"
#include "msSoundDatabaseElement.h"
#include "msSoundEngine.h"
#include "mpPropertyManager.h"
#include "sdbSoundManager.h"
#include "tfMilesControl.h"

namespace
{
// Counts records of the error type whatever module wrote them; asserts and other record types are
// left out.
size_t CountSoundErrors(const tfRecordingLog& log)
{
    return log.CountIf([](const auto& r) { return r.m_iType == oxLogType_ERROR; });
}

// Starts the sound manager with UseSound on; the language manager, when asked for,
// is given "Localization/Language" first.
class sdbLocalizedSoundRun
{
public:
    // A null language means that no language manager is created at all. Otherwise the language has
    // to be in the global settings before the manager's Init, so the settings file is written and
    // read first.
    explicit sdbLocalizedSoundRun(const char* language)
    {
        tfEnsureStringTable();
        tfMilesReset();
        // Another test may have left a property manager in place. The run creates one only if
        // there is none, and remembers that so the destructor doesn't destroy one it didn't make.
        m_bOwnProperties = mpPropertyManager::s_GetInstance() == nullptr;
        if (m_bOwnProperties)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        cbGlobalSettings::Create();
        if (language)
        {
            const std::string path = std::string(tfTestTempRoot()) + "/sdb_language.cfg";
            {
                // The inner block closes the stream, which flushes the text to disk before
                // SerializeFile opens the same path.
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Localization>\n\t<Language>" << language
                    << "</Language>\n</Localization>\n";
            }
            EXPECT_TRUE(cbGlobalSettings::s_GetInstance()->SerializeFile(path.c_str(), true));
            // The table folder is static and outlives this object, so the destructor sets it
            // again.
            cloLocalizationManager::s_SetTableFolder((std::string(tfTestTempRoot()) + "/no_tables").c_str());
            m_pLocalization = new cloLocalizationManager();
            m_pLocalization->Init();
        }
        cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Sound/SoundManager/UseSound", true);
    }
    // Teardown runs against the order of set-up: the language manager leaves while the settings
    // still exist, and the settings go before the property manager.
    ~sdbLocalizedSoundRun()
    {
        if (m_pLocalization)
        {
            m_pLocalization->Exit();
            delete m_pLocalization;
        }
        cloLocalizationManager::s_SetTableFolder("data/localization");
        cbGlobalSettings::Destroy();
        if (m_bOwnProperties)
            mpPropertyManager::Destroy();
        tfMilesReset();
    }

    cloLocalizationManager* m_pLocalization = nullptr;
    bool m_bOwnProperties = false;
};
} // namespace

TEST(sdbSoundLocalization, FolderOfALanguageCode)
{
    struct Case
    {
        // The accepted cases use letters, digits, '-' and '_'. Dots, slashes, backslashes and
        // spaces are refused, so a code can't lead out of the Data/Localize folder. An empty code
        // is accepted and gives an empty folder.
        const char* m_szLanguage;
        bool m_bAccepted;
        const char* m_szFolder;
    } cases[] = {
        {"fr", true, "Data/Localize/Lang_fr/"},
        {"pt-BR", true, "Data/Localize/Lang_pt-BR/"},
        {"en_GB2", true, "Data/Localize/Lang_en_GB2/"},
        {"", true, ""},
        {"..", false, ""},
        {"../../etc", false, ""},
        {"de/x", false, ""},
        {"de\\x", false, ""},
        {"fr FR", false, ""},
        {"fr.UTF-8", false, ""},
    };
    for (const Case& c : cases)
    {
        tfRecordingLog log;
        // The old text shows that the output is overwritten in each case: a refused code must
        // leave an empty folder, not the previous one.
        oxString folder("stale");
        EXPECT_EQ(c.m_bAccepted, sdbSoundManager::s_BuildLocalizationFolder(oxString(c.m_szLanguage), folder))
            << c.m_szLanguage;
        EXPECT_STREQ(c.m_szFolder, folder.c_str()) << c.m_szLanguage;
        // A refusal logs exactly one error; an accepted code, the empty one included, logs none.
        EXPECT_EQ(c.m_bAccepted ? 0u : 1u, CountSoundErrors(log)) << c.m_szLanguage;
    }
}

TEST(sdbSoundLocalization, LocalisedSoundsReadFromTheLanguageFolder)
{
    tfRecordingLog log;
    sdbLocalizedSoundRun run("de");
    ASSERT_STREQ("de", run.m_pLocalization->GetLanguage().c_str());
    {
        // The manager lives in its own block so that the checks after it run once it has been
        // destroyed.
        sdbSoundManager sound;
        ASSERT_TRUE(sound.Init());
        EXPECT_STREQ("Data/Localize/Lang_de/", sound.GetLocalizationFolder().c_str());
        // Init already knows the folder, but the lookup is installed by Ignite, together with the
        // database it serves.
        EXPECT_FALSE(sound.IsLocalizationInstalled()) << "installed with the database";
        cmIgniteContext context;
        ASSERT_TRUE(sound.Ignite(context));
        ASSERT_TRUE(sound.IsLocalizationInstalled());
        msSoundDatabaseElement* click = sound.GetEngine()->GetDataBase()->FindElement("Click");
        ASSERT_NE(nullptr, click);
        const std::string plain = click->GetRawFileName();
        // The flag is read at the time of the GetFileName call, so the same element switches
        // between the prefixed and the raw name without being declared again.
        click->GetVariables().bLocalized = true;
        EXPECT_EQ("Data/Localize/Lang_de/" + plain, click->GetFileName());
        click->GetVariables().bLocalized = false;
        EXPECT_EQ(plain, click->GetFileName());
        EXPECT_TRUE(sound.Stop());
        EXPECT_TRUE(sound.Exit());
        EXPECT_FALSE(sound.IsLocalizationInstalled());
    }
    // The database no longer asks the manager that has gone.
    msSoundDatabaseElement element(nullptr);
    element.SetDescription("Voice", "voice.wav");
    element.GetVariables().bLocalized = true;
    EXPECT_EQ("voice.wav", element.GetFileName());
    EXPECT_EQ(0u, CountSoundErrors(log));
}

TEST(sdbSoundLocalization, WithoutALanguageNothingIsInstalled)
{
    // No language manager, and one whose language is refused: both leave plain names.
    const char* languages[] = {nullptr, "fr/../.."};
    for (const char* language : languages)
    {
        tfRecordingLog log;
        // "fr/../.." holds slashes and dots, so no folder is built from it. The log isn't checked
        // in this test because a refused code reports an error.
        sdbLocalizedSoundRun run(language);
        // Declared after run, the manager is destroyed first, while the settings it was started
        // with still exist.
        sdbSoundManager sound;
        ASSERT_TRUE(sound.Init());
        cmIgniteContext context;
        // A refused language doesn't fail the start: sound runs on with plain file names.
        ASSERT_TRUE(sound.Ignite(context));
        EXPECT_TRUE(sound.GetLocalizationFolder().IsEmpty());
        EXPECT_FALSE(sound.IsLocalizationInstalled());
        msSoundDatabaseElement element(nullptr);
        element.SetDescription("Voice", "voice.wav");
        element.GetVariables().bLocalized = true;
        EXPECT_EQ("voice.wav", element.GetFileName());
        EXPECT_TRUE(sound.Exit());
    }
}
