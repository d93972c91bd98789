#include <gtest/gtest.h>

#include <string>

#include "LightFX.h"
#include "LightFXControl.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
u32 Ok() { return LFX_SUCCESS; }
u32 OkLight(u32, u32) { return LFX_SUCCESS; }

class LightFX : public testing::Test
{
protected:
    void SetUp() override { lfxResetControl(); }
    void TearDown() override { lfxResetControl(); }
    tfRecordingLog m_Log;
};

TEST_F(LightFX, NoTableAndNoPathMeanNoDeviceAndNoFileOpened)
{
    EXPECT_EQ(nullptr, lfxLoadLibrary());
    EXPECT_EQ(0u, lfxGetFileLoadAttempts());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));
}

TEST_F(LightFX, TheInstalledTableAnswersByNameAndItsGapsAreNull)
{
    lfxEntryTable table;
    table.m_pInitialize = &Ok;
    table.m_pLight = &OkLight;
    lfxSetEntryTable(&table);
    lfxLibrary* library = lfxLoadLibrary();
    ASSERT_NE(nullptr, library);
    EXPECT_EQ(reinterpret_cast<void*>(&Ok), lfxGetProcAddress(library, LFX_INITIALIZE_NAME));
    EXPECT_EQ(reinterpret_cast<void*>(&OkLight), lfxGetProcAddress(library, LFX_LIGHT_NAME));
    EXPECT_EQ(nullptr, lfxGetProcAddress(library, LFX_RESET_NAME));
    EXPECT_EQ(nullptr, lfxGetProcAddress(library, "LFX_Unknown"));
    lfxFreeLibrary(library);
    EXPECT_EQ(0u, lfxGetFileLoadAttempts());
}

TEST_F(LightFX, ARelativeOrBareLibraryNameIsRefusedAndNeverOpened)
{
    for (const char* path : {"LightFX.dll", "lib/LightFX.so", "./LightFX.so"})
    {
        m_Log.Clear();
        EXPECT_FALSE(lfxSetLibraryPath(path)) << path;
        EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR)) << path;
        EXPECT_EQ(nullptr, lfxLoadLibrary()) << path;
    }
    EXPECT_EQ(0u, lfxGetFileLoadAttempts());
}

TEST_F(LightFX, AMissingAbsoluteLibraryIsOneErrorAndNoDevice)
{
    ASSERT_TRUE(lfxSetLibraryPath("/nonexistent/townforge/LightFX.so"));
    EXPECT_EQ(nullptr, lfxLoadLibrary());
    EXPECT_EQ(1u, lfxGetFileLoadAttempts());
    EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR));
}

TEST_F(LightFX, ALibraryAtAnAbsolutePathGivesItsEntryPoints)
{
    ASSERT_TRUE(lfxSetLibraryPath(TF_LIGHTFX_TEST_DEVICE));
    lfxLibrary* library = lfxLoadLibrary();
    ASSERT_NE(nullptr, library) << TF_LIGHTFX_TEST_DEVICE;
    for (const char* name : {LFX_INITIALIZE_NAME, LFX_RELEASE_NAME, LFX_RESET_NAME, LFX_UPDATE_NAME, LFX_LIGHT_NAME})
        EXPECT_NE(nullptr, lfxGetProcAddress(library, name)) << name;
    auto light = reinterpret_cast<LFX_Light_t>(lfxGetProcAddress(library, LFX_LIGHT_NAME));
    auto lastColour = reinterpret_cast<u32 (*)()>(lfxGetProcAddress(library, "lfxTestDeviceLastColour"));
    ASSERT_NE(nullptr, lastColour);
    EXPECT_EQ(LFX_SUCCESS, light(0x7FFFFFFu, 0xFF102030u));
    EXPECT_EQ(0xFF102030u, lastColour());
    lfxFreeLibrary(library);
    EXPECT_EQ(1u, lfxGetFileLoadAttempts());
    // An empty path clears the setting.
    EXPECT_TRUE(lfxSetLibraryPath(""));
    EXPECT_EQ(nullptr, lfxLoadLibrary());
}
} // namespace
