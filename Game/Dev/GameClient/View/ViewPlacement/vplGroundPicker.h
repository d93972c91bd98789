#pragma once
// What the placement tools ask of the display and the level to turn a mouse ray
// into a ground hit: the scene objects under the ray, nearest first, with the
// entity behind each; where the ray meets the terrain; the terrain height and
// the water level.
#include <vector>

#include "mmPnt.h"
#include "vplPlacementState.h"

class ceEntity;

struct vplGroundPick
{
    oxRefPtr<sgNode> m_pPicked;
    // The entity behind the picked object (its owner, or the owning component's); null when none.
    ceEntity* m_pEntity = nullptr;
    P3f m_Position = P3f(0.f, 0.f, 0.f);
    P3f m_Normal = P3f(0.f, 0.f, 1.f);
};

class vplGroundPicker
{
public:
    virtual ~vplGroundPicker() = default;
    // Empties out, then appends the picks along the ray, nearest first.
    virtual void Pick(const vplPlacementRay& ray, std::vector<vplGroundPick>& out) = 0;
    // The point where the ray meets the terrain; false when it does not.
    virtual bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) = 0;
    // The terrain height at (x, y); with water, the higher of terrain and water.
    virtual f32 GetHeight(f32 x, f32 y, bool withWater) = 0;
    virtual f32 GetWaterLevel() = 0;
    // The landscape's forest test, which keeps trees off the slopes: its two parameters (the
    // slope threshold p1 and the width p2 over which the test rises); false when there is no
    // landscape to test, and the trees are then not tested.
    virtual bool GetForestTestParameters(f32& p1, f32& p2)
    {
        (void)p1;
        (void)p2;
        return false;
    }
    // The landscape's slope test at (x, y) with a threshold and a scale: a positive answer keeps
    // a tree away.
    virtual f32 GetSlopeTest(f32 x, f32 y, f32 threshold, f32 scale)
    {
        (void)x;
        (void)y;
        (void)threshold;
        (void)scale;
        return 0.f;
    }
};

// The program's picker: the cursor display manager's pick in the current display
// scene and its ground position, the level manager's heights.
class vplCursorGroundPicker : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay& ray, std::vector<vplGroundPick>& out) override;
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override;
    f32 GetHeight(f32 x, f32 y, bool withWater) override;
    f32 GetWaterLevel() override;
    // The graphics layer's landscape manager while a landscape is loaded.
    bool GetForestTestParameters(f32& p1, f32& p2) override;
    f32 GetSlopeTest(f32 x, f32 y, f32 threshold, f32 scale) override;
};
