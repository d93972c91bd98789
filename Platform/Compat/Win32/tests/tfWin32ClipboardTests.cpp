// The clipboard stand-in: one opener at a time, text only while it holds text.
#include <gtest/gtest.h>

#include <cstring>

#include "tfWin32.h"
#include "tfWin32Control.h"

namespace
{
class Win32Clipboard : public ::testing::Test
{
protected:
    void SetUp() override { tfWin32Reset(); }
    void TearDown() override { tfWin32Reset(); }
};
} // namespace

TEST_F(Win32Clipboard, TextIsReadBetweenOpenAndClose)
{
    tfWin32SetClipboardText("x = 1");
    EXPECT_EQ(nullptr, GetClipboardData(CF_TEXT)) << "not open";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "opened already";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(13));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(nullptr, data);
    const char* text = static_cast<const char*>(GlobalLock(data));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("x = 1", text);
    EXPECT_TRUE(GlobalUnlock(data));
    EXPECT_EQ(nullptr, GlobalLock(&text)) << "no block of the clipboard";
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(1, tfWin32GetClipboardOpenCount());
}

TEST_F(Win32Clipboard, ABusyOrEmptyClipboardGivesNoText)
{
    tfWin32SetClipboardBusy(true);
    EXPECT_FALSE(OpenClipboard(nullptr));
    tfWin32SetClipboardBusy(false);
    tfWin32SetClipboardText(nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(nullptr, GetClipboardData(CF_TEXT));
    EXPECT_TRUE(CloseClipboard());
    tfWin32Reset();
    EXPECT_EQ(0, tfWin32GetClipboardOpenCount());
}
