#pragma once
// The cell node of the tree grid: the tree instances of one cell by model. Near the camera the
// culling descends to the cell's tree nodes, which hand their instances over one by one; farther
// away the forest hands all its instances to the tree manager at once and the culling stops
// there. The map is read by the culling job and changed by the main thread, under the lock.
#include <atomic>
#include <map>
#include <vector>

#include "ggNodeKinds.h"
#include "oxCriticalSection.h"
#include "stBaseTree.h"
#include "stTreeInstance.h"

class ggTree;
class sgActionCtrl;
class sgAction;
struct mgColor;

class ggForest : public ggTGraphicKind<ggEClassID_FOREST, false>
{
public:
    typedef std::map<stBaseTreePtr, std::vector<stTreeInstancePtr>> InstanceMap;

    ggForest();
    ~ggForest() override;
    oxString& GetTypeName(oxString& out) const override;

    // The tree's instance into the list of its model (a tree without instance adds nothing).
    void AddTree(ggTree& tree);
    // Out of the list that holds it; a tree the forest does not hold changes nothing.
    void RemoveTree(ggTree& tree);
    // The tree's local box scaled by its world scale and moved to its world position.
    static mmAABB GetTreeBox(ggTree& tree);
    // Calls visit with every non-empty list, under the lock.
    template <class F>
    void ForEachModel(F&& visit) const
    {
        OX_CRITICAL_SECTION_SCOPE(m_Lock);
        for (const auto& [model, instances] : m_Instances)
            if (!instances.empty())
                visit(model, instances);
    }
    size_t GetInstanceCount() const;
    bool IsFar() const { return m_bFar.load(); }

    // The cull handler: hidden with ShowSpeedTree off; near (its sphere nearer than the tree
    // manager's FarLod plus its radius) the culling descends to the trees, else every instance
    // goes to the tree manager in one call.
    static bool s_OnVisibility(const sgNodePtr& node, void* param, sgAction& action);
    static void s_RegisterHandlers(sgActionCtrl& controller);
    // Main pass, visible, DebugForestBoxes on: the world box, red near and green far.
    void OnPass(u32 pass);
    static mgColor s_DebugColour(bool far);

private:
    mutable oxCriticalSection m_Lock;
    InstanceMap m_Instances;
    std::atomic<bool> m_bFar{false};
};
typedef oxRefPtr<ggForest> ggForestPtr;
