#include "shManager.h"

shManager::shManager() = default;

shManager::~shManager() = default;

void shManager::AddPolyline(const mgColor& color, const oxVector<P3f>& points)
{
    m_Polylines[color.GetARGB()].push_back(points);
}
