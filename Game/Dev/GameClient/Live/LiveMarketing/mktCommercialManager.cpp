#include "mktCommercialManager.h"

#include <cctype>
#include <vector>

#include "oxLog.h"
#include "sgNode.h"
#include "sgTypes.h"

namespace
{
const char* const k_szAdvertising = "f_mkt_pub";
const char* const k_szSeparator = "~$~";

// The mesh nodes below the node, depth first in child order.
void CollectMeshes(sgNode& node, std::vector<sgNodePtr>& out)
{
    for (u32 i = 0; i < node.GetNbChild(); ++i)
        if (sgNodePtr child = node.GetChild(i))
        {
            if (child->GetClassID() == sgEObjectClassID_MESH)
                out.push_back(child);
            CollectMeshes(*child, out);
        }
}
} // namespace

mktCommercialManager::mktCommercialManager() = default;

mktCommercialManager::~mktCommercialManager() = default;

std::string mktCommercialManager::ChooseCommercial(const char* furnitureName)
{
    OX_ERROR("Marketing", "Unable to choose a Commercial texture");
    return furnitureName ? furnitureName : "";
}

void mktCommercialManager::ApplyCommercial(sgNode* node, const char* furnitureName)
{
    if (!node || !furnitureName)
        return;
    std::string lower = furnitureName;
    for (char& c : lower)
        c = (char)std::tolower((unsigned char)c);
    if (lower.find(k_szAdvertising) == std::string::npos)
        return;
    std::vector<sgNodePtr> meshes;
    CollectMeshes(*node, meshes);
    OX_ASSERT_TEXT(meshes.size() == 1, "COMMERCIAL", "vpNodes.size() == 1",
                   "Bad furniture : '%s' should have one and only one mesh!", furnitureName);
    if (meshes.empty())
        return;
    std::string name;
    name.reserve(512);
    name = ChooseCommercial(furnitureName);
    name += k_szSeparator;
    name += meshes.front()->GetName().c_str();
    meshes.front()->SetName(name.c_str());
}
