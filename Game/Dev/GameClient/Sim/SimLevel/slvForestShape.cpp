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
