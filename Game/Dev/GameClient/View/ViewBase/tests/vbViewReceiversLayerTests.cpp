// The view commands' layer requests in the program: the layers found by name in the layer
// manager, shown and hidden through the layer display manager, its gradient and richness set.
#include <gtest/gtest.h>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "dlaLayerDisplayManager.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "vbViewReceivers.h"

namespace
{
// Checks that layer requests made through the receivers end up in the layer display manager. The
// fixture registers one array layer, "Crime", and ignites a display manager; the receivers are
// handed neither of them. The test then calls the receivers and reads the outcome from the display
// manager.
class ViewLayerReceivers : public testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLayers->Init();
        // The 0.25 given here is the gradient that FindLayer must report back in the layer info.
        ASSERT_TRUE(m_pLayers->AddArrayLayer("Crime", "", 0.25f, 4, 4, false, false, 0.f, 10.f, 1, false));
        ASSERT_TRUE(m_Display.Init());
        ASSERT_TRUE(m_Display.IgniteWithBuildings(cmIgniteContext(), nullptr));
    }
    void TearDown() override
    {
        // The display is shut down while the layers it may still show exist; the layer manager
        // goes last.
        m_Display.Stop();
        m_Display.Exit();
        m_pLayers->Exit();
        m_pLayers.reset();
    }

    tfRecordingLog m_Log;
    std::unique_ptr<slaLayerManager> m_pLayers;
    dlaLayerDisplayManager m_Display;
    vbViewReceivers m_Receivers{nullptr};
};
} // namespace

TEST_F(ViewLayerReceivers, TheLayerCommandsReachTheLayerDisplay)
{
    vcmLayerInfo info;
    ASSERT_TRUE(m_Receivers.FindLayer("Crime", info));
    EXPECT_EQ(vcmLayerInfo::E_TYPE_ARRAY, info.m_iType);
    EXPECT_FLOAT_EQ(0.25f, info.m_fGradient);
    EXPECT_FALSE(m_Receivers.FindLayer("Nothing", info));
    slaLayerBase* crime = m_pLayers->FindLayerByName("Crime");

    struct Row
    {
        const char* m_szLayer;
        const char* m_szMode;
        bool m_bVisible;
        size_t m_uDisplays;
        const char* m_szCurrent;
    };
    // The rows build on each other, so their order matters. An unknown layer changes nothing.
    // LayerTransport adds a second display but does not become the current one. Hiding matches the
    // mode without regard to case and leaves LayerTransport as the one display, with no current
    // name. LayerTexture then makes two again and becomes current.
    const Row rows[] = {{"Crime", "LayerIntensitySum", true, 1, "LayerIntensitySum"},
                        {"Nothing", "LayerIntensityMax", true, 1, "LayerIntensitySum"},
                        {"Crime", "LayerTransport", true, 2, "LayerIntensitySum"},
                        {"Crime", "layerintensitysum", false, 1, ""},
                        {"Crime", "LayerTexture", true, 2, "LayerTexture"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_szLayer << " " << row.m_szMode << " " << row.m_bVisible);
        m_Receivers.ShowLayer(row.m_szLayer, row.m_szMode, row.m_bVisible);
        EXPECT_EQ(row.m_uDisplays, m_Display.GetDisplays().size());
        EXPECT_STREQ(row.m_szCurrent, m_Display.GetCurrentDisplayName().c_str());
    }
    EXPECT_TRUE(m_Display.IsLayerDisplayed(crime));
    m_Receivers.SetLayerGradient(0.75f);
    EXPECT_FLOAT_EQ(0.75f, *m_Display.GetGradient());
    m_Receivers.SetLayerRichness(3);
    EXPECT_EQ(3, m_Display.GetRichness());
    // Takes no layer or mode: both displays left by the last row must go, and the overlay with
    // them.
    m_Receivers.HideLayer();
    EXPECT_TRUE(m_Display.GetDisplays().empty());
    EXPECT_FALSE(m_Display.HasOverlay());
    EXPECT_FALSE(m_Display.IsLayerDisplayed(crime));
}
