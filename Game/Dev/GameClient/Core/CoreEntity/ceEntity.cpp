#include "ceEntity.h"

#include "ceComponent.h"
#include "oxLog.h"

ceEntity::ceEntity()
    : m_bValid(true)
{
}

ceEntity::~ceEntity()
{
    Destroy();
}

void ceEntity::Destroy()
{
    for (ceComponent* component : m_vpComponents)
        if (component->m_pEntity == this)
            component->m_pEntity = nullptr;
    m_vpComponents.clear();
    m_bValid = false;
}

bool ceEntity::AddComponent(ceComponent* component)
{
    OX_ASSERT(component, "CoreEntity", "ceEntity::AddComponent: NULL pointer!");
    if (!component || !m_bValid)
        return false;
    OX_ASSERT(!component->m_pEntity, "CoreEntity", "ceEntity::AddComponent: the component has an entity already");
    if (component->m_pEntity)
        return false;
    component->m_pEntity = this;
    m_vpComponents.push_back(component);
    return true;
}

bool ceEntity::RemoveComponent(ceComponent* component)
{
    for (size_t i = 0; i < m_vpComponents.size(); ++i)
        if (m_vpComponents[i] == component)
        {
            m_vpComponents.erase(m_vpComponents.begin() + (std::ptrdiff_t)i);
            component->m_pEntity = nullptr;
            return true;
        }
    return false;
}

ceComponent* ceEntity::GetComponentAt(u32 index) const
{
    return index < m_vpComponents.size() ? m_vpComponents[index] : nullptr;
}

void ceEntity::SendToComponents(s32 code, const cmeMessage& message)
{
    if (!m_bValid)
        return;
    // By index: a component may answer by sending further messages to this entity.
    for (size_t i = 0; i < m_vpComponents.size(); ++i)
        m_vpComponents[i]->OnMessage(code, message);
}
