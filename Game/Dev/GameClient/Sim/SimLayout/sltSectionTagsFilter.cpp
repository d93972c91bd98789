/*
 * Groups bindings by section, runs one tag filter per occupied section and leaves the verdicts in
 * m_vIndices, which IsAccepted reads. SetComponent has to come before Prepare: without a component
 * the section count is 0 and every binding is dropped.
 */
#include "sltSectionTagsFilter.h"

#include "sltCoSectionLayouts.h"
#include "sltLayoutEntryBinding.h"

u32 sltSectionTagsFilter::FindSectionIndex(const sltLayoutEntryBinding* binding)
{
    const sltLayoutEntryBinding* section =
        sltLayoutEntryBinding::FindSectionBinding(const_cast<sltLayoutEntryBinding*>(binding));
    return section ? (u32) static_cast<const sltLayoutEntryBindingSection*>(section)->GetSectionIndex() : E_NO_SECTION;
}

bool sltSectionTagsFilter::Prepare(const oxVector<sltLayoutEntryBinding*>& bindings)
{
    sltLayoutBindingFilter::Prepare(bindings);
    const u32 n = (u32)bindings.size();
    m_vIndices.assign(n, E_NO_SECTION);
    const u32 count = m_pComponent ? m_pComponent->GetSectionCount() : 0;
    // The outer vector only grows, so a smaller run keeps the inner buffers; lists from count on
    // are not read.
    if (m_vSectionPlaces.size() < count)
        m_vSectionPlaces.resize(count);
    for (u32 g = 0; g < count; ++g)
        m_vSectionPlaces[g].clear();
    for (u32 i = 0; i < n; ++i)
    {
        const u32 s = bindings[i] ? FindSectionIndex(bindings[i]) : E_NO_SECTION;
        // This also turns away E_NO_SECTION, the largest u32.
        if (s < count)
        {
            m_vIndices[i] = s;
            m_vSectionPlaces[s].push_back(i);
        }
    }
    for (u32 g = 0; g < count; ++g)
    {
        const oxVector<u32>& places = m_vSectionPlaces[g];
        if (places.empty())
            continue;
        m_TagFilter.Reset();
        for (ctTag* tag : m_pComponent->GetSectionTags(g, true, false))
            m_TagFilter.GetRequest().push_back(ctTagRequest(tag, ctTagRequest::ctETagMode_INCLUDE, false));
        m_vSectionBindings.clear();
        for (u32 i : places)
            m_vSectionBindings.push_back(bindings[i]);
        m_TagFilter.Prepare(m_vSectionBindings);
        // The tag filter numbers bindings within the section, and places maps back: with places
        // {2, 5}, a refused j = 1 clears m_vIndices[5].
        for (u32 j = 0; j < places.size(); ++j)
            if (!m_TagFilter.IsAccepted(j))
                m_vIndices[places[j]] = E_NO_SECTION;
    }
    return true;
}
