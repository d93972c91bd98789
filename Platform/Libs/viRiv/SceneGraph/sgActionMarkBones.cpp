// The bone-marking action.
#include "sgActionMarkBones.h"

#include <algorithm>

namespace
{
// Marks the important bones of a skeleton by name as a walk visits them. The result list and the
// skip list take effect from the moment they are set, so they belong before the walk; the flags
// stay on the nodes, where sgActor reads MAIN_BONE for its bounds.
const char* const kMainBoneNames[] = {"Bip01",           "Bip01 Pelvis",     "Bip01 Head",       "Bip01 L Foot",
                                      "Bip01 R Foot",    "Bip01 L Hand",     "Bip01 R Hand",     "Bip01 L Forearm",
                                      "Bip01 R Forearm", "Bip01 L UpperArm", "Bip01 R UpperArm", "Bip01 R Calf",
                                      "Bip01 L Calf"};
} // namespace

sgActionMarkBones::sgActionMarkBones(u32 classCount) : sgAction(classCount)
{
    for (const char* name : kMainBoneNames)
        m_vBoneNames.push_back(oxString(name));
}

void sgActionMarkBones::AddBoneName(const oxString& name) { m_vBoneNames.push_back(name); }

bool sgActionMarkBones::IsMainBoneName(const oxString& name) const
{
    return std::any_of(m_vBoneNames.begin(), m_vBoneNames.end(), [&](const oxString& bone) { return bone == name; });
}

bool sgActionMarkBones::Apply(const sgNodePtr& node)
{
    const oxString& name = node->GetName();
    // "Nub" may stand anywhere in the name, while main bone names must match in full: "Bip01 Head"
    // is a main bone, "Bip01 Spine" becomes a biped node only.
    if (name.Find(oxString("Nub")) >= 0 || IsMainBoneName(name))
    {
        const bool skipped = std::find(m_vSkip.begin(), m_vSkip.end(), node.Get()) != m_vSkip.end();
        if (m_pResult && !skipped)
            m_pResult->push_back(node);
        // Skipped nodes are flagged too; skipping affects the list alone.
        node->SetUserFlags((u8)(node->GetUserFlags() | sgUserFlags::MAIN_BONE));
    }
    if (name.Find(oxString("Bip")) >= 0)
        node->SetUserFlags((u8)(node->GetUserFlags() | sgUserFlags::BIPED_NODE));
    sgActionHandler handler = FindHandler(*node);
    return handler ? handler(node, GetParam(), *this) : true;
}
