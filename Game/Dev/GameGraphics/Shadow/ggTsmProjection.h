#pragma once
// The trapezoidal shadow-map warp of the single-map shadow scheme: the view frustum projected
// into the light's post-projective plane, a trapezoid fitted around it with its top edge on the
// near side, and the matrix that maps the trapezoid onto the square -1..1 in x and y, so that
// shadow texels go where the viewer is close.
#include <utility>
#include <vector>

#include "mmMatrix44.h"
#include "mmPnt.h"
#include "oxTypes.h"

class ggTsmProjection
{
public:
    typedef std::pair<P2f, P2f> Segment;

    ggTsmProjection();

    // The eight corners (near rectangle first, then far, as mmFrustum::ComputeCorners gives them),
    // the light view and projection; on success out becomes the trapezoid-to-square matrix in the
    // engine's row-vector convention, to be applied after the light projection. On failure (a
    // degenerate hull or a side line parallel to the top or base line) out keeps its value.
    bool Compute(const P3f (&corners)[8], const mmMatrix44& lightView, const mmMatrix44& lightProj, mmMatrix44& out);
    // Compute; after each failure the q-distance scale goes down by 0.1 and it runs again, at most
    // 25 runs in all, ending early once the scale is below -10. The lowered scale stays.
    bool ComputeWithRetry(const P3f (&corners)[8], const mmMatrix44& lightView, const mmMatrix44& lightProj,
                          mmMatrix44& out);

    f32 GetEScale() const { return m_fXi; }
    void SetEScale(f32 xi) { m_fXi = xi; }
    f32 GetQScale() const { return m_fQScale; }
    void SetQScale(f32 scale) { m_fQScale = scale; }
    f32 GetTopScale() const { return m_fTopScale; }
    void SetTopScale(f32 scale) { m_fTopScale = scale; }
    bool GetDebugDraw() const { return m_bDebugDraw; }
    void SetDebugDraw(bool on) { m_bDebugDraw = on; }

    // What the last successful computation found: the top corners (after the top-edge scale),
    // the base corners, q and the runs of the last ComputeWithRetry.
    const P2f (&GetTopCorners() const)[2] { return m_aTop; }
    const P2f (&GetBaseCorners() const)[2] { return m_aBase; }
    const P2f& GetQ() const { return m_Q; }
    u32 GetLastRuns() const { return m_uLastRuns; }
    const std::vector<P2f>& GetHullPoints() const { return m_vHullPoints; }

private:
    void DrawDebug() const;

    std::vector<Segment> m_vHullEdges;
    std::vector<P2f> m_vHullPoints;
    P2f m_aCorners[8];
    P2f m_Near, m_Far, m_Dir, m_Focus, m_Q;
    P2f m_TopPoint, m_TopSecond, m_BasePoint, m_BaseSecond;
    P2f m_aSide[2];
    P2f m_aTop[2], m_aBase[2];
    bool m_bDebugDraw = false;
    f32 m_fXi = -0.06f;
    f32 m_fQScale = 4.f;
    f32 m_fTopScale = 1.f;
    u32 m_uLastRuns = 0;
};
