#pragma once
// The particles of every registered emitter instance, grouped by material: the instances of one
// material share a CPU (staging) buffer and a GPU buffer of 28-byte records, each instance owning
// a contiguous range. Every particle is drawn as an instance of one shared quad.
#include <map>
#include <utility>

#include <boost/shared_ptr.hpp>

#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mmPnt.h"
#include "mmTransform.h"
#include "oxRefCounted.h"
#include "oxVector.h"

class psEmitterInstance;

// One particle: start position, initial velocity, birth time on the scaled clock.
struct psParticleRecord
{
    P3f m_vPosition;
    P3f m_vVelocity;
    f32 m_fBirthTime;
};
static_assert(sizeof(psParticleRecord) == 28, "the particle record is 28 bytes back to back");

// The CPU buffer of a material and its mapped memory (null when not mapped).
struct psGeometryBuffer
{
    WrapperDx11::VertexBufferPtr m_pBuffer;
    psParticleRecord* m_pData = nullptr;

    // Maps for reading and writing when not mapped yet; null when that fails.
    psParticleRecord* Map();
    void Unmap();
    u32 GetUsedCount() const { return m_pBuffer ? m_pBuffer->GetUsedCount() : 0; }
    u32 GetCapacity() const { return m_pBuffer ? m_pBuffer->GetCount() : 0; }
    void MarkDirty()
    {
        if (m_pBuffer)
            m_pBuffer->SetDirty(true);
    }
};
typedef boost::shared_ptr<psGeometryBuffer> psGeometryBufferPtr;

class psGeometryManager : public oxRefCounted
{
public:
    enum : u32
    {
        k_GrowStep = 4096,
        // Records per material: past this a buffer's size in bytes would near 32 bits.
        k_MaxParticles = 1u << 24,
    };
    struct Range
    {
        u32 m_uStart = 0;
        u32 m_uCount = 0;
    };
    typedef std::map<psEmitterInstance*, Range> RangeMap;

    psGeometryManager();
    ~psGeometryManager() override;

    // The shared quad: four corner numbers and six indices.
    void CreateSharedGeometry();
    const oxRefPtr<WrapperDx11::VertexDeclaration>& GetVertexDeclaration() const { return m_pVertexDeclaration; }
    const WrapperDx11::VertexBufferPtr& GetQuadVertexBuffer() const { return m_pQuadVertices; }
    const WrapperDx11::IndexBufferPtr& GetQuadIndexBuffer() const { return m_pQuadIndices; }

    // ---- Buffers ----
    // The material's record, mapped, with room for count more particles; empty when the
    // buffers cannot be made or the material would pass k_MaxParticles (an Error).
    psGeometryBufferPtr GetBuffers(u32 id, u32 count);
    psGeometryBufferPtr GetMappedBuffer(u32 id);
    // Uploads a dirty CPU buffer whole; the GPU buffer (may be empty).
    WrapperDx11::VertexBufferPtr FlushToGpu(u32 id);
    u32 GetUsedCount(u32 id) const;

    // ---- Instances ----
    // Emits all particles of the instance (its old range goes first).
    void RegisterInstance(psEmitterInstance& instance);
    // The same reservation, filled with count given records instead of emitted ones.
    void RegisterInstanceWithData(psEmitterInstance& instance, const psParticleRecord* records, u32 count);
    void Reregister(psEmitterInstance& instance);
    // Removes the range and moves the later records down over it.
    void UnregisterInstance(psEmitterInstance& instance);
    bool IsRegistered(const psEmitterInstance& instance) const;
    bool GetRange(const psEmitterInstance& instance, Range& out) const;
    // The material the instance's range is filed under; false when unregistered.
    bool GetFiledMaterialId(const psEmitterInstance& instance, u32& id) const { return FindFiledId(instance, id); }
    // A copy of the instance's records; false when it has none.
    bool CopyInstanceParticles(psEmitterInstance& instance, oxVector<psParticleRecord>& out);
    oxVector<psEmitterInstance*> GetInstances(u32 id) const;
    const std::map<u32, RangeMap>& GetAllRanges() const { return m_mRanges; }

    // ---- Single particles ----
    void UpdateParticle(psEmitterInstance& instance, u32 handle, const P3f& position);
    void KillParticle(psEmitterInstance& instance, u32 handle) { UpdateParticle(instance, handle, m_vFarPoint); }
    void SetParticleDirection(psEmitterInstance& instance, u32 handle, const P3f& direction);

    // ---- Emission ----
    // New start positions and velocities for a registered static instance; births stay.
    void ReemitInstance(psEmitterInstance& instance, const mmTransform& transform);
    // Rebirths of a dynamic instance's expired particles along the emitter's path.
    void UpdateDynamicInstance(psGeometryBuffer& buffer, psEmitterInstance& instance, f32 stepTime, f32 currentTime);
    bool IsExpired(psEmitterInstance& instance);
    f32 GetStartTime(psEmitterInstance& instance);

    // ---- Hidden positions ----
    const P3f& GetFarPoint() const { return m_vFarPoint; }
    bool IsHidden(const P3f& p) const;
    P3f Hide(const P3f& p) const;
    P3f Show(const P3f& p) const;

    // ---- Diagnostics and shutdown ----
    void DumpMaterial(u32 id) const;
    void DumpAll() const;
    void Clear();
    void ClearChecked();

    // The id an instance's range is filed under: the emitter's registered id, else its current one.
    static s32 GetInstanceMaterialId(const psEmitterInstance& instance);

private:
    // Reserves count records in the emitter's current material; start receives the first.
    psGeometryBufferPtr Reserve(psEmitterInstance& instance, u32 count, u32& start);
    // Records the range and marks the emitter registered under its current material.
    void FinishRegistration(psEmitterInstance& instance, psGeometryBuffer& buffer, u32 start, u32 count);
    // The mapped record and range of the instance; null when it has none.
    psParticleRecord* FindRecords(const psEmitterInstance& instance, Range& range, psGeometryBuffer** buffer = nullptr);
    bool GrowBuffers(u32 id, psGeometryBuffer& record, u32 needed);
    static u32 RegistrationCount(const psEmitterInstance& instance);
    // The material id the instance's range was filed under at its registration.
    bool FindFiledId(const psEmitterInstance& instance, u32& id) const;

    oxRefPtr<WrapperDx11::VertexDeclaration> m_pVertexDeclaration;
    std::map<u32, psGeometryBufferPtr> m_mBuffers;
    std::map<u32, WrapperDx11::VertexBufferPtr> m_mGpuBuffers;
    WrapperDx11::VertexBufferPtr m_pQuadVertices;
    WrapperDx11::IndexBufferPtr m_pQuadIndices;
    std::map<u32, RangeMap> m_mRanges;
    // Where each instance's range stands: the emitter's ids move on when one of its instances
    // registers again, the others' ranges stay where they were filed.
    std::map<const psEmitterInstance*, u32> m_mFiledUnder;
    P3f m_vFarPoint{100000.f, 100000.f, 100000.f};
};
