#pragma once
// Keeps a binding only when it stands on a section of the section layouts
// component and that section's tag filter, made from the section's tags with
// the component's, keeps it.
#include "oxVector.h"
#include "sltLayoutBindingFilter.h"
#include "sltLayoutTagFilter.h"

class sltCoSectionLayouts;

class sltSectionTagsFilter : public sltLayoutBindingFilter
{
public:
    enum : u32
    {
        E_NO_SECTION = 0xFFFFFFFFu,
    };

    bool SetComponent(sltCoSectionLayouts* component)
    {
        m_pComponent = component;
        return true;
    }
    // The section number of the nearest SECTION binding among the binding and
    // its parents; E_NO_SECTION when none (or for null).
    static u32 FindSectionIndex(const sltLayoutEntryBinding* binding);

    bool IsAccepted(u32 index) override { return index < m_vIndices.size() && m_vIndices[index] != E_NO_SECTION; }
    bool Prepare(const oxVector<sltLayoutEntryBinding*>& bindings) override;
    // Per binding of the last Prepare: its section, or E_NO_SECTION when dropped.
    const oxVector<u32>& GetIndices() const { return m_vIndices; }

private:
    oxVector<u32> m_vIndices;
    sltCoSectionLayouts* m_pComponent = nullptr;
    // Kept between runs to spare their buffers.
    sltLayoutTagFilter m_TagFilter;
    oxVector<oxVector<u32>> m_vSectionPlaces;
    oxVector<sltLayoutEntryBinding*> m_vSectionBindings;
};
