#pragma once
// The base of every zone tool: a surface of type ZONE made of the outline the
// player draws on the terrain, its 2-D polygon and the previews (placement
// surfaces from the zoning factory) the zone generated inside it. Finish makes
// the previews real, Clear throws them away; both give every preview back to
// the factory and release the zoning manager's edited-surface slot.
//
// The surface slots keep the surface base's names: Create is the outline's
// Update, Destroy its Clear, GetParts the shapes, GetOutline the polygon,
// GetVertices the points, GetType and IsKindOf the kind, GetHeight the point
// projection and ComputeArea the area.
#include "mmPnt.h"
#include "oxVector.h"
#include "ssfPolygon.h"
#include "ssfSurface.h"
#include "vplzZone.h"

class ceEntity;
class vplPlacementState;
class vplzCoZone;
class vplzPlacementSurface;

class vplzZoneTool : public ssfSurface, public vplzZone
{
public:
    enum : u16
    {
        // 1: the points are stored inside the chunk; 0 stored them after it.
        E_CHUNK_VERSION = 1,
    };

    vplzZoneTool();
    // The children must already be given back by Clear or Finish.
    ~vplzZoneTool() override;
    vplzZoneTool(const vplzZoneTool&) = delete;
    vplzZoneTool& operator=(const vplzZoneTool&) = delete;

    bool Create(const oxVector<P3f>& outline) override { return Update(outline); }
    bool Destroy() override { return Clear(); }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpShapes; }
    const ssfPolygon& GetOutline() override { return m_Polygon; }
    const oxVector<P3f>& GetVertices() override { return m_vPoints; }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_ZONE; }
    bool IsKindOf(s32 type) const override { return IsKind(type); }
    bool IsKind(s32 type) const override { return type == ssfESurfaceType_ZONE; }
    // A chunk of version 1: the polygon, then the points, inside it; version 0
    // has both after the chunk. A count larger than the bytes left fails the
    // load and leaves the zone empty.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // Claims the edited-surface slot (kept by another tool when it holds it),
    // clears the outcome flag and takes the points and their polygon.
    virtual bool Update(const oxVector<P3f>& points);
    // Every child cleared and given back, the slot released, outline, polygon
    // and shapes emptied.
    virtual bool Clear();
    // The x, y and z of each four-float point.
    virtual bool UpdateFromQuads(const oxVector<P4f>& points);
    // Every child's preview dropped, in order.
    virtual bool DiscardChildren();
    virtual const oxVector<vplzPlacementSurface*>& GetSurfaces() const { return m_vpChildren; }
    // The surfaces of GetSurfaces as the zone's child surfaces (the placement previews draw them).
    u32 GetChildCount() const override;
    ssfSurface* GetChild(u32 index) const override;
    // Whether every surface of GetSurfaces has a valid placement state (true for none).
    bool AreSurfacesValid() const;
    virtual bool HasError() const { return m_bError; }
    // The previews made real: valid children committed by their tool (what
    // they took from the recyclers stays the city's), the others cancelled and
    // withdrawn, the roads left out of the commit withdrawn too; each sub-zone
    // then finishes its own previews, and every child is given back.
    virtual bool Finish();
    // The zoning manager's end of placement when the zone's entity joins the
    // city: the previews are made real (Finish).
    void FinishPlacement() override { Finish(); }
    // The zone kind's zone component; EvaluateCost runs only with one.
    virtual vplzCoZone* GetComponent() const = 0;
    // The costs of the valid children added into the state, and the account to
    // charge: that of the company named by the COMPANY section of the company
    // entity, else of the first child's entity when it has a company agent;
    // none (the city pays) when the section names no running gem or the
    // company's account is bankrupt.
    virtual void EvaluateCost(vplPlacementState& state);
    virtual bool IsPointSnapped(u32) const { return false; }
    // False for null; a surface already listed stays listed once.
    virtual bool AddSurface(vplzPlacementSurface* surface);
    // A child is withdrawn, cleared and given back; false for a stranger.
    virtual bool RemoveSurface(vplzPlacementSurface* surface);

    // Surfaces of neighbouring pieces the children are checked against (not owned).
    // False for null; no duplicate check.
    bool AddRelated(ssfSurface* object);
    // The first occurrence; false when absent.
    bool RemoveRelated(ssfSurface* object);
    const oxVector<ssfSurface*>& GetRelated() const { return m_vpRelated; }
    ceEntity* GetCompanyEntity() const { return m_pCompanyEntity; }
    void SetCompanyEntity(ceEntity* entity) { m_pCompanyEntity = entity; }

protected:
    void SetError(bool error) { m_bError = error; }
    // The outline and its polygon replaced, the outcome flag and the edited slot untouched.
    void SetOutlinePoints(const oxVector<P3f>& points);
    oxVector<ssfSurfacePart*>& GetShapes() { return m_vpShapes; }

private:
    // Each child cleared and given back to the factory; the slot released.
    void ReleaseChildren();

    oxVector<P3f> m_vPoints;
    bool m_bError = false;
    oxVector<vplzPlacementSurface*> m_vpChildren;
    oxVector<ssfSurfacePart*> m_vpShapes;
    ssfPolygon m_Polygon;
    ceEntity* m_pCompanyEntity = nullptr;
    oxVector<ssfSurface*> m_vpRelated;
};

// A new placement surface of that surface type from the zoning manager's factory.
vplzPlacementSurface* vplzCreatePlacementSurface(s32 type, void* owner = nullptr);
// Gives a surface back to the zoning manager's factory; the pointer becomes null.
void vplzReleasePlacementSurface(vplzPlacementSurface*& surface);
// (x, y, terrain height), raised to the water level when aboveWater is set.
void vplzGroundPoint(P3f& out, const P2f& point, bool aboveWater);
