/*
 * Packs the polygons of many surfaces into one staging vertex array and one staging index array
 * per material, and uploads them to dynamic device buffers when these are asked for. Registering a
 * surface appends its geometry at the end of its material's arrays and records where it lies;
 * unregistering closes the gap and shifts the records of the surfaces behind it. Moving a surface
 * to another material does both. Changes to the staging data set dirty flags, which the device
 * getters check before they return a buffer. Indices are relative to the start of the material's
 * vertex array, so each shift of vertices has to be matched in the indices.
 */
#include "suGeometryManager.h"

#include <algorithm>
#include <cstring>

#include "mmPolygon.h"
#include "oxLog.h"
#include "oxMem.h"
#include "suManager.h"
#include "suSurface.h"

namespace
{
suGeometryManager* s_pSuGeometry = nullptr;

// Mapping a dynamic device buffer for a whole new content.
constexpr u32 k_uMapWriteDiscard = 4;

// Returned by reference from the staging getters for a material without buffers.
const std::vector<suVertex> k_NoVertices;
const std::vector<u16> k_NoIndices;

// Raises the capacity in whole steps until count + add fits, and never lowers it. With capacity
// 100, step 50, count 90 and add 70, 160 elements are needed and the result is 200.
u32 GrownCapacity(u32 capacity, u32 count, u32 add, u32 step)
{
    while (count + add > capacity)
        capacity += step;
    return capacity;
}
} // namespace

suGeometryManager::suGeometryManager()
{
    OX_ASSERT_TEXT(s_pSuGeometry == nullptr, "Surface", "( ms_pInstance == NULL)",
                   "[suGeometryManager] already instanciated.");
    s_pSuGeometry = this;
}

suGeometryManager::~suGeometryManager()
{
    // Destroying an instance that is not the current one leaves the pointer alone.
    if (s_pSuGeometry == this)
        s_pSuGeometry = nullptr;
}

suGeometryManager* suGeometryManager::s_GetInstance() { return s_pSuGeometry; }

// The two elements cover the seven floats of a vertex in the order RegisterSurface fills them: the
// position, then the texture coordinate with the surface's U and V scale in its last two
// components.
void suGeometryManager::CreateDeclaration()
{
    m_pDeclaration = WrapperDx11::VertexDeclarationPtr(OX_NEW(2) WrapperDx11::VertexDeclaration());
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION, 0);
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT4, WrapperDx11::VertexUsage_TEXCOORD, 0);
}

// Gives null both for an index beyond the list and for a slot that was never filled, since the
// list is indexed by material and may have gaps.
suGeometryManager::Buffers* suGeometryManager::Find(u32 material) const
{
    return material < m_vBuffers.size() ? m_vBuffers[material].get() : nullptr;
}

// Makes room for add more vertices behind the live ones, creating the material's buffers on first
// use. The live count stays as it is; the caller raises it after writing.
suGeometryManager::Buffers& suGeometryManager::GetVertexBuffers(u32 material, u32 add)
{
    if (material >= m_vBuffers.size())
        m_vBuffers.resize(material + 1);
    if (!m_vBuffers[material])
    {
        // Each Buffers object has its own allocation, so a reference to it stays valid when the
        // list grows for another material. Its arrays may still be reallocated, so iterators into
        // them must be taken after the last growth.
        m_vBuffers[material] = std::make_unique<Buffers>();
        m_vBuffers[material]->m_vVertices.resize(k_uVertexStep);
        m_vBuffers[material]->m_vIndices.resize(k_uIndexStep);
    }
    Buffers& b = *m_vBuffers[material];
    const u32 capacity = GrownCapacity((u32)b.m_vVertices.size(), b.m_uVertexCount, add, k_uVertexStep);
    if (capacity != b.m_vVertices.size())
        b.m_vVertices.resize(capacity);
    return b;
}

suGeometryManager::Buffers& suGeometryManager::GetIndexBuffers(u32 material, u32 add)
{
    Buffers& b = GetVertexBuffers(material, 0);
    const u32 capacity = GrownCapacity((u32)b.m_vIndices.size(), b.m_uIndexCount, add, k_uIndexStep);
    if (capacity != b.m_vIndices.size())
        b.m_vIndices.resize(capacity);
    return b;
}

