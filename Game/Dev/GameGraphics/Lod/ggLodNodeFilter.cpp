/*
 * Decides by name which level children a building node keeps: RegisterProperties exposes the
 * flags, and Apply removes the direct children whose flag is off.
 */
#include "ggLodNodeFilter.h"

#include <cstdio>
#include <cstring>

#include "mpPropertySet.h"

bool ggLodNodeFilter::Reset()
{
    for (u32 i = 0; i < 4; ++i)
    {
        m_abKeep[i] = true;
        char name[8];
        std::snprintf(name, sizeof(name), "L%u", i + 1);
        m_asNames[i] = oxString(name);
    }
    return true;
}

void ggLodNodeFilter::RegisterProperties(mpPropertyTree& set, const oxString& prefix)
{
    for (u32 i = 0; i < 4; ++i)
    {
        oxString path = prefix;
        path += m_asNames[i];
        set.AddVariable(path.c_str(), &m_abKeep[i], 0u, "Whether the building level is kept when loaded");
    }
}

u32 ggLodNodeFilter::Apply(const sgNodePtr& node) const
{
    if (!node)
        return 0;
    u32 i = 0;
    while (i < node->GetNbChild())
    {
        const sgNodePtr child = node->FindChild(i);
        s32 level = -1;
        // The search stops at the first match, so "L1_L2" counts as L1 and stays while L1 is kept,
        // even with L2 off.
        if (child && child->IsClassCompatible(sgEObjectClassID_GRAPHIC))
            for (s32 j = 0; j < 4 && level < 0; ++j)
                if (!m_asNames[j].IsEmpty() && std::strstr(child->GetName().c_str(), m_asNames[j].c_str()))
                    level = j;
        // After a removal the next child moves into slot i, so the index advances only when a
        // child stays.
        if (level >= 0 && !m_abKeep[level] && node->RemoveChild(child.Get()))
            continue;
        ++i;
    }
    return node->GetNbChild();
}
