#pragma once
// The planet transport lines of the planet view and the two batches that draw them: the quad
// batch the vehicles, the line batch their trails. Lines are added and stopped by their two end
// points; a stopped line is destroyed once its last trail has faded.
#include "mmPnt.h"
#include "mpColor.h"
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"

class ggPlanetQuadBatch;
class ggPlanetTransportLine;

class ggPlanetTransportLineManager : public oxRefCounted
{
public:
    ggPlanetTransportLineManager();
    // Both batches go, every line is stopped and freed.
    ~ggPlanetTransportLineManager() override;
    ggPlanetTransportLineManager(const ggPlanetTransportLineManager&) = delete;
    ggPlanetTransportLineManager& operator=(const ggPlanetTransportLineManager&) = delete;

    // The line between A and B (either order) gets colour, speed and frequency; a new one is
    // made when there is none. An existing line keeps its vehicles, active flag and next end.
    ggPlanetTransportLine* AddLine(const P3f& a, const P3f& b, const mgColor& color, f32 speed, f32 frequency);
    ggPlanetTransportLine* FindLine(const P3f& a, const P3f& b) const;
    void RemoveLine(const P3f& a, const P3f& b);
    void RemoveLinesTouching(const P3f& p);
    void RemoveAllLines();
    // Every line; a finished one is destroyed and taken out, the others keep their order.
    void Update(f32 dt);
    // Every line into the batches, then the line batch drawn, then the quad batch.
    void Render();
    // The batches' techniques ("tQuad" and "tLine") and their drawing resources.
    void BindTextures();

    // One value for the whole program.
    static f32 s_GetSpeedFactor();
    static void s_SetSpeedFactor(f32 factor);

    u32 GetLineCount() const { return (u32)m_vLines.size(); }
    ggPlanetTransportLine* GetLine(u32 i) const { return i < m_vLines.size() ? m_vLines[i] : nullptr; }
    ggPlanetQuadBatch& GetQuadBatch() { return *m_pQuads; }
    ggPlanetQuadBatch& GetLineBatch() { return *m_pLines; }

private:
    ggPlanetQuadBatch* m_pQuads;
    ggPlanetQuadBatch* m_pLines;
    oxVector<ggPlanetTransportLine*> m_vLines;
};
