#include "ggPlanetQuadBatch.h"

void ggPlanetQuadBatch::Draw()
{
    m_vDrawnSegments.swap(m_vSegments);
    m_vDrawnQuads.swap(m_vQuads);
    m_vSegments.clear();
    m_vQuads.clear();
}
