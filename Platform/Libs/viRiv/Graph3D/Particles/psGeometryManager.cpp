/*
 * Packs the particles of many emitter instances into one buffer per material, on the CPU side for
 * editing and on the GPU side for drawing. A registration reserves records at the end of the used
 * part, fills them, then files the range in two maps: instance to material id, and material id to
 * ranges. Edits find their records through both maps, write to the mapped CPU copy and mark it
 * dirty; FlushToGpu later unmaps and uploads it. Removing an instance closes the gap, so ranges
 * stay contiguous but their starts move, and a start or record pointer must not be kept across
 * such calls.
 */
#include "psGeometryManager.h"

#include <cstring>

#include "oxLog.h"
#include "psEmitterInstance.h"
#include "psManager.h"
#include "psSystem.h"

namespace
{
const char* const k_CpuBufferName = "vtx/ParticlesCPU";
const char* const k_GpuBufferName = "vtx/ParticlesGPU";
const u32 k_RecordBytes = (u32)sizeof(psParticleRecord);
} // namespace

psParticleRecord* psGeometryBuffer::Map()
{
    // The mapping is kept in m_pData, so repeated calls cost nothing until Unmap clears it.
    if (!m_pData && m_pBuffer)
        m_pData = static_cast<psParticleRecord*>(m_pBuffer->Map(D3D11_MAP_READ_WRITE));
    return m_pData;
}

void psGeometryBuffer::Unmap()
{
    if (m_pData && m_pBuffer)
        m_pBuffer->Unmap();
    m_pData = nullptr;
}

psGeometryManager::psGeometryManager() : m_pVertexDeclaration(OX_NEW(0) WrapperDx11::VertexDeclaration())
{
    // Element 0 feeds the corner number of the quad. The other two cover one psParticleRecord: 12
    // bytes of position, then 16 bytes holding the velocity in xyz and the birth time in w, 28 in
    // total. A change to the record's layout must be matched here.
    m_pVertexDeclaration->AddInputElement(0, DXGI_FORMAT_R32_UINT, "BLENDINDICES", 0, 0);
    m_pVertexDeclaration->AddInputElement(1, DXGI_FORMAT_R32G32B32_FLOAT, "POSITION", 0, 1);
    m_pVertexDeclaration->AddInputElement(1, DXGI_FORMAT_R32G32B32A32_FLOAT, "TEXCOORD", 0, 1);
}

psGeometryManager::~psGeometryManager() { Clear(); }

void psGeometryManager::CreateSharedGeometry()
{
    // The vertices carry only their number, 4 bytes each. The triangles 0-1-2 and 0-2-3 share the
    // diagonal 0-2.
    const u32 corners[4] = {0, 1, 2, 3};
    const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    m_pQuadVertices = WrapperDx11::VertexBuffer::s_Create(4, 4, k_GpuBufferName, corners, false, false);
    m_pQuadIndices = WrapperDx11::IndexBuffer::s_Create(6, indices, false, false, false);
}

// ---- Buffers ----

bool psGeometryManager::GrowBuffers(u32 id, psGeometryBuffer& record, u32 needed)
{
    // Growth goes in whole steps: with a capacity of 4096 and 10000 needed, one step gives 8192,
    // still too few, so growth becomes 8192 and the new capacity 12288. GetBuffers has already
    // limited needed to k_MaxParticles, so the sum cannot wrap.
    const u32 capacity = record.GetCapacity();
    u32 growth = k_GrowStep;
    while (capacity + growth < needed)
        growth += k_GrowStep;
    // Direct3D 11 cannot copy from a mapped resource, and m_pData would otherwise still point into
    // the old buffer after the swap.
    record.Unmap();
    WrapperDx11::VertexBufferPtr cpu =
        WrapperDx11::VertexBuffer::s_Create(capacity + growth, k_RecordBytes, k_CpuBufferName, nullptr, false, true);
    // The record has not been changed yet, so a failure leaves the old buffer and its particles in
    // place, only unmapped.
    if (!cpu || !cpu->GetBuffer())
        return false;
    if (record.m_pBuffer && capacity > 0)
        cpu->CopyFrom(*record.m_pBuffer, 0, capacity * k_RecordBytes, 0);
    // The used count lives in the buffer object, not in the record, so it has to be carried over
    // by hand or the next reservation would start at the wrong place.
    cpu->SetUsedCount(record.GetUsedCount());
    cpu->SetDirty(true);
    record.m_pBuffer = cpu;
    // The subscript creates an empty entry on the first growth; gpuCapacity is then 0 and there is
    // nothing to copy.
    WrapperDx11::VertexBufferPtr& gpu = m_mGpuBuffers[id];
    const u32 gpuCapacity = gpu ? gpu->GetCount() : 0;
    WrapperDx11::VertexBufferPtr grown = WrapperDx11::VertexBuffer::s_Create(gpuCapacity + growth, k_RecordBytes,
                                                                             k_GpuBufferName, nullptr, false, false);
    if (grown && gpu && gpuCapacity > 0)
    {
        grown->CopyFrom(*gpu, 0, gpuCapacity * k_RecordBytes, 0);
        grown->SetUsedCount(gpu->GetUsedCount());
    }
    gpu = grown;
    return true;
}

