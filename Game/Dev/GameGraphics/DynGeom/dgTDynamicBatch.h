#pragma once
// A batch whose records belong to long-lived shapes. Each record is owned by the handle at the
// same position of m_geomHandles; the visible records are the first m_VisibleGeometryRange,
// and only they are counted, uploaded and drawn. Every move is a swap of two records that
// rewrites the two handles, so a shape always finds its record by its handle.
#include <utility>

#include "dgGeometryHandle.h"
#include "dgTStaticBatch.h"
#include "oxLog.h"

template <class TGeometry>
class dgTDynamicBatch : public dgTStaticBatch<TGeometry>
{
    typedef dgTStaticBatch<TGeometry> Base;
    using Base::k_iVerticesPerGeometry;
    using Base::m_batch;

public:
    dgTDynamicBatch() = default;
    // Every shape still attached is left with an invalid handle.
    ~dgTDynamicBatch() override
    {
        for (dgGeometryHandle* handle : m_geomHandles)
            handle->Reset();
        m_geomHandles.clear();
        m_batch.clear();
    }

    // Hides every record when hide-on-clear is set; records and handles stay.
    void Clear() override
    {
        if (m_bHideOnClear)
            m_VisibleGeometryRange = 0;
    }
    bool IsFull() const override { return !m_bAutoGrow && m_batch.size() == m_batch.capacity(); }
    s32 GetDataSize() const override { return m_VisibleGeometryRange * (s32)sizeof(TGeometry); }
    s32 GetPrimitiveCount() const override { return m_VisibleGeometryRange * Base::k_iPrimitivesPerGeometry; }
    s32 GetVertexCount() const override { return m_VisibleGeometryRange * k_iVerticesPerGeometry; }
    s32 GetGeometryCount() const override { return m_VisibleGeometryRange; }
    void Reserve(s32 geometryCount) override
    {
        if (geometryCount > 0)
        {
            m_batch.reserve((size_t)geometryCount);
            m_geomHandles.reserve((size_t)geometryCount);
        }
        OX_ASSERT_TEXT(m_geomHandles.capacity() == m_batch.capacity(), "CORE",
                       "m_geomHandles.capacity() == m_batch.capacity()", "%s", "");
    }

    // Every record has its handle: records come only through AddGeometry.
    TGeometry* AppendGeometry() = delete;
    template <class... TArgs>
    TGeometry* EmplaceGeometry(TArgs&&... args) = delete;

    // Appends an invisible default record owned by the handle; false (nothing changed) when the
    // visible records already fill the capacity and auto-grow is off.
    bool AddGeometry(dgGeometryHandle& _handle)
    {
        OX_ASSERT_TEXT(!_handle.IsValid(), "CORE", "!_handle.IsValid()", "%s", "");
        if (_handle.IsValid())
            return false;
        if (!m_bAutoGrow && this->GetVertexCount() + k_iVerticesPerGeometry > this->GetVertexCapacity())
            return false;
        m_batch.emplace_back();
        m_geomHandles.push_back(&_handle);
        _handle.SetGeometryIndex((s32)m_batch.size() - 1);
        return true;
    }
    // Hides the record, swaps it with the last one and drops it; the handle becomes invalid.
    void RemoveGeometry(dgGeometryHandle& _handle)
    {
        OX_ASSERT_TEXT(_handle.IsValid(), "CORE", "_handle.IsValid()", "%s", "");
        OX_ASSERT_TEXT(!m_geomHandles.empty(), "CORE", "!m_geomHandles.empty()", "%s", "");
        if (!Owns(_handle))
            return;
        SetVisible(_handle, false);
        SwapPositions(_handle.GetGeometryIndex(), (s32)m_geomHandles.size() - 1);
        m_batch.pop_back();
        m_geomHandles.pop_back();
        _handle.Reset();
    }
    // Show: the record moves to the first invisible position and the range grows; hide: the
    // range shrinks and the record moves to the new first invisible position.
    void SetVisible(dgGeometryHandle& _handle, bool visible)
    {
        // The usual show (each frame shows its records again in the order it showed them
        // before): the record already stands at the first invisible position of a sound batch,
        // so the range only grows; every check below would pass.
        const s32 index = _handle.GetGeometryIndex();
        if (visible && index >= 0 && index == m_VisibleGeometryRange && index < (s32)m_geomHandles.size() &&
            index < (s32)m_batch.size() && m_geomHandles[(size_t)index] == &_handle)
        {
            ++m_VisibleGeometryRange;
            return;
        }
        SetVisibleChecked(_handle, visible);
    }

