/*
 * Answers collision queries for one forest cell by building an axis-aligned square from the
 * owner's current origin and size whenever it is asked. No geometry is stored here, so the queries
 * follow an owner that moves or changes size. The polygon and rectangle tests share SetUpSquare
 * and differ only in what they intersect it with.
 */
#include "slvForestShape.h"

#include "sclCollisionManager.h"
#include "slvCoForestPosition.h"
#include "ssfOrientedRect.h"
#include "ssfPolygon.h"

void slvForestShape::GetBoundingBox(sclBox2D& out, f32 margin) const
{
    const P3f& origin = m_pOwner->GetOrigin();
    const f32 half = m_pOwner->GetSize() / 2.0f + margin;
    out.x0 = origin.x - half;
    out.y0 = origin.y - half;
    out.x1 = origin.x + half;
    out.y1 = origin.y + half;
}

const ssfOrientedRect& slvForestShape::SetUpSquare(ssfOrientedRect& local) const
{
    sclCollisionManager* grid = sclCollisionManager::s_FindInstance();
    // The shared rectangle holds this square only until its next user overwrites it, so use the
    // result at once and don't keep the reference. The fallback lives in the caller's frame.
    ssfOrientedRect& square = grid ? grid->GetScratchRect() : local;
    const P3f& origin = m_pOwner->GetOrigin();
    const f32 size = m_pOwner->GetSize();
    square.SetFromCentreAndAngle(P2f(origin.x, origin.y), 0.0f, size, size, 0.0f);
    return square;
}

bool slvForestShape::IntersectsPolygon(const ssfPolygon& polygon) const
{
    ssfOrientedRect local;
    return SetUpSquare(local).Intersects(polygon);
}

bool slvForestShape::IntersectsRect(const ssfOrientedRect& rect) const
{
    ssfOrientedRect local;
    return SetUpSquare(local).Intersects(rect);
}

ceEntity* slvForestShape::GetEntity() const { return m_pOwner ? m_pOwner->GetEntity() : nullptr; }

void slvForestShape::DrawTrees(slvBoxDrawerFn drawBox, void* renderContext) const
{
    static const u8 s_aTreeColour[4] = {0, 160, 0, 255};
    if (!drawBox || !m_pOwner)
        return;
    const P3f& origin = m_pOwner->GetOrigin();
    for (const auto& list : m_pOwner->GetTreeLists())
        for (const slvTree& tree : list.second)
        {
            const f32 r = tree.m_Sphere.radius;
            // Tree x and y are relative to the origin but z is absolute. Lifting z by half the
            // radius rests the box on the tree's position: z 10 with radius 4 gives a box from 10
            // to 14.
            const P3f at(origin.x + tree.m_Position.x, origin.y + tree.m_Position.y, tree.m_Position.z + r / 2.0f);
            drawBox(P3f(at.x - r / 2.0f, at.y - r / 2.0f, at.z - r / 2.0f),
                    P3f(at.x + r / 2.0f, at.y + r / 2.0f, at.z + r / 2.0f), s_aTreeColour, renderContext);
        }
}
