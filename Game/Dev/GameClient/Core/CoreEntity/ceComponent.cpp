#include "ceComponent.h"

#include "ceEntity.h"

ceComponent::ceComponent()
    : m_pEntity(nullptr)
{
}

ceComponent::~ceComponent()
{
    if (m_pEntity)
        m_pEntity->RemoveComponent(this);
}

void ceComponent::OnMessage(s32, const cmeMessage&) {}
