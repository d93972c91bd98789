#include "vplzEntityRecycler.h"

#include "ceEntityManager.h"

ceEntity* vplzEntityRecycler::AcquireEntity()
{
    if (m_uCursor < m_vpEntities.size())
    {
        m_vbInUse[m_uCursor] = 1;
        return m_vpEntities[m_uCursor++];
    }
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntity* entity = entities && m_pPrototype ? entities->CreateEntity(m_pPrototype, true) : nullptr;
    if (!entity)
        return nullptr;
    m_vpEntities.push_back(entity);
    m_vbInUse.push_back(1);
    m_uCursor = (u32)m_vpEntities.size();
    return entity;
}

void vplzEntityRecycler::ReleaseEntity(ceEntity* entity)
{
    for (size_t i = 0; i < m_vpEntities.size(); ++i)
        if (m_vpEntities[i] == entity)
            m_vbInUse[i] = 0;
}

void vplzEntityRecycler::Purge()
{
    m_uCursor = 0;
    if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
        for (size_t i = 0; i < m_vpEntities.size(); ++i)
            if (!m_vbInUse[i])
                entities->DestroyEntity(m_vpEntities[i], true);
    Forget();
}

void vplzEntityRecycler::Forget()
{
    m_uCursor = 0;
    m_vpEntities.clear();
    m_vbInUse.clear();
}
