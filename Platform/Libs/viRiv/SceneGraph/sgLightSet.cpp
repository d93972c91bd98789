// The light list of a mesh node.
#include "sgLightSet.h"

#include <algorithm>

#include "mgRenderContext.h"
#include "mmIntersection.h"
#include "mmOBB.h"
#include "mmSphere.h"
#include "sgLight.h"

// Collects the lights that reach one bounding sphere and hands their models to a render pass.
// Gathering only appends, so a caller that wants a fresh list clears first. Each append or clear
// marks the list unsorted, and pass 1 restores the order before copying the models.
void sgLightSet::Clear()
{
    m_vEntries.clear();
    m_bUnsorted = true;
}

void sgLightSet::Add(f32 influence, const sgNodePtr& light, const oxRefPtr<mgLight>& model)
{
    m_vEntries.push_back(Entry{influence, light, model});
    m_bUnsorted = true;
}

void sgLightSet::Sort()
{
    // Stable, so lights of equal influence keep the order they were added in.
    std::stable_sort(m_vEntries.begin(), m_vEntries.end(),
                     [](const Entry& a, const Entry& b) { return a.m_fInfluence > b.m_fInfluence; });
    m_bUnsorted = false;
}

void sgLightSet::HandToPass(mgRenderContext& pass)
{
    if (pass.m_uPassNumber == 8)
        return;
    if (pass.m_uPassNumber == 1 && m_bUnsorted)
        Sort();
    pass.m_vOmniLights.clear();
    for (const Entry& entry : m_vEntries)
        if (entry.m_pModel)
            pass.m_vOmniLights.push_back(entry.m_pModel);
}

namespace
{
void Gather(sgLightSet& set, const sgLightSetEntries& entries, const mmSphere& sphere, const mmOBB* box)
{
    for (const sgLightSetEntry& entry : entries)
    {
        // Spheres that merely touch are left out: radius 2 and range 3 give a reach of 5, and a
        // distance of 5 fails 25 < 25.
        const f32 reach = sphere.radius + entry.m_fRange;
        if (!((sphere.center - entry.m_Position).LengthSq() < reach * reach))
            continue;
        if (box && !mmIntersection::OBBIntersectSphere(*box, mmSphere(entry.m_Position, entry.m_fRange)))
            continue;
        sgLight& light = static_cast<sgLight&>(*entry.m_pLight);
        // This call also writes the light's current world position into the model that the pass
        // later receives.
        const f32 influence = light.GetInfluence(sphere);
        if (influence > 0.f)
            set.Add(influence, entry.m_pLight, light.GetModel());
    }
}
} // namespace

void sgLightSet::GatherLights(const sgLightSetEntries& entries, const mmSphere& sphere)
{
    Gather(*this, entries, sphere, nullptr);
}

void sgLightSet::GatherLightsIn(const sgLightSetEntries& entries, const mmSphere& sphere, const mmOBB& box)
{
    Gather(*this, entries, sphere, &box);
}
