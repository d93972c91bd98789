/*
 * Checks how a setting's text becomes the name of a render back end, and that a command-line
 * setting reaches that choice. The first test calls the parser directly; the second sends a line
 * through the command line and the global settings before selecting. Both record the log, because
 * an unknown value must give "null" and exactly one error.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "amaCommandLine.h"
#include "amaRenderBackend.h"
#include "cbGlobalSettings.h"
#include "mpPropertyManager.h"

namespace
{
size_t CountBackendErrors(const tfRecordingLog& log)
{
    return log.CountIf([](const auto& r) { return r.m_iType == oxLogType_ERROR; });
}
} // namespace

// An absent or empty value means "gl" without an error. Letter case is ignored but spaces are not:
// "GL" is accepted, while "gl " is unknown.
TEST(amaRenderBackend, SettingValuesNameABackEnd)
{
    struct Case
    {
        const char* m_szValue;
        const char* m_szBackend;
        bool m_bError;
    } cases[] = {
        {nullptr, "gl", false},  {"", "gl", false},       {"gl", "gl", false},      {"GL", "gl", false},
        {"null", "null", false}, {"Null", "null", false}, {"vulkan", "null", true}, {"gl ", "null", true},
        {"nul", "null", true},   {"d3d11", "null", true},
    };
    for (const Case& c : cases)
    {
        tfRecordingLog log;
        const char* value = c.m_szValue ? c.m_szValue : "(none)";
        EXPECT_STREQ(c.m_szBackend, amaParseRenderBackend(c.m_szValue)) << value;
        EXPECT_EQ(c.m_bError ? 1u : 0u, CountBackendErrors(log)) << value;
    }
}

// Only values that end on the call log: no test here needs a GPU.
TEST(amaRenderBackend, CommandLineSettingSelectsTheBackEnd)
{
    struct Case
    {
        const char16_t* m_szLine;
        bool m_bError;
    } cases[] = {
        {u"townforge Render/Backend=null", false},
        {u"townforge Render/Backend=software", true},
    };
    tfEnsureStringTable();
    // The manager is shared by the process, so the test destroys it only if it created it.
    const bool ownManager = mpPropertyManager::s_GetInstance() == nullptr;
    if (ownManager)
        mpPropertyManager::Create(false);
    mpPropertyManager::s_GetInstance()->RegisterTypes();
    for (const Case& c : cases)
    {
        tfRecordingLog log;
        ASSERT_TRUE(cbGlobalSettings::Create());
        {
            // The block ends the command line before the selection, which is handed only the
            // global settings.
            amaCommandLine commandLine;
            commandLine.Parse(c.m_szLine);
            cbGlobalSettings::s_GetInstance()->ApplyCommandLine(commandLine.GetPropertySet());
        }
        EXPECT_STREQ("null", amaSelectRenderBackend(cbGlobalSettings::s_GetInstance()));
        EXPECT_EQ(c.m_bError ? 1u : 0u, CountBackendErrors(log));
        cbGlobalSettings::Destroy();
    }
    if (ownManager)
        mpPropertyManager::Destroy();
}
