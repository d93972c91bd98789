/*
 * Builds a surface's geometry at construction and hands it to the shared buffers when a material
 * arrives. Both constructors run Begin, let the tessellation manager work on the pending polygon,
 * then copy the result with TakeGeometry. SetMaterial works out the texture transform and the
 * material record, registers the pending polygon and releases it. After that SetHighlighted and
 * SetMaterial move the registered geometry between records, and the destructor takes it out of the
 * buffers.
 */
#include "suSurface.h"

#include <cmath>

#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mmPolygon.h"
#include "mmPolygonFunc.h"
#include "oxLog.h"
#include "oxMem.h"
#include "suGeometryManager.h"
#include "suManager.h"
#include "suTesselationManager.h"

namespace
{
constexpr f32 k_fTwoPi = 6.2831855f;

WrapperDx11::TexturePtr LoadSurfaceTexture(const oxString& name)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    // A missing engine or an empty name gives a null texture, so a surface can go without a
    // diffuse or detail map.
    if (!textures || name.IsEmpty())
        return WrapperDx11::TexturePtr();
    return textures->LoadTexture(name);
}
} // namespace

suSurface::suSurface(const oxVector<P3f>& points, const oxVector<u16>& indices, const P3f& boxMin, const P3f& boxMax,
                     u32 kind, u32 techniqueKind, u32 texCoordMode)
    : m_uKind(kind)
    , m_uTechnique(techniqueKind)
    , m_uTexCoordMode(texCoordMode)
{
    Begin(points, boxMin, boxMax);
    // Begin may have appended a closing point, but it goes at the end, so the caller's indices
    // still address the same vertices.
    m_pPending->m_vIndexLists.assign(1, indices);
    if (m_pPending->GetIndexCount() > 1)
        if (suTesselationManager* tesselation = suTesselationManager::s_GetInstance())
            tesselation->Finish(*this, *m_pPending);
    TakeGeometry();
}

suSurface::suSurface(const oxVector<P3f>& outline, const P3f& boxMin, const P3f& boxMax, u32 kind, u32 techniqueKind,
                     u32 texCoordMode)
    : m_uKind(kind)
    , m_uTechnique(techniqueKind)
    , m_uTexCoordMode(texCoordMode)
{
    Begin(outline, boxMin, boxMax);
    if (suTesselationManager* tesselation = suTesselationManager::s_GetInstance())
        tesselation->Tessellate(*this, *m_pPending);
    else
        OX_ERROR("Surface", "suSurface: no tessellation manager, the surface has no triangles");
    TakeGeometry();
}

suSurface::~suSurface()
{
    if (m_uRegistered)
        if (suGeometryManager* geometry = suGeometryManager::s_GetInstance())
            geometry->UnregisterSurface(*this);
}

void suSurface::Begin(const oxVector<P3f>& points, const P3f& boxMin, const P3f& boxMax)
{
    m_vSurfaceVertices = points;
    OX_ASSERT_TEXT(m_vSurfaceVertices.size() > 0, "CORE", "m_vSurfaceVertices.size() > 0", "Empty surface");
    if (!m_vSurfaceVertices.empty() && !(m_vSurfaceVertices.back() == m_vSurfaceVertices.front()))
        m_vSurfaceVertices.push_back(m_vSurfaceVertices.front());
    m_BoxMin = boxMin;
    m_BoxMax = boxMax;
    mmPolygon2D flat;
    for (const P3f& p : m_vSurfaceVertices)
        flat.push_back(P2f(p.x, p.y));
    // The sign of the area in x and y gives the winding; Tessellate reads it to decide whether to
    // reverse the pending points. The flag keeps describing the outline as it was given.
    m_uClockwise = mmPolygonFunc::GetArea(flat) < 0.0f ? 1 : 0;
    m_pPending = std::make_unique<mmPolygon>(m_uKind, m_uTexCoordMode);
    m_pPending->m_vVertices = m_vSurfaceVertices;
}

// Copies rather than moves, because SetMaterial still needs the pending polygon to fill the
// buffers. The copies stay readable through GetVertices and GetIndices after that polygon is
// released.
void suSurface::TakeGeometry()
{
    m_vSurfaceVertices = m_pPending->m_vVertices;
    m_vSurfaceIndices = m_pPending->m_vIndexLists.empty() ? oxVector<u16>() : m_pPending->m_vIndexLists[0];
}

f32 suSurface::s_WrapAngle(f32 angle)
{
    // The test is strict, so exactly 2 pi stays as it is; 13.0 takes two steps, to about 6.717 and
    // then 0.434.
    while (angle > k_fTwoPi)
        angle -= k_fTwoPi;
    return angle;
}

