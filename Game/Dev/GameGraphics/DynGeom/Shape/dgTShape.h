#pragma once
// A long-lived drawable that owns one record of a dynamic batch while it is attached: it keeps
// the handle of that record and the batch, shows and hides the record and hands it out to be
// filled. The batch keeps the handle's address, so shapes are neither copied nor moved.
// After its batch died the shape keeps the stale pointer with an invalid handle and never
// follows it.
#include "dgGeometryHandle.h"
#include "oxLog.h"

template <class TBatch>
class dgTShape
{
public:
    typedef typename TBatch::Geometry TGeometry;

    dgTShape() { CheckInvariant("dgTShape constructor INVARIANT"); }
    virtual ~dgTShape()
    {
        CheckInvariant("dgTShape destructor INVARIANT");
        if (IsAttached())
            m_pBatch->RemoveGeometry(m_Handle);
    }
    dgTShape(const dgTShape&) = delete;
    dgTShape& operator=(const dgTShape&) = delete;
    dgTShape(dgTShape&&) = delete;
    dgTShape& operator=(dgTShape&&) = delete;

    virtual void SetVisible(bool visible)
    {
        CheckInvariant("dgTShape::SetVisible INVARIANT");
        if (IsAttached())
            m_pBatch->SetVisible(m_Handle, visible);
        CheckInvariant("dgTShape::SetVisible INVARIANT");
    }
    virtual bool IsVisible() const
    {
        CheckInvariant("dgTShape::IsVisible INVARIANT");
        const bool visible = IsAttached() && m_Handle.GetGeometryIndex() < m_pBatch->GetVisibleGeometryRange();
        CheckInvariant("dgTShape::IsVisible INVARIANT");
        return visible;
    }

    // Leaves the old batch (if any) and joins the new one at its end, invisible; a null batch
    // or a refusal leaves the shape detached.
    void SetBatch(TBatch* batch)
    {
        CheckInvariant("dgTShape::SetBatch INVARIANT");
        if (IsAttached())
            m_pBatch->RemoveGeometry(m_Handle);
        m_pBatch = nullptr;
        if (batch && batch->AddGeometry(m_Handle))
            m_pBatch = batch;
        CheckInvariant("dgTShape::SetBatch INVARIANT");
    }
    // The record inside the batch, valid until the batch next adds, removes, shows or hides.
    TGeometry* GetGeometryBuffer()
    {
        CheckInvariant("dgTShape::GetGeometryBuffer INVARIANT");
        return IsAttached() ? m_pBatch->GetGeometry(m_Handle) : nullptr;
    }

    const dgGeometryHandle& GetHandle() const { return m_Handle; }
    TBatch* GetBatch() const { return m_pBatch; }

protected:
    // Drops the batch without touching it, for an owner that knows the batch is gone or about
    // to go; the handle is left invalid.
    void ForgetBatch()
    {
        m_pBatch = nullptr;
        m_Handle.Reset();
    }

private:
    bool IsAttached() const { return m_pBatch && m_Handle.IsValid(); }
    bool INVARIANT() const { return (m_pBatch != nullptr) == m_Handle.IsValid(); }
    void CheckInvariant(const char* message) const
    {
        OX_ASSERT_TEXT(INVARIANT(), "GameGraphics", "INVARIANT()", "%s", message);
    }

    dgGeometryHandle m_Handle;
    TBatch* m_pBatch = nullptr;
};
