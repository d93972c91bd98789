#include <gtest/gtest.h>

#include <cstring>

#include "tfWin32Control.h"

namespace
{
TEST(Win32Keyboard, UsLayoutGivesTheCharacterOfEachKeyAndState)
{
    struct Row
    {
        UINT vk;
        bool shift, ctrl, alt, caps, num;
        unsigned expected; // 0: no character
    };
    // Shift and Caps Lock cancel out on letters, so both together give 'a', while Caps Lock leaves
    // the '2' key alone. Ctrl with a letter gives its place in the alphabet, so C gives 3; with
    // Alt held as well there is no character. Numpad digits need Num Lock.
    const Row rows[] = {
        {'A', false, false, false, false, false, 'a'},        {'A', true, false, false, false, false, 'A'},
        {'A', false, false, false, true, false, 'A'},         {'A', true, false, false, true, false, 'a'},
        {'C', false, true, false, false, false, 3},           {'C', false, true, true, false, false, 0},
        {'Q', false, false, true, false, false, 'q'},         {'2', false, false, false, false, false, '2'},
        {'2', true, false, false, false, false, '@'},         {'2', false, false, false, true, false, '2'},
        {'2', false, true, false, false, false, 0},           {VK_OEM_2, true, false, false, false, false, '?'},
        {VK_OEM_7, false, false, false, false, false, '\''},  {VK_SPACE, false, false, false, false, false, ' '},
        {VK_RETURN, false, false, false, false, false, '\r'}, {VK_RETURN, false, true, false, false, false, '\n'},
        {VK_NUMPAD7, false, false, false, false, true, '7'},  {VK_NUMPAD7, false, false, false, false, false, 0},
        {VK_DECIMAL, false, false, false, false, true, '.'},  {VK_F1, false, false, false, false, false, 0},
        {VK_LEFT, true, false, false, false, false, 0},
    };
    for (const Row& row : rows)
    {
        BYTE state[256] = {};
        state[VK_SHIFT] = row.shift ? 0x80 : 0;
        state[VK_CONTROL] = row.ctrl ? 0x80 : 0;
        state[VK_MENU] = row.alt ? 0x80 : 0;
        // The lock keys count by their toggle bit and not by being held, so they get 0x01 where
        // Shift, Ctrl and Alt get 0x80.
        state[VK_CAPITAL] = row.caps ? 0x01 : 0;
        state[VK_NUMLOCK] = row.num ? 0x01 : 0;
        // A value that no row expects, so an output the function never wrote can be recognised.
        WORD ascii = 0xFFFF;
        char16_t wide[2] = {0xFFFF, 0xFFFF};
        const int a = ToAscii(row.vk, 0, state, &ascii, 0);
        const int u = ToUnicode(row.vk, 0, state, wide, 2, 0);
        EXPECT_EQ(a, row.expected ? 1 : 0) << row.vk;
        EXPECT_EQ(u, row.expected ? 1 : 0) << row.vk;
        if (row.expected)
        {
            EXPECT_EQ(ascii, row.expected) << row.vk;
            EXPECT_EQ((unsigned)wide[0], row.expected) << row.vk;
        }
        else
        {
            // Without a character the output must stay untouched, not be set to zero.
            EXPECT_EQ(ascii, 0xFFFF) << row.vk;
        }
    }
    WORD ascii = 0;
    // A missing state gives no character instead of a crash.
    EXPECT_EQ(ToAscii('A', 0, nullptr, &ascii, 0), 0);
    char16_t one[1];
    BYTE none[256] = {};
    // With room for zero characters nothing may be reported, although 'A' has one in this state.
    EXPECT_EQ(ToUnicode('A', 0, none, one, 0, 0), 0);
}

TEST(Win32Keyboard, KeyboardStateFollowsKeysAndToggles)
{
    tfWin32Reset();
    BYTE state[256];
    // Filled with 0xAA so that the zero found for 'A' must have been written by the call.
    std::memset(state, 0xAA, sizeof(state));
    ASSERT_TRUE(GetKeyboardState(state));
    EXPECT_EQ(state['A'], 0);
    tfWin32SetKeyState('A', true);
    tfWin32SetKeyState(VK_CAPITAL, true);
    // A press and a release leave Caps Lock switched on but not held, so its byte is exactly 0x01.
    tfWin32SetKeyState(VK_CAPITAL, false);
    ASSERT_TRUE(GetKeyboardState(state));
    EXPECT_EQ(state['A'] & 0x80, 0x80);
    EXPECT_EQ(state[VK_CAPITAL], 0x01);
    WORD ascii = 0;
    EXPECT_EQ(ToAscii('A', 0, state, &ascii, 0), 1);
    // The upper case letter comes from the Caps Lock bit alone, as Shift isn't down.
    EXPECT_EQ(ascii, 'A');
    EXPECT_FALSE(GetKeyboardState(nullptr));
    // Clears the keys set here, so that later tests in the same process don't start with A held.
    tfWin32Reset();
}
} // namespace
