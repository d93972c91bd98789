#pragma once
// One piece of a surface (a triangle of a vertex buffer, a planar outline):
// where it lies, its plane and its height at a point.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class oxStreamIO;
class ssfPolygon;

class ssfSurfacePart
{
public:
    ssfSurfacePart() = default;
    virtual ~ssfSurfacePart() = default;

    virtual bool IsSolid() const { return true; }
    virtual bool IsValid() const { return true; }
    // Called before the owner deletes the part.
    virtual bool OnRelease() { return true; }
    virtual const oxVector<P3f>& GetVertices() = 0;
    virtual const P3f& GetCentroid() = 0;
    virtual const P3f& GetNormal() = 0;
    // position gets the point lifted onto the part's plane; true when the part holds the point.
    virtual bool GetHeight(P3f& position, const P2f& point, P3f& normal) = 0;
    virtual const ssfPolygon& GetOutline() = 0;
    virtual f32 ComputeArea() = 0;
    // An empty chunk of version 0.
    virtual bool Serialize(oxStreamIO& stream);
};
