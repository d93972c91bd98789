#pragma once
// An input event: a 32-bit code (kind, key, flags, modifiers), the frame's time
// and the cursor data. The same record describes the events bound to actions,
// whose cursor words stay zero.
#include "oxTypes.h"

class cglTimeDesc;

// Low byte of the code.
enum camEEventKind : u32
{
    camEEventKind_CHAR = 1,
    camEEventKind_KEYDOWN = 2,
    camEEventKind_KEYUP = 3,
    camEEventKind_MOUSEMOVE = 4,
    camEEventKind_MOUSEWHEEL = 7,
    camEEventKind_LBUTTONDOWN = 8,
    camEEventKind_LBUTTONUP = 9,
    camEEventKind_LBUTTONDBLCLK = 10,
    camEEventKind_MBUTTONDOWN = 11,
    camEEventKind_MBUTTONUP = 12,
    camEEventKind_RBUTTONDOWN = 13,
    camEEventKind_RBUTTONUP = 14,
    camEEventKind_RBUTTONDBLCLK = 15,
};

// Bits of the code above the kind.
enum camEEventFlag : u32
{
    camEEventFlag_KEY_MASK = 0xFF00, // virtual key (or upper-case character)
    camEEventFlag_KEYBOARD = 0x10000,
    camEEventFlag_MOUSE = 0x20000,
    camEEventFlag_CTRL = 0x1000000, // only while Alt is up
    camEEventFlag_ALT = 0x2000000,
    camEEventFlag_SHIFT = 0x4000000,
    camEEventFlag_MBUTTON = 0x8000000, // mouse events only
    camEEventFlag_MODIFIERS = 0x3F000000,
    camEEventFlag_HELD = 0x80000000, // fires while the key or button is held
};

struct camEvent
{
    u32 m_uCode = 0;
    const cglTimeDesc* m_pTimeDesc = nullptr;
    s32 m_iX = 0;
    s32 m_iY = 0;
    s32 m_iDX = 0;
    s32 m_iDY = 0;
    s32 m_iWheel = 0;

    u32 GetKind() const { return m_uCode & 0xFF; }
    u32 GetKey() const { return (m_uCode >> 8) & 0xFF; }
    bool IsKeyboard() const { return (m_uCode & camEEventFlag_KEYBOARD) != 0; }
    bool IsMouse() const { return (m_uCode & camEEventFlag_MOUSE) != 0; }

    // Code of a key or character event: modifiers | ((key | 0x100) << 8) | kind.
    // F2 down without modifiers gives 0x17102.
    static u32 s_MakeKeyCode(u32 kind, u32 key, u32 modifiers = 0)
    {
        return modifiers | (((key & 0xFF) | 0x100) << 8) | (kind & 0xFF);
    }
    // Code of a mouse event: modifiers | 0x20000 | kind.
    static u32 s_MakeMouseCode(u32 kind, u32 modifiers = 0) { return modifiers | camEEventFlag_MOUSE | (kind & 0xFF); }
};
