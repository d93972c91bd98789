#pragma once
// The second growth engine of the expand operation: each seed pushes a chain of
// segments outward; an open segment looks at the strip in front of it and is
// replaced by the silhouette of the obstacle borders there, seen from its
// midpoint. The closed chain becomes one vertex buffer of the result.
#include <map>
#include <utility>

#include "ssfExpandSegment.h"
#include "ssfOrientedRect.h"

class ceEntity;
class sclCollisionShape;
class ssfSurfaceManager;
class ssfVertexBuffer;

class ssfExpansionFront
{
public:
    explicit ssfExpansionFront(ssfSurfaceManager* manager);

    // The shape standing for the result's buffers is an obstacle during the run
    // and leaves the list again before it is destroyed.
    void Expand(const ssfOrientedRect& region, const oxVector<ssfExpandSegment>& seeds,
                const oxVector<sclCollisionShape*>& obstacles, const oxVector<ceEntity*>& excluded,
                ssfExpandResult& result);
    bool Propagate(u32 position, bool allowExtension);
    void BuildFrontSurface(u32 seed, ssfExpandResult& result, bool final);
    void SetStrip(const P3f& origin, const P3f& normal, const P3f& direction, f32 length);
    bool CastObstacleSegment(sclCollisionShape* shape, s32 index, oxVector<ssfExpandSegment>& collected);
    bool GetObstacleSegment(sclCollisionShape* shape, s32 index, P3f& start, P3f& end);
    static bool CheckCoverage(ssfVertexBuffer& buffer, const ssfExpandResult& result, f32 ratio);
    // Two passes over the closed list; true when more than two points remain.
    static bool SimplifyOutline(oxVector<P3f>& points, f32 tolerance);

    oxVector<ssfExpandSegment>& GetFront() { return m_vFront; }
    void SetObstacles(const oxVector<sclCollisionShape*>& obstacles) { m_vpObstacles = obstacles; }
    void SetRegionRect(const ssfOrientedRect& rect) { m_RegionRect = m_CacheRegion = rect; }

private:
    struct CacheEntry
    {
        u32 m_uState = 0; // 0 not computed, 1 unusable, 2 usable
        P3f m_Start{0.0f, 0.0f, 0.0f};
        P3f m_End{0.0f, 0.0f, 0.0f};
    };
    bool IsExcluded(const ceEntity* entity) const;
    void ComputeEntry(sclCollisionShape* shape, s32 index, CacheEntry& entry) const;

    ssfSurfaceManager* m_pManager;
    P3f m_Origin{0.0f, 0.0f, 0.0f};
    P3f m_Direction{1.0f, 0.0f, 0.0f};
    P3f m_Normal{0.0f, 1.0f, 0.0f};
    P3f m_Cross{0.0f, 0.0f, 1.0f};
    oxVector<P2f> m_vStripCorners;
    ssfOrientedRect m_RegionRect;
    ssfOrientedRect m_StripRect;
    oxVector<sclCollisionShape*> m_vpObstacles;
    oxVector<ceEntity*> m_vpExcluded;
    oxVector<ssfExpandSegment> m_vFront;
    oxVector<ssfFrontSample> m_vPoints;
    std::map<std::pair<const sclCollisionShape*, s32>, CacheEntry> m_SegmentCache;
    ssfOrientedRect m_CacheRegion;
};
