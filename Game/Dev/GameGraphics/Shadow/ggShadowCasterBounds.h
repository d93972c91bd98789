#pragma once
// The sphere that bounds the shadow casters near a point: a visitor handed the nodes of a scene
// one by one, which merges the world sphere of every node that casts shadows and stands within
// the radius of the point in plan (strictly: a caster exactly on the radius is left out).
#include "mmPnt.h"
#include "mmSphere.h"
#include "sgNodeVisitor.h"

class ggShadowCasterBounds : public sgNodeVisitor
{
public:
    // Only the x and y of the centre are compared.
    ggShadowCasterBounds(const P3f& centre, f32 squaredRadius) : m_Centre(centre), m_fSquaredRadius(squaredRadius) {}

    // A graphic that casts shadows ("Shadow/Cast") whose world position lies within the radius
    // in plan has its world sphere merged into the bounds; false for every node (what is below
    // a node is handed over on its own).
    bool Visit(const sgNodePtr& node) override;
    // The same for a graphic already known to cast shadows (a walk that tests that itself),
    // given its world position and world sphere.
    void AddCaster(const P3f& position, const mmSphere& worldSphere);

    // Unset (centre and radius 0) while no caster was merged.
    const mmSphere& GetBounds() const { return m_Bounds; }
    u32 GetCasterCount() const { return m_uCasters; }

private:
    mmSphere m_Bounds;
    P3f m_Centre;
    f32 m_fSquaredRadius;
    u32 m_uCasters = 0;
};
