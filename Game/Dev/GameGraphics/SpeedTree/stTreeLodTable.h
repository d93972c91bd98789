#pragma once
// The instances of one base tree side by side for the LOD pass: their positions and stored LOD
// values in arrays of their own (what the pass reads of every instance each frame), and the
// instance of each slot, handed its value when it changes. Instances keep their slot up to
// date themselves (added at construction, moved on a change of base tree, removed at
// destruction); a removal moves the last slot into the hole.
#include <vector>

#include "mmPnt.h"
#include "oxTypes.h"

class stTreeInstance;

class stTreeLodTable
{
public:
    u32 Add(stTreeInstance* instance, const P3f& position, f32 lod);
    void Remove(u32 slot);
    void SetPosition(u32 slot, const P3f& position)
    {
        m_vX[slot] = position.x;
        m_vY[slot] = position.y;
        m_vZ[slot] = position.z;
    }
    void SetLod(u32 slot, f32 lod) { m_vLod[slot] = lod; }

    // stTreeInstance::ComputeLod of every instance of the table, read from the arrays: an
    // instance whose value differs from its stored one is given it (SetLodValue).
    void ComputeLods(const P3f& camera, f32 nearDistance, f32 nearSquared, f32 farSquared, f32 inverseRange,
                     f32 fixedLod);

    u32 GetCount() const { return (u32)m_vInstances.size(); }
    stTreeInstance* GetInstance(u32 slot) const { return m_vInstances[slot]; }
    f32 GetLod(u32 slot) const { return m_vLod[slot]; }

private:
    std::vector<f32> m_vX, m_vY, m_vZ, m_vLod;
    std::vector<stTreeInstance*> m_vInstances;
};
