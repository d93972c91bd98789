/*
 * Lays carpet surfaces over pattern-fill operations and keeps two lists, the objects made and the
 * operations seen, so that Clear can undo both. Generate passes each operation to
 * GenerateOperation, which picks the layout entries that want a texture and hands them to
 * CreateEntryObjects for the geometry. Generate only appends, so the caller runs Clear first when
 * it builds again. The surface manager supplies the carpet switch and the axis limits, and gets
 * each listed operation registered for its outlines.
 */
#include "dsfCarpetGenerator.h"

#include <cmath>

#include "doModelObject.h"
#include "doObjectDesc.h"
#include "doObjectManager.h"
#include "dsfSurfaceManager.h"
#include "sltLayoutEntryCarpetPattern.h"
#include "ssfSOPatternFill.h"
#include "ssfSurfaceOperation.h"

namespace
{
// The texture axis of an outline surface (all three directions at once).
constexpr u32 k_uCarpetOutlineAxis = 3;

// Gives the entry as a carpet pattern only when its type matches, the cast succeeds and it asks
// for a created texture; a null entry gives null. Callers can therefore use one null test for all
// four cases.
const sltLayoutEntryCarpetPattern* CreatedCarpet(const sltLayoutEntry* entry)
{
    const auto* carpet = entry && entry->IsType(sltELayoutEntryType_CARPETPATTERN)
                             ? dynamic_cast<const sltLayoutEntryCarpetPattern*>(entry)
                             : nullptr;
    return carpet && carpet->GetCreateTexture() ? carpet : nullptr;
}

P3f Sub(const P3f& a, const P3f& b) { return P3f(a.x - b.x, a.y - b.y, a.z - b.z); }
} // namespace

bool dsfCarpetGenerator::Generate(const oxVector<ssfSurfaceOperation*>& operations)
{
    for (ssfSurfaceOperation* operation : operations)
        if (operation)
            GenerateOperation(*operation);
    return true;
}

bool dsfCarpetGenerator::Clear()
{
    // Objects go back while the list still holds them, and the lists are emptied last. Without a
    // surface manager the operations are simply dropped from the list.
    for (doSurface* object : m_vpObjects)
        DestroyObject(object);
    dsfSurfaceManager* manager = dsfSurfaceManager::s_FindInstance();
    for (ssfSurfaceOperation* operation : m_vpOperations)
        if (manager)
            manager->UnregisterOperation(operation);
    m_vpObjects.clear();
    m_vpOperations.clear();
    return true;
}

void dsfCarpetGenerator::DestroyObject(doSurface* object)
{
    if (!object)
        return;
    // The node is taken out of the scene graph before its object is handed back, so no parent
    // keeps a child whose object is gone.
    if (const sgNodePtr node = object->GetNodePtr())
    {
        // The node pointed at the display's owner record, which is not the object's to free.
        node->SetUserData(nullptr);
        node->DetachFromParent();
    }
    if (doObjectManager* objects = doObjectManager::s_FindInstance())
        objects->DestroyObject(object);
}

void dsfCarpetGenerator::GenerateOperation(ssfSurfaceOperation& operation)
{
    if (operation.GetFlag() || !operation.IsKindOf(ssfESurfaceType_SO_PATTERNFILL))
        return;
    dsfSurfaceManager* manager = dsfSurfaceManager::s_FindInstance();
    // A missing manager counts as carpets switched off: no objects are made, but the operation
    // still joins the list below.
    const bool generate = manager && *manager->IsCarpetGenerated();
    if (generate)
    {
        const oxVector<P3f>& points = operation.GetVertices();
        // This return also skips the registration at the end, and it is reached only with carpets
        // on.
        if (points.empty())
            return;
        static const oxVector<u16> s_NoTriangles;
        auto* fill = dynamic_cast<ssfSOPatternFill*>(&operation);
        // An operation that is not an ssfSOPatternFill has no triangles here. Its outline entries
        // still work, since they need only the points, while entries that add no points then yield
        // no mesh.
        const oxVector<u16>& triangles = fill ? fill->GetVertexBuffer().GetIndices() : s_NoTriangles;
        const ssfSurfaceOperationLink* source = operation.GetLink();
        // The main entry decides for the whole operation: when it is not a carpet that creates a
        // texture, the other entries are not looked at.
        const sltLayoutEntryCarpetPattern* main = source ? CreatedCarpet(source->m_pMainEntry) : nullptr;
        if (main)
        {
            const sltLayoutEntryCarpetPattern* first = nullptr;
            const sltLayoutEntryCarpetPattern* fundament = nullptr;
            oxVector<const sltLayoutEntryCarpetPattern*> entries;
            for (const sltLayoutEntry* entry : source->m_vpEntries)
                if (const sltLayoutEntryCarpetPattern* carpet = CreatedCarpet(entry))
                {
                    entries.push_back(carpet);
                    if (!first)
                        first = carpet;
                    // The last fundament entry wins, whereas the first carpet of the list is kept
                    // for the fallback below.
                    if (carpet->GetTesselationType() == sltETesselationType_FUNDAMENT)
                        fundament = carpet;
                }
            // With entries A (adds no points) and B (fundament), A's x and y meshes take B's
            // material and B gets its own outline surface. With no fundament, each entry stands in
            // for itself.
            for (const sltLayoutEntryCarpetPattern* entry : entries)
                CreateEntryObjects(*entry, fundament ? *fundament : *entry, points, triangles,
                                   (u32)entry->GetTesselationType());
            // A layout without a fundament entry still gets a fundament surface: its first carpet
            // is built once more with that tesselation type, on top of the objects made for it
            // above.
            if (!fundament && first)
                CreateEntryObjects(*first, *first, points, triangles, (u32)sltETesselationType_FUNDAMENT);
        }
    }
    m_vpOperations.push_back(&operation);
    if (manager)
        manager->RegisterOperation(&operation);
}

