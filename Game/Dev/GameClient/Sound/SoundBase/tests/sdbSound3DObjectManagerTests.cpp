/*
 * Checks how listener settings are read from the global settings and how the 3D sound manager
 * passes them to the engine. The first test looks at the settings object alone; the second takes
 * the manager through Setup, Ignite, Stop and Exit and follows the listener's state at each step.
 * Each case builds its own global settings, so stored values do not carry over.
 */
#include <gtest/gtest.h>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "msSoundEngine.h"
#include "msSoundListener.h"
#include "sdbListenerSettings.h"
#include "sdbSound3DObjectManager.h"
#include "tfMilesControl.h"

namespace
{
// A started engine (with its listener) and fresh global settings.
struct sdbEngineScope
{
    sdbEngineScope()
    {
        tfMilesReset();
        cbGlobalSettings::Create();
        msSoundEngineInitParams params;
        params.u32OutputRate = 22050;
        params.s32OutputBits = 16;
        params.s32Unused = 2;
        params.strRedistDirectory = "Miles";
        // A constructor cannot use ASSERT macros, so the result is kept for the test to check.
        m_bStarted = m_Engine.Init(params);
    }
    ~sdbEngineScope()
    {
        cbGlobalSettings::Destroy();
        tfMilesReset();
    }
    cbGlobalSettings& Settings() { return *cbGlobalSettings::s_GetInstance(); }
    bool m_bStarted = false;
    msSoundEngine m_Engine;
};
} // namespace

TEST(sdbListenerSettings, PlacementCoefficientsKeepTheirDefaultOnZero)
{
    struct Case
    {
        f32 m_fStored; // < 0: absent
        // An absent value and a stored 0 both give the default 0.75, while 0.5 is taken as it is.
        f32 m_fExpected;
    } cases[] = {{-1.0f, 0.75f}, {0.0f, 0.75f}, {0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        tfRecordingLog log;
        tfEnsureStringTable();
        cbGlobalSettings::Create();
        // Adds the value under this key before Init reads it; a negative case value skips this and
        // leaves the key absent.
        if (c.m_fStored >= 0)
            cbGlobalSettings::s_GetInstance()->GetFloatOrAdd("Sound/Listener/Coeff", c.m_fStored);
        sdbListenerSettings listener;
        EXPECT_TRUE(listener.Init());
        EXPECT_FLOAT_EQ(c.m_fExpected, listener.m_fCoeff);
        EXPECT_FLOAT_EQ(800.0f, listener.m_fCinematicCoeff);
        // Init alone reaches stage 1; stage 2 is seen only after the manager's Ignite.
        EXPECT_EQ(clSimpleton::EState_STAGE1, listener.GetInternalState());
        cbGlobalSettings::Destroy();
    }
}

TEST(sdbSound3DObjectManager, IgniteAppliesListenerFactors)
{
    struct Case
    {
        f32 m_fRolloff; // < 0: absent
        f32 m_fExpected;
    } cases[] = {{-1.0f, 1.0f}, {2.5f, 2.5f}};
    for (const Case& c : cases)
    {
        tfRecordingLog log;
        tfEnsureStringTable();
        sdbEngineScope engine;
        ASSERT_TRUE(engine.m_bStarted);
        ASSERT_TRUE(engine.m_Engine.HasSoundListener());
        if (c.m_fRolloff >= 0)
            engine.Settings().GetFloatOrAdd("Sound/Listener/Rolloff_Factor", c.m_fRolloff);
        // Declared after the engine scope, so the manager is destroyed while the engine and
        // settings still exist.
        sdbSound3DObjectManager sounds;
        // Setup has to come first, as it prepares the listener settings that Ignite applies.
        ASSERT_TRUE(sounds.Setup(nullptr));
        cmIgniteContext context;
        EXPECT_TRUE(sounds.Ignite(context));
        EXPECT_EQ(clSimpleton::EState_STAGE2, sounds.GetListenerSettings()->GetInternalState());
        msSoundListenerParams params;
        engine.m_Engine.GetSoundListener()->GetParams(params);
        EXPECT_FLOAT_EQ(c.m_fExpected, params.f32RolloffFactor);
        // No Doppler value is stored in either case, so the factor stays at 1 even when rolloff is
        // 2.5.
        EXPECT_FLOAT_EQ(1.0f, params.f32DopplerFactor);
        // Reads the factor from the Miles side too, proving that it went further than the engine's
        // own copy.
        EXPECT_FLOAT_EQ(c.m_fExpected, tfMilesGetListener().m_fRolloffFactor);
        EXPECT_EQ(100, sounds.GetVolume());
        EXPECT_TRUE(sounds.Stop());
        // Stop takes the listener settings back one stage but keeps them; Exit is what drops them.
        EXPECT_EQ(clSimpleton::EState_STAGE1, sounds.GetListenerSettings()->GetInternalState());
        EXPECT_TRUE(sounds.Exit());
        EXPECT_EQ(nullptr, sounds.GetListenerSettings());
    }
}
