#pragma once
// A bus or metro route preview: the route tool lays the stops of one route along the
// points a zone hands it, the stops' positions become the surface's shape, and the
// route record the tool gathers the route in is shared with the zone that made it.
#include <memory>

#include "ssfPlanarPart.h"
#include "vplzPlacementSurface.h"

class vplPlacementRoute;

class vplzPlacementRoute : public vplzPlacementSurface
{
public:
    // The owner is kept as every zoning surface keeps it.
    explicit vplzPlacementRoute(void* owner) : vplzPlacementSurface(owner) { m_vpShapes.push_back(&m_Shape); }
    ~vplzPlacementRoute() override;

    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTROUTE; }
    bool IsKindOf(s32 type) const override
    {
        return type == ssfESurfaceType_PLACEMENTROUTE || type == ssfESurfaceType_PLACEMENTSURFACE;
    }
    bool Create(const oxVector<P3f>& points) override { return Update(points); }
    bool Destroy() override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpShapes; }
    const ssfPolygon& GetOutline() override { return m_Shape.GetOutline(); }
    const oxVector<P3f>& GetVertices() override { return m_Shape.GetVertices(); }
    // An empty chunk: the shape is a preview and is not written.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // The preview entity goes back to the zoning manager.
    bool Withdraw() override;
    // The committed route is the city's: its entity leaves the zoning manager's recycler
    // and is never handed out as a preview again.
    void OnCommitted() override;

    // The route tool lays the route on the points; the shape takes the stops' positions
    // (the points themselves without a route record). An empty list answers what the
    // tool's path answers and changes nothing else; otherwise true, whatever the route's
    // validity (read it from the state).
    bool Update(const oxVector<P3f>& points);
    // The tool's check of the state; true even when the state turns out invalid: callers
    // read the state's validity.
    bool Check();
    // The stop prototype; false for null.
    bool SetPrototype(ceEntityPrototype* prototype);
    ceEntityPrototype* GetPrototype() const { return m_pPrototype; }
    // A preview entity of the stop prototype opens the tool on the state, which then
    // shares the record; the record takes the snap distance and the tool's reset highlight.
    void SetPlacementState(const std::shared_ptr<vplPlacementStatePlugin>& record);
    void SetSnapDistance(u32 distance) { m_uSnapDistance = distance; }
    u32 GetSnapDistance() const { return m_uSnapDistance; }
    // The route tool's end-on-start rule; it holds for every route laid afterwards.
    void SetForceEndOnStart(bool force);
    // How a first route point at the point snaps with this state: 0 nothing within reach,
    // 1 an existing stop, 2 a transport line (0 without the route tool).
    s32 GetSnapKind(const P3f& point);

protected:
    s32 GetPlacementType() const override;

private:
    vplPlacementRoute* GetRouteTool();
    void ReleasePreview();

    ceEntityPrototype* m_pPrototype = nullptr;
    oxVector<ssfSurfacePart*> m_vpShapes;
    ssfPlanarPart m_Shape;
    u32 m_uSnapDistance = 0;
    ceEntity* m_pHeldEntity = nullptr;
};
