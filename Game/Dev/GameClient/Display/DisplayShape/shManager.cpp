/*
 * Collects polylines under their packed ARGB colour and draws them on request. Drawing leaves the
 * lists as they are, so a polyline shows again on each Draw until they are cleared.
 */
#include "shManager.h"

#include "mgShape3D.h"

shManager::shManager() = default;

shManager::~shManager() = default;

void shManager::AddPolyline(const mgColor& color, const oxVector<P3f>& points)
{
    m_Polylines[color.GetARGB()].push_back(points);
}

void shManager::Draw(mgShape3D& shape) const
{
    for (const auto& [argb, lines] : m_Polylines)
    {
        const mgColor colour = mgColor::FromARGB(argb);
        // Four points give three lines; an empty or one-point polyline gives none.
        for (const oxVector<P3f>& points : lines)
            for (size_t i = 1; i < points.size(); ++i)
                shape.DrawLine(points[i - 1], points[i], colour);
    }
}
