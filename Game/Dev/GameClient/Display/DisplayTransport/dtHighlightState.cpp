/*
 * Holds a highlight's colour and opacity, exposes them as properties, and resolves them to a strip
 * coordinate or colour through the transport manager's dtHighlight.
 */
#include "dtHighlightState.h"

#include "dtHighlight.h"
#include "dtTransportManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"

MP_IMPLEMENT_PROPERTY_SET(dtHighlightState)
MP_IMPLEMENT_PROPERTY_ACCESSORS(dtHighlightState, GetProperties)

void dtHighlightState::s_FillPropertySet(mpPropertySet<dtHighlightState>& set)
{
    set.AddVariable("Color", &dtHighlightState::GetColor, &dtHighlightState::SetColor, 0, "");
    // Bound to the stored byte itself, so a value set through this property does not pass the
    // clamp in SetOpacity.
    set.AddVariable("Opacity", &dtHighlightState::m_uOpacity, 0, "");
}

void dtHighlightState::SetOpacity(f32 value)
{
    // NaN and values outside 0..1 would make the conversion to a byte undefined.
    if (!(value > 0.0f))
        value = 0.0f;
    else if (value > 1.0f)
        value = 1.0f;
    // The cast truncates: 0.5 gives 127.5 and is stored as 127, while 1.0 gives 255.
    m_uOpacity = (u8)(value * 255.0f);
}

f32 dtHighlightState::GetRampCoordinate() const
{
    dtTransportManager* manager = dtTransportManager::s_FindInstance();
    dtHighlight* highlight = manager ? manager->GetHighlight() : nullptr;
    return highlight ? highlight->GetCoordinate(GetColor(), GetOpacity()) : 0.0f;
}

void dtHighlightState::GetRampColor(mgColor& out) const
{
    dtTransportManager* manager = dtTransportManager::s_FindInstance();
    dtHighlight* highlight = manager ? manager->GetHighlight() : nullptr;
    // White stands in when there is no manager or no highlight.
    out = highlight ? highlight->GetRampColor(GetRampCoordinate()) : mgColor(255, 255, 255, 255);
}
