#pragma once
// The outline a line road map hands to the building-map code: the band around
// its line as ready-made outline segments. It has no roads, prototypes,
// traversal slots or child of its own and answers those questions empty.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "vplzOutlineSegment.h"
#include "vplzRoadmapInterior.h"

class vplzLineOutlineSource : public vplzRoadmapInteriorBase
{
public:
    vplzLineOutlineSource() = default;
    ~vplzLineOutlineSource() override = default;

    f32 GetRoadWidth() const override { return 0.0f; }
    ceEntityPrototype* GetRoadPrototype() const override { return nullptr; }
    f32 GetBuildingDepth() const override { return 0.0f; }
    bool AddTraversalRoad(const P2f&, const P2f&, vplzRoad*, vplzRoad*) override { return false; }
    const oxVector<vplzTraversalSlot>& GetTraversalSlots() const override { return m_vTraversalSlots; }
    vplzRoadmapInterior* GetChild() const override { return nullptr; }
    // Appends a copy of every segment, in order.
    void CollectOutlineSegments(oxVector<vplzOutlineSegment>& segments) const override;
    void GetInnerRing(oxVector<P3f>&, oxVector<vplzRoad*>&) const override {}
    void GetOuterRing(oxVector<P3f>&, oxVector<vplzRoad*>&) const override {}

    // Appends one kind-1 segment per point of the closed outer ring (point i
    // to the next, with road i), then one kind-0 segment per point of the
    // closed inner ring the same way. A point past its road list gets no road.
    bool BuildSegments(const oxVector<P3f>& outerRing, const oxVector<P3f>& innerRing,
                       const oxVector<vplzRoad*>& outerRoads, const oxVector<vplzRoad*>& innerRoads);
    const oxVector<vplzOutlineSegment>& GetSegments() const { return m_vSegments; }

private:
    oxVector<vplzTraversalSlot> m_vTraversalSlots;
    oxVector<vplzOutlineSegment> m_vSegments;
};
