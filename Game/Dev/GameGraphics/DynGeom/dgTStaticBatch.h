#pragma once
// A batch of records appended during the frame and all dropped by Clear, which keeps the
// capacity. TGeometry is a record kind: a trivially copyable block of whole vertices that
// names its vertex type, its vertices and triangles per record and its declaration.
#include <type_traits>
#include <utility>

#include "dgBatch.h"
#include "oxVector.h"

template <class TGeometry>
class dgTStaticBatch : public dgBatch
{
    static_assert(std::is_trivially_copyable_v<TGeometry>, "records are uploaded and swapped as bytes");
    static_assert(sizeof(TGeometry) % 4 == 0, "records are whole 32-bit words");

public:
    typedef TGeometry Geometry;
    static constexpr s32 k_iVerticesPerGeometry = TGeometry::k_iVertexCount;
    static constexpr s32 k_iPrimitivesPerGeometry = TGeometry::k_iPrimitiveCount;

    bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration) override
    {
        return TGeometry::BuildVertexDeclaration(declaration);
    }
    void Clear() override { m_batch.clear(); }
    bool IsEmpty() const override { return m_batch.empty(); }
    bool IsFull() const override { return m_batch.size() == m_batch.capacity(); }
    const void* GetData() const override { return m_batch.empty() ? nullptr : m_batch.data(); }
    s32 GetDataSize() const override { return GetGeometryCount() * GetGeometrySize(); }
    s32 GetPrimitiveCount() const override { return GetGeometryCount() * k_iPrimitivesPerGeometry; }
    s32 GetMaxPrimitiveCount() const override { return GetGeometryCapacity() * k_iPrimitivesPerGeometry; }
    s32 GetVertexCount() const override { return GetGeometryCount() * k_iVerticesPerGeometry; }
    s32 GetVertexSize() const override { return (s32)sizeof(typename TGeometry::Vertex); }
    s32 GetGeometryCount() const override { return (s32)m_batch.size(); }
    s32 GetGeometrySize() const override { return (s32)sizeof(TGeometry); }
    s32 GetVertexCapacity() const override { return GetGeometryCapacity() * k_iVerticesPerGeometry; }
    void Reserve(s32 geometryCount) override
    {
        if (geometryCount > 0)
            m_batch.reserve((size_t)geometryCount);
    }
    s32 GetGeometryCapacity() const override { return (s32)m_batch.capacity(); }

    // A new default record at the end, for the caller to fill at once.
    TGeometry* AppendGeometry()
    {
        m_batch.emplace_back();
        return &m_batch.back();
    }
    // A new record at the end made from the arguments (written once, not cleared first).
    template <class... TArgs>
    TGeometry* EmplaceGeometry(TArgs&&... args)
    {
        m_batch.emplace_back(std::forward<TArgs>(args)...);
        return &m_batch.back();
    }
    // All records, for the owner and tests.
    const oxVector<TGeometry>& GetRecords() const { return m_batch; }

protected:
    oxVector<TGeometry> m_batch;
};
