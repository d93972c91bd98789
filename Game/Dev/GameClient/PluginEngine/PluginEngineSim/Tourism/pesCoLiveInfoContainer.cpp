/*
 * Keeps one entity's live information as lists of pointers to records borrowed from the shared
 * pool. Add takes a record and sorts it into its kind's list, Age runs its clock, and Remove or
 * OnDestroy gives it back. The iterator stores an index, not a record, so adding or removing
 * records of that kind during a walk can make it skip or repeat one.
 */
#include "pesCoLiveInfoContainer.h"

#include <algorithm>

#include "LuaPlus.h"
#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "pesLiveInfoPool.h"

pesCoLiveInfoContainer::pesCoLiveInfoContainer() { BindPool(s_szPoolName); }

pesCoLiveInfoContainer::~pesCoLiveInfoContainer() = default;

const oxVector<pesLiveInfo*>& pesCoLiveInfoContainer::GetRecords(s32 kind) const { return m_Lists.GetRecords(kind); }

// A missing prototype or section leaves the pointer null and does not fail the creation.
bool pesCoLiveInfoContainer::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    m_pSection = prototype ? prototype->GetSectionByName(s_szSectionName, true) : nullptr;
    return true;
}

bool pesCoLiveInfoContainer::OnDestroy()
{
    pesLiveInfoPool* pool = pesLiveInfoPool::s_GetInstance();
    for (s32 kind = pesELiveInfoKind_BALLOON; kind <= pesELiveInfoKind_ANIMATION; ++kind)
    {
        oxVector<pesLiveInfo*>& list = *m_Lists.ListOf(kind);
        // The lists are emptied even when the pool no longer exists, so no pointers stay behind.
        if (pool)
            for (pesLiveInfo* record : list)
                pool->Release(record);
        list.clear();
    }
    return true;
}

void pesCoLiveInfoContainer::OnMessage(s32, const cmeMessage& message)
{
    // The type is checked before the cast because the message data carries no type of its own.
    if (message.GetType() != E_MESSAGE_SCRIPT_TABLE || !message.GetData())
        return;
    auto* table = static_cast<LuaPlus::LuaObject*>(message.GetData());
    LuaPlus::LuaObject sub = table->CreateTable("LiveInfoContainer");
    FillScriptTable(sub);
}

bool pesCoLiveInfoContainer::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag chunk(stream, E_CHUNK_VERSION);
    return true;
}

bool pesCoLiveInfoContainer::FillScriptTable(LuaPlus::LuaObject&) { return true; }

pesLiveInfo* pesCoLiveInfoContainer::Add(const pesLiveInfo& templ)
{
    oxVector<pesLiveInfo*>* list = m_Lists.ListOf(templ.m_iKind);
    // Checked before the pool is asked, so no record is borrowed that could not be listed.
    if (!list)
        return nullptr;
    pesLiveInfoPool* pool = pesLiveInfoPool::s_GetInstance();
    pesLiveInfo* record = pool ? pool->Acquire(templ.m_iKind) : nullptr;
    if (!record)
        return nullptr;
    record->CopyFrom(templ);
    // Set after the copy, so an id or elapsed time held by the template does not survive.
    record->m_iId = (s32)m_uNextId++;
    record->m_fElapsed = 0.0f;
    list->push_back(record);
    // The sort is stable, so equal priorities keep their order of arrival: adding a 5 to 5, 3, 3
    // puts it second.
    std::stable_sort(list->begin(), list->end(),
                     [](const pesLiveInfo* a, const pesLiveInfo* b) { return a->m_uPriority > b->m_uPriority; });
    return record;
}

void pesCoLiveInfoContainer::Remove(pesLiveInfo* record)
{
    if (!record)
        return;
    oxVector<pesLiveInfo*>* list = m_Lists.ListOf(record->m_iKind);
    if (!list)
        return;
    // Searched by address in the list of the record's current kind, so m_iKind must not change
    // while the record is listed.
    auto found = std::find(list->begin(), list->end(), record);
    if (found == list->end())
        return;
    list->erase(found);
    if (pesLiveInfoPool* pool = pesLiveInfoPool::s_GetInstance())
        pool->Release(record);
}

void pesCoLiveInfoContainer::Age(f32 timeStep)
{
    for (s32 kind = pesELiveInfoKind_BALLOON; kind <= pesELiveInfoKind_ANIMATION; ++kind)
    {
        oxVector<pesLiveInfo*>& list = *m_Lists.ListOf(kind);
        for (size_t i = 0; i < list.size();)
        {
            pesLiveInfo* record = list[i];
            if (record->IsFree())
            {
                ++i;
                continue;
            }
            record->m_fElapsed += timeStep;
            // With a duration of 2.0 and steps of 0.5 the record goes on the fourth call. Remove
            // must find it in this same list, since i does not advance here.
            if (record->m_fElapsed >= record->m_fDuration)
                Remove(record); // the next record moves into place i
            else
                ++i;
        }
    }
}

void pesCoLiveInfoContainer::CopyFrom(const pesCoLiveInfoContainer& other)
{
    m_Lists = other.m_Lists;
    m_pSection = other.m_pSection;
    m_uNextId = other.m_uNextId;
}

bool pesCoLiveInfoContainerIterator::Next()
{
    const oxVector<pesLiveInfo*>& list = m_rContainer.GetRecords(m_iKind);
    // The end is final, even if records are added later. Leaving here also keeps E_END + 1 from
    // overflowing below.
    if (m_iPosition == E_END)
        return false;
    for (s32 i = m_iPosition + 1; i < (s32)list.size(); ++i)
        if (!list[(size_t)i]->IsFree())
        {
            m_iPosition = i;
            return true;
        }
    m_iPosition = E_END;
    return false;
}

pesLiveInfo* pesCoLiveInfoContainerIterator::Get() const
{
    const oxVector<pesLiveInfo*>& list = m_rContainer.GetRecords(m_iKind);
    // Covers both -1 before the first Next and E_END, which lies beyond the list.
    if (m_iPosition < 0 || m_iPosition >= (s32)list.size())
        return nullptr;
    return list[(size_t)m_iPosition];
}
