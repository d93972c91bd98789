// The light list of a mesh node.
#include "sgLightSet.h"

#include <algorithm>

#include "mgRenderContext.h"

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