// Finds the material index whose buffers can take n more vertices, or -1. If the limit were 1000
// and 900 were in use, 100 more would stay with this material, while 200 would make the manager
// register the same look again for n vertices and give the index to use. A surface above the limit
// on its own is refused at once, as no buffers could hold it.
s32 suGeometryManager::FitMaterial(u32 material, u32 n) const
{
    if (n > suManager::k_uMaxVertices)
        return -1;
    if (GetVertexCount(material) + n <= suManager::k_uMaxVertices)
        return (s32)material;
    suManager* manager = suManager::s_GetInstance();
    const suMaterial* look = manager ? manager->GetMaterial((s32)material) : nullptr;
    if (!look)
        return -1;
    return (s32)manager->RegisterMaterial(*look, n);
}

bool suGeometryManager::RegisterSurface(suSurface& surface, const mmPolygon& polygon)
{
    // Registering again replaces the old geometry. As the old range goes first, a failure further
    // down leaves the surface unregistered.
    if (m_Ranges.count(&surface))
        UnregisterSurface(surface);
    const u32 n = (u32)polygon.m_vVertices.size(), m = polygon.GetIndexCount();
    if (surface.GetMaterialIndex() < 0)
    {
        OX_ERROR("Surfaces", "suGeometryManager::RegisterSurface: the surface has no material");
        return false;
    }
    const s32 material = FitMaterial((u32)surface.GetMaterialIndex(), n);
    if (material < 0)
    {
        OX_ERROR("Surfaces", "suGeometryManager::RegisterSurface: a surface of %u vertices does not fit 16-bit indices",
                 n);
        return false;
    }
    // FitMaterial may have chosen another index than the surface came with, and the surface has to
    // name the buffers that really hold it.
    surface.SetMaterialIndex(material);
    // Both arrays are grown before anything is written; b stays valid through the second call
    // because only its arrays are resized.
    Buffers& b = GetIndexBuffers((u32)material, m);
    GetVertexBuffers((u32)material, n);
    suRange range;
    range.m_uMaterial = (u32)material;
    range.m_uVertexStart = b.m_uVertexCount;
    range.m_uVertexCount = n;
    const f32 su = surface.GetTextureScaleU(), sv = surface.GetTextureScaleV();
    for (u32 i = 0; i < n; ++i)
    {
        const P3f& p = polygon.m_vVertices[i];
        // Vertices without a texture coordinate get (0, 0). The texture scale is copied into every
        // vertex, so a later change of the surface's scale shows only after registering again.
        const P2f uv = i < polygon.m_vTexCoords.size() ? polygon.m_vTexCoords[i] : P2f(0.0f, 0.0f);
        b.m_vVertices[b.m_uVertexCount + i] = suVertex{{p.x, p.y, p.z}, {uv.x, uv.y, su, sv}};
    }
    b.m_uVertexCount += n;
    b.m_bVerticesDirty = true;
    range.m_uIndexStart = b.m_uIndexCount;
    range.m_uIndexCount = m;
    const oxVector<u16>& indices = polygon.m_vIndexLists[0];
    // The polygon counts its vertices from 0, the buffer from its own start: for a surface placed
    // at vertex 100, the indices 0, 1, 2 are stored as 100, 101, 102.
    for (u32 i = 0; i < m; ++i)
        b.m_vIndices[b.m_uIndexCount + i] = (u16)(indices[i] + range.m_uVertexStart);
    b.m_uIndexCount += m;
    b.m_bIndicesDirty = true;
    m_Ranges[&surface] = range;
    return true;
}

// Cuts a range out of both arrays and moves what follows down. The surface's own record is left
// for the caller to erase or overwrite.
void suGeometryManager::Remove(Buffers& b, const suRange& range, const suSurface& surface)
{
    const u32 vEnd = range.m_uVertexStart + range.m_uVertexCount;
    std::memmove(&b.m_vVertices[range.m_uVertexStart], b.m_vVertices.data() + vEnd,
                 (size_t)(b.m_uVertexCount - vEnd) * sizeof(suVertex));
    b.m_uVertexCount -= range.m_uVertexCount;
    b.m_bVerticesDirty = true;
    const u32 iEnd = range.m_uIndexStart + range.m_uIndexCount;
    // Surfaces append to both arrays together, so indices behind the range refer to vertices
    // behind it and all drop by the same amount. With three surfaces of 4 vertices, removing the
    // second turns the third's index 8 into 4.
    for (u32 i = iEnd; i < b.m_uIndexCount; ++i)
        b.m_vIndices[i - range.m_uIndexCount] = (u16)(b.m_vIndices[i] - range.m_uVertexCount);
    b.m_uIndexCount -= range.m_uIndexCount;
    b.m_bIndicesDirty = true;
    // Only the surfaces of the same buffers moved down.
    for (auto& [other, r] : m_Ranges)
    {
        if (other == &surface || r.m_uMaterial != range.m_uMaterial)
            continue;
        if (r.m_uVertexStart > range.m_uVertexStart)
            r.m_uVertexStart -= range.m_uVertexCount;
        if (r.m_uIndexStart > range.m_uIndexStart)
            r.m_uIndexStart -= range.m_uIndexCount;
    }
}

