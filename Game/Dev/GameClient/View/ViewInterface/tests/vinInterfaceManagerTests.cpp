#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "camEvent.h"
#include "cglFrameSlots.h"
#include "cglTimeDesc.h"
#include "TestSupport/ciTestEngineLink.h"
#include "ciScaleformManager.h"
#include "oxString.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "vinInterfaceManager.h"

namespace
{
const char* const kVinMovie = "Game/Dev/GameClient/Core/CoreInterface/tests/data/main.txt";

struct VinFixture : ::testing::Test
{
    tfStringTableLog m_oLog;
    ciTestEngineLink m_oEngine{400.0f, 300.0f, true};
    vinInterfaceManager m_oManager;
    void SetUp() override
    {
        tfGFxReset();
        ASSERT_TRUE(m_oManager.Init());
    }
    void TearDown() override
    {
        m_oManager.Stop();
        m_oManager.Exit();
        tfGFxReset();
    }
};

TEST_F(VinFixture, InputReachesTheMoviesAndTheFocusCapturesIt)
{
    ciScaleformManager* scaleform = m_oManager.GetScaleformManager();
    ASSERT_NE(scaleform, nullptr);
    GFxMovieView* movie = scaleform->CreateMovie(oxString(kVinMovie));
    ASSERT_NE(movie, nullptr);
    movie->SetVisible(true);
    // The 400x300 movie fills the screen: "ok" at (10..110, 10..50), "name" at (10..210, 100..130).
    EXPECT_FALSE(m_oManager.OnMouseMove(300, 250));
    EXPECT_FALSE(m_oManager.OnMouseWheel(120, 300, 250));
    EXPECT_TRUE(m_oManager.OnMouseButton(true, 0, 20, 20));
    EXPECT_FALSE(m_oManager.IsCapturingInput());
    EXPECT_TRUE(m_oManager.OnMouseButton(true, 0, 20, 110));
    EXPECT_TRUE(m_oManager.IsCapturingInput());
    camEvent key;
    key.m_uCode = camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, 'Q');
    EXPECT_TRUE(m_oManager.OnTextInput(key, 'q', u'q', 0, 0));
    std::u16string text;
    movie->GetText("name", text);
    EXPECT_EQ(text, u"&Menu_Okq");
    const std::vector<std::string> keys = tfGFxFindCalls("View.HandleEvent " + std::string(kVinMovie) + " 5");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], "View.HandleEvent " + std::string(kVinMovie) + " 5 0 0 0 0 81 113 113 128");
}

TEST_F(VinFixture, TheKeyFilterIsThePanelsOwn)
{
    camEvent key;
    key.m_uCode = camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, 'A');
    bool consumed = false;
    EXPECT_FALSE(m_oManager.FilterKey(key, 'a', u'a', 0, consumed));
    EXPECT_FALSE(consumed);
    m_oManager.SetKeyFilter([](const camEvent& event, u16, u16, u32, bool& c) {
        c = event.GetKey() == 'A';
        return c;
    });
    EXPECT_TRUE(m_oManager.FilterKey(key, 'a', u'a', 0, consumed));
    EXPECT_TRUE(consumed);
}

TEST_F(VinFixture, TheFrameSlotAdvancesTheMovies)
{
    GFxMovieView* movie = m_oManager.GetScaleformManager()->CreateMovie(oxString(kVinMovie));
    ASSERT_NE(movie, nullptr);
    movie->SetVisible(true);
    cglFrameSlots::FrameHandlerSource source = cglFrameSlots::s_GetSlot(cglEFrameSlot_INTERFACE);
    ASSERT_NE(source, nullptr);
    cglTimerHandler handler = source();
    ASSERT_TRUE(handler);
    cglTimeDesc desc;
    desc.m_fDeltaTime = 0.25f;
    handler(desc);
    EXPECT_EQ(movie->GetTime(), 0.25f);
    // A suspended interface neither advances nor takes input.
    m_oManager.SetActive(false);
    handler(desc);
    EXPECT_EQ(movie->GetTime(), 0.25f);
    EXPECT_FALSE(m_oManager.OnMouseButton(true, 0, 20, 20));
    m_oManager.SetActive(true);
    EXPECT_TRUE(m_oManager.OnMouseButton(true, 0, 20, 20));
}
} // namespace
