#pragma once
// A layouts component for the zoning tests: it needs no layout section, notes
// at each refresh whether its furniture was left out, and counts the tag
// merges it was asked for.
#include <vector>

#include "ctTagContainer.h"
#include "sltCoLayouts.h"

class vplzLayoutsProbe : public sltCoLayouts
{
public:
    static constexpr const char* s_szPool = "VPLZLAYOUTSPROBE";

    vplzLayoutsProbe() { BindPool(s_szPool); }
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    void Rebuild(bool force) override { m_vRefreshes.push_back(force && IsPreviewWithoutFurniture()); }
    void SetTags(const ctTagContainer& tags, bool rebuild, bool merge) override
    {
        m_uMerges += !rebuild && merge ? 1u : 0u;
        sltCoLayouts::SetTags(tags, rebuild, merge);
    }

    std::vector<bool> m_vRefreshes;
    u32 m_uMerges = 0;
};