// Finds or creates the material's record, grows it if needed and maps it. The used count is not
// advanced here: that happens in FinishRegistration, so two calls without it in between would hand
// out the same free records.
psGeometryBufferPtr psGeometryManager::GetBuffers(u32 id, u32 count)
{
    psGeometryBufferPtr& record = m_mBuffers[id];
    if (!record)
        record = psGeometryBufferPtr(new psGeometryBuffer());
    const u32 used = record->GetUsedCount();
    // The sum is made in 64 bits because a huge count would wrap in 32: 100 used plus 4294967295
    // would come out as 99 and pass the test.
    if ((u64)used + count > k_MaxParticles)
    {
        OX_ERROR("GRAPH3D", "psGeometryManager: material %u cannot hold %u more particles beside %u (at most %u)", id,
                 count, used, (u32)k_MaxParticles);
        // A record that never got a buffer is dropped again, so m_mBuffers does not list a
        // material that holds nothing. The reference into the map is dead after the erase and must
        // not be used.
        if (!record->m_pBuffer)
        {
            m_mBuffers.erase(id);
            m_mGpuBuffers.erase(id);
        }
        return psGeometryBufferPtr();
    }
    if (record->GetCapacity() < used + count && !GrowBuffers(id, *record, used + count))
    {
        OX_ERROR("GRAPH3D", "psGeometryManager: the buffers of material %u cannot grow to %u particles", id,
                 used + count);
        if (!record->m_pBuffer)
        {
            m_mBuffers.erase(id);
            m_mGpuBuffers.erase(id);
        }
        return psGeometryBufferPtr();
    }
    // Mapping may fail while the record itself is valid, which is why Reserve also tests m_pData.
    record->Map();
    return record;
}

psGeometryBufferPtr psGeometryManager::GetMappedBuffer(u32 id)
{
    // Uses find rather than the subscript, so asking for an unknown material does not create an
    // entry.
    const std::map<u32, psGeometryBufferPtr>::iterator found = m_mBuffers.find(id);
    if (found == m_mBuffers.end() || !found->second || !found->second->Map())
        return psGeometryBufferPtr();
    return found->second;
}

WrapperDx11::VertexBufferPtr psGeometryManager::FlushToGpu(u32 id)
{
    const std::map<u32, WrapperDx11::VertexBufferPtr>::iterator gpu = m_mGpuBuffers.find(id);
    if (gpu == m_mGpuBuffers.end())
        return WrapperDx11::VertexBufferPtr();
    const std::map<u32, psGeometryBufferPtr>::iterator cpu = m_mBuffers.find(id);
    // A clean buffer is neither unmapped nor copied; the existing GPU buffer is returned as it is.
    if (cpu != m_mBuffers.end() && cpu->second && cpu->second->m_pBuffer && cpu->second->m_pBuffer->IsDirty())
    {
        psGeometryBuffer& record = *cpu->second;
        // The copy needs the source unmapped. Record pointers obtained earlier are invalid from
        // here on, and the next edit maps the buffer again.
        record.Unmap();
        if (gpu->second)
        {
            gpu->second->CopyFrom(*record.m_pBuffer, 0, 0, 0);
            gpu->second->SetUsedCount(record.GetUsedCount());
        }
        record.m_pBuffer->SetDirty(false);
    }
    return gpu->second;
}

u32 psGeometryManager::GetUsedCount(u32 id) const
{
    const std::map<u32, psGeometryBufferPtr>::const_iterator found = m_mBuffers.find(id);
    return found != m_mBuffers.end() && found->second ? found->second->GetUsedCount() : 0;
}

// ---- Instances ----

