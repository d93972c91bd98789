// The expand operation's compute and its expansion builder.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "cbPools.h"
#include "ceEntity.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sbPsEntityPosition.h"
#include "sclCollisionShape.h"
#include "ssfExpandMeshSurface.h"
#include "ssfExpansionFront.h"
#include "ssfOrientedRect.h"
#include "ssfSOExpand.h"
#include "ssfSOExpandMesh.h"
#include "ssfSOInfo.h"
#include "ssfSurfaceManager.h"
#include "ssfVertexBuffer.h"

namespace
{
// Growth steps of one seed's region before the builder gives up on it.
constexpr u32 kEbMaxGrowthSteps = 100000;

// The rank sets the order in which Compute visits the candidates and so the order of the border
// seeds. Entity shapes (256) come before the other types (16), and transport junctions (1) come
// last.
u32 EbCandidateRank(const sclCollisionShape* shape)
{
    if (shape->IsType(sclECollisionType_ENTITYPOS))
        return 256;
    if (shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
        return 1;
    return 16;
}

template <class T>
void EbDropFromList(oxVector<T*>& list, T* element)
{
    auto it = std::find(list.begin(), list.end(), element);
    if (it != list.end())
        list.erase(it);
}

// Stretches the box lo to hi around a cube of half size w at p. Both signs are tried on both
// corners, so the sign of w does not matter: p.x = 10 with w = 3 or -3 makes the box reach from 7
// to 13.
void EbWiden(P3f& lo, P3f& hi, const P3f& p, f32 w)
{
    for (const f32 sign : {-1.0f, 1.0f})
    {
        lo.x = std::min(lo.x, p.x + sign * w);
        lo.y = std::min(lo.y, p.y + sign * w);
        lo.z = std::min(lo.z, p.z + sign * w);
        hi.x = std::max(hi.x, p.x + sign * w);
        hi.y = std::max(hi.y, p.y + sign * w);
        hi.z = std::max(hi.z, p.z + sign * w);
    }
}

f32 EbLength3(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

// The kind test is what makes the static_cast valid; a record of another kind counts as none.
ssfSOInfoExpand* ssfSOExpand::GetExpandInfo() const
{
    ssfSOInfo* info = GetInfo();
    return info && info->IsKindOf(ssfESOInfoType_EXPAND) ? static_cast<ssfSOInfoExpand*>(info) : nullptr;
}

bool ssfSOExpand::IsSelfSource() const
{
    ssfSOInfoExpand* info = GetExpandInfo();
    return info && *info->GetSelfSource();
}

bool ssfSOExpand::s_IsBuildingWithoutGarden(const sclCollisionShape* shape)
{
    ceEntity* entity = shape ? shape->GetEntity() : nullptr;
    if (!entity || !shape->IsType(sclECollisionType_ENTITYPOS))
        return false;
    const auto* section =
        dynamic_cast<const sbPsEntityPosition*>(entity->GetPrototypeSection(sbPsEntityPosition::E_SECTION_TYPE, true));
    return section && section->m_bGardenAsCarpet;
}

bool ssfSOExpand::Compute(const oxVector<ssfSurface*>& sources, const oxVector<sclCollisionShape*>& candidates,
                          ssfSOInfo* /*subInfo*/, ssfExpandResult& result)
{
    // Zeroed ahead of the first exit, so an early return, including the one that hands back the
    // own outline, leaves 0 and not the value of the previous run.
    m_fCoverage = 0.0f;
    ssfSOInfoExpand* info = GetExpandInfo();
    if (!info)
        return false;
    if (sources.empty() && candidates.empty())
    {
        if (!m_vpSubOperations.empty() || !m_bComputeEnabled)
            return false;
        ssfVertexBuffer* buffer = OX_NEW(E_POOL_SIM) ssfVertexBuffer();
        result.m_vVertexBuffers.push_back(buffer);
        buffer->Create(GetVertices());
        return true;
    }
    oxVector<ssfSurface*> working = sources;
    if (working.empty() && *info->GetSelfSource())
        working.push_back(this);
    const f32 floor = ssfExpansion::FloorHeight();
    if (!m_bComputeEnabled || candidates.empty())
        return false;

    const f32 w = *info->GetExpandWidth();
    // The box starts inverted, so the first point widened into it sets both corners.
    P3f lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const P3f& p : GetVertices())
        EbWiden(lo, hi, p, w);
    // Sources widen the region and do nothing else here; the seeds come from the candidates.
    for (ssfSurface* source : working)
        if (source)
            for (const P3f& p : source->GetVertices())
                EbWiden(lo, hi, p, w);
    ssfOrientedRect region;
    // The rectangle takes the centre and full extents of the box along the x axis. An outline from
    // x = 0 to 40 with a width of 10 gives a box from -10 to 50, so the centre is 20 and the
    // extent 60.
    region.SetFromCentreAndAxis(P2f((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f), P2f(1.0f, 0.0f), hi.x - lo.x,
                                hi.y - lo.y, 0.0f);
    region.SetHeightRange(lo.z, hi.z);
    ssfPolygon regionPolygon;
    GetOutline().Offset(2.0f, regionPolygon);

    // Higher ranks first; equal ranks keep the given order, so runs agree.
    oxVector<sclCollisionShape*> sorted;
    for (sclCollisionShape* candidate : candidates)
        if (candidate)
            sorted.push_back(candidate);
    std::stable_sort(sorted.begin(), sorted.end(), [](const sclCollisionShape* a, const sclCollisionShape* b) {
        return EbCandidateRank(a) > EbCandidateRank(b);
    });

    const bool plaza = *info->GetIsPlaza();
    const bool filter = *info->GetFilterBuildingWithoutGarden();
    const P3f& centroid = m_OutlinePart.GetCentroid();
    std::vector<sclEdgeDistance> plazaEntries;
    oxVector<ssfExpandSegment> border;
    oxVector<sclCollisionShape*> obstacles;
    oxVector<ceEntity*> filtered;
    for (sclCollisionShape* candidate : sorted)
    {
        // A candidate that misses the region becomes neither a seed nor an obstacle.
        if (!candidate->IntersectsRect(region))
            continue;
        // For a plaza the edges are only collected here and one is chosen after the loop, so
        // border stays empty. Every candidate that reaches this branch is an obstacle.
        if (plaza)
        {
            candidate->CollectNearestEdges(plazaEntries, P2f(centroid.x, centroid.y));
            obstacles.push_back(candidate);
            continue;
        }
        const bool bordered = candidate->IsType(sclECollisionType_ENTITYPOS) ||
                              candidate->IsType(sclECollisionType_TRANSPORTLINE) ||
                              candidate->IsType(sclECollisionType_SURFACE);
        // Other types, junctions among them, and shapes that miss the offset outline can still
        // block growth but offer no border to grow from.
        if (!bordered || !candidate->IntersectsPolygon(regionPolygon))
        {
            obstacles.push_back(candidate);
            continue;
        }
        // A filtered building gives no seeds and is not listed as an obstacle; just its entity is
        // passed on.
        if (filter && s_IsBuildingWithoutGarden(candidate))
        {
            filtered.push_back(candidate->GetEntity());
            continue;
        }
        for (s32 i = 0; i < candidate->GetEdgeCount(); ++i)
        {
            if (!candidate->IsEdgeCollidable(i))
                continue;
            sclSegment3D segment;
            candidate->GetEdge3D(i, segment);
            // The length is measured in plan, so a steep edge that moves 0.5 sideways while rising
            // 5 is skipped.
            if (std::hypot(segment.b.x - segment.a.x, segment.b.y - segment.a.y) < 1.0f)
                continue;
            segment.a.z = std::max(segment.a.z, floor);
            segment.b.z = std::max(segment.b.z, floor);
            // Both ends must lie inside the offset outline; an edge that merely crosses it gives
            // no seed.
            if (regionPolygon.Contains(P2f(segment.a.x, segment.a.y)) &&
                regionPolygon.Contains(P2f(segment.b.x, segment.b.y)))
            {
                ssfExpandSegment seed;
                seed.m_uIndex = (u32)i;
                seed.m_Start = segment.a;
                seed.m_End = segment.b;
                seed.m_pShape = candidate;
                border.push_back(seed);
            }
        }
        obstacles.push_back(candidate);
    }

    oxVector<ssfExpandSegment> seeds = border;
    if (plaza && !plazaEntries.empty())
    {
        std::stable_sort(
            plazaEntries.begin(), plazaEntries.end(),
            [](const sclEdgeDistance& a, const sclEdgeDistance& b) { return a.m_fDistance < b.m_fDistance; });
        // The nearest collidable edge wins and ends the search. With distances 3 (not collidable),
        // 5 and 9, the edge at 5 becomes the seed.
        for (const sclEdgeDistance& entry : plazaEntries)
        {
            if (!entry.m_pShape || !entry.m_pShape->IsEdgeCollidable(entry.m_iEdge))
                continue;
            sclSegment3D segment;
            entry.m_pShape->GetEdge3D(entry.m_iEdge, segment);
            ssfExpandSegment seed;
            seed.m_uIndex = (u32)entry.m_iEdge;
            seed.m_Start = P3f(segment.a.x, segment.a.y, std::max(segment.a.z, floor));
            seed.m_End = P3f(segment.b.x, segment.b.y, std::max(segment.b.z, floor));
            seed.m_pShape = entry.m_pShape;
            seeds.push_back(seed);
            break;
        }
    }
    // The count is fixed beforehand because the loop appends to the list it reads. Each seed on a
    // building without garden gets a twin with mark 1 at the end: 3 seeds, one of them on such a
    // building, become 4. The twin is copied to a local first, since push_back may move the
    // elements.
    const size_t before = seeds.size();
    for (size_t i = 0; i < before; ++i)
        if (s_IsBuildingWithoutGarden(seeds[i].m_pShape))
        {
            ssfExpandSegment garden = seeds[i];
            garden.m_uMark = 1;
            seeds.push_back(garden);
        }

    result.m_bFlag = GetFlag();
    ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance();
    if (manager && manager->GetExpander() != 0)
    {
        ssfExpansionFront front(manager);
        front.Expand(region, seeds, obstacles, filtered, result);
    }
    else
        BuildExpansion(region, seeds, obstacles, filtered, result);
    // The covered share of the total border length: 30 of 120 gives 0.25. A total close to zero
    // counts as no coverage, which avoids the division.
    m_fCoverage = result.m_fTotalLength < 0.001f ? 0.0f : result.m_fCoveredLength / result.m_fTotalLength;
    return true;
}

void ssfSOExpand::BuildExpansion(const ssfOrientedRect& region, oxVector<ssfExpandSegment>& seeds,
                                 oxVector<sclCollisionShape*>& obstacles, const oxVector<ceEntity*>& /*filtered*/,
                                 ssfExpandResult& result)
{
    ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance();
    if (!manager)
    {
        if (!seeds.empty())
            OX_ERROR("SIM", "ssfSOExpand::BuildExpansion: no surface manager");
        return;
    }
    const u32 generationLimit = manager->GetPropagate();
    const f32 lengthLimit = manager->GetPropagationLimit();
    oxVector<ssfExpandMeshShape*> shapes;
    oxVector<ssfSOExpandMesh*> meshes;
    // The caller's list is used up from the front, so the order of the seeds decides which region
    // claims ground first.
    while (!seeds.empty())
    {
        const ssfExpandSegment seed = seeds.front();
        ssfSOExpandMesh* mesh = manager->TakeExpandMesh();
        mesh->SetRegionRect(region);
        ssfPlanarFace* face = mesh->AddFace();
        ssfExpandMeshSurface* surface = &mesh->GetRegionSurface();
        ssfExpandMeshShape* shape = OX_NEW(E_POOL_SIM) ssfExpandMeshShape(surface);
        meshes.push_back(mesh);
        shapes.push_back(shape);
        // The shape joins the obstacles before its own region grows, and it stays there for the
        // seeds that follow.
        obstacles.push_back(shape);
        mesh->SetFrame(P3f(0.0f, 0.0f, 0.0f), P3f(0.0f, 1.0f, 0.0f), P3f(1.0f, 0.0f, 0.0f));
        ssfPlanarVertex* a = mesh->AddVertexAt(mesh->AddPoint(seed.m_Start));
        ssfPlanarVertex* b = mesh->AddVertexAt(mesh->AddPoint(seed.m_End));
        oxVector<ssfPlanarEdge*>& work = mesh->GetWorkList();
        work.clear();
        if (face && a && b)
        {
            // The region starts as a face without area, made of the edge from a to b and the edge
            // back, and growth opens it up. The edge back is tied to the candidate's border by a
            // source segment, except for a twin with mark 1, which gets none.
            ssfPlanarEdge* e1 = mesh->AddEdge(a, b, nullptr, face);
            ssfPlanarEdge* e2 = mesh->AddEdge(b, a, nullptr, face);
            if (e2 && seed.m_uMark != 1)
                e2->m_pData = mesh->AddSourceSegment(seed.m_pShape, (s32)seed.m_uIndex, a, b);
            work.push_back(e1);
            work.push_back(e2);
        }
        oxVector<ceEntity*> ignored;
        if (seed.m_uMark != 0 && seed.m_pShape && seed.m_pShape->GetEntity())
            ignored.push_back(seed.m_pShape->GetEntity());
        mesh->SetIgnoredEntities(ignored);
        surface->Rebuild(*mesh);
        // The face's revisions at the last rebuild and at the last merge that
        // found nothing to merge: neither is repeated on an unchanged face.
        u32 rebuiltAt = mesh->GetFaceRevision();
        // One less than the current revision, so the two differ at the start and the first pass
        // tries a merge even if nothing has grown. At revision 0 the unsigned value wraps and
        // still differs.
        u32 mergedAt = rebuiltAt - 1;

        u32 steps = 0;
        // One walk for the whole growth: each walk starts afresh and keeps its lists' room.
        ssfMeshFaceWalk& walk = mesh->GetGrowthWalk();
        while (!work.empty())
        {
            auto it = std::find_if(work.begin(), work.end(), [](const ssfPlanarEdge* edge) {
                return edge && edge->m_vpFaces[1] && !ssfSOExpandMesh::IsSourced(edge);
            });
            if (it == work.end())
                work.clear();
            else
            {
                ssfPlanarEdge* edge = *it;
                // Entries ahead of the one found are dropped with it, as they cannot grow. From
                // {null, a sourced edge, X, Y} this takes X and leaves Y.
                work.erase(work.begin(), it + 1);
                // The ends are noted before growth, because GrowEdge may give the edge other
                // vertices; the comparison below detects that, and the walk needs the old ends.
                ssfPlanarVertex* a0 = edge->GetVertex(0, face);
                ssfPlanarVertex* a1 = edge->GetVertex(1, face);
                const auto* segment = static_cast<const ssfSourceSegment*>(edge->m_pData);
                const u32 generation = segment ? segment->m_uGeneration : 0;
                // An edge without a segment counts as generation 0. With a limit of 3, generations
                // 0 to 2 grow; with a limit of 0, none do.
                const bool grows = generation < generationLimit;
                // The region's own shape is among the obstacles: its outline must follow the face.
                if (grows && rebuiltAt != mesh->GetFaceRevision())
                {
                    surface->Rebuild(*mesh);
                    rebuiltAt = mesh->GetFaceRevision();
                }
                const bool grown = grows && mesh->GrowEdge(edge, obstacles);
                if (grown && (edge->GetVertex(0, face) != a0 || edge->GetVertex(1, face) != a1))
                {
                    if (walk.WalkBetween(mesh, face, a0, a1))
                    {
                        bool reaches = false;
                        for (const ssfPlanarEdge* chained : walk.GetEdges())
                            if (ssfSOExpandMesh::IsSourced(chained) &&
                                EbLength3(ssfSOExpandMesh::GetVertexPosition(chained->GetVertex(0, face)),
                                          ssfSOExpandMesh::GetVertexPosition(chained->GetVertex(1, face))) >
                                    lengthLimit)
                                reaches = true;
                        // Growth spreads only if the chain between the old ends holds a sourced
                        // edge longer than the limit. With a limit of 5, sourced lengths of 3 and
                        // 8 queue all the unsourced edges of the chain, while 3 and 4 queue none.
                        if (reaches)
                            for (ssfPlanarEdge* chained : walk.GetEdges())
                                if (!ssfSOExpandMesh::IsSourced(chained))
                                    work.push_back(chained);
                    }
                }
            }
            if (face && mergedAt != mesh->GetFaceRevision())
            {
                const u32 before = mesh->GetFaceRevision();
                ssfPlanarVertex* first = face->GetFirstVertex();
                mesh->MergeRuns(first, first);
                // A merge that changed the face leaves mergedAt behind, so the next step tries
                // again; only a pass that changes nothing settles this revision.
                if (mesh->GetFaceRevision() == before)
                    mergedAt = before;
            }
            // The break leaves just the growth loop, so a stopped region is still built below with
            // the shape it has reached.
            if (++steps >= kEbMaxGrowthSteps)
            {
                OX_ERROR("SIM", "ssfSOExpand::BuildExpansion: a region took %u growth steps and was stopped", steps);
                break;
            }
        }

        // Later seeds stop at this region's outline.
        if (rebuiltAt != mesh->GetFaceRevision())
            surface->Rebuild(*mesh);
        if (!mesh->BuildVertexBuffer(result, surface))
        {
            // The shape leaves both lists before it is deleted, so that later seeds do not meet a
            // dangling obstacle. It goes before the mesh is returned, because it was made on a
            // surface belonging to that mesh.
            EbDropFromList(obstacles, static_cast<sclCollisionShape*>(shape));
            EbDropFromList(shapes, shape);
            OX_DELETE(shape);
            EbDropFromList(meshes, mesh);
            manager->ReturnExpandMesh(mesh);
        }
        seeds.erase(seeds.begin());
    }
    // The shapes had to last until the final seed was grown. They are deleted ahead of the loop
    // that returns the meshes whose surfaces they were made on.
    for (ssfExpandMeshShape* shape : shapes)
    {
        EbDropFromList(obstacles, static_cast<sclCollisionShape*>(shape));
        OX_DELETE(shape);
    }
    for (ssfSOExpandMesh*& mesh : meshes)
        manager->ReturnExpandMesh(mesh);
}
