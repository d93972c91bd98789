#include "oxRefCounted.h"

#include "oxMem.h"

oxRefCounted::~oxRefCounted()
{
    OX_ASSERT(m_iRefCount.load(std::memory_order_relaxed) == 0, "CORE",
              "oxRefCounted : object destroyed while still referenced (%d)",
              m_iRefCount.load(std::memory_order_relaxed));
}

void oxRefCounted::Release()
{
    const s32 left = m_iRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left > 0)
        return;
    if (left < 0)
    {
        // More releases than references: the object was already given back.
        m_iRefCount.fetch_add(1, std::memory_order_relaxed);
        OX_ASSERT(left >= 0, "CORE", "oxRefCounted::Release : reference count below zero");
        return;
    }
    // The block starts at the complete object, which may lie before this base.
    void* block = dynamic_cast<void*>(this);
    this->~oxRefCounted();
    oxMem::Free(block, E_ALLOC_OBJECT, "Core/oxRefCounted", 52);
}
