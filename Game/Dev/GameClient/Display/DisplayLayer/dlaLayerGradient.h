#pragma once
// The colour gradient the building highlight reads: colour stops from the lowest value to the
// highest, sampled at a share of the range.
#include "mpColor.h"
#include "oxVector.h"

class dlaLayerGradient
{
public:
    // Magenta: the colour of a gradient with no stops.
    static constexpr mgColor s_NoStops = mgColor(255, 0, 255, 255);

    // The colour at share x of the stops: x = 0 the first stop, x = 1 the last, in between the
    // two stops around it interpolated. x is clamped to [0, 1] and a NaN reads as 0, so a value
    // outside the layer's range takes the end stop it passed.
    mgColor GetColor(f32 x) const;

    void AddStop(const mgColor& colour) { m_vStops.push_back(colour); }
    void Clear() { m_vStops.clear(); }
    const oxVector<mgColor>& GetStops() const { return m_vStops; }

private:
    oxVector<mgColor> m_vStops;
};
