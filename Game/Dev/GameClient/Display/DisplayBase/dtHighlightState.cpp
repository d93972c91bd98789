// The highlight state's colour and opacity; named for DisplayTransport, kept in the base room with
// the displays below the transport display that hold it (see the header).
#include "dtHighlightState.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"

MP_IMPLEMENT_PROPERTY_SET(dtHighlightState)
MP_IMPLEMENT_PROPERTY_ACCESSORS(dtHighlightState, GetProperties)

void dtHighlightState::s_FillPropertySet(mpPropertySet<dtHighlightState>& set)
{
    set.AddVariable("Color", &dtHighlightState::GetColor, &dtHighlightState::SetColor, 0, "");
    set.AddVariable("Opacity", &dtHighlightState::m_uOpacity, 0, "");
}

void dtHighlightState::SetOpacity(f32 value)
{
    // NaN and values outside 0..1 would make the conversion to a byte undefined.
    if (!(value > 0.0f))
        value = 0.0f;
    else if (value > 1.0f)
        value = 1.0f;
    m_uOpacity = (u8)(value * 255.0f);
}
