/*
 * Keeps the record list shared by the message controllers and the ways out of it: RemoveEntity
 * releases an entity's messages and hands them back, while Clear and Exit just empty the list.
 */
#include "lsnMessageController.h"

#include "ceEntity.h"
#include "lviCoLiveInfoContainer.h"
#include "lviLiveInfo.h"

lsnMessageController::~lsnMessageController() = default;

bool lsnMessageController::Init() { return true; }

bool lsnMessageController::Exit()
{
    m_vRecords.clear();
    return true;
}

void lsnMessageController::s_HandBack(ceEntity* entity, lviLiveInfo* message)
{
    if (!entity || !message)
        return;
    if (auto* container =
            dynamic_cast<lviCoLiveInfoContainer*>(entity->GetComponentExact(lviCoLiveInfoContainer::E_COMPONENT_TYPE)))
        container->RemoveInfo(message);
}

void lsnMessageController::RemoveEntity(ceEntity* entity)
{
    // The index stands still after an erase because the next record moves into its place. With
    // records A, B, A and A removed, i stays 0, steps over B to 1, and erases there again.
    for (size_t i = 0; i < m_vRecords.size();)
    {
        if (m_vRecords[i].m_pEntity != entity)
        {
            ++i;
            continue;
        }
        lviLiveInfo* message = m_vRecords[i].m_pMessage;
        if (message)
            message->m_bHeld = false;
        s_HandBack(entity, message);
        m_vRecords.erase(m_vRecords.begin() + (std::ptrdiff_t)i);
    }
}

void lsnMessageController::Clear() { m_vRecords.clear(); }

bool lsnMessageController::Contains(const ceEntity* entity, const lviLiveInfo* message) const
{
    for (const lsnMessageRecord& record : m_vRecords)
        if (record.m_pEntity == entity && record.m_pMessage == message)
            return true;
    return false;
}