s32 psGeometryManager::GetInstanceMaterialId(const psEmitterInstance& instance)
{
    const psEmitter* emitter = instance.GetEmitter().Get();
    if (!emitter)
        return -1;
    // A registered id of -1 means none was set. The emitter's current id can differ from the
    // registered one once its material changes.
    return emitter->GetRegisteredMaterialId() != -1 ? emitter->GetRegisteredMaterialId() : emitter->GetMaterialId();
}

// Editable and orientable instances reserve their own capacity; other kinds take the particle
// count of their emitter, or 0 without one.
u32 psGeometryManager::RegistrationCount(const psEmitterInstance& instance)
{
    const u32 kind = instance.GetKind();
    if (kind == psEmitterInstance::k_KindEditable || kind == psEmitterInstance::k_KindOrientable)
        return instance.GetCapacity();
    return instance.GetEmitter() ? instance.GetEmitter()->GetParticleCount() : 0;
}

// Gives up the instance's old range first, so its space is closed before the new start is taken.
// The emitter must not be null, and start is written only on success.
psGeometryBufferPtr psGeometryManager::Reserve(psEmitterInstance& instance, u32 count, u32& start)
{
    if (IsRegistered(instance))
        UnregisterInstance(instance);
    const s32 id = instance.GetEmitter()->GetMaterialId();
    if (id < 0)
        return psGeometryBufferPtr();
    psGeometryBufferPtr buffer = GetBuffers((u32)id, count);
    if (!buffer || !buffer->m_pData)
        return psGeometryBufferPtr();
    start = buffer->GetUsedCount();
    return buffer;
}

// Makes the reserved records count as used and files the range. Both maps get the same id, the
// emitter's current one, because GetRange looks up the id in m_mFiledUnder first and the range
// under that id second.
void psGeometryManager::FinishRegistration(psEmitterInstance& instance, psGeometryBuffer& buffer, u32 start, u32 count)
{
    psEmitter& emitter = *instance.GetEmitter();
    buffer.m_pBuffer->SetUsedCount(start + count);
    buffer.MarkDirty();
    m_mFiledUnder[&instance] = (u32)emitter.GetMaterialId();
    Range& range = m_mRanges[(u32)emitter.GetMaterialId()][&instance];
    range.m_uStart = start;
    range.m_uCount = count;
    emitter.SetRegisteredMaterialId(emitter.GetMaterialId());
    // The records now reflect the emitter's settings, so the pending-change flags of the emitter
    // and its emission are cleared together.
    emitter.SetDirty(false);
    if (emitter.GetEmission())
        emitter.GetEmission()->SetDirty(false);
}

void psGeometryManager::RegisterInstanceWithData(psEmitterInstance& instance, const psParticleRecord* records,
                                                 u32 count)
{
    if (!instance.GetEmitter())
        return;
    // The size comes from the instance, not from count. Without an emitter or with a size of 0 the
    // method returns before Reserve, and a range from an earlier registration stays.
    const u32 n = RegistrationCount(instance);
    if (n == 0)
        return;
    u32 start = 0;
    const psGeometryBufferPtr buffer = Reserve(instance, n, start);
    if (!buffer)
        return;
    // Records the caller does not have stay out of sight.
    const u32 given = records ? (count < n ? count : n) : 0;
    // With 10 records given for a size of 16, 10 are copied and 6 are parked at the far point;
    // with 20 given, the last 4 are ignored.
    if (given > 0)
        std::memcpy(buffer->m_pData + start, records, (size_t)given * k_RecordBytes);
    for (u32 i = given; i < n; ++i)
        buffer->m_pData[start + i] = psParticleRecord{m_vFarPoint, P3f(0.f, 0.f, 0.f), 0.f};
    FinishRegistration(instance, *buffer, start, n);
}

void psGeometryManager::Reregister(psEmitterInstance& instance)
{
    UnregisterInstance(instance);
    RegisterInstance(instance);
}

bool psGeometryManager::FindFiledId(const psEmitterInstance& instance, u32& id) const
{
    const std::map<const psEmitterInstance*, u32>::const_iterator filed = m_mFiledUnder.find(&instance);
    if (filed == m_mFiledUnder.end())
        return false;
    id = filed->second;
    return true;
}

// Looks up the filed id, then the range under it; out is written only on success. The const_cast
// only matches the key type of RangeMap, and nothing is changed through it.
bool psGeometryManager::GetRange(const psEmitterInstance& instance, Range& out) const
{
    u32 id = 0;
    if (!FindFiledId(instance, id))
        return false;
    const std::map<u32, RangeMap>::const_iterator ranges = m_mRanges.find(id);
    if (ranges == m_mRanges.end())
        return false;
    const RangeMap::const_iterator found = ranges->second.find(const_cast<psEmitterInstance*>(&instance));
    if (found == ranges->second.end())
        return false;
    out = found->second;
    return true;
}

