#pragma once
// The landscape updates of one placed object as one update: its children
// (owned, in the order added), whose union rectangle it covers. Its own grid
// stays empty; heights, validity and volume are the children's.
#include "vplLandscapeUpdate.h"

class vplLandscapeUpdates : public vplLandscapeUpdate
{
public:
    explicit vplLandscapeUpdates(const vplTerraformingParams& params);
    // The children are destroyed by Clear, which the owner calls first.
    ~vplLandscapeUpdates() override;

    // Takes the child (null is ignored): widens the union rectangle, links it
    // with every earlier child it meets, appends it.
    void AddUpdate(vplLandscapeUpdate* child);
    const oxVector<vplLandscapeUpdate*>& GetChildren() const { return m_vpChildren; }

    // Nothing changes; true.
    bool SetArea(s32 x, s32 y, u32 width, u32 height) override;
    // Clears, destroys and frees every child; true.
    bool Clear() override;
    // The height of the last child that has one there; no-height when none has.
    f32 GetHeight(s32 x, s32 y) const override;
    bool HasHeight(s32 x, s32 y) const override;
    // Every child is valid (true without children).
    bool IsValid() const override;
    // The children's volumes summed; -1 once one of them or the sum is negative.
    f32 GetVolume() const override;
    f32 GetTotalHeightChange() const override { return GetVolume(); }
    // Computes the valid children in order.
    void Compute() override;
    // Forwarded to every child in order.
    void AddInvalidMarkers(oxVector<P3f>& out) override;
    void CollectInfluenceSegments(oxVector<vplInfluenceSegment>& out) const override;
    void Refresh() override;
    // The union rectangles overlap and other meets one child.
    bool Intersects(const vplLandscapeUpdate& other) const override;

private:
    oxVector<vplLandscapeUpdate*> m_vpChildren;
};
