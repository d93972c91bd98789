/*
 * Turns a left click into two decimal texts and back; s_Format and Parse share E_RELEASE_OFFSET to
 * tell a release from a press.
 */
#include "ciMouseClickText.h"

#include <climits>
#include <cstdio>

s32 ciMouseClickText::s_ReadInt(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    // The negative limit is one larger, 2147483648, so INT_MIN can be read. Clamping after each
    // digit keeps the 64-bit value from overflowing on long input.
    const long long limit = negative ? -(long long)INT_MIN : (long long)INT_MAX;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10 + (*p - '0');
        if (value > limit)
            value = limit;
    }
    return (s32)(negative ? -value : value);
}

bool ciMouseClickText::Parse(const char* a1, const char* a2)
{
    if (!a1 || !a2)
        return false;
    s32 x = s_ReadInt(a1);
    s32 y = s_ReadInt(a2);
    // "100640" and "100360" are a release at (640, 360); "640" and "360" are a press there.
    if (x >= E_RELEASE_OFFSET && y >= E_RELEASE_OFFSET)
    {
        m_bPressed = false;
        x -= E_RELEASE_OFFSET;
        y -= E_RELEASE_OFFSET;
    }
    else
        m_bPressed = true;
    m_iX = x;
    m_iY = y;
    return true;
}

void ciMouseClickText::s_Format(bool pressed, s32 x, s32 y, std::string& a1, std::string& a2)
{
    const long long offset = pressed ? 0 : E_RELEASE_OFFSET;
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%lld", (long long)x + offset);
    a1 = buffer;
    std::snprintf(buffer, sizeof(buffer), "%lld", (long long)y + offset);
    a2 = buffer;
}