bool psGeometryManager::IsRegistered(const psEmitterInstance& instance) const
{
    Range range;
    return GetRange(instance, range);
}

// Example: A holds 0 to 99, B 100 to 149 and C 150 to 249. Removing B moves the 100 records of C
// down to 100, lowers the used count from 250 to 200 and sets C's start to 100.
void psGeometryManager::UnregisterInstance(psEmitterInstance& instance)
{
    u32 id = 0;
    if (m_mBuffers.empty() || !FindFiledId(instance, id))
        return;
    m_mFiledUnder.erase(&instance);
    const std::map<u32, RangeMap>::iterator ranges = m_mRanges.find(id);
    if (ranges == m_mRanges.end())
        return;
    const RangeMap::iterator found = ranges->second.find(&instance);
    if (found == ranges->second.end())
        return;
    // Copied because the erase below invalidates the iterator, while the start and count are
    // needed to the end.
    const Range removed = found->second;
    ranges->second.erase(found);
    const std::map<u32, psGeometryBufferPtr>::iterator entry = m_mBuffers.find(id);
    psGeometryBuffer* buffer = entry != m_mBuffers.end() ? entry->second.get() : nullptr;
    if (buffer && buffer->Map())
    {
        const u32 used = buffer->GetUsedCount();
        const u32 end = removed.m_uStart + removed.m_uCount;
        // Source and destination overlap when the tail is longer than the gap, which memmove
        // allows and memcpy does not. A range at the very end has no tail to move.
        if (end < used)
            std::memmove(buffer->m_pData + removed.m_uStart, buffer->m_pData + end,
                         (size_t)(used - end) * k_RecordBytes);
        buffer->m_pBuffer->SetUsedCount(used > removed.m_uCount ? used - removed.m_uCount : 0);
        buffer->MarkDirty();
    }
    // Ranges do not overlap, so those with a greater start are exactly the ones that lay behind
    // the gap.
    for (RangeMap::value_type& other : ranges->second)
        if (other.second.m_uStart > removed.m_uStart)
            other.second.m_uStart -= removed.m_uCount;
    // The last instance has left, so both buffers go. Unmap comes first, because the erase may
    // destroy the record that buffer points to.
    if (buffer && buffer->GetUsedCount() == 0)
    {
        buffer->Unmap();
        m_mBuffers.erase(id);
        m_mGpuBuffers.erase(id);
    }
}

// The returned pointer is already offset by the range's start, so callers index it with handles
// counted from 0 within the instance. It holds only until the buffer is unmapped, grown or
// compacted.
psParticleRecord* psGeometryManager::FindRecords(const psEmitterInstance& instance, Range& range,
                                                 psGeometryBuffer** buffer)
{
    u32 id = 0;
    if (!GetRange(instance, range) || !FindFiledId(instance, id))
        return nullptr;
    const std::map<u32, psGeometryBufferPtr>::iterator entry = m_mBuffers.find(id);
    if (entry == m_mBuffers.end() || !entry->second || !entry->second->Map())
        return nullptr;
    if (buffer)
        *buffer = entry->second.get();
    return entry->second->m_pData + range.m_uStart;
}

bool psGeometryManager::CopyInstanceParticles(psEmitterInstance& instance, oxVector<psParticleRecord>& out)
{
    out.clear();
    Range range;
    psGeometryBuffer* buffer = nullptr;
    const psParticleRecord* records = FindRecords(instance, range, &buffer);
    if (!records)
        return false;
    out.assign(records, records + range.m_uCount);
    // FindRecords left the buffer mapped, and FlushToGpu unmaps only dirty buffers; the mark makes
    // the next flush end the mapping, at the price of an upload.
    buffer->MarkDirty();
    return true;
}

// The order is that of the map's pointer keys, not that of the ranges in the buffer.
oxVector<psEmitterInstance*> psGeometryManager::GetInstances(u32 id) const
{
    oxVector<psEmitterInstance*> instances;
    const std::map<u32, RangeMap>::const_iterator ranges = m_mRanges.find(id);
    if (ranges != m_mRanges.end())
        for (const RangeMap::value_type& entry : ranges->second)
            instances.push_back(entry.first);
    return instances;
}

// ---- Single particles ----

