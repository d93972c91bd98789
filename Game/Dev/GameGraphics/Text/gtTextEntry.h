#pragma once
// One label of a frame: a text with its point, colours and layout flags. Flags: bit 0 centres
// the text on its point, bit 1 raises it by its height, bit 2 the point is a world position to
// be projected (bits 0 and 1 count only then; without it the point is screen pixels and
// depth), bit 3 a shadow copy is drawn first. A new entry has bits 0, 1 and 3 set.
#include "mmPnt.h"
#include "mpColor.h"
#include "oxString.h"
#include "oxTypes.h"

struct gtTextEntry
{
    enum : u8
    {
        E_CENTRE = 1,
        E_RAISE = 2,
        E_WORLD = 4,
        E_SHADOW = 8,
    };
    u8 m_uFlags = E_CENTRE | E_RAISE | E_SHADOW;
    u8 m_uSceneDepth = 0; // non-zero: the text takes the depth of its world position
    P3f m_Position;
    P2f m_Offset{0.f, 0.f}; // pixels, for world positions only
    mgColor m_Colour;
    mgColor m_ShadowColour{0, 0, 0, 255};
    oxUniString m_Text;

    // A world position (bit 2 set), the colour and the text.
    void Set(const P3f& position, const mgColor& colour, const oxUniString& text);
};
