#pragma once
// How an object is highlighted: a named colour of the road highlight atlas and an opacity.
// Placement tools, scripts and layer strategies fill it in; the road displays turn it into a
// coordinate of the highlight strip. Named for DisplayTransport, it stands in the base room because
// the object, surface and editor displays below the transport display hold it; its two members that
// read the strip are defined beside the strip, in dtHighlight.cpp.
#include "mpColor.h"
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxTypes.h"

class mpIterator;
class mpProperty;

OX_ENUM(dtEHighlightColor, dtEHighlightColor_NONE = 0, dtEHighlightColor_GREEN, dtEHighlightColor_RED,
        dtEHighlightColor_BLUE, dtEHighlightColor_WHITE, dtEHighlightColor_RAINBOW, dtEHighlightColor_BLACK,
        dtEHighlightColor_YELLOW, dtEHighlightColor_PURPLE, dtEHighlightColor_ORANGE, dtEHighlightColor_LIGHTBLUE,
        dtEHighlightColor_TRAFFICCONGESTION, dtEHighlightColor_GREY, dtEHighlightColor_COUNT)

class dtHighlightState
{
    MP_DECLARE_PROPERTY_SET(dtHighlightState)
public:
    dtHighlightState() = default;
    virtual ~dtHighlightState() = default;

    // The property set bound to this state, and one of its properties by path.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    void SetColor(dtEHighlightColor color) { m_uColor = (u8)color; }
    dtEHighlightColor GetColor() const { return (dtEHighlightColor)m_uColor; }
    // value x 255, truncated toward zero; values outside 0..1 are clamped first so that the
    // byte never wraps.
    void SetOpacity(f32 value);
    f32 GetOpacity() const { return (f32)m_uOpacity / 255.0f; }
    u8 GetOpacityByte() const { return m_uOpacity; }
    void SetOpacityByte(u8 value) { m_uOpacity = value; }

    // The coordinate of (colour, opacity) on the transport display's highlight strip; 0 while
    // there is no transport display manager.
    f32 GetRampCoordinate() const;
    // The strip's colour at that coordinate (white without a manager).
    void GetRampColor(mgColor& out) const;

private:
    u8 m_uColor = (u8)dtEHighlightColor_NONE;
    u8 m_uOpacity = 255;
};