void suGeometryManager::UnregisterSurface(const suSurface& surface)
{
    if (m_Ranges.empty())
        return;
    const auto found = m_Ranges.find(&surface);
    if (found == m_Ranges.end())
        return;
    const suRange range = found->second;
    if (Buffers* b = Find(range.m_uMaterial))
        Remove(*b, range, surface);
    m_Ranges.erase(&surface);
}

// Returns false only if the surface is not held in oldMaterial's buffers. True also covers the
// cases where nothing moves: equal materials, or no buffers with room, which is logged and leaves
// geometry and material index unchanged.
bool suGeometryManager::MoveSurface(suSurface& surface, u32 oldMaterial, u32 newMaterial)
{
    const auto found = m_Ranges.find(&surface);
    Buffers* from = Find(oldMaterial);
    if (found == m_Ranges.end() || !from || found->second.m_uMaterial != oldMaterial)
        return false;
    if (oldMaterial == newMaterial)
        return true;
    const suRange old = found->second;
    const s32 target = FitMaterial(newMaterial, old.m_uVertexCount);
    if (target < 0)
    {
        OX_ERROR("Surfaces", "suGeometryManager::MoveSurface: no buffers take the surface's %u vertices",
                 old.m_uVertexCount);
        return true;
    }
    // FitMaterial can lead back to the old buffers. The code below needs two different ones, since
    // it appends to one and then cuts from the other.
    if ((u32)target == oldMaterial)
        return true;
    surface.SetMaterialIndex(target);
    GetVertexBuffers((u32)target, old.m_uVertexCount);
    Buffers& to = GetIndexBuffers((u32)target, old.m_uIndexCount);
    from = Find(oldMaterial); // the list of buffers may have grown
    suRange moved;
    moved.m_uMaterial = (u32)target;
    moved.m_uVertexStart = to.m_uVertexCount;
    moved.m_uVertexCount = old.m_uVertexCount;
    moved.m_uIndexStart = to.m_uIndexCount;
    moved.m_uIndexCount = old.m_uIndexCount;
    std::copy_n(from->m_vVertices.begin() + old.m_uVertexStart, old.m_uVertexCount,
                to.m_vVertices.begin() + moved.m_uVertexStart);
    // Rebases each index from the old start to the new one: with the old start 40 and the new
    // start 100, index 42 becomes 102.
    for (u32 i = 0; i < old.m_uIndexCount; ++i)
        to.m_vIndices[moved.m_uIndexStart + i] =
            (u16)(from->m_vIndices[old.m_uIndexStart + i] - old.m_uVertexStart + moved.m_uVertexStart);
    to.m_uVertexCount += moved.m_uVertexCount;
    to.m_uIndexCount += moved.m_uIndexCount;
    to.m_bVerticesDirty = to.m_bIndicesDirty = true;
    // This must follow the copying, because it overwrites the old range. The new record is stored
    // afterwards, as Remove skips this surface's entry.
    Remove(*from, old, surface);
    m_Ranges[&surface] = moved;
    return true;
}

bool suGeometryManager::IsRegistered(const suSurface& surface) const { return m_Ranges.count(&surface) != 0; }

// The starts in the range change when a surface lying earlier in the same buffers is removed or
// moved away, so they should be fetched anew rather than kept.
const suRange* suGeometryManager::GetRange(const suSurface& surface) const
{
    const auto found = m_Ranges.find(&surface);
    return found == m_Ranges.end() ? nullptr : &found->second;
}

u32 suGeometryManager::GetVertexCount(const suSurface& surface) const
{
    const suRange* range = GetRange(surface);
    return range ? range->m_uVertexCount : 0;
}

// The array's size is the capacity, not the live count; only the first GetVertexCount(material)
// entries belong to surfaces. The same holds for the indices.
const std::vector<suVertex>& suGeometryManager::GetStagingVertices(u32 material) const
{
    const Buffers* b = Find(material);
    return b ? b->m_vVertices : k_NoVertices;
}

