/*
 * Keeps a small ranked list of messages and publishes it, with each message's fields, as named
 * properties. AddMessage stamps the caller's object first, then refreshes an entry, appends, or
 * replaces one; a refresh returns early, while the other outcomes go through Sort. Property names
 * follow positions in the vector, so after a refresh a message keeps its old rank until the next
 * Sort.
 */
#include "vinMessageCollection.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "scTimeManager.h"
#include "vinSimInfoManager.h"

MP_IMPLEMENT_PROPERTY_SET(vinMessage)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vinMessage, GetProperties)
MP_IMPLEMENT_PROPERTY_SET(vinMessageCollection)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vinMessageCollection, GetProperties)

namespace
{
// The prototype a message points at (the pointer is to a constant prototype; its property set
// marks every value read-only).
class vinMessageProtoAccess : public mpAggregationAccessMethod<vinMessage, vinSimInfoMessageProto>
{
public:
    vinSimInfoMessageProto* GetMember(vinMessage* owner) const override
    {
        return owner ? const_cast<vinSimInfoMessageProto*>(owner->m_pProto) : nullptr;
    }
};
} // namespace

void vinMessage::s_FillPropertySet(mpPropertySet<vinMessage>& set)
{
    set.AddVariable("CreationTurn", &vinMessage::m_uCreationTurn, 0, "");
    set.AddVariable("CreationStep", &vinMessage::m_uCreationStep, 0, "");
    set.AddVariable("Priority", &vinMessage::m_uPriority, 0, "");
    set.AddVariable("LocKey", &vinMessage::m_strId, 0, "");
    // Without the prototype's property set, messages still publish their own four fields, just no
    // "MessageProto" branch.
    if (mpPropertySet<vinSimInfoMessageProto>* proto = vinSimInfoMessageProto::s_GetPropertySet())
        set.Aggregate(proto, mpMakeAccessMethod<vinMessageProtoAccess>(), "MessageProto");
}

void vinMessageCollection::s_FillPropertySet(mpPropertySet<vinMessageCollection>& set)
{
    if (mpPropertySet<vinMessage>* message = vinMessage::s_GetPropertySet())
    {
        char path[16];
        for (u32 n = 1; n <= E_MAX_MESSAGES; ++n)
        {
            std::snprintf(path, sizeof(path), "Message%u", n);
            // Names count from 1 and the vector from 0, so "Message1" reads element 0 and
            // "Message10" element 9.
            set.Aggregate(message,
                          mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<vinMessageCollection, vinMessage>>(
                              &vinMessageCollection::m_vMessages, n - 1),
                          path);
        }
    }
    set.AddVariable("NbMessages", &vinMessageCollection::GetNbMessages, &vinMessageCollection::SetNbMessages,
                    mpEFlag_READONLY);
}

void vinMessageCollection::AddMessage(vinMessage& message)
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    // The stamp goes into the caller's object, even when the message is then dropped.
    message.m_uCreationTurn = time ? time->GetActiveTurn() : 0;
    message.m_uCreationStep = time ? time->GetActiveStep() : 0;
    vinMessage* candidate = nullptr;
    u32 lowest = E_REPLACEABLE_BELOW;
    for (vinMessage& stored : m_vMessages)
    {
        // The null test matters: two messages without a prototype would otherwise compare equal
        // and merge. On a match the stored key stays as it was.
        if (message.m_pProto && stored.m_pProto == message.m_pProto)
        {
            stored.m_uCreationTurn = message.m_uCreationTurn;
            stored.m_uCreationStep = message.m_uCreationStep;
            stored.m_uPriority = message.m_uPriority;
            return;
        }
        // With stored priorities 9, 5, 5 and a new 7, the first 5 becomes the candidate, since the
        // second is not strictly lower. A new 5 finds no candidate.
        if (stored.m_uPriority < message.m_uPriority && stored.m_uPriority < lowest)
        {
            lowest = stored.m_uPriority;
            candidate = &stored;
        }
    }
    // The candidate points into the vector, so it is used only on the path without push_back,
    // which could reallocate and leave it dangling.
    if (m_vMessages.size() < E_MAX_MESSAGES)
        m_vMessages.push_back(message);
    else if (candidate)
        *candidate = message;
    Sort();
}

bool vinMessageCollection::RemoveMessage(const char* key)
{
    const char* wanted = key ? key : "";
    auto found = std::find_if(m_vMessages.begin(), m_vMessages.end(), [&](const vinMessage& message) {
        return strcasecmp(message.m_strId.c_str(), wanted) == 0;
    });
    if (found == m_vMessages.end())
        return false;
    m_vMessages.erase(found);
    return true;
}

void vinMessageCollection::Sort()
{
    std::stable_sort(m_vMessages.begin(), m_vMessages.end(), &vinMessageCollection::s_IsBefore);
}

void vinMessageCollection::Update()
{
    // Zero is skipped because the unsigned priority would wrap to the largest value and rank
    // first. Lowering the rest equally cannot put a sorted list out of order.
    for (vinMessage& message : m_vMessages)
        if (message.m_uPriority != 0)
            --message.m_uPriority;
}

bool vinMessageCollection::HasMessage(const char* id) const
{
    return std::any_of(m_vMessages.begin(), m_vMessages.end(),
                       [&](const vinMessage& message) { return message.m_strId == id; });
}
