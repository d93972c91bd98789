#pragma once
// The footprint of a placed object (a building, a plaza, a road piece) as one
// surface of type PLACEMENTSURFACE: whether a point, a polygon or a rectangle
// touches it, its outline points and edges, the nearest edge, its area and
// bounds. It answers from its owner's own surface (single mode) or from the
// enabled surfaces of its owner's surface list, so that an object made of
// several pieces behaves as one footprint.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "ssfSurface.h"

class ceEntity;
class ssfCoSurfacePosition;
class ssfOrientedRect;
class ssfPolygon;
class ssfSurfaceOperation;

class vplObjectPlacementSurface;

// One answer of FindNearestEdge.
struct vplObjectEdgeHit
{
    f32 m_fDistance = 0.f;
    s32 m_iEdge = 0;
    vplObjectPlacementSurface* m_pSurface = nullptr;
};

class vplObjectPlacementSurface : public ssfSurface
{
public:
    enum : u16
    {
        // 2: the single-surface flag follows the owner reference.
        E_CHUNK_VERSION = 2,
    };

    // owner is not owned.
    vplObjectPlacementSurface(ssfCoSurfacePosition* owner, bool singleSurface);
    ~vplObjectPlacementSurface() override;

    void SetSingleSurface(bool single) { m_bSingleSurface = single; }
    bool IsSingleSurface() const { return m_bSingleSurface; }
    ssfCoSurfacePosition* GetOwner() const { return m_pOwner; }

    // The footprint comes from the owner: nothing is built.
    bool Create(const oxVector<P3f>&) override { return false; }
    // The own surface's parts, outline and vertices; empty without one.
    const oxVector<ssfSurfacePart*>& GetParts() override;
    const ssfPolygon& GetOutline() override;
    const oxVector<P3f>& GetVertices() override;
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTSURFACE; }
    bool IsKindOf(s32 type) const override { return IsKind(type); }
    virtual bool IsKind(s32 type) const { return type == ssfESurfaceType_PLACEMENTSURFACE; }
    // A chunk of version 2: the owner's entity as a reference of the save (its
    // id, never an address; read and dropped, the owner being given at
    // construction), then from version 2 the single-surface flag. A chunk cut
    // short fails with an error.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // The same at a chosen chunk version (1 or 2) when writing.
    bool SerializeAs(oxStreamIO& stream, cbSave* save, u16 version);

    // {min x, min y, max x, max y}. Single mode: the own polygon's; false, out
    // untouched, without one. List mode: the box of the enabled surfaces'
    // bounds, (max, max, -max, -max) when there is none.
    bool GetBounds(f32 (&out)[4]);
    // The bounds of each used polygon appended as (min x, min y, max x, max y).
    void CollectBounds(oxVector<P4f>& out);
    bool IntersectsPolygon(const ssfPolygon& polygon);
    bool IntersectsRect(const ssfOrientedRect& rect);
    bool ContainsPoint(const P2f& point);
    // The owner's entity; null without owner.
    ceEntity* GetEntity() const;
    // The nearest edge to the point (a strictly smaller distance replaces, so
    // the first of equal ones stays). Single mode always appends (the largest
    // float and edge 0 for a polygon without points); list mode only when an
    // edge was found, its index counted across the enabled surfaces.
    void FindNearestEdge(oxVector<vplObjectEdgeHit>& result, const P2f& point);
    // The edge GetEdge gives as (x0, y0, x1, y1); false when none.
    bool GetEdgeRect(s32 index, f32 (&out)[4]);
    // The edge from point index mod n to point (index + 1) mod n of the own
    // surface (single mode), or of the enabled surface the index falls in,
    // counted across them; false, nothing written, when there is none (no
    // points: no modulo by zero).
    bool GetEdge(s32 index, P3f& a, P3f& b);
    // Single mode: the own polygon's points; list mode: the enabled surfaces'
    // outline points.
    s32 GetPointCount();
    // Single mode: the own surface's area; list mode: the enabled surfaces' sum.
    f32 GetArea();

    // A surface of the owner's list counts when its parameter record says it is enabled.
    static bool s_IsEnabled(const ssfSurfaceOperation* surface);

private:
    ssfSurface* OwnSurface() const;
    // The used surfaces: the own one in single mode, else the enabled ones.
    void CollectUsed(oxVector<ssfSurface*>& out) const;

    bool m_bSingleSurface;
    ssfCoSurfacePosition* m_pOwner;
};
