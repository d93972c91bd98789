#pragma once
// Text form of a recorded left click on the interface: a press at (x, y) is
// "x" and "y" in decimal, a release adds 100000 to both numbers.
#include <string>

#include "oxTypes.h"

struct ciMouseClickText
{
    enum : s32
    {
        E_RELEASE_OFFSET = 100000,
    };

    bool m_bPressed = true;
    s32 m_iX = 0;
    s32 m_iY = 0;

    // Leading blanks, an optional sign and the leading digits; 0 without digits.
    // Values beyond the 32-bit range stop at its ends.
    static s32 s_ReadInt(const char* text);
    // False when a text is missing. Both numbers at 100000 or more make a release.
    bool Parse(const char* a1, const char* a2);
    // The two texts of a press or release at (x, y), offset without overflow.
    static void s_Format(bool pressed, s32 x, s32 y, std::string& a1, std::string& a2);
};
