/*
 * Runs the manager against a table of fake entry points that write what they are told into one
 * shared list, so tests compare the exact order of device calls. Most cases install the table,
 * build a manager, clear the list and check what one operation adds. The table has to be installed
 * before the manager is built or reloaded, because the library is looked up only then. A second
 * fixture adds an engine to show the work textures being dropped and remade with the device.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LightFXControl.h"
#include "TestSupport/tfRecordingLog.h"
#include "ggLightFXManager.h"
#include "ggLightFXManagerHidden.h"
#include "mgEngineTestFixture.h"

namespace
{
// What the device was told, in order: "init", "release", "reset", "update", or the packed
// colour of a light call.
std::vector<std::string> s_Calls;
// What the fake Init reports; a value other than LFX_SUCCESS makes the manager's load fail.
u32 s_uInitResult = LFX_SUCCESS;

// The comma operator records the call first and then yields the result.
u32 Init() { return s_Calls.push_back("init"), s_uInitResult; }
u32 Release() { return s_Calls.push_back("release"), LFX_SUCCESS; }
u32 Reset() { return s_Calls.push_back("reset"), LFX_SUCCESS; }
u32 Update() { return s_Calls.push_back("update"), LFX_SUCCESS; }
u32 Light(u32 mask, u32 colour)
{
    char text[40];
    // Fixed widths make the text comparable: seven hex digits for the mask, eight for the colour.
    std::snprintf(text, sizeof(text), "%07X:%08X", mask, colour);
    s_Calls.push_back(text);
    return LFX_SUCCESS;
}

// The mask is spelled out here, not taken from k_AllLights, so a change to that constant shows up
// as a failure.
std::string Lit(u8 r, u8 g, u8 b, u8 brightness)
{
    char text[40];
    std::snprintf(text, sizeof(text), "7FFFFFF:%08X", ggLightFXManager::PackColour(r, g, b, brightness));
    return text;
}

class LightFX : public testing::Test
{
protected:
    void SetUp() override
    {
        // The call list and the init result outlive a test, so each one starts by resetting them
        // along with the library control.
        lfxResetControl();
        s_Calls.clear();
        s_uInitResult = LFX_SUCCESS;
        m_Table.m_pInitialize = &Init;
        m_Table.m_pRelease = &Release;
        m_Table.m_pReset = &Reset;
        m_Table.m_pUpdate = &Update;
        m_Table.m_pLight = &Light;
    }
    void TearDown() override { lfxResetControl(); }

    lfxEntryTable m_Table;
    tfRecordingLog m_Log;
};

TEST_F(LightFX, ColourIsPackedBrightnessRedGreenBlue)
{
    // In hex, 255 is FF, 10 is 0A, 20 is 14 and 30 is 1E, with brightness in the high byte.
    EXPECT_EQ(0xFF0A141Eu, ggLightFXManager::PackColour(10, 20, 30, 255));
    EXPECT_EQ(0x01FF0000u, ggLightFXManager::PackColour(255, 0, 0, 1));
}

TEST_F(LightFX, AScriptColourIsOneLightCallThenOneUpdate)
{
    lfxSetEntryTable(&m_Table);
    {
        ggLightFXManager manager;
        ASSERT_TRUE(manager.HasLibrary());
        // Construction initialises the device but sends no colour.
        EXPECT_EQ(std::vector<std::string>{"init"}, s_Calls);
        s_Calls.clear();
        manager.SetColour(10, 20, 30, 255);
        EXPECT_EQ((std::vector<std::string>{Lit(10, 20, 30, 255), "update"}), s_Calls);
        s_Calls.clear();
    }
    // The manager's destructor ran at the end of the block and released the device once.
    EXPECT_EQ(std::vector<std::string>{"release"}, s_Calls);
}

TEST_F(LightFX, AReloadTakesTheLibraryInstalledSince)
{
    ggLightFXManager manager;
    EXPECT_FALSE(manager.HasLibrary());
    lfxSetEntryTable(&m_Table);
    manager.ReloadLibrary();
    ASSERT_TRUE(manager.HasLibrary());
    manager.SetColour(44, 0, 0, 255);
    EXPECT_EQ((std::vector<std::string>{"init", Lit(44, 0, 0, 255), "update"}), s_Calls);
    s_Calls.clear();
    lfxSetEntryTable(nullptr);
    // The unload still calls release through the pointers it already holds; the load after it
    // finds no table.
    manager.ReloadLibrary();
    EXPECT_FALSE(manager.HasLibrary());
    EXPECT_EQ(std::vector<std::string>{"release"}, s_Calls);
    manager.SetColour(1, 2, 3, 4);
    EXPECT_EQ(std::vector<std::string>{"release"}, s_Calls);
}

TEST_F(LightFX, ATableMissingAnyEntryPointDrivesNoLight)
{
    // Each round removes one entry point. The first four share a signature and fit the array; the
    // light call has its own type and is handled as round 4.
    for (int missing = 0; missing < 5; ++missing)
    {
        // A new copy each round, so that exactly one entry is missing.
        lfxEntryTable table = m_Table;
        LFX_Initialize_t* entries[] = {&table.m_pInitialize, &table.m_pRelease, &table.m_pReset, &table.m_pUpdate};
        if (missing < 4)
            *entries[missing] = nullptr;
        else
            table.m_pLight = nullptr;
        lfxSetEntryTable(&table);
        s_Calls.clear();
        {
            ggLightFXManager manager;
            EXPECT_FALSE(manager.HasLibrary()) << missing;
            manager.SetColour(1, 2, 3, 4);
            // A negative balance gets Update past its early return, so the pulse really tries to
            // send a colour.
            manager.OnBalanceChanged(-10.0);
            manager.Update(0.5f);
        }
        // Never initialised, so never released either.
        EXPECT_TRUE(s_Calls.empty()) << missing;
    }
}

TEST_F(LightFX, NoDeviceMeansNoLoadAttemptAndEveryCallIsQuiet)
{
    ggLightFXManager manager;
    EXPECT_FALSE(manager.HasLibrary());
    EXPECT_EQ(0u, lfxGetFileLoadAttempts());
    manager.SetColour(1, 2, 3, 4);
    manager.OnBalanceChanged(-100.0);
    manager.Update(0.25f);
    // The pulse still runs; it just has no light to drive.
    EXPECT_FLOAT_EQ(0.25f, manager.GetPulsePhase());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_WARNING));
}

TEST_F(LightFX, AFailedInitialisationLeavesTheLightsAloneWithAWarning)
{
    s_uInitResult = 3;
    lfxSetEntryTable(&m_Table);
    {
        ggLightFXManager manager;
        EXPECT_FALSE(manager.HasLibrary());
        manager.SetColour(1, 2, 3, 4);
    }
    // The list also covers the destructor: a device that failed to start gets neither a light call
    // nor a release.
    EXPECT_EQ(std::vector<std::string>{"init"}, s_Calls);
    EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_WARNING));
}

TEST_F(LightFX, BudgetAlarmPulseTable)
{
    struct Row
    {
        f64 balance;
        f32 phaseBefore, elapsed;
        bool sends;
        u8 green, brightness;
        f32 phaseAfter;
    };
    // Green is (1 - deficit / 1000) * 255 truncated: a deficit of 1 gives 254.745, so 254.
    // Brightness is (1 - phase) * 255 truncated: phase 0.25 gives 191.25, so 191.
    const Row rows[] = {
        {0.0, 0.0f, 0.25f, false, 0, 0, 0.0f},          // no deficit: no alarm, phase kept
        {-1.0, 0.0f, 0.0f, true, 254, 255, 0.0f},       // phase 0 -> full brightness
        {-500.0, 0.0f, 0.5f, true, 127, 127, 0.5f},     // half the deficit scale
        {-1000.0, 0.0f, 0.25f, true, 0, 191, 0.25f},    // a deficit of 1000: pure red
        {-5000.0, 0.0f, 1.25f, true, 0, 191, 0.25f},    // the whole part of the phase dropped
        {-1.0, 0.0f, 0.99999f, true, 254, 0, 0.99999f}, // just below 1 -> dark
    };
    lfxSetEntryTable(&m_Table);
    for (const Row& row : rows)
    {
        // A new manager for each row starts again at phase 0.
        ggLightFXManager manager;
        manager.OnBalanceChanged(row.balance);
        if (row.phaseBefore != 0.0f)
            manager.Update(row.phaseBefore);
        // Drops the init call, leaving only what the tested update sends.
        s_Calls.clear();
        manager.Update(row.elapsed);
        if (row.sends)
            EXPECT_EQ((std::vector<std::string>{Lit(255, row.green, 0, row.brightness), "update"}), s_Calls)
                << row.balance << " " << row.elapsed;
        else
            EXPECT_TRUE(s_Calls.empty()) << row.balance;
        EXPECT_NEAR(row.phaseAfter, manager.GetPulsePhase(), 1e-6) << row.balance;
        s_Calls.clear();
    }
}

TEST_F(LightFX, TurningTheAlarmOffMidPulseSendsNothingMore)
{
    lfxSetEntryTable(&m_Table);
    ggLightFXManager manager;
    EXPECT_TRUE(manager.GetBudgetAlarm());
    EXPECT_TRUE(manager.GetUseAmbiLight());
    manager.OnBalanceChanged(-200.0);
    // Moves the phase to 0.3, so the alarm is switched off partway through a pulse.
    manager.Update(0.3f);
    s_Calls.clear();
    manager.SetBudgetAlarm(false);
    manager.Update(0.3f);
    manager.Update(0.3f);
    EXPECT_TRUE(s_Calls.empty());
    // The balance back above 0 also stops it.
    manager.SetBudgetAlarm(true);
    // With the alarm on again, the balance test alone has to stop the pulse.
    manager.OnBalanceChanged(10.0);
    manager.Update(0.3f);
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(LightFX, TheCityBalanceReachesTheManagerThroughItsSignalUntilTheManagerIsGone)
{
    ggLightFXManager::BalanceSignal signal;
    {
        ggLightFXManager manager;
        manager.ConnectBalance(signal);
        // Emitting calls the slot at once, so the balance can be read on the next line.
        signal(-42.5);
        EXPECT_DOUBLE_EQ(-42.5, manager.GetBalance());
        // Connecting again keeps one connection.
        manager.ConnectBalance(signal);
        // Without the disconnect in ConnectBalance there would be two slots here.
        EXPECT_EQ(1u, signal.num_slots());
    }
    EXPECT_EQ(0u, signal.num_slots());
    // The slot captured the manager's address, so this would reach a destroyed object if the
    // destructor had not disconnected it.
    signal(-1.0);
}

// Gives the manager a live engine, which it needs to create textures and to hear of a lost or
// reset device.
class LightFXDevice : public mgEngineTest
{
protected:
    LightFXDevice() : mgEngineTest(u"LightFXDevice") {}
    void SetUp() override
    {
        // The engine comes up before the library control is reset; TearDown undoes them in the
        // opposite order.
        mgEngineTest::SetUp();
        lfxResetControl();
        // Filled by position, so the order has to match the table's fields.
        m_Table = {&Init, &Release, &Reset, &Update, &Light};
        s_uInitResult = LFX_SUCCESS;
    }
    void TearDown() override
    {
        lfxResetControl();
        mgEngineTest::TearDown();
    }
    lfxEntryTable m_Table;
};

TEST_F(LightFXDevice, TheWorkTexturesFollowTheDeviceWhileALibraryIsInUse)
{
    lfxSetEntryTable(&m_Table);
    {
        ggLightFXManager manager;
        const ggLightFXManagerHidden& hidden = manager.GetHidden();
        ASSERT_TRUE(hidden.IsConnectedToDevice());
        for (u32 i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(hidden.GetWorkTexture(i)) << i;
            EXPECT_EQ(96u, hidden.GetWorkTexture(i)->GetWidth());
            EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, hidden.GetWorkTexture(i)->GetFormat());
        }
        ASSERT_TRUE(hidden.GetWorkImage());
        EXPECT_EQ(96u, hidden.GetWorkImage()->GetHeight());
        // The lost-device signal runs ReleaseWorkTextures, and the reset signal below runs
        // CreateWorkTextures.
        m_pEngine->OnLostDevice();
        EXPECT_FALSE(hidden.GetWorkTexture(0));
        EXPECT_FALSE(hidden.GetWorkTexture(1));
        m_pEngine->OnResetDevice();
        EXPECT_TRUE(hidden.GetWorkTexture(0));
        EXPECT_TRUE(hidden.GetWorkTexture(1));
    }
    // Without a library nothing follows the device.
    lfxSetEntryTable(nullptr);
    // Load returns as soon as it finds no library, before it creates textures or connects to the
    // engine.
    ggLightFXManager none;
    EXPECT_FALSE(none.GetHidden().IsConnectedToDevice());
    EXPECT_FALSE(none.GetHidden().GetWorkTexture(0));
}
} // namespace
