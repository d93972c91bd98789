#pragma once
// The lights of a mesh node: (influence, light) pairs that the render pass receives, sorted
// by influence (largest first) for the opaque pass.
#include "mgLight.h"
#include "oxVector.h"
#include "sgActionPrepareLightset.h"
#include "sgNode.h"

class mgRenderContext;
class mmOBB;
class mmSphere;

class sgLightSet
{
public:
    struct Entry
    {
        f32 m_fInfluence;
        sgNodePtr m_pLight;
        oxRefPtr<mgLight> m_pModel; // the light model the pass receives
    };

    void Clear();
    void Add(f32 influence, const sgNodePtr& light, const oxRefPtr<mgLight>& model);
    void Sort();
    // Adds each entry's light whose sphere (position, range) meets the bounding sphere and
    // whose influence on it is above 0.
    void GatherLights(const sgLightSetEntries& entries, const mmSphere& sphere);
    // The same for the entries whose sphere also meets the oriented box.
    void GatherLightsIn(const sgLightSetEntries& entries, const mmSphere& sphere, const mmOBB& box);
    // A pass of kind 8 takes nothing; kind 1 sorts first when needed; the pass's light list is
    // replaced by the listed light models in list order.
    void HandToPass(mgRenderContext& pass);

    u32 GetCount() const { return (u32)m_vEntries.size(); }
    const oxVector<Entry>& GetEntries() const { return m_vEntries; }
    bool IsUnsorted() const { return m_bUnsorted; }

private:
    oxVector<Entry> m_vEntries;
    bool m_bUnsorted = true;
};
