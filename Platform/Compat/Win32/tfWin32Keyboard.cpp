// Keyboard layout of the stand-in: a fixed US layout, so the characters of a
// key never depend on the machine's locale.
#include "tfWin32.h"

namespace
{
// Unshifted and shifted characters of the printable keys that are not letters.
struct tfKeyChars
{
    UINT vk;
    char plain;
    char shifted;
};

// Letters and the numeric keypad's digits and decimal point are absent because Translate works
// them out before it searches here.
const tfKeyChars kUsKeys[] = {
    {'0', '0', ')'},         {'1', '1', '!'},          {'2', '2', '@'},          {'3', '3', '#'},
    {'4', '4', '$'},         {'5', '5', '%'},          {'6', '6', '^'},          {'7', '7', '&'},
    {'8', '8', '*'},         {'9', '9', '('},          {VK_SPACE, ' ', ' '},     {VK_OEM_1, ';', ':'},
    {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'},
    {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_RETURN, '\r', '\r'},  {VK_BACK, '\b', '\b'},
    {VK_TAB, '\t', '\t'},    {VK_ESCAPE, 0x1B, 0x1B},  {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},
    {VK_SUBTRACT, '-', '-'}, {VK_DIVIDE, '/', '/'},
};

// The high bit of a key's byte means held down and the low bit means toggled on. The mask keeps
// the index within the 256 bytes that the state array must have.
bool Down(const BYTE* state, int vk) { return (state[vk & 0xFF] & 0x80) != 0; }
bool Toggled(const BYTE* state, int vk) { return (state[vk & 0xFF] & 0x01) != 0; }

// The character of the key, or 0.
unsigned Translate(UINT vk, const BYTE* state)
{
    if (!state)
        return 0;
    vk &= 0xFF;
    const bool shift = Down(state, VK_SHIFT);
    const bool ctrl = Down(state, VK_CONTROL);
    const bool alt = Down(state, VK_MENU);
    // Ctrl with Alt gives no character for any key, so this test comes before the letters.
    if (ctrl && alt)
        return 0;
    if (vk >= 'A' && vk <= 'Z')
    {
        // Ctrl with a letter gives its control code: A is 1 and Z is 26, whatever Shift and Caps
        // Lock say.
        if (ctrl)
            return vk - 'A' + 1;
        // Shift and Caps Lock cancel each other, so both together give a lower-case letter.
        const bool upper = shift != Toggled(state, VK_CAPITAL);
        return upper ? vk : vk - 'A' + 'a';
    }
    // Keypad digits need Num Lock on and Ctrl up. VK_NUMPAD0 + 5 then gives '5'.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Toggled(state, VK_NUMLOCK) && !ctrl ? '0' + (vk - VK_NUMPAD0) : 0;
    if (vk == VK_DECIMAL)
        return Toggled(state, VK_NUMLOCK) && !ctrl ? '.' : 0;
    if (ctrl)
    {
        // The few keys that still give a character with Ctrl.
        if (vk == VK_SPACE)
            return ' ';
        if (vk == VK_RETURN)
            return '\n';
        if (vk == VK_BACK)
            return 0x7F;
        if (vk == VK_ESCAPE)
            return 0x1B;
        return 0;
    }
    // Caps Lock plays no part here, only Shift picks the second character.
    for (const tfKeyChars& key : kUsKeys)
        if (key.vk == vk)
            return (unsigned char)(shift ? key.shifted : key.plain);
    return 0;
}
} // namespace

BOOL GetKeyboardState(BYTE* lpKeyState)
{
    if (!lpKeyState)
        return FALSE;
    for (int vk = 0; vk < 256; ++vk)
    {
        const SHORT s = GetKeyState(vk);
        // The 16-bit state is packed into one byte: 8001 (hex), held and toggled, becomes 81.
        lpKeyState[vk] = (BYTE)(((s & 0x8000) ? 0x80 : 0) | (s & 0x01));
    }
    return TRUE;
}

int ToAscii(UINT uVirtKey, UINT, const BYTE* lpKeyState, WORD* lpChar, UINT)
{
    const unsigned c = Translate(uVirtKey, lpKeyState);
    if (!c || !lpChar)
        return 0;
    *lpChar = (WORD)c;
    return 1;
}

// The terminating zero is written only when there is room for it, so with cchBuff 1 the caller
// must rely on the returned count.
int ToUnicode(UINT wVirtKey, UINT, const BYTE* lpKeyState, LPWSTR pwszBuff, int cchBuff, UINT)
{
    const unsigned c = Translate(wVirtKey, lpKeyState);
    if (!c || !pwszBuff || cchBuff < 1)
        return 0;
    pwszBuff[0] = (char16_t)c;
    if (cchBuff > 1)
        pwszBuff[1] = 0;
    return 1;
}