void dsfCarpetGenerator::CreateEntryObjects(const sltLayoutEntryCarpetPattern& entry,
                                            const sltLayoutEntryCarpetPattern& fundament, const oxVector<P3f>& points,
                                            const oxVector<u16>& triangles, u32 tesselationType)
{
    doObjectManager* objects = doObjectManager::s_FindInstance();
    if (!objects)
        return;
    doObjectDesc desc;
    // One slot per axis; an outline surface uses slot 0 alone. Slots that stay null are passed
    // over at the end.
    doSurface* places[3] = {nullptr, nullptr, nullptr};
    const u32 tiling = (u32)entry.GetTilingType();
    if (tesselationType != (u32)sltETesselationType_NONEWPOINTS)
    {
        places[0] = objects->CreateObject<doSurface>(desc);
        if (places[0])
        {
            places[0]->BuildFromPolygon(points, tesselationType, tiling, k_uCarpetOutlineAxis);
            places[0]->SetMaterial(entry);
        }
    }
    else
    {
        dsfSurfaceManager* manager = dsfSurfaceManager::s_FindInstance();
        // These fallback values are the same as the default of the CarpetMappingCoefAxes setting.
        const P3f coefficients = manager ? *manager->GetCarpetMappingAxes() : P3f(0.8f, 0.8f, -1.0f);
        const f32 coefficient[3] = {coefficients.x, coefficients.y, coefficients.z};
        const u32 triangleCount = (u32)(triangles.size() / 3);
        // Each triangle's axis, -1 while it has none. The first axis that accepts a triangle keeps
        // it, so the passes must run x, y, z: the default z limit accepts whatever is left.
        oxVector<s32> group(triangleCount, -1);
        for (u32 k = 0; k < 3; ++k)
        {
            oxVector<bool> used(points.size(), false);
            for (u32 i = 0; i < triangleCount; ++i)
            {
                if (group[i] >= 0)
                    continue;
                const u16 ia = triangles[3 * i], ib = triangles[3 * i + 1], ic = triangles[3 * i + 2];
                // A triangle with an index past the points is skipped in all three passes and ends
                // up in no mesh.
                if (ia >= points.size() || ib >= points.size() || ic >= points.size())
                    continue;
                const P3f u = Sub(points[ib], points[ia]), v = Sub(points[ic], points[ia]);
                // The cross product of two edges is the normal. Its sign depends on the winding,
                // which does not matter because only the absolute part along the axis is compared.
                P3f n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
                const f32 length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                if (length > 0.0f)
                    n = P3f(n.x / length, n.y / length, n.z / length);
                const f32 along = k == 0 ? n.x : (k == 1 ? n.y : n.z);
                // With limits 0.8, 0.8 and -1, a normal (0.6, 0, 0.8) fails x and y and goes to z,
                // while (-0.9, 0, 0.44) goes to x. A triangle without area keeps a zero normal,
                // which also ends in z, as 0 is not below -1.
                if (std::fabs(along) < coefficient[k])
                    continue;
                group[i] = (s32)k;
                used[ia] = used[ib] = used[ic] = true;
            }
            // Each mesh carries only the points its triangles use. If points 1, 3 and 4 of five
            // are used, they become 0, 1 and 2, and a triangle (4, 1, 3) is written as (2, 0, 1).
            // The zeros left for unused points are never read.
            oxVector<u16> renumbered(points.size(), 0);
            oxVector<P3f> meshPoints;
            for (u32 j = 0; j < points.size(); ++j)
                if (used[j])
                {
                    renumbered[j] = (u16)meshPoints.size();
                    meshPoints.push_back(points[j]);
                }
            oxVector<u16> meshIndices;
            for (u32 i = 0; i < triangleCount; ++i)
                if (group[i] == (s32)k)
                    for (u32 c = 0; c < 3; ++c)
                        meshIndices.push_back(renumbered[triangles[3 * i + c]]);
            // An axis without triangles makes no object.
            if (meshPoints.size() < 3 || meshIndices.size() < 3)
                continue;
            places[k] = objects->CreateObject<doSurface>(desc);
            if (!places[k])
                continue;
            places[k]->BuildFromTriangles(meshPoints, meshIndices, 0, tiling, k);
            places[k]->SetMaterial(k == 2 ? entry : fundament);
        }
    }
    // The z mesh goes in first, then y, then x, so the indices of GetObject follow that order
    // within one entry.
    for (s32 k = 2; k >= 0; --k)
        if (places[k])
            m_vpObjects.push_back(places[k]);
}
