/*
 * Holds the instances of a model in parallel arrays, where one slot number names the same instance
 * in each. Add appends and returns the slot, Remove keeps the arrays dense by moving the last
 * entry, and ComputeLods walks the arrays and calls an instance only when its value differs from
 * the stored one.
 */
#include "stTreeLodTable.h"

#include "stTreeInstance.h"

u32 stTreeLodTable::Add(stTreeInstance* instance, const P3f& position, f32 lod)
{
    m_vX.push_back(position.x);
    m_vY.push_back(position.y);
    m_vZ.push_back(position.z);
    m_vLod.push_back(lod);
    m_vInstances.push_back(instance);
    return (u32)m_vInstances.size() - 1;
}

void stTreeLodTable::Remove(u32 slot)
{
    const u32 last = (u32)m_vInstances.size() - 1;
    if (slot > last)
        return;
    if (slot != last)
    {
        // Removing slot 1 of 4 copies slot 3 into slot 1 and then drops slot 3; each array has to
        // make the same move.
        m_vX[slot] = m_vX[last];
        m_vY[slot] = m_vY[last];
        m_vZ[slot] = m_vZ[last];
        m_vLod[slot] = m_vLod[last];
        m_vInstances[slot] = m_vInstances[last];
        // The moved instance must learn its new slot, or a later call with its old number would
        // reach the wrong entry.
        m_vInstances[slot]->SetLodSlot(slot);
    }
    m_vX.pop_back();
    m_vY.pop_back();
    m_vZ.pop_back();
    m_vLod.pop_back();
    m_vInstances.pop_back();
}

void stTreeLodTable::ComputeLods(const P3f& camera, f32 nearDistance, f32 nearSquared, f32 farSquared, f32 inverseRange,
                                 f32 fixedLod)
{
    const size_t count = m_vInstances.size();
    const f32* x = m_vX.data();
    const f32* y = m_vY.data();
    const f32* z = m_vZ.data();
    f32* stored = m_vLod.data();
    for (size_t i = 0; i < count; ++i)
    {
        const f32 lod = stTreeInstance::s_Lod(x[i] - camera.x, y[i] - camera.y, z[i] - camera.z, nearDistance,
                                              nearSquared, farSquared, inverseRange, fixedLod);
        // The instance writes its new value back into the table.
        if (lod != stored[i])
            m_vInstances[i]->SetLodValue(lod);
    }
}