const std::vector<u16>& suGeometryManager::GetStagingIndices(u32 material) const
{
    const Buffers* b = Find(material);
    return b ? b->m_vIndices : k_NoIndices;
}

u32 suGeometryManager::GetVertexCount(u32 material) const
{
    const Buffers* b = Find(material);
    return b ? b->m_uVertexCount : 0;
}

u32 suGeometryManager::GetIndexCount(u32 material) const
{
    const Buffers* b = Find(material);
    return b ? b->m_uIndexCount : 0;
}

u32 suGeometryManager::GetVertexCapacity(u32 material) const
{
    const Buffers* b = Find(material);
    return b ? (u32)b->m_vVertices.size() : 0;
}

u32 suGeometryManager::GetIndexCapacity(u32 material) const
{
    const Buffers* b = Find(material);
    return b ? (u32)b->m_vIndices.size() : 0;
}

// Brings the device buffer up to date if needed and returns it, or null if the material has no
// buffers or the device buffer could not be made.
WrapperDx11::VertexBufferPtr suGeometryManager::GetDeviceVertexBuffer(u32 material)
{
    Buffers* b = Find(material);
    if (!b)
        return WrapperDx11::VertexBufferPtr();
    const u32 capacity = (u32)b->m_vVertices.size();
    if (b->m_bVerticesDirty || !b->m_pDeviceVertices)
    {
        void* mapped = nullptr;
        // The device buffer is reused only while its size equals the staging capacity. After
        // growth, or if mapping fails, a new one is created from the whole staging array.
        if (b->m_pDeviceVertices && b->m_pDeviceVertices->GetCount() == capacity)
            mapped = b->m_pDeviceVertices->Map(k_uMapWriteDiscard);
        if (mapped)
        {
            // Discarding drops the old content, so all live vertices are written, not just the
            // changed ones.
            std::memcpy(mapped, b->m_vVertices.data(), (size_t)b->m_uVertexCount * sizeof(suVertex));
            b->m_pDeviceVertices->Unmap();
        }
        else
            b->m_pDeviceVertices = WrapperDx11::VertexBuffer::s_Create(capacity, sizeof(suVertex), "vtx/Surface",
                                                                       b->m_vVertices.data(), true, false);
        // A wrapper without a device buffer is dropped and the dirty flag stays set, so the next
        // call tries again.
        if (b->m_pDeviceVertices && !b->m_pDeviceVertices->GetBuffer())
            b->m_pDeviceVertices.reset();
        if (b->m_pDeviceVertices)
        {
            b->m_uDeviceVertexCount = b->m_uVertexCount;
            b->m_pDeviceVertices->SetUsedCount(b->m_uVertexCount);
            b->m_bVerticesDirty = false;
        }
    }
    return b->m_pDeviceVertices;
}

// Works as for the vertices, with its own dirty flag, so a change to one array does not by itself
// upload the other.
WrapperDx11::IndexBufferPtr suGeometryManager::GetDeviceIndexBuffer(u32 material)
{
    Buffers* b = Find(material);
    if (!b)
        return WrapperDx11::IndexBufferPtr();
    const u32 capacity = (u32)b->m_vIndices.size();
    if (b->m_bIndicesDirty || !b->m_pDeviceIndices)
    {
        void* mapped = nullptr;
        if (b->m_pDeviceIndices && b->m_pDeviceIndices->GetCount() == capacity)
            mapped = b->m_pDeviceIndices->Map(k_uMapWriteDiscard);
        if (mapped)
        {
            std::memcpy(mapped, b->m_vIndices.data(), (size_t)b->m_uIndexCount * sizeof(u16));
            b->m_pDeviceIndices->Unmap();
        }
        else
            b->m_pDeviceIndices =
                WrapperDx11::IndexBuffer::s_Create(capacity, b->m_vIndices.data(), true, false, false);
        if (b->m_pDeviceIndices && !b->m_pDeviceIndices->GetBuffer())
            b->m_pDeviceIndices.reset();
        if (b->m_pDeviceIndices)
        {
            b->m_uDeviceIndexCount = b->m_uIndexCount;
            b->m_bIndicesDirty = false;
        }
    }
    return b->m_pDeviceIndices;
}

void suGeometryManager::Release()
{
    if (!m_Ranges.empty())
        OX_WARNING("Surfaces", "suGeometryManager is being released with %d unregistered surfaces.",
                   (s32)m_Ranges.size());
    // Surfaces still registered keep their material index but lose their range, so unregistering
    // them later does nothing.
    m_Ranges.clear();
    m_vBuffers.clear();
}