void psGeometryManager::UpdateParticle(psEmitterInstance& instance, u32 handle, const P3f& position)
{
    Range range;
    psGeometryBuffer* buffer = nullptr;
    psParticleRecord* records = FindRecords(instance, range, &buffer);
    if (!records)
        return;
    // Records of other instances follow directly behind the range, so a handle equal to the count
    // would already hit a neighbour.
    if (handle >= range.m_uCount)
    {
        OX_ASSERT_TEXT(false, "GRAPH3D", "vtxStart + _Handle < vtxStart + vtxCount",
                       "UpdateParticle out of bounds : %d in [%d,%d]", (s32)handle, (s32)range.m_uStart,
                       (s32)range.m_uCount);
        return;
    }
    // Only the position changes; velocity and birth time stay, also when KillParticle passes the
    // far point.
    records[handle].m_vPosition = position;
    buffer->MarkDirty();
}

void psGeometryManager::SetParticleDirection(psEmitterInstance& instance, u32 handle, const P3f& direction)
{
    Range range;
    psGeometryBuffer* buffer = nullptr;
    psParticleRecord* records = FindRecords(instance, range, &buffer);
    // The range is checked here too: a handle past it would write another instance's record.
    if (!records || handle >= range.m_uCount)
        return;
    records[handle].m_vVelocity = direction;
    buffer->MarkDirty();
}

// ---- Hidden positions ----

bool psGeometryManager::IsHidden(const P3f& p) const
{
    // Hiding shifts a point by 100000 on each axis, so (5, 0, -3) becomes (100005, 100000, 99997),
    // well above the limit of 10000. The far point itself marks a killed particle and does not
    // count as hidden. Visible points must therefore stay at or below 10000 on at least one axis.
    const f32 limit = m_vFarPoint.x * 0.1f;
    return p != m_vFarPoint && p.x > limit && p.y > limit && p.z > limit;
}

// A point that is already hidden is returned as it is, so the offset is not added twice. Near
// 100000 a 32-bit float moves in steps of 1/128, so Show returns the position only to about that
// precision.
P3f psGeometryManager::Hide(const P3f& p) const { return IsHidden(p) ? p : p + m_vFarPoint; }

P3f psGeometryManager::Show(const P3f& p) const { return IsHidden(p) ? p - m_vFarPoint : p; }

// ---- Diagnostics and shutdown ----

void psGeometryManager::DumpMaterial(u32 id) const
{
    OX_ERROR("GRAPH3D", "MaterialId %d : %d vertices", (s32)id, (s32)GetUsedCount(id));
    const std::map<u32, RangeMap>::const_iterator ranges = m_mRanges.find(id);
    if (ranges == m_mRanges.end())
        return;
    for (const RangeMap::value_type& entry : ranges->second)
    {
        const psEmitterInstance& instance = *entry.first;
        const psEmitter* emitter = instance.GetEmitter().Get();
        // The path stays empty without a manager or an emitter, so the dump also works during
        // shutdown.
        const oxString path = psManager::ms_pInstance && emitter
                                  ? psManager::ms_pInstance->GetParticleSystemPath(emitter->GetSystem())
                                  : oxString();
        OX_ERROR("GRAPH3D", "\t\t[%s/%s] psEmitterInstancePtr=%p Particles=%d (vb start= %d, vb count = %d)",
                 path.c_str(), emitter ? emitter->GetName().c_str() : "", (const void*)&instance,
                 (s32)instance.GetParticleCount(), (s32)entry.second.m_uStart, (s32)entry.second.m_uCount);
    }
}

void psGeometryManager::DumpAll() const
{
    // A material whose last instance has left keeps an empty range map, so it can still be listed,
    // with 0 vertices.
    for (const std::map<u32, RangeMap>::value_type& entry : m_mRanges)
        DumpMaterial(entry.first);
}

// Unmaps before dropping the records, since others may still share them. The emitters' registered
// ids are not reset; IsRegistered goes by the maps alone.
void psGeometryManager::Clear()
{
    for (std::map<u32, psGeometryBufferPtr>::value_type& entry : m_mBuffers)
        if (entry.second)
            entry.second->Unmap();
    m_mBuffers.clear();
    m_mGpuBuffers.clear();
    m_mRanges.clear();
    m_mFiledUnder.clear();
}

void psGeometryManager::ClearChecked()
{
    // The number printed counts materials that still have a CPU buffer, as the map has one entry
    // per material.
    if (!m_mBuffers.empty())
        OX_ERROR("Surfaces", "psGeometryManager is being released with %d unregistered systems.",
                 (s32)m_mBuffers.size());
    Clear();
}
