#pragma once
// The bone-marking action: names containing "Nub" or equal to a main bone name mark the node as
// a main bone (user-flag bit 0) and list it unless it is skipped; names containing "Bip" mark a
// biped node (bit 1). Then the node's handler, if any, decides whether the run descends.
#include "oxString.h"
#include "oxVector.h"
#include "sgAction.h"

class sgActionMarkBones : public sgAction
{
public:
    // The main bone names of a biped skeleton.
    explicit sgActionMarkBones(u32 classCount);
    sgActionMarkBones(const sgActionMarkBones&) = default;
    sgActionMarkBones& operator=(const sgActionMarkBones&) = default;

    bool Visit(const sgNodePtr& node) override { return Apply(node); }
    bool Apply(const sgNodePtr& node);

    void AddBoneName(const oxString& name);
    const oxVector<oxString>& GetBoneNames() const { return m_vBoneNames; }
    // The list the main bones are appended to; null lists nothing.
    void SetResultList(oxVector<sgNodePtr>* list) { m_pResult = list; }
    void ClearSkipList() { m_vSkip.clear(); }
    void AddSkipNode(const sgNodePtr& node) { m_vSkip.push_back(node.Get()); }

private:
    bool IsMainBoneName(const oxString& name) const;

    oxVector<oxString> m_vBoneNames;
    oxVector<const sgNode*> m_vSkip;
    oxVector<sgNodePtr>* m_pResult = nullptr;
};
