/*
 * Puts command lines through the parser, the global settings and amaApplyLightFXSettings, then
 * compares the outcome, the file load attempts and the logged errors with each row's figures.
 * Loader control, log and settings start anew for every row, so counts do not add up across rows.
 */
#include <gtest/gtest.h>

#include "LightFX.h"
#include "LightFXControl.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "amaCommandLine.h"
#include "amaLightFX.h"
#include "cbGlobalSettings.h"
#include "mpPropertyManager.h"

// The command line's library path reaches the device loader; a relative one is refused and
// nothing is loaded.
TEST(amaLightFX, TheLibrarySettingReachesTheDeviceLoader)
{
    struct Case
    {
        const char16_t* m_szLine;
        bool m_bTaken;
        u32 m_uFileLoads;
        u32 m_uErrors; // the refused path, or the library that could not be opened
    } cases[] = {
        {u"townforge", true, 0, 0},
        {u"townforge LightFX/Library=LightFX.dll", false, 0, 1},
        {u"townforge LightFX/Library=/nonexistent/townforge/liblightfx.so", true, 1, 1},
    };
    tfEnsureStringTable();
    // Only a manager created here is destroyed at the end; one that already existed stays.
    const bool ownManager = mpPropertyManager::s_GetInstance() == nullptr;
    if (ownManager)
        mpPropertyManager::Create(false);
    mpPropertyManager::s_GetInstance()->RegisterTypes();
    for (const Case& c : cases)
    {
        lfxResetControl();
        tfRecordingLog log;
        ASSERT_TRUE(cbGlobalSettings::Create());
        {
            // This scope ends the command line's life before amaApplyLightFXSettings reads the
            // settings.
            amaCommandLine commandLine;
            commandLine.Parse(c.m_szLine);
            cbGlobalSettings::s_GetInstance()->ApplyCommandLine(commandLine.GetPropertySet());
        }
        EXPECT_EQ(c.m_bTaken, amaApplyLightFXSettings(cbGlobalSettings::s_GetInstance()));
        // An accepted path can still fail to open: the third row expects true above, yet one
        // attempt and one error.
        lfxFreeLibrary(lfxLoadLibrary());
        EXPECT_EQ(c.m_uFileLoads, lfxGetFileLoadAttempts());
        EXPECT_EQ(c.m_uErrors, log.CountTypes(oxLogType_ERROR));
        cbGlobalSettings::Destroy();
    }
    lfxResetControl();
    if (ownManager)
        mpPropertyManager::Destroy();
}
