#include "vinMessageCollection.h"

#include <algorithm>
#include <cstdio>

#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_PROPERTY_SET(vinMessageCollection)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vinMessageCollection, GetProperties)

template <u32... N>
void vinMessageCollection::s_AddMessagePaths(mpPropertySet<vinMessageCollection>& set)
{
    char path[16];
    ((std::snprintf(path, sizeof(path), "Message%u", N),
      set.AddVariable(path, &vinMessageCollection::GetMessageText<N>, &vinMessageCollection::SetMessageText<N>,
                      mpEFlag_READONLY)),
     ...);
}

void vinMessageCollection::s_FillPropertySet(mpPropertySet<vinMessageCollection>& set)
{
    s_AddMessagePaths<1, 2, 3, 4, 5, 6, 7, 8, 9, 10>(set);
    set.AddVariable("NbMessages", &vinMessageCollection::GetNbMessages, &vinMessageCollection::SetNbMessages,
                    mpEFlag_READONLY);
}

void vinMessageCollection::AddMessage(const oxString& id, u32 priority)
{
    auto known = std::find_if(m_vMessages.begin(), m_vMessages.end(),
                              [&](const vinMessage& message) { return message.m_strId == id; });
    if (known != m_vMessages.end())
        known->m_uPriority = priority;
    else if (m_vMessages.size() < E_MAX_MESSAGES)
        m_vMessages.push_back(vinMessage{id, priority});
    else
        m_vMessages.back() = vinMessage{id, priority};
    std::stable_sort(m_vMessages.begin(), m_vMessages.end(), &vinMessageCollection::s_IsBefore);
}

void vinMessageCollection::Update()
{
    for (vinMessage& message : m_vMessages)
        if (message.m_uPriority != 0)
            --message.m_uPriority;
}

bool vinMessageCollection::HasMessage(const char* id) const
{
    return std::any_of(m_vMessages.begin(), m_vMessages.end(),
                       [&](const vinMessage& message) { return message.m_strId == id; });
}
