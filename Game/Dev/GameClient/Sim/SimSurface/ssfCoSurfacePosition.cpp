/*
 * Builds the surface operations of an entity from its outline and answers height, index, placement
 * and area queries from them. The vertices come from the surface behind GetSurface; BuildSurfaces
 * passes them to the prototype section's ssfSOInfo, which works on slot 0 of m_vpSurfaces, and
 * then lists the sub-operations behind it and hands out their index ranges. The queries walk that
 * list in order and skip null entries. Placement also checks a list of neighbouring collision
 * shapes, collected again when the surface manager's generation differs from the remembered one.
 * Loading restores this state according to the chunk's version, and PostLoad then rebuilds the
 * operations.
 */
#include "ssfCoSurfacePosition.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cbPools.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "sbPlacementQuery.h"
#include "sbSimLinks.h"
#include "sclCollisionManager.h"
#include "ssfPsSurfaceOperation.h"
#include "ssfSOInfo.h"
#include "ssfSaveIO.h"
#include "ssfSurfaceManager.h"
#include "ssfSurfaceOperation.h"
#include "ssfSurfacePart.h"
#include "ssfSurfacePositionShape.h"

namespace
{
// The order of surface entities: the entity manager's handles, else the slot
// index (stable within a run, unlike addresses).
s64 EntityOrderKey(ceEntity* entity)
{
    // A shape without an entity gets the key -1.
    if (!entity)
        return -1;
    const sbSimLinks& links = sbSimLinks::s_Get();
    return links.m_pfnEntityHandle ? (s64)links.m_pfnEntityHandle(entity) : (s64)entity->GetIndex();
}

// Destroy comes first on both routes; the memory then goes back through the surface manager while
// there is one, else directly.
void DeleteOperation(ssfSurfaceOperation* operation)
{
    operation->Destroy();
    if (ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance())
        manager->DestroySurfaceOperation(operation);
    else
        OX_DELETE(operation);
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(ssfCoSurfacePosition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(ssfCoSurfacePosition, GetIterator)

void ssfCoSurfacePosition::s_FillPropertySet(mpPropertySet<ssfCoSurfacePosition>& set)
{
    using C = ssfCoSurfacePosition;
    // The area values are worked out on every read, so they follow the current operations and
    // nothing has to be refreshed.
    set.AddVariable("SurfacePosition/Area", &C::ComputeArea, &C::IgnoreValue, mpEFlag_READONLY, "");
    set.AddVariable("SurfacePosition/AreaPercent", &C::GetAreaPercent, &C::IgnoreValue, mpEFlag_READONLY, "");
    set.AddVariable("SurfacePosition/AreaEfficiency", &C::GetAreaEfficiency, &C::IgnoreValue, mpEFlag_READONLY, "");
}

ssfCoSurfacePosition::ssfCoSurfacePosition() : ssfCoSurfacePosition("SSFCOSURFACEPOSITION") {}

ssfCoSurfacePosition::ssfCoSurfacePosition(const char* poolName) { BindPool(poolName); }

// Frees what is left. Taking the shape out of the collision manager is the task of OnDestroy, not
// of this destructor.
ssfCoSurfacePosition::~ssfCoSurfacePosition()
{
    ReleaseOperations(0);
    ReleaseShape();
}

void ssfCoSurfacePosition::ReleaseShape()
{
    if (!m_pCollisionShape)
        return;
    OX_DELETE(m_pCollisionShape);
    m_pCollisionShape = nullptr;
}

// Drops the operations from slot first on and keeps those before it. Take a list A, B, C where B
// and C are sub-operations of A: from 0, only A is deleted directly; from 1, nothing is deleted,
// and B and C just leave the list while A keeps them.
void ssfCoSurfacePosition::ReleaseOperations(u32 first)
{
    const u32 count = (u32)m_vpSurfaces.size();
    if (first >= count)
        return;
    // Ownership is decided before anything is deleted: a parent takes its
    // sub-operations with it.
    std::vector<bool> claimed(count, false);
    // All entries are searched for parents, also those before first, since a kept parent still
    // owns its listed sub-operations.
    for (u32 i = 0; i < count; ++i)
        if (ssfSurfaceOperation* parent = m_vpSurfaces[i])
            for (u32 k = 0; k < parent->GetSubOperationCount(); ++k)
                for (u32 j = 0; j < count; ++j)
                    if (j != i && m_vpSurfaces[j] && m_vpSurfaces[j] == parent->GetSubOperation(k))
                        claimed[j] = true;
    for (u32 i = first; i < count; ++i)
        if (m_vpSurfaces[i] && !claimed[i])
            DeleteOperation(m_vpSurfaces[i]);
    m_vpSurfaces.resize(first);
}

sclCollisionShape* ssfCoSurfacePosition::GetCollisionShape() { return m_pCollisionShape; }

// Null without an entity or a section, and also when the section is of another class; callers have
// to check.
ssfPsSurfaceOperation* ssfCoSurfacePosition::GetSection() const
{
    ceEntity* entity = GetEntity();
    cePrototypeSection* section =
        entity ? entity->GetPrototypeSection(ssfPsSurfaceOperation::E_SECTION_TYPE, false) : nullptr;
    return dynamic_cast<ssfPsSurfaceOperation*>(section);
}

void ssfCoSurfacePosition::PostLoad(cbSave* save)
{
    sbCoBasePosition::PostLoad(save);
    RebuildSurfaces();
}

bool ssfCoSurfacePosition::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    m_iNextIndex = 0;
    const bool result = sbCoBasePosition::OnCreate(entity, prototype);
    ReleaseShape();
    m_pCollisionShape = OX_NEW(E_POOL_SIM) ssfSurfacePositionShape(this);
    m_pCollisionShape->m_uState = 0;
    // No outline exists yet, so the operations are first built from an empty one.
    BuildSurfaces(oxVector<P3f>());
    return result;
}

bool ssfCoSurfacePosition::OnDestroy()
{
    m_iNextIndex = -1;
    if (m_pCollisionShape)
    {
        // The shape leaves the collision manager before it is deleted, so that the manager is not
        // left with a dangling pointer.
        if (sclCollisionManager* collision = sclCollisionManager::s_FindInstance())
            collision->RemoveShape(m_pCollisionShape);
        ReleaseShape();
    }
    ReleaseOperations(0);
    // The neighbours belong to others, so the pointers are dropped without deleting anything.
    m_vpNeighbours.clear();
    return sbCoBasePosition::OnDestroy();
}

void ssfCoSurfacePosition::RebuildSurfaces()
{
    if (ssfSurface* surface = GetSurface())
    {
        // Works on a copy, so the vertices stay fixed even if the surface changes during the
        // build.
        const oxVector<P3f> vertices = surface->GetVertices();
        BuildSurfaces(vertices);
    }
    // Set by Serialize for chunks older than the registered shape. The flag is cleared only once a
    // manager has taken the registration, so without a manager a later call tries again.
    if (m_bRegisterShape)
        if (ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance())
        {
            manager->RegisterCollisionShape(this);
            m_bRegisterShape = false;
        }
}

// Gives the centroid of the surface's first part. Without a surface or a first part, out keeps its
// value, so the caller should set it beforehand.
void ssfCoSurfacePosition::CopyPosition(P3f& out) const
{
    ssfSurface* surface = const_cast<ssfCoSurfacePosition*>(this)->GetSurface();
    if (!surface)
        return;
    const oxVector<ssfSurfacePart*>& parts = surface->GetParts();
    if (!parts.empty() && parts[0])
        out = parts[0]->GetCentroid();
}

void ssfCoSurfacePosition::SetSnapDesc(const ssfSurfaceSnapDesc& descriptor)
{
    // Only these four flags are taken over; anything else in m_SnapDesc stays as it is.
    m_SnapDesc.m_bCurve = descriptor.m_bCurve;
    m_SnapDesc.m_bSnapDirection = descriptor.m_bSnapDirection;
    m_SnapDesc.m_bSnapPosition = descriptor.m_bSnapPosition;
    m_SnapDesc.m_bSnapAltitude = descriptor.m_bSnapAltitude;
}

// Creates the surface from the outline and remembers in m_bSurfaceValid whether that worked. An
// outline whose last point repeats the first is created without that last point, and this branch
// returns without calling BuildSurfaces.
bool ssfCoSurfacePosition::SetOutline(const oxVector<P3f>& points)
{
    m_bFlag = false;
    m_bSurfaceValid = false;
    ssfSurface* surface = GetSurface();
    const size_t n = points.size();
    if (n >= 2)
    {
        const f32 dx = points[n - 1].x - points[0].x;
        const f32 dy = points[n - 1].y - points[0].y;
        // The distance is squared, so the ends count as the same point when they are less than
        // 0.001 apart. Height is not compared. A square given as five points with the first
        // repeated is created from four.
        if (dx * dx + dy * dy < 1e-6f)
        {
            const oxVector<P3f> open(points.begin(), points.end() - 1);
            m_bSurfaceValid = surface && surface->Create(open);
            return m_bSurfaceValid;
        }
    }
    const oxVector<P3f> copy = points;
    m_bSurfaceValid = surface && surface->Create(copy);
    // The operations are built even if the surface could not be created, but the outline counts as
    // valid only when both succeed.
    const bool built = BuildSurfaces(copy);
    m_bSurfaceValid = m_bSurfaceValid && built;
    return m_bSurfaceValid;
}

// Unlike RebuildSurfaces, this reports failure when there is no surface or outline, and it leaves
// a pending shape registration alone.
bool ssfCoSurfacePosition::Rebuild()
{
    ssfSurface* surface = GetSurface();
    if (!surface || surface->GetVertices().empty())
        return false;
    const oxVector<P3f> vertices = surface->GetVertices();
    return BuildSurfaces(vertices);
}

// Builds the operations anew for the given outline and numbers them from 0. An entity whose
// section has no info has nothing to build, which counts as success.
bool ssfCoSurfacePosition::BuildSurfaces(const oxVector<P3f>& vertices)
{
    m_iNextIndex = 0;
    ssfPsSurfaceOperation* section = GetSection();
    ssfSOInfo* info = section ? section->GetInfo() : nullptr;
    if (!info)
        return true;
    // Slot 0 is kept so that Apply receives the present main operation, or null the first time.
    // The sub-operations listed behind it are dropped here and collected again below.
    ReleaseOperations(1);
    if (m_vpSurfaces.empty())
        m_vpSurfaces.push_back(nullptr);
    const bool result = info->Apply(&m_vpSurfaces[0], this, section, vertices);
    // The list grows while it is walked, so the size is read on every pass and entries are reached
    // by index; push_back may move the storage. Sub-operations of sub-operations are reached too:
    // a main operation with A and B, where A has C, gives the order main, A, B, C.
    for (u32 i = 0; i < m_vpSurfaces.size(); ++i)
    {
        ssfSurfaceOperation* operation = m_vpSurfaces[i];
        if (!operation)
            continue;
        operation->SetOwner(section);
        AssignPartIndices(operation);
        // Listed once each: an operation naming one already listed does not loop.
        for (u32 k = 0; k < operation->GetSubOperationCount(); ++k)
        {
            ssfSurfaceOperation* sub = operation->GetSubOperation(k);
            if (sub && std::find(m_vpSurfaces.begin(), m_vpSurfaces.end(), sub) == m_vpSurfaces.end())
                m_vpSurfaces.push_back(sub);
        }
    }
    return result;
}

// Gives the operation the next free run of indices. Counts of 1, 3, 0 and 2 lead to first indices
// 0, 1, none and 4, and the next free index is 6. An operation without indices keeps its old
// value, and the lookup never matches it.
void ssfCoSurfacePosition::AssignPartIndices(ssfSurfaceOperation* operation)
{
    if (!operation)
        return;
    const s32 count = operation->GetIndexCount();
    if (count == 0)
        return;
    operation->SetIndex(m_iNextIndex);
    m_iNextIndex += count;
}

// Each operation covers the indices from its first up to, but not including, first plus count.
// With first index 1 and count 3 it answers to 1, 2 and 3. Null when no operation covers the
// index.
ssfSurfaceOperation* ssfCoSurfacePosition::FindSurfaceByIndex(s32 index) const
{
    for (ssfSurfaceOperation* operation : m_vpSurfaces)
        if (operation && index >= operation->GetIndex() && index < operation->GetIndex() + operation->GetIndexCount())
            return operation;
    return nullptr;
}

// The first operation in list order that is flagged for heights and has one at the point wins, so
// the main operation goes before its sub-operations.
bool ssfCoSurfacePosition::GetHeightAt(P3f& position, const P2f& point)
{
    for (ssfSurfaceOperation* operation : m_vpSurfaces)
    {
        ssfSOInfo* info = operation ? operation->GetInfo() : nullptr;
        P3f normal(0.0f, 0.0f, 1.0f);
        if (info && info->GetFlag() && operation->GetHeight(position, point, normal))
            return true;
    }
    return false;
}

// Same search as GetHeightAt, but it reports the first index of the operation found. With no hit
// the index is -1 and height is left unchanged.
void ssfCoSurfacePosition::FindSurfaceAt(f32& height, s32& index, const P2f& point)
{
    for (ssfSurfaceOperation* operation : m_vpSurfaces)
    {
        ssfSOInfo* info = operation ? operation->GetInfo() : nullptr;
        P3f position(point.x, point.y, 0.0f);
        P3f normal(0.0f, 0.0f, 1.0f);
        if (info && info->GetFlag() && operation->GetHeight(position, point, normal))
        {
            height = position.z;
            index = operation->GetIndex();
            return;
        }
    }
    index = -1;
}

// Collects the shapes within the bounding box of the own shape that can block a placement. Forests
// and the entity's own shapes are left out.
void ssfCoSurfacePosition::UpdateNeighbours()
{
    m_vpNeighbours.clear();
    sclCollisionManager* collision = sclCollisionManager::s_FindInstance();
    if (m_pCollisionShape && collision)
    {
        sclBox2D box;
        m_pCollisionShape->GetBoundingBox(box, 0.0f);
        std::vector<sclCollisionShape*> found;
        collision->GetShapesInRect(box, found);
        ceEntity* own = GetEntity();
        const s64 ownKey = EntityOrderKey(own);
        for (sclCollisionShape* shape : found)
        {
            if (!shape || shape == m_pCollisionShape || shape->GetEntity() == own ||
                shape->IsType(sclECollisionType_FOREST))
                continue;
            // Of two overlapping surfaces only one gives way, the one with the higher key. With
            // keys 5 and 9, surface 9 lists 5 as a neighbour but 5 does not list 9, so a point in
            // the overlap is refused on 9 only.
            if (shape->IsType(sclECollisionType_SURFACE) && ownKey < EntityOrderKey(shape->GetEntity()))
                continue;
            m_vpNeighbours.push_back(shape);
        }
    }
    // Remembering the generation lets PlaceOnSurface reuse the list until the manager's number
    // differs. If it was never set, the list is collected on each placement.
    if (ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance())
        m_uGeneration = manager->GetGeneration();
}

// Places the query at the offset from the reference point of the operation that covers index. Once
// that operation is found, the query's point and directions may be changed even if the result is
// false, so callers must check the result before using them.
bool ssfCoSurfacePosition::PlaceOnSurface(sbPlacementQuery& query, const sbPlacementQuery& offset, s32 index,
                                          f32* distance)
{
    ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance();
    if (m_uGeneration == E_NEVER_BUILT || (manager && m_uGeneration != manager->GetGeneration()))
        UpdateNeighbours();
    ssfSurfaceOperation* operation = FindSurfaceByIndex(index);
    if (!operation)
        return false;
    P3f reference(0.0f, 0.0f, 0.0f);
    operation->GetReferencePoint(reference);
    const P2f at(reference.x + offset.m_oPoint.x, reference.y + offset.m_oPoint.y);
    P3f normal(0.0f, 0.0f, 1.0f);
    bool ok = operation->GetHeight(query.m_oPoint, at, normal);
    // The height offset is added on top of the surface height that GetHeight has just written.
    query.m_oPoint.z += offset.m_oPoint.z;
    if (query.m_pFirstDirection && offset.m_pFirstDirection)
        *query.m_pFirstDirection = *offset.m_pFirstDirection;
    if (query.m_pSecondDirection && offset.m_pSecondDirection)
        *query.m_pSecondDirection = *offset.m_pSecondDirection;
    // Both directions end up perpendicular to the surface normal. With the normal (0, 0, 1), a
    // first direction (1, 0, 0) gives the side (0, -1, 0) and then the first direction (-1, 0, 0).
    // The side replaces a second direction copied from the offset, which therefore counts only
    // when the query has no first direction.
    if (query.m_pFirstDirection)
    {
        const P3f side = P3f::Cross(*query.m_pFirstDirection, normal).GetNormalized();
        *query.m_pFirstDirection = P3f::Cross(side, normal).GetNormalized();
        if (query.m_pSecondDirection)
            *query.m_pSecondDirection = side;
    }
    const P2f point(query.m_oPoint.x, query.m_oPoint.y);
    if (ok)
        for (sclCollisionShape* neighbour : m_vpNeighbours)
            if (neighbour && neighbour->ContainsPoint(point))
            {
                ok = false;
                break;
            }
    if (ok && distance && m_pCollisionShape)
    {
        std::vector<sclEdgeDistance> edges;
        m_pCollisionShape->CollectNearestEdges(edges, point);
        // The shape's distances are squared, hence the root. On a refused placement, or without
        // edges, the caller's distance keeps its value.
        if (!edges.empty())
            *distance = std::sqrt(edges[0].m_fDistance);
    }
    return ok;
}

f32 ssfCoSurfacePosition::ComputeArea() const
{
    f32 area = 0.0f;
    for (ssfSurfaceOperation* operation : m_vpSurfaces)
        if (operation && operation->CountsInArea())
            area += operation->ComputeArea();
    return area;
}

const ssfPsAreaInfo* ssfCoSurfacePosition::GetAreaInfo() const
{
    ssfPsSurfaceOperation* section = GetSection();
    return section ? section->GetAreaInfo() : nullptr;
}

// Without area info both the percentage and the efficiency are a neutral 1. Otherwise the area is
// summed again on each call.
f32 ssfCoSurfacePosition::GetAreaPercent() const
{
    const ssfPsAreaInfo* info = GetAreaInfo();
    return info ? info->GetAreaPercent(ComputeArea()) : 1.0f;
}

f32 ssfCoSurfacePosition::GetAreaEfficiency() const
{
    const ssfPsAreaInfo* info = GetAreaInfo();
    return info ? info->GetEfficiency(GetAreaPercent()) : 1.0f;
}

// Stores the references to the neighbours, not the shapes themselves. An entry takes at least 4
// bytes, the size of one reference, which is what the count is checked against.
bool ssfCoSurfacePosition::SerializeNeighbours(oxStreamIO& stream, cbSerializeTag& tag, cbSave* save)
{
    u32 count = (u32)m_vpNeighbours.size();
    if (!ssfSerializeCount(stream, tag, count, 4u, 0xFFFFFFFFu, "ssfCoSurfacePosition::Serialize"))
        return false;
    if (stream.IsLoading())
        m_vpNeighbours.assign(count, nullptr);
    for (sclCollisionShape*& neighbour : m_vpNeighbours)
    {
        if (save && save->GetStream() == &stream)
        {
            save->SerializePointer(neighbour, sclCollisionShape::E_SAVE_TAG);
            continue;
        }
        // Without the save's resolver the references cannot be kept.
        u32 id = 0;
        // The value is still read or written, so that the stream stays in step for the data that
        // follows. PlaceOnSurface skips the null entries.
        stream.SerializeU32(id);
        neighbour = nullptr;
    }
    return true;
}

bool ssfCoSurfacePosition::SerializeOperations(oxStreamIO& stream, cbSerializeTag& tag, cbSave* save)
{
    ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance();
    if (!manager)
    {
        OX_ERROR("SIM", "ssfCoSurfacePosition::Serialize: no surface manager for the operations");
        return false;
    }
    u32 count = (u32)m_vpSurfaces.size();
    // An operation takes at least its chunk's size field and its type.
    if (!ssfSerializeCount(stream, tag, count, 8u, 0xFFFFFFFFu, "ssfCoSurfacePosition::Serialize"))
        return false;
    if (stream.IsLoading())
    {
        // The present operations are released before the list is replaced, or they would leak. The
        // new slots start as null, so a failure halfway leaves no wild pointers.
        ReleaseOperations(0);
        m_vpSurfaces.assign(count, nullptr);
    }
    for (ssfSurfaceOperation*& operation : m_vpSurfaces)
        if (!manager->SerializeSurfaceOperation(operation, stream, save))
            return false;
    return true;
}

// Reads or writes the chunk in a fixed order: base position, surface, shape, neighbours,
// operations. Later parts depend on the version. A failure in the base or the surface is
// remembered while reading goes on; a failure in a later part ends the call at once.
bool ssfCoSurfacePosition::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfCoSurfacePosition::Serialize: damaged chunk");
        return false;
    }
    const u16 version = tag.GetVersion();
    if (version > E_CHUNK_VERSION)
    {
        OX_ERROR("SIM", "ssfCoSurfacePosition::Serialize: chunk version %u is unknown", (u32)version);
        return false;
    }
    bool result = sbCoBasePosition::Serialize(stream, save);
    if (ssfSurface* surface = GetSurface())
        result = surface->Serialize(stream, save) && result;
    if (version >= E_FIRST_SHAPE_VERSION)
    {
        // An object is needed to read into, so a missing shape is made here.
        if (!m_pCollisionShape)
            m_pCollisionShape = OX_NEW(E_POOL_SIM) ssfSurfacePositionShape(this);
        if (!m_pCollisionShape->SerializeChunk(stream, save && save->GetStream() == &stream ? save : nullptr))
            return false;
    }
    if (version >= E_FIRST_NEIGHBOURS_VERSION && !SerializeNeighbours(stream, tag, save))
        return false;
    // For this version the rest of the chunk is skipped and the operations are built from the
    // vertices, which the surface has loaded above.
    if (version == E_REBUILT_VERSION)
    {
        tag.Skip();
        ssfSurface* surface = GetSurface();
        const oxVector<P3f> vertices = surface ? surface->GetVertices() : oxVector<P3f>();
        BuildSurfaces(vertices);
    }
    if (version >= E_FIRST_OPERATIONS_VERSION && !SerializeOperations(stream, tag, save))
        return false;
    // The registration is only noted here; RebuildSurfaces carries it out, called from PostLoad
    // once loading is over.
    if (version < E_REGISTERED_SHAPE_VERSION)
        m_bRegisterShape = true;
    return result;
}
