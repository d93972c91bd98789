#pragma once
// The landscape update that levels a footprint polygon to the plane through a
// point with a normal: cells within LevelWidth of the footprint go to the
// plane less DigDepth, cells of the CutWidth band beyond blend back to the
// present ground, and the earth moved is its volume (-1 when a cell beyond
// LevelWidth would need a slope steeper than AngleMax, unless flag 1 is set;
// those cells are its steep points). With flag 2 set the outlines of the placed
// objects around it, grown by one cell diagonal, are obstacles: no cell inside
// one is raised.
#include "mmPnt.h"
#include "oxVector.h"
#include "ssfPolygon.h"
#include "vplLandscapeUpdate.h"

class sclCollisionShape;
class ssfSurface;

class vplLandscapePlaneUpdate : public vplLandscapeUpdate
{
public:
    // How far the plane heights may lie beyond those of the footprint's corners.
    static constexpr f32 s_fPlaneMargin = 5.0f;

    explicit vplLandscapePlaneUpdate(const vplTerraformingParams& params);
    ~vplLandscapePlaneUpdate() override;

    // False (nothing kept) when the parameters are not enabled, the polygon has
    // fewer than 3 points, the normal lies in the ground plane, a value is not a
    // number or no landscape is loaded, or the widened rectangle misses it.
    // The rectangle is the polygon's box widened by LevelWidth + CutWidth and
    // one cell, clipped to the landscape.
    virtual bool Build(const P3f& position, const P3f& normal, const ssfPolygon& polygon);
    // From the surface's vertices, flattened.
    virtual bool BuildFromSurface(const P3f& position, const P3f& normal, ssfSurface& surface);
    // The placed object that is never an obstacle of this update (nor any other shape of its
    // entity): the one whose ground it levels. Read by Build.
    void SetExcludedObstacle(const sclCollisionShape* shape) { m_pExcluded = shape; }

    bool IsValid() const override { return m_oParams.m_abFlags[0] || m_fVolume >= 0.0f; }
    f32 GetTotalHeightChange() const override { return m_fVolume; }
    // The target heights and the volume; the influence cell's height, when it gets one, is
    // drawn from the footprint's nearest point at the plane's height.
    void Compute() override;
    void Refresh() override { Compute(); }
    // The plane point, when not valid.
    void AddInvalidMarkers(oxVector<P3f>& out) override;

    // The plane's height at a world point, kept within the corners' range and its margin.
    f32 GetPlaneHeight(f32 x, f32 y) const;
    // 0 inside the footprint, else the distance to its nearest edge.
    f32 GetDistance(const P2f& point) const;
    // The point itself inside the footprint, else the nearest point of its edges.
    P2f GetNearestPoint(const P2f& point) const;
    const P3f& GetPoint() const { return m_oPoint; }
    const P3f& GetNormal() const { return m_oNormal; }
    const ssfPolygon& GetFootprint() const { return m_oFootprint; }
    // The inflated footprints of the neighbouring surfaces: no raise inside them.
    oxVector<ssfPolygon>& GetNeighbourFootprints() { return m_vNeighbours; }
    // The grown outlines of the obstacles Build found: no raise inside them either.
    const oxVector<ssfPolygon>& GetObstacleOutlines() const { return m_vObstacleOutlines; }
    // The cells the last Compute found too steep: world x, y and the terrain height there.
    const oxVector<P3f>& GetSteepPoints() const { return m_vSteepPoints; }

    // The polygon moved outwards by the distance whatever its winding.
    static void s_Grow(const ssfPolygon& polygon, f32 distance, ssfPolygon& out);

protected:
    // The outlines of the placed objects meeting the box [low, high] and the plane's height
    // range, other than the excluded one's, each grown by the cell diagonal.
    void CollectObstacles(const P2f& low, const P2f& high, f32 diagonal);
    bool InsideObstacle(const P2f& point) const;

    P3f m_oPoint{0.0f, 0.0f, 0.0f};
    P3f m_oNormal{0.0f, 0.0f, 1.0f};
    ssfPolygon m_oFootprint;
    oxVector<ssfPolygon> m_vNeighbours;
    oxVector<ssfPolygon> m_vObstacleOutlines;
    oxVector<P3f> m_vSteepPoints;
    const sclCollisionShape* m_pExcluded = nullptr;
    f32 m_fLowest = 0.0f;
    f32 m_fHighest = 0.0f;
    f32 m_fVolume = 0.0f;
};
