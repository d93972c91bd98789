#pragma once
// One surface laid on the terrain: its triangles (flat, draped over the terrain grid or a ribbon
// hanging below a polyline), its box and its choice of material. It is drawn once a material is
// set: its geometry then sits in the shared buffers of its material until it goes.
#include <memory>

#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxVector.h"

class mmPolygon;

// How the surface follows the ground.
enum suEKind : u32
{
    suEKind_FLAT = 0,
    suEKind_DRAPED = 1,
    suEKind_DRAPED_2 = 2,
    suEKind_RIBBON = 3,
};

// The technique a surface is drawn with.
enum suETechnique : u32
{
    suETechnique_DEFAULT = 0,
    suETechnique_ORIENTED_SCALED = 1,
    suETechnique_DEFAULT_HIGHLIGHTED = 2,
    suETechnique_ORIENTED_SCALED_HIGHLIGHTED = 3,
};

// The plane the texture coordinates are taken in.
enum suETexCoordMode : u32
{
    suETexCoordMode_YZ = 0,
    suETexCoordMode_XZ = 1,
    suETexCoordMode_XY = 2,
    suETexCoordMode_RIBBON = 3,
};

class suSurface : public oxRefCounted
{
public:
    // A ready triangulation (points and three indices a triangle). An empty point list is
    // reported ("Empty surface") and the surface stays empty.
    suSurface(const oxVector<P3f>& points, const oxVector<u16>& indices, const P3f& boxMin, const P3f& boxMax, u32 kind,
              u32 techniqueKind, u32 texCoordMode);
    // An outline, closed here when its last point is not its first, triangulated for the kind.
    suSurface(const oxVector<P3f>& outline, const P3f& boxMin, const P3f& boxMax, u32 kind, u32 techniqueKind,
              u32 texCoordMode);
    // Leaves the shared buffers when it is in them.
    ~suSurface() override;
    suSurface(const suSurface&) = delete;
    suSurface& operator=(const suSurface&) = delete;

    // Switches between the plain and the highlighted technique of its family; a registered
    // surface moves to the buffers of the matching material.
    void SetHighlighted(bool highlighted);
    // The textures loaded, the rotation wrapped into [0, 2 pi], the texture offset and scales
    // from the box, the material record found or made; the first call puts the geometry into the
    // buffers, a later one moves it when the record changes.
    void SetMaterial(const oxString& diffuse, const oxString& detail, const f32 detailDistances[4],
                     const P2f& textureOffset, f32 rotation, const P2f& tileSize, f32 normalMapIntensity);

    const oxVector<P3f>& GetVertices() const { return m_vSurfaceVertices; }
    const oxVector<u16>& GetIndices() const { return m_vSurfaceIndices; }
    const P3f& GetBoxMin() const { return m_BoxMin; }
    const P3f& GetBoxMax() const { return m_BoxMax; }
    void SetBox(const P3f& boxMin, const P3f& boxMax)
    {
        m_BoxMin = boxMin;
        m_BoxMax = boxMax;
    }
    bool IsClockwise() const { return m_uClockwise != 0; }
    bool IsRegistered() const { return m_uRegistered != 0; }
    void SetRegistered(bool registered) { m_uRegistered = registered ? 1 : 0; }
    s32 GetMaterialIndex() const { return m_iMaterial; }
    void SetMaterialIndex(s32 index) { m_iMaterial = index; }
    f32 GetTextureScaleU() const { return m_fScaleU; }
    f32 GetTextureScaleV() const { return m_fScaleV; }
    f32 GetTextureOffsetU() const { return m_fOffsetU; }
    f32 GetTextureOffsetV() const { return m_fOffsetV; }
    u32 GetKind() const { return m_uKind; }
    void SetKind(u32 kind) { m_uKind = kind; }
    u32 GetTechniqueKind() const { return m_uTechnique; }
    u32 GetTexCoordMode() const { return m_uTexCoordMode; }
    // The tessellation waiting for a material; null once the geometry is in the buffers.
    const mmPolygon* GetPendingPolygon() const { return m_pPending.get(); }

    // The angle brought into [0, 2 pi] by steps of 2 pi (6.2831855).
    static f32 s_WrapAngle(f32 angle);

private:
    // Steps shared by both constructors: the points (closed), the box, the winding, the
    // pending polygon.
    void Begin(const oxVector<P3f>& points, const P3f& boxMin, const P3f& boxMax);
    void TakeGeometry();

    oxVector<P3f> m_vSurfaceVertices;
    oxVector<u16> m_vSurfaceIndices;
    P3f m_BoxMin{0.0f, 0.0f, 0.0f};
    P3f m_BoxMax{0.0f, 0.0f, 0.0f};
    u8 m_uClockwise = 0;
    u8 m_uRegistered = 0;
    s32 m_iMaterial = -1;
    f32 m_fScaleU = 1.0f;
    f32 m_fScaleV = 1.0f;
    f32 m_fOffsetU = 0.0f;
    f32 m_fOffsetV = 0.0f;
    u32 m_uKind = suEKind_FLAT;
    u32 m_uTechnique = suETechnique_DEFAULT;
    u32 m_uTexCoordMode = suETexCoordMode_YZ;
    std::unique_ptr<mmPolygon> m_pPending;
};
typedef oxRefPtr<suSurface> suSurfacePtr;
