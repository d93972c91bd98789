#pragma once
// The building level selection: which of the levels "L1" to "L4" a freshly loaded building
// graph keeps. A graphic child whose name contains a disabled level's name is detached before
// the levels are searched.
#include "oxString.h"
#include "oxTypes.h"
#include "sgNode.h"

class mpPropertyTree;

class ggLodNodeFilter
{
public:
    ggLodNodeFilter() { Reset(); }

    // Every level kept, names "L1" to "L4"; true.
    bool Reset();
    // Flag i under prefix + name i.
    void RegisterProperties(mpPropertyTree& set, const oxString& prefix);
    // Detaches every graphic child whose first matching name (in the order L1..L4, plain
    // substring) is a disabled level; the number of children left.
    u32 Apply(const sgNodePtr& node) const;

    bool IsKept(u32 level) const { return level < 4 && m_abKeep[level]; }
    void SetKept(u32 level, bool keep)
    {
        if (level < 4)
            m_abKeep[level] = keep;
    }
    const oxString& GetName(u32 level) const { return m_asNames[level < 4 ? level : 0]; }

private:
    bool m_abKeep[4] = {true, true, true, true};
    oxString m_asNames[4];
};
