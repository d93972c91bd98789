#pragma once
// The instances of one mesh key: a 64-byte world matrix per registered instance, the visible
// ones packed in front, read by the vertex shader as four float4 rows (TEXCOORD4 to 7) of a
// per-instance stream 1. It has no primitives of its own: the mesh holds the triangles.
// The bank keeps the batches of every key, each with its own lock.
#include <unordered_map>

#include "dgTDynamicBatch.h"
#include "mmMatrix44.h"
#include "oxCriticalSection.h"
#include "oxString.h"
#include "oxVector.h"

class mshMesh;

struct dgInstanceRecord
{
    typedef dgInstanceRecord Vertex;
    static constexpr s32 k_iVertexCount = 1;
    static constexpr s32 k_iPrimitiveCount = 0;
    // Four R32G32B32A32_FLOAT "TEXCOORD" rows 4 to 7 on stream 1, one step per instance.
    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration);

    f32 m_afMatrix[16];
};
static_assert(sizeof(dgInstanceRecord) == 64, "an instance is one 4 x 4 float matrix");

class dgInstancingBatch : public dgTDynamicBatch<dgInstanceRecord>
{
public:
    // Hiding every instance at Clear is on; static instances turn it off.
    dgInstancingBatch() { SetHideOnClear(true); }

    // The batch counts instances, not triangles: both report and answer 0.
    s32 GetPrimitiveCount() const override;
    s32 GetMaxPrimitiveCount() const override;

    // A never-full batch grows with its instances (hardware instancing).
    void SetNeverFull(bool neverFull) { SetAutoGrow(neverFull); }
    bool IsNeverFull() const { return IsAutoGrow(); }
    void SetClearEachFrame(bool clear) { SetHideOnClear(clear); }
    bool IsClearEachFrame() const { return IsHideOnClear(); }
    void SetDecompressSize(const P3f& size) { m_DecompressSize = size; }
    const P3f& GetDecompressSize() const { return m_DecompressSize; }
    void SetKey(const oxString& key) { m_Key = key; }
    const oxString& GetKey() const { return m_Key; }

private:
    P3f m_DecompressSize = P3f(0.f, 0.f, 0.f);
    oxString m_Key;
};

struct dgInstancingKeyHash
{
    size_t operator()(const oxString& key) const;
};

class dgInstancingBatchBank
{
public:
    dgInstancingBatchBank();
    // Deletes every batch still held (their handles are left invalid).
    ~dgInstancingBatchBank();
    dgInstancingBatchBank(const dgInstancingBatchBank&) = delete;
    dgInstancingBatchBank& operator=(const dgInstancingBatchBank&) = delete;

    // The first batch of the key that is not full, else a new one (created true) carrying the
    // key and the mesh's decompress size.
    dgInstancingBatch* GetBatch(const oxString& key, const mshMesh* mesh, bool& created);
    // Removes and deletes the batch, erasing its key when no batch is left; false for a key
    // the bank does not hold.
    bool RemoveBatch(dgInstancingBatch* batch);
    // The number of batches of a key, 0 when unknown.
    u32 GetBatchCount(const oxString& key) const;
    u32 GetKeyCount() const;

private:
    mutable oxCriticalSection m_Lock;
    std::unordered_map<oxString, oxVector<dgInstancingBatch*>, dgInstancingKeyHash> m_Batches;
};
