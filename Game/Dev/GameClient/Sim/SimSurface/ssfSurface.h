#pragma once
// Base of every surface: built from a closed 3-D outline, cut into parts, asked
// for heights and area.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "ssfSurfaceTypes.h"

class cbSave;
class oxStreamIO;
class ssfPolygon;
class ssfSurfacePart;

class ssfSurface
{
public:
    ssfSurface() = default;
    virtual ~ssfSurface() = default;

    virtual bool Create(const oxVector<P3f>& outline) = 0;
    virtual bool Destroy() { return true; }
    virtual const oxVector<ssfSurfacePart*>& GetParts() = 0;
    virtual const ssfPolygon& GetOutline() = 0;
    virtual const oxVector<P3f>& GetVertices() = 0;
    virtual ssfESurfaceType GetType() const = 0;
    virtual bool IsKindOf(s32 type) const = 0;
    virtual bool Serialize(oxStreamIO& stream, cbSave* save) = 0;
    // The first part that holds the point answers; null parts are skipped.
    virtual bool GetHeight(P3f& position, const P2f& point, P3f& normal);
    // The parts' areas summed; null parts are skipped.
    virtual f32 ComputeArea();
    // Whether the surface takes part in the placement (the placement previews skip inactive ones).
    virtual bool IsActive() const { return true; }
    // Whether outline vertex i joins another surface; only zones have connected vertices.
    virtual bool IsVertexConnected(u32) const { return false; }
    // The child surfaces of a zone; a plain surface has none.
    virtual u32 GetChildCount() const { return 0; }
    virtual ssfSurface* GetChild(u32) const { return nullptr; }
};
