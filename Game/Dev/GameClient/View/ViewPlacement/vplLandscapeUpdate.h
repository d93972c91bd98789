#pragma once
// Base of the landscape updates: a rectangle of landscape cells with one
// target height per cell (or the no-height mark), the terraforming parameters
// of the entity, and the updates it overlaps.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "vplTerraformingParams.h"

// What drew the target height of the terraforming manager's influence cell: from the point of
// the update's shape that decided it to the cell's grid point at the height it is given.
struct vplInfluenceSegment
{
    P3f m_Start{0.0f, 0.0f, 0.0f};
    P3f m_End{0.0f, 0.0f, 0.0f};
};

class vplLandscapeUpdate
{
public:
    // The lowest finite float: a cell without a target height.
    static constexpr f32 s_fNoHeight = -3.4028235e38f;

    explicit vplLandscapeUpdate(const vplTerraformingParams& params);
    virtual ~vplLandscapeUpdate();
    vplLandscapeUpdate(const vplLandscapeUpdate&) = delete;
    vplLandscapeUpdate& operator=(const vplLandscapeUpdate&) = delete;

    // False (nothing changed) while the parameters are not enabled; else the
    // rectangle becomes the given one and every cell no-height.
    virtual bool SetArea(s32 x, s32 y, u32 width, u32 height);
    // Empties the height grid; the rectangle stays.
    virtual bool Clear();
    // The target height of a cell; no-height outside the rectangle or the grid.
    virtual f32 GetHeight(s32 x, s32 y) const;
    virtual bool HasHeight(s32 x, s32 y) const { return GetHeight(x, y) != s_fNoHeight; }
    virtual P2s32 GetOrigin() const { return P2s32(m_iX, m_iY); }
    virtual P2u32 GetSize() const { return P2u32(m_uWidth, m_uHeight); }
    // x in [origin, origin + width) and y likewise, compared unsigned.
    virtual bool IsInside(s32 x, s32 y) const;
    virtual bool IsValid() const = 0;
    virtual f32 GetTotalHeightChange() const = 0;
    // The earth the update moves, negative when it cannot be built.
    virtual f32 GetVolume() const { return GetTotalHeightChange(); }
    virtual void Compute() = 0;
    // Appends where an invalid update shows its marker; nothing here.
    virtual void AddInvalidMarkers(oxVector<P3f>&) {}
    // The two rectangles overlap or touch.
    virtual bool Intersects(const vplLandscapeUpdate& other) const;
    // Computes again what depends on the ground around it; nothing here.
    virtual void Refresh() {}
    // The world corners of the origin cell and of the cell origin + size;
    // false without a landscape.
    virtual bool GetWorldRect(P2f& low, P2f& high) const;
    // Writes a cell of the rectangle (nothing outside it).
    virtual void SetHeight(s32 x, s32 y, f32 value);
    // Appends the influence segments the last Compute found for the influence cell.
    virtual void CollectInfluenceSegments(oxVector<vplInfluenceSegment>& out) const;

    // The rectangle test without a virtual call: every kind answers no height
    // outside its rectangle, so callers asking many updates skip them with it.
    bool InRectangle(s32 x, s32 y) const { return (u32)(x - m_iX) < m_uWidth && (u32)(y - m_iY) < m_uHeight; }
    // Keeps other among the overlapping updates (once).
    void Link(vplLandscapeUpdate* other);
    const oxVector<vplLandscapeUpdate*>& GetLinks() const { return m_vpLinks; }
    const vplTerraformingParams& GetParams() const { return m_oParams; }
    const oxVector<f32>& GetGrid() const { return m_vHeights; }

protected:
    // The grid index of a cell of the rectangle.
    u32 IndexOf(s32 x, s32 y) const { return (u32)(x - m_iX) + (u32)(y - m_iY) * m_uWidth; }
    // The landscape cell under the terraforming manager's influence point when it lies in the
    // rectangle; false otherwise, and without a manager or a landscape.
    bool FindInfluenceCell(s32& x, s32& y) const;

    oxVector<f32> m_vHeights;
    s32 m_iX = 0;
    s32 m_iY = 0;
    u32 m_uWidth = 0;
    u32 m_uHeight = 0;
    vplTerraformingParams m_oParams;
    oxVector<vplLandscapeUpdate*> m_vpLinks;
    // Emptied and filled again by each Compute of the kinds that know what decides a cell.
    oxVector<vplInfluenceSegment> m_vInfluence;
};