    // The usual show of SetVisible alone, handing out the shown record: the handle's record
    // stands at the first invisible position of this batch, so the range grows over it and the
    // record is returned; null (nothing changed) for any other handle, which SetVisible serves.
    // A position inside the handles is inside the records too: a handle comes and goes only
    // with its record (AddGeometry, RemoveGeometry), and no record comes without one.
    TGeometry* ShowNextInOrder(const dgGeometryHandle& _handle)
    {
        const s32 index = _handle.GetGeometryIndex();
        const size_t position = (size_t)index;
        if (index != m_VisibleGeometryRange || position >= m_geomHandles.size() || m_geomHandles[position] != &_handle)
            return nullptr;
        m_VisibleGeometryRange = index + 1;
        return &m_batch[position];
    }

private:
    [[gnu::noinline]] void SetVisibleChecked(dgGeometryHandle& _handle, bool visible)
    {
        OX_ASSERT_TEXT(m_VisibleGeometryRange >= 0, "CORE", "m_VisibleGeometryRange >= 0", "%s", "");
        OX_ASSERT_TEXT(m_VisibleGeometryRange <= (s32)m_batch.size(), "CORE",
                       "m_VisibleGeometryRange <= (s32) m_batch.size()", "%s", "");
        OX_ASSERT_TEXT(m_VisibleGeometryRange <= (s32)m_geomHandles.size(), "CORE",
                       "m_VisibleGeometryRange <= (s32) m_geomHandles.size()", "%s", "");
        OX_ASSERT_TEXT(_handle.IsValid(), "CORE", "_handle.IsValid()", "%s", "");
        if (!Owns(_handle))
            return;
        const s32 index = _handle.GetGeometryIndex();
        if (visible && index >= m_VisibleGeometryRange)
        {
            SwapPositions(index, m_VisibleGeometryRange);
            ++m_VisibleGeometryRange;
        }
        else if (!visible && index < m_VisibleGeometryRange)
        {
            --m_VisibleGeometryRange;
            SwapPositions(index, m_VisibleGeometryRange);
        }
        OX_ASSERT_TEXT(m_VisibleGeometryRange >= 0, "CORE", "m_VisibleGeometryRange >= 0", "%s", "");
        OX_ASSERT_TEXT(m_VisibleGeometryRange <= (s32)m_batch.size(), "CORE",
                       "m_VisibleGeometryRange <= (s32) m_batch.size()", "%s", "");
    }

public:
    // The handle's record, null for a handle this batch does not hold.
    TGeometry* GetGeometry(dgGeometryHandle& _handle)
    {
        OX_ASSERT_TEXT(_handle.IsValid(), "CORE", "_handle.IsValid()", "%s", "");
        return Owns(_handle) ? &m_batch[(size_t)_handle.GetGeometryIndex()] : nullptr;
    }
    // The record at a position, null outside the records.
    TGeometry* GetGeometryAt(s32 index)
    {
        return index >= 0 && index < (s32)m_batch.size() ? &m_batch[(size_t)index] : nullptr;
    }
    // The record at a visible position, null outside the visible records (which never pass
    // the records).
    TGeometry* GetVisibleGeometryAt(s32 index)
    {
        return index >= 0 && index < m_VisibleGeometryRange ? &m_batch[(size_t)index] : nullptr;
    }
    // Exchanges the two records, their handle entries and the handles' positions.
    void SwapGeometry(dgGeometryHandle& _handle1, dgGeometryHandle& _handle2)
    {
        OX_ASSERT_TEXT(_handle1.IsValid(), "CORE", "_handle1.IsValid()", "%s", "");
        OX_ASSERT_TEXT(_handle2.IsValid(), "CORE", "_handle2.IsValid()", "%s", "");
        if (&_handle1 == &_handle2 || !Owns(_handle1) || !Owns(_handle2))
            return;
        const s32 geometryIndex1 = _handle1.GetGeometryIndex();
        const s32 geometryIndex2 = _handle2.GetGeometryIndex();
        SwapPositions(geometryIndex1, geometryIndex2);
        OX_ASSERT_TEXT(m_geomHandles[(size_t)geometryIndex1]->GetGeometryIndex() == geometryIndex1, "CORE",
                       "m_geomHandles[geometryIndex1]->GetGeometryIndex() == geometryIndex1", "%s", "");
        OX_ASSERT_TEXT(m_geomHandles[(size_t)geometryIndex2]->GetGeometryIndex() == geometryIndex2, "CORE",
                       "m_geomHandles[geometryIndex2]->GetGeometryIndex() == geometryIndex2", "%s", "");
    }

    s32 GetVisibleGeometryRange() const { return m_VisibleGeometryRange; }
    const oxVector<dgGeometryHandle*>& GetHandles() const { return m_geomHandles; }
    void SetAutoGrow(bool autoGrow) { m_bAutoGrow = autoGrow; }
    bool IsAutoGrow() const { return m_bAutoGrow; }
    void SetHideOnClear(bool hide) { m_bHideOnClear = hide; }
    bool IsHideOnClear() const { return m_bHideOnClear; }

private:
    // A valid handle whose position this batch gives to that very handle; anything else (a
    // stale handle, one of another batch) is reported and left alone.
    bool Owns(const dgGeometryHandle& _handle) const
    {
        const s32 index = _handle.GetGeometryIndex();
        const bool owned = index >= 0 && index < (s32)m_geomHandles.size() && m_geomHandles[(size_t)index] == &_handle;
        OX_ASSERT_TEXT(owned || !_handle.IsValid(), "CORE", "m_geomHandles[_handle.GetGeometryIndex()] == &_handle",
                       "%s", "");
        return owned;
    }
    // Exchanges two records of this batch with their handle entries and the handles'
    // positions; both positions are inside the records.
    void SwapPositions(s32 first, s32 second)
    {
        if (first == second)
            return;
        SwapRecords(m_batch[(size_t)first], m_batch[(size_t)second]);
        dgGeometryHandle*& a = m_geomHandles[(size_t)first];
        dgGeometryHandle*& b = m_geomHandles[(size_t)second];
        std::swap(a, b);
        a->SetGeometryIndex(first);
        b->SetGeometryIndex(second);
    }
    // Records are trivially copyable: these copies are plain byte copies.
    static void SwapRecords(TGeometry& a, TGeometry& b)
    {
        const TGeometry scratch = a;
        a = b;
        b = scratch;
    }

    oxVector<dgGeometryHandle*> m_geomHandles;
    s32 m_VisibleGeometryRange = 0;
    bool m_bAutoGrow = false;
    bool m_bHideOnClear = true;
};
