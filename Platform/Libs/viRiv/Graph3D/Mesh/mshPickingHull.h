#pragma once
// Triangles of a mesh for ray picking: each its first corner and the two edges from it.
#include <boost/shared_ptr.hpp>

#include "mmPnt.h"
#include "mmPrimitives.h"
#include "oxTypes.h"
#include "oxVector.h"

class mgTriMeshData;
class oxStreamIO;

class mshPickingHull
{
public:
    enum : u32
    {
        k_Version = 1
    };

    mshPickingHull() = default;
    // True at the first triangle the ray's line crosses from the front.
    virtual bool IsHit(const mmRay& ray) const;
    // nearest false: the first accepted hit in triangle order; true: the closest one.
    virtual bool Pick(P3f& hitPoint, mmTriangle& hitTriangle, const mmRay& ray, bool nearest, bool twoSided) const;
    virtual ~mshPickingHull() = default;

    // One triangle per three indices; triangles naming a position past the list are left out.
    void Build(const oxVector<P3f>& positions, const mgTriMeshData& mesh, bool flip);
    // A stored version of 0 holds no triangles.
    bool Serialize(oxStreamIO& stream);

    // Möller–Trumbore; t is the ray parameter of the crossing.
    static bool HitsFront(const mmTriangle& triangle, const mmRay& ray, f32& t);
    static bool HitsEitherSide(const mmTriangle& triangle, const mmRay& ray, f32& t);

    oxVector<mmTriangle> m_vTriangles;
};
typedef boost::shared_ptr<mshPickingHull> mshPickingHullPtr;
