#include "ceComponentPool.h"

#include "cmNameRegistry.h"

ceComponentPool::ceComponentPool() : m_iTypeId(-1), m_pManager(nullptr), m_pParentPool(nullptr), m_iScene(0) {}

ceComponentPool::~ceComponentPool()
{
    // A pool deleted without Exit must not stay reachable by name.
    cmComponentPoolRegistry::s_Unregister(m_Name, this);
}

bool ceComponentPool::Init() { return Register(); }
bool ceComponentPool::Exit() { return Unregister(); }

bool ceComponentPool::Register() { return cmComponentPoolRegistry::s_Register(m_Name, this); }

bool ceComponentPool::Unregister()
{
    if (!m_Name.IsEmpty())
        if (cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance())
            registry->Erase(m_Name);
    return true;
}

bool ceComponentPool::IsKindOf(s32 typeId) const
{
    for (const ceComponentPool* pool = this; pool; pool = pool->m_pParentPool)
        if (pool->m_iTypeId == typeId)
            return true;
    return false;
}
