/*
 * Keeps a list of lines, each found by its two end points, and moves and draws them. Adding looks
 * a line up first and makes one only when none joins the two points. Removal just stops a line; it
 * stays in the list, owned here, until its own Update returns false and it is deleted. Render lets
 * the lines fill two shared batches, then draws both.
 */
#include "ggPlanetTransportLineManager.h"

#include "ggPlanetQuadBatch.h"
#include "ggPlanetTransportLine.h"
#include "oxMem.h"

namespace
{
f32 s_fSpeedFactor = 1.0f;
}

ggPlanetTransportLineManager::ggPlanetTransportLineManager()
    : m_pQuads(OX_NEW(0) ggPlanetQuadBatch())
    , m_pLines(OX_NEW(0) ggPlanetQuadBatch())
{}

ggPlanetTransportLineManager::~ggPlanetTransportLineManager()
{
    OX_DELETE(m_pQuads);
    OX_DELETE(m_pLines);
    for (ggPlanetTransportLine* line : m_vLines)
    {
        line->Stop();
        OX_DELETE(line);
    }
    m_vLines.clear();
}

ggPlanetTransportLine* ggPlanetTransportLineManager::FindLine(const P3f& a, const P3f& b) const
{
    for (ggPlanetTransportLine* line : m_vLines)
        if (line->Joins(a, b))
            return line;
    return nullptr;
}

ggPlanetTransportLine* ggPlanetTransportLineManager::AddLine(const P3f& a, const P3f& b, const mgColor& color,
                                                             f32 speed, f32 frequency)
{
    ggPlanetTransportLine* line = FindLine(a, b);
    if (!line)
    {
        line = OX_NEW(0) ggPlanetTransportLine(a, b);
        m_vLines.push_back(line);
    }
    line->SetColor(color);
    line->SetSpeed(speed);
    line->SetFrequency(frequency);
    return line;
}

void ggPlanetTransportLineManager::RemoveLine(const P3f& a, const P3f& b)
{
    if (ggPlanetTransportLine* line = FindLine(a, b))
        line->Stop();
}

void ggPlanetTransportLineManager::RemoveLinesTouching(const P3f& p)
{
    for (ggPlanetTransportLine* line : m_vLines)
        if (line->Touches(p))
            line->Stop();
}

void ggPlanetTransportLineManager::RemoveAllLines()
{
    for (ggPlanetTransportLine* line : m_vLines)
        line->Stop();
}

void ggPlanetTransportLineManager::Update(f32 dt)
{
    // The index advances only past a line that is kept. With lines A, B, C and B finished, erasing
    // B at index 1 moves C to index 1, and C still gets its update in this call.
    for (size_t i = 0; i < m_vLines.size();)
    {
        if (m_vLines[i]->Update(dt, s_fSpeedFactor))
        {
            ++i;
            continue;
        }
        // The vector holds plain pointers, so erase alone would leak the line. Pointers handed out
        // by AddLine or FindLine dangle from here on.
        OX_DELETE(m_vLines[i]);
        m_vLines.erase(m_vLines.begin() + (std::ptrdiff_t)i);
    }
}

void ggPlanetTransportLineManager::Render()
{
    for (const ggPlanetTransportLine* line : m_vLines)
        line->Render(*m_pQuads, *m_pLines);
    // Trails first, so that the vehicles drawn after them come out on top.
    m_pLines->Draw();
    m_pQuads->Draw();
}

void ggPlanetTransportLineManager::BindTextures()
{
    m_pQuads->SetTechnique("tQuad");
    m_pLines->SetTechnique("tLine");
    m_pQuads->InitResources();
    m_pLines->InitResources();
}

f32 ggPlanetTransportLineManager::s_GetSpeedFactor() { return s_fSpeedFactor; }

void ggPlanetTransportLineManager::s_SetSpeedFactor(f32 factor) { s_fSpeedFactor = factor; }
