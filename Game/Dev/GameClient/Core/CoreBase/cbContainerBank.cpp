/*
 * Keeps a growing list of type-erased vectors and lends them out by element size. A handle borrows
 * through Acquire, which reuses a free container or appends a new one, and returns it through
 * ReleaseContainer, which empties it but keeps its storage. Containers are held by pointer and
 * stay until the bank is destroyed, so an index or a borrowed container remains valid while the
 * list grows.
 */
#include "cbContainerBank.h"

#include "cbPools.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
const char* const kContainerBankModule = "APPLI";

cbContainerBase* NewContainer(u32 elementSize)
{
    // The cases differ just in class; a size without one, such as 20, gets cbContainerVectorOther
    // and is matched by size in the same way.
    switch (elementSize)
    {
    case 2:
        return OX_NEW(E_POOL_APPLI) cbContainerVector<2>();
    case 4:
        return OX_NEW(E_POOL_APPLI) cbContainerVector<4>();
    case 8:
        return OX_NEW(E_POOL_APPLI) cbContainerVector<8>();
    case 12:
        return OX_NEW(E_POOL_APPLI) cbContainerVector<12>();
    case 16:
        return OX_NEW(E_POOL_APPLI) cbContainerVector<16>();
    case 24:
        return OX_NEW(E_POOL_APPLI) cbContainerVector<24>();
    case 32:
        return OX_NEW(E_POOL_APPLI) cbContainerVector<32>();
    case 36:
        return OX_NEW(E_POOL_APPLI) cbContainerVector<36>();
    case 44:
        return OX_NEW(E_POOL_APPLI) cbContainerVector<44>();
    case 52:
        return OX_NEW(E_POOL_APPLI) cbContainerVector<52>();
    case 60:
        return OX_NEW(E_POOL_APPLI) cbContainerVector<60>();
    case 156:
        return OX_NEW(E_POOL_APPLI) cbContainerVector<156>();
    default:
        return OX_NEW(E_POOL_APPLI) cbContainerVectorOther(elementSize);
    }
}
} // namespace

// --- containers -------------------------------------------------------------------------
cbContainerBase::~cbContainerBase() { DestroyVector(); }

void cbContainerBase::DestroyVector()
{
    // m_pOps is null until Adopt builds a vector in m_Storage. Both pointers are reset so that a
    // later call can't destroy the same vector twice.
    if (m_pOps)
        m_pOps->m_pfnDestroy(m_Storage);
    m_pOps = nullptr;
    m_pTypeKey = nullptr;
}

void cbContainerBase::ClearElements()
{
    if (m_pOps)
        m_pOps->m_pfnClear(m_Storage);
}

size_t cbContainerBase::GetCapacity() const { return m_pOps ? m_pOps->m_pfnCapacity(m_Storage) : 0; }

// --- bank -------------------------------------------------------------------------------
cbContainerBank* cbContainerBank::ms_pInstance = nullptr;

bool cbContainerBank::Create()
{
    if (ms_pInstance)
        return false;
    ms_pInstance = OX_NEW(E_POOL_APPLI) cbContainerBank();
    return ms_pInstance != nullptr;
}

bool cbContainerBank::Destroy()
{
    if (!ms_pInstance)
        return true;
    // The instance pointer is cleared first, so a handle released while the containers are deleted
    // finds no bank and just resets itself.
    cbContainerBank* bank = ms_pInstance;
    ms_pInstance = nullptr;
    OX_DELETE(bank);
    return true;
}

cbContainerBank::~cbContainerBank()
{
    for (cbContainerBase* container : m_vContainers)
        OX_DELETE(container);
    m_vContainers.clear();
}

cbContainerBase* cbContainerBank::Acquire(u32 elementSize, s32& index)
{
    index = -1;
    for (size_t i = 0; i < m_vContainers.size(); ++i)
    {
        cbContainerBase* container = m_vContainers[i];
        // Size decides, not type: with sizes 4 (in use), 8 (free) and 4 (free), a request for 4
        // bytes gives index 2.
        if (!container->IsInUse() && container->GetElementSize() == elementSize)
        {
            container->SetInUse(true);
            container->ClearElements(); // empty even if a borrower kept using it after release
            index = (s32)i;
            return container;
        }
    }
    cbContainerBase* container = NewContainer(elementSize);
    if (!container)
    {
        OX_ERROR(kContainerBankModule, "cbContainerBank::Acquire: no memory for a container of %u-byte elements",
                 elementSize);
        return nullptr;
    }
    m_vContainers.push_back(container);
    container->SetInUse(true);
    index = (s32)m_vContainers.size() - 1;
    return container;
}

void cbContainerBank::ReleaseContainer(s32 index)
{
    if (index == -1)
        return;
    cbContainerBase* container = GetContainer(index);
    if (!container)
    {
        OX_ERROR(kContainerBankModule, "cbContainerBank::ReleaseContainer: no container %d (%u in the bank)", index,
                 (u32)m_vContainers.size());
        return;
    }
    // Cleared while still marked in use, so an element destructor that borrows a container can't
    // be given this one.
    container->ClearElements();
    container->SetInUse(false);
}

cbContainerBase* cbContainerBank::GetContainer(s32 index) const
{
    if (index < 0 || (size_t)index >= m_vContainers.size())
        return nullptr;
    return m_vContainers[(size_t)index];
}

// --- handle -----------------------------------------------------------------------------
void cbContainerHandle::Release()
{
    // Without a bank the container is already gone, so only the handle's fields are reset; that
    // reset also makes a second Release do nothing.
    if (m_iIndex != -1)
        if (cbContainerBank* bank = cbContainerBank::s_GetInstance())
            bank->ReleaseContainer(m_iIndex);
    m_pVector = nullptr;
    m_iIndex = -1;
}