void suSurface::SetHighlighted(bool highlighted)
{
    const bool oriented =
        m_uTechnique == suETechnique_ORIENTED_SCALED || m_uTechnique == suETechnique_ORIENTED_SCALED_HIGHLIGHTED;
    const u32 technique = highlighted
                              ? (oriented ? suETechnique_ORIENTED_SCALED_HIGHLIGHTED : suETechnique_DEFAULT_HIGHLIGHTED)
                              : (oriented ? suETechnique_ORIENTED_SCALED : suETechnique_DEFAULT);
    // Stored before the early returns: a surface without a material yet keeps the choice, and
    // SetMaterial puts it into its record.
    m_uTechnique = technique;
    suManager* manager = suManager::s_GetInstance();
    const suMaterial* current = manager ? manager->GetMaterial(m_iMaterial) : nullptr;
    if (!current || current->m_uTechnique == technique)
        return;
    suMaterial look = *current;
    look.m_uTechnique = technique;
    suGeometryManager* geometry = manager->GetGeometryManager();
    const u32 count = geometry ? geometry->GetVertexCount(*this) : (u32)m_vSurfaceVertices.size();
    const u32 index = manager->RegisterMaterial(look, count);
    if ((s32)index == m_iMaterial)
        return;
    const u32 old = (u32)m_iMaterial;
    m_iMaterial = (s32)index;
    if (m_uRegistered && geometry)
        geometry->MoveSurface(*this, old, index);
}

void suSurface::SetMaterial(const oxString& diffuse, const oxString& detail, const f32 detailDistances[4],
                            const P2f& textureOffset, f32 rotation, const P2f& tileSize, f32 normalMapIntensity)
{
    suMaterial look;
    look.m_uTechnique = m_uTechnique;
    look.m_pDiffuse = LoadSurfaceTexture(diffuse);
    look.m_pDetail = LoadSurfaceTexture(detail);
    look.m_DetailDistances = P4f(detailDistances[0], detailDistances[1], detailDistances[2], detailDistances[3]);
    const f32 angle = s_WrapAngle(rotation);
    const f32 w = (m_uKind == suEKind_RIBBON || m_uTexCoordMode != suETexCoordMode_XY) ? 1.0f : 0.0f;
    look.m_Rotation = P4f(std::cos(angle), -std::sin(angle), std::sin(angle), w);
    look.m_fNormalMapIntensity = normalMapIntensity;
    look.m_HighlightColor = mgColor(255, 255, 255, 0);

    // Offsets become fractions of the box and scales count tiles across it: with a box 80 wide, an
    // x offset of 20 gives U -0.25 and a tile of 20 gives a scale of 4. A tile size of 0 leaves
    // the scale as it was. All this must come before RegisterSurface, which writes the scales into
    // the vertices.
    const f32 wx = m_BoxMax.x - m_BoxMin.x, wy = m_BoxMax.y - m_BoxMin.y;
    // A box without width on an axis keeps that offset (no division by 0).
    if (wx != 0.0f)
        m_fOffsetU = -textureOffset.x / wx;
    if (wy != 0.0f)
        m_fOffsetV = textureOffset.y / wy;
    if (tileSize.x != 0.0f)
        m_fScaleU = wx / tileSize.x;
    if (tileSize.y != 0.0f)
        m_fScaleV = wy / tileSize.y;

    suManager* manager = suManager::s_GetInstance();
    // Returning here leaves the pending polygon in place, so a later call can still register the
    // surface.
    if (!manager)
    {
        OX_ERROR("Surface", "suSurface::SetMaterial: no surface manager");
        return;
    }
    suGeometryManager* geometry = manager->GetGeometryManager();
    // The vertices the record's buffers must still address.
    const u32 count = (m_uRegistered || !m_pPending) ? (geometry ? geometry->GetVertexCount(*this) : 0u)
                                                     : (u32)m_pPending->m_vVertices.size();
    const s32 old = m_iMaterial;
    // Set before registering, since the geometry manager picks the buffers by the surface's
    // material index.
    m_iMaterial = (s32)manager->RegisterMaterial(look, count);
    if (m_pPending)
    {
        if (!m_uRegistered && m_pPending->GetIndexCount() > 1 && geometry)
            m_uRegistered = geometry->RegisterSurface(*this, *m_pPending) ? 1 : 0;
        m_pPending.reset();
    }
    else if (m_uRegistered && geometry && old != m_iMaterial && old >= 0)
        geometry->MoveSurface(*this, (u32)old, (u32)m_iMaterial);
}
