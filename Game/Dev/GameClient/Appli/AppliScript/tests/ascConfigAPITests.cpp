// The Config table's blending of the render-settings presets and its snapping of the tree
// policy, and the table it registers without a running game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "ascConfigAPI.h"
#include "ascScriptTablesHarness.h"
#include "cmNameRegistry.h"

TEST(ConfigBlend, SlidersBlendTheSegmentBelowWithAThirdOfTheirValue)
{
    // High, Medium, Low, VeryLow.
    const f32 preset[ascConfigAPI::k_uPresets] = {8.f, 4.f, 2.f, 1.f};
    const struct
    {
        f32 x;
        // Worked out in double and narrowed to f32 for the comparison, which allows a few units in
        // the last place.
        double expected;
        const char* what;
    } rows[] = {
        {1.f, 8.0, "High from 1 on"},
        {5.f, 8.0, "and beyond"},
        {0.f, 1.0, "VeryLow at 0"},
        {-0.3f, 1.0 + (2.0 - 1.0) * double(-0.3f) * 0.33333334, "below 0: past VeryLow, away from Low"},
        {0.2f, 1.0 + (2.0 - 1.0) * double(0.2f) * 0.33333334, "VeryLow to Low"},
        {1.f / 3.f, 2.0 + (4.0 - 2.0) * double(1.f / 3.f) * 0.33333334, "a third starts Low to Medium"},
        {0.5f, 2.0 + (4.0 - 2.0) * 0.16666667, "Low to Medium, weight 0.16666667"},
        {0.9f, 4.0 + (8.0 - 4.0) * double(0.9f) * 0.33333334, "Medium to High"},
        {0.99f, 4.0 + (8.0 - 4.0) * double(0.99f) * 0.33333334, "the weight stays below a third"},
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(f32(row.expected), ascConfigAPI::s_Blend(preset, row.x)) << row.what;
}

TEST(ConfigBlend, TheTreePolicyIsWrittenAsItsNearestStep)
{
    // The steps are 0, 0.25, 0.5, 0.75 and 1. 0.625 lies exactly halfway and goes down to 0.5,
    // while 1.3 and -0.4 end at the nearest limit.
    const struct
    {
        f32 value, step;
    } rows[] = {
        {1.f, 1.f},   {0.9f, 1.f},    {0.7f, 0.75f}, {0.6f, 0.5f}, {0.3f, 0.25f},
        {0.05f, 0.f}, {0.625f, 0.5f}, {1.3f, 1.f},   {-0.4f, 0.f}, {0.76f, 0.75f},
    };
    // Exact equality works because quarters have an exact float form.
    for (const auto& row : rows)
        EXPECT_EQ(row.step, ascConfigAPI::s_SnapPolicy(row.value)) << row.value;
}

namespace
{
class ConfigTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_oScripts.Start();
        ASSERT_TRUE(m_oApi.Register());
    }
    void TearDown() override
    {
        // The scripts stop while the registry still exists, the reverse of SetUp.
        m_oScripts.Stop();
        m_pRegistry.reset();
    }

    std::unique_ptr<cmRegistrySet> m_pRegistry;
    ascScriptTablesHarness m_oScripts;
    ascConfigAPI m_oApi;
};
} // namespace

// Without the engine objects the sliders keep their values and the switches answer off.
TEST_F(ConfigTable, WithoutAGameTheSlidersAreStoredAndTheListsStand)
{
    // Each slider row sets and reads inside one function, so a single Eval covers both. The -2
    // comes back as it was given, so the setter does not limit the range.
    const struct
    {
        const char* call;
        const char* result;
    } rows[] = {
        {"(function() Config:SetLODBuilding(0.5) return Config:GetLODBuilding() end)()", "0.5"},
        {"(function() Config:SetLODTree(-2) return Config:GetLODTree() end)()", "-2"},
        {"Config:GetUseShadow()", "false"},
        {"Config:GetTextureSizeFactors()", "&GFXLow|0.25||&GFXMedium|0.5||&GFXHigh|1.0"},
        {"Config:GetSettingsString('')", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.result, m_oScripts.Eval(row.call)) << row.call;
}
