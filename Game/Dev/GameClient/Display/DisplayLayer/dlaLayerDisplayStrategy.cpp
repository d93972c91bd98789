#include "dlaLayerDisplayStrategy.h"

#include <cmath>

#include "slaLayerArray.h"

dlaLayerDisplayStrategy::~dlaLayerDisplayStrategy() = default;

f32 dlaLayerDisplayStrategy::GetValue(u32 cell)
{
    // Only a grid layer has cells: the cell counts along its rows, and its value is the one at
    // the cell's centre.
    auto* grid = dynamic_cast<slaLayerArray*>(m_pLayer);
    if (!grid || grid->GetWidth() == 0 || (u64)cell >= (u64)grid->GetWidth() * grid->GetHeight())
        return 0.f;
    const P2f centre = grid->GetCellCenter(cell % grid->GetWidth(), cell / grid->GetWidth());
    return grid->GetValueAt(P3f(centre.x, centre.y, 0.f));
}

f32 dlaLayerDisplayStrategy::GetValueAt(const P3f& position) const
{
    return m_pLayer ? m_pLayer->GetValueAt(position) : 0.f;
}

f32 dlaLayerDisplayStrategy::GetNormalizedValue(u32 cell) { return Normalize(GetValue(cell)); }

f32 dlaLayerDisplayStrategy::Normalize(f32 value) const
{
    if (!m_pLayer)
        return 0.f;
    const f32 low = m_pLayer->GetRangeMin();
    const f32 span = m_pLayer->GetRangeMax() - low;
    // A range of no width, a reversed one or one of non-finite bounds gives 0, not a division
    // by zero or a NaN.
    if (!(span > 0.f) || !std::isfinite(span) || !std::isfinite(low))
        return 0.f;
    return (value - low) / span;
}
