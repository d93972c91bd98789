/*
 * Describes the per-instance vertex stream and keeps, for each mesh key, the batches that
 * instances are packed into. A batch is born in the bank's GetBatch when the key has none with
 * room, and dies in RemoveBatch or with the bank; callers only borrow the pointer. The bank reads
 * and changes its map under its own lock.
 */
#include "dgInstancingBatch.h"

#include <algorithm>
#include <string_view>

#include "VertexDeclaration.h"
#include "mshMesh.h"
#include "oxLog.h"
#include "oxMem.h"

bool dgInstanceRecord::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    declaration.Clear();
    // Four rows of 16 bytes cover the whole 64-byte record.
    for (u32 row = 4; row < 8; ++row)
        declaration.AddInputElement(1, DXGI_FORMAT_R32G32B32A32_FLOAT, "TEXCOORD", row, 1);
    return true;
}

s32 dgInstancingBatch::GetPrimitiveCount() const
{
    OX_ASSERT_TEXT(false, "CORE", "Assert", "no 'primitive' in instancing buffer.");
    return 0;
}

s32 dgInstancingBatch::GetMaxPrimitiveCount() const
{
    OX_ASSERT_TEXT(false, "CORE", "Assert", "no 'max primitive' in instancing buffer.");
    return 0;
}

size_t dgInstancingKeyHash::operator()(const oxString& key) const
{
    // Hashes the characters up to the terminating null, so keys with equal text get equal hashes.
    return std::hash<std::string_view>()(std::string_view(key.c_str()));
}

dgInstancingBatchBank::dgInstancingBatchBank() { m_Batches.max_load_factor(1.0f); }

dgInstancingBatchBank::~dgInstancingBatchBank()
{
    oxCriticalSectionScope lock(m_Lock);
    for (auto& entry : m_Batches)
        for (dgInstancingBatch* batch : entry.second)
            OX_DELETE(batch);
    m_Batches.clear();
}

dgInstancingBatch* dgInstancingBatchBank::GetBatch(const oxString& key, const mshMesh* mesh, bool& created)
{
    oxCriticalSectionScope lock(m_Lock);
    created = false;
    // An unknown key gets an empty list here; the push_back below fills it, so no empty list stays
    // behind.
    oxVector<dgInstancingBatch*>& batches = m_Batches[key];
    for (dgInstancingBatch* batch : batches)
        if (!batch->IsFull())
            return batch;
    dgInstancingBatch* batch = OX_NEW(22) dgInstancingBatch();
    if (mesh)
        batch->SetDecompressSize(mesh->GetDecompressionExtents());
    // RemoveBatch finds the list through this key, so it must not change while the bank holds the
    // batch.
    batch->SetKey(key);
    batches.push_back(batch);
    created = true;
    return batch;
}

bool dgInstancingBatchBank::RemoveBatch(dgInstancingBatch* batch)
{
    oxCriticalSectionScope lock(m_Lock);
    if (!batch)
        return false;
    auto found = m_Batches.find(batch->GetKey());
    if (found == m_Batches.end())
        return false;
    oxVector<dgInstancingBatch*>& batches = found->second;
    auto it = std::find(batches.begin(), batches.end(), batch);
    if (it != batches.end())
    {
        batches.erase(it);
        OX_DELETE(batch);
    }
    if (batches.empty())
        m_Batches.erase(found);
    return true;
}

u32 dgInstancingBatchBank::GetBatchCount(const oxString& key) const
{
    oxCriticalSectionScope lock(m_Lock);
    auto found = m_Batches.find(key);
    return found == m_Batches.end() ? 0u : (u32)found->second.size();
}

u32 dgInstancingBatchBank::GetKeyCount() const
{
    oxCriticalSectionScope lock(m_Lock);
    return (u32)m_Batches.size();
}
