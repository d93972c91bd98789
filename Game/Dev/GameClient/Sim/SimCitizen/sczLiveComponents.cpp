/*
 * Copies a pool's component addresses once, at construction, into a set for lookups and a list
 * that keeps the pool's order; components created or destroyed later are not followed.
 */
#include "sczLiveComponents.h"

#include "ceComponent.h"
#include "ceComponentPool.h"
#include "cmNameRegistry.h"

sczLiveComponents::sczLiveComponents(const char* poolName)
{
    cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance();
    ceComponentPool* pool = registry ? registry->Find(oxFixedString(poolName)) : nullptr;
    if (!pool)
        return;
    const s32 count = pool->GetComponentCount();
    // A negative count reserves nothing; cast directly it would become a huge size.
    m_vAll.reserve((u32)(count > 0 ? count : 0));
    for (s32 i = 0; i < count; ++i)
        if (ceComponent* component = pool->GetComponent(i))
        {
            m_oAddresses.insert(component);
            m_vAll.push_back(component);
        }
}
