#pragma once
// The previews a zone generates inside its outline: a placement surface whose
// state one placement tool of the placement manager drives. Each kind reports
// its surface type, which picks its pool in the zoning factory; they are made
// and given back only through the factory.
#include "ssfPlacementSurface.h"
#include "ssfPolygon.h"

class vplPSPlacement;

class vplzPlacementSurface : public ssfPlacementSurface
{
public:
    explicit vplzPlacementSurface(void* owner) : ssfPlacementSurface(owner) {}
    ~vplzPlacementSurface() override;

    // The outline the surface covers.
    bool Create(const oxVector<P3f>& outline) override;
    // The outline is forgotten.
    bool Destroy() override;
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Polygon; }
    const oxVector<P3f>& GetVertices() override { return m_vPoints; }
    // A preview is never stored: nothing is written or read.
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }
    // The placement manager's tool of the kind's placement type; null without one.
    vplPlacement* GetTool() override;

    // Drops the preview the surface shows (the base has none to drop).
    virtual bool Withdraw() { return true; }
    // The surface's own test against a zone's PLACEMENT section (none here).
    virtual bool CheckGround(const vplPSPlacement&) { return true; }

    // A surface that stands for an already built entity: neither withdrawn nor checked.
    bool IsExisting() const { return IsDone(); }
    void SetExisting(bool existing) { SetDone(existing); }

protected:
    // vplEPlacementType of the tool that drives the kind.
    virtual s32 GetPlacementType() const = 0;

private:
    oxVector<P3f> m_vPoints;
    ssfPolygon m_Polygon;
    oxVector<ssfSurfacePart*> m_vpParts;
};

// A building preview.
class vplzPlacementBuilding : public vplzPlacementSurface
{
public:
    explicit vplzPlacementBuilding(void* owner) : vplzPlacementSurface(owner) {}
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTBUILDING; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_PLACEMENTBUILDING; }

protected:
    s32 GetPlacementType() const override;
};

// A road preview of a zone, with the three marks the road-map zone sets.
class vplzPlacementRoad : public vplzPlacementSurface
{
public:
    explicit vplzPlacementRoad(void* owner) : vplzPlacementSurface(owner) {}
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTROAD; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_PLACEMENTROAD; }
    // The road's checks again: the tool's validation ANDed into the state's validity.
    virtual bool CheckSlope();

    // Held back: left out of the network update unless the zone is invalid.
    bool m_bFlag1 = false;
    // Finished elsewhere: withdrawn at commit, never committed by the zone.
    bool m_bFlag2 = false;
    // Kept out of the zone's checks and commit.
    bool m_bFlag3 = false;

protected:
    s32 GetPlacementType() const override;
};

// A sub-zone preview (a plot of a road-map zone).
class vplzPlacementZone : public vplzPlacementSurface
{
public:
    explicit vplzPlacementZone(void* owner) : vplzPlacementSurface(owner) {}
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTZONE; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_PLACEMENTZONE; }

protected:
    s32 GetPlacementType() const override;
};

// A bus or metro route preview.
class vplzPlacementRoute : public vplzPlacementSurface
{
public:
    explicit vplzPlacementRoute(void* owner) : vplzPlacementSurface(owner) {}
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTROUTE; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_PLACEMENTROUTE; }
    // The route's placement check: the tool's validation sets the state's validity.
    virtual bool Check();

protected:
    s32 GetPlacementType() const override;
};
