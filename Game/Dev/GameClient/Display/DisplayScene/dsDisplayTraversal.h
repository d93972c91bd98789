#pragma once
// The traversal of the display scenes: the bucketing traversal of the graphics layer, except
// that road and junction nodes are not drawn by it but set aside in a road list, which the
// render passes hand to the transport display (roads are drawn with instancing there). Roads
// and junctions of a transport building are drawn like any other mesh.
#include "ggTraversalPriorityDepthFirst.h"
#include "oxVector.h"

class ceEntity;

class dsDisplayTraversal : public ggTraversalPriorityDepthFirst
{
public:
    dsDisplayTraversal() = default;
    ~dsDisplayTraversal() override;

    void Visit(f32 priority, const sgNodePtr& node) override;
    using ggTraversalPriorityDepthFirst::Visit;

    // The road and junction nodes met, in visiting order.
    const oxVector<sgNodePtr>& GetRoadList() const { return m_vRoadList; }
    // Releases the listed nodes (the traversal's own reset keeps them).
    void ClearRoadList() { m_vRoadList.clear(); }

    // Whether the node's owner record names a component whose entity has a transport
    // building component (of exactly that type).
    static bool s_OwnedByTransportBuilding(const sgNode& node);
    // The entity the node's owner record names: the owner's entity when the owner is a
    // component, the owner itself when it is an entity, null for any other kind or no record.
    static ceEntity* s_OwnerEntity(const sgNode& node);

private:
    oxVector<sgNodePtr> m_vRoadList;
};
