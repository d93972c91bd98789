/*
 * Hands out preview entities from a list behind a cursor, so that a rewound preview gets its
 * earlier entities back. The entity list and the in-use flags run in parallel and must grow and
 * shrink together. Cursor and flag are independent: the cursor alone decides what Take returns
 * next, the flag what Flush destroys. A released entity is therefore handed out again only once
 * the cursor has gone back to it.
 */
#include "vplzEntityRecycler.h"

#include <cstddef>

#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "sbSimMessenger.h"

ceEntity* vplzEntityRecycler::Take()
{
    if (m_uNext < m_vpEntities.size())
    {
        m_vbInUse[m_uNext] = true;
        return m_vpEntities[m_uNext++];
    }
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntity* entity = entities && m_pPrototype ? entities->CreateEntity(m_pPrototype, true) : nullptr;
    if (!entity)
        return nullptr;
    m_vpEntities.push_back(entity);
    m_vbInUse.push_back(true);
    // The cursor moves behind the new entry, so it is not handed out a second time before a
    // rewind.
    m_uNext = (u32)m_vpEntities.size();
    return entity;
}

bool vplzEntityRecycler::s_IsPreviewInUse(const oxVector<vplzEntityRecycler*>& recyclers, const ceEntity* entity)
{
    if (!entity)
        return false;
    for (const vplzEntityRecycler* recycler : recyclers)
        if (recycler)
            for (size_t i = 0; i < recycler->m_vpEntities.size(); ++i)
                if (recycler->m_vpEntities[i] == entity && recycler->m_vbInUse[i])
                    return true;
    return false;
}

void vplzEntityRecycler::Release(ceEntity* entity)
{
    for (size_t i = 0; i < m_vpEntities.size(); ++i)
        if (m_vpEntities[i] == entity)
            m_vbInUse[i] = false;
}

void vplzEntityRecycler::Detach(ceEntity* entity)
{
    // Walking backwards keeps the indices still to be visited valid after an erase. The cursor
    // follows when an entry before it goes: with A, B, C and the cursor at 2, detaching A leaves
    // B, C and the cursor at 1, so C is still next.
    for (size_t i = m_vpEntities.size(); i-- > 0;)
        if (m_vpEntities[i] == entity)
        {
            m_vpEntities.erase(m_vpEntities.begin() + (std::ptrdiff_t)i);
            m_vbInUse.erase(m_vbInUse.begin() + (std::ptrdiff_t)i);
            if (i < m_uNext)
                --m_uNext;
        }
}

void vplzEntityRecycler::Flush()
{
    m_uNext = 0;
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    for (size_t i = 0; i < m_vpEntities.size(); ++i)
        if (!m_vbInUse[i] && m_vpEntities[i])
        {
            // The simulation destroys the entity when it handles the message.
            if (messenger)
                messenger->Send(cmeMessage(0, m_vpEntities[i]));
            m_vpEntities[i] = nullptr;
        }
    // Entries in use leave the list here too, without a message, which is how they stay in the
    // world.
    Clear();
}

void vplzEntityRecycler::Clear()
{
    m_uNext = 0;
    m_vpEntities.clear();
    m_vbInUse.clear();
}
