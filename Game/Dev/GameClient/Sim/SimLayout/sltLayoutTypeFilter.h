#pragma once
// Keeps or drops bindings by the kind of their entry; sub-layout bindings
// always stay, the bindings below them are judged by their own kind.
#include <vector>

#include "sltLayoutBindingFilter.h"
#include "sltLayoutTypes.h"

class sltLayoutTypeFilter : public sltLayoutBindingFilter
{
public:
    sltLayoutTypeFilter() = default;
    sltLayoutTypeFilter(sltELayoutTypeFilterMode mode, const std::vector<sltELayoutEntryType>& types)
        : m_eMode(mode)
        , m_vTypes(types)
    {}

    // INCLUDE: the kinds listed; EXCLUDE: the others; any other mode: none.
    bool IsAccepted(u32 index) override;
    bool Prepare(const oxVector<sltLayoutEntryBinding*>& bindings) override;
    // Reads the instance's vector in place; nothing is copied.
    bool PrepareInstance(sltLayoutInstance& instance) override;

    void SetMode(sltELayoutTypeFilterMode mode) { m_eMode = mode; }
    sltELayoutTypeFilterMode GetMode() const { return m_eMode; }
    std::vector<sltELayoutEntryType>& GetTypes() { return m_vTypes; }

private:
    sltELayoutTypeFilterMode m_eMode = sltELayoutTypeFilterMode_INCLUDE;
    std::vector<sltELayoutEntryType> m_vTypes;
    sltLayoutInstance* m_pInstance = nullptr;
};
