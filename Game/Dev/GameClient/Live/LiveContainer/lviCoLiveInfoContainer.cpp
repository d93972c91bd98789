/*
 * Keeps an entity's live info records in three lists, one per kind, each holding pointers to
 * records that the shared pool owns. AddInfo borrows a record from the pool, fills it from a
 * template and sorts it in; Update ages the records and drops the expired ones. Removal runs
 * through TakeOut, which unlinks the record and hands it to the pool's Release. The held flag
 * guards a record against both expiry and unforced removal. The iterator walks one list by index
 * and reads the container's live list on each call.
 */
#include "lviCoLiveInfoContainer.h"

#include <algorithm>

#include "LuaPlus.h"
#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "cglTimeDesc.h"
#include "cmNameRegistry.h"
#include "cmeMessage.h"
#include "lviLiveInfo.h"
#include "lviLiveInfoPool.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxFixedString.h"
#include "sbEPrototypeSection.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lviCoLiveInfoContainer, ceComponent)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lviCoLiveInfoContainer, GetIterator)

void lviCoLiveInfoContainer::s_FillPropertySet(mpPropertySet<lviCoLiveInfoContainer>&) {}

lviCoLiveInfoContainer::lviCoLiveInfoContainer()
{
    // Bound to its pool by its type name; one made outside a pool (a test's) stays unbound
    // instead of asserting.
    const cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance();
    if (registry && registry->Find(oxFixedString(s_szTypeName)))
        BindPool(s_szTypeName);
}

// Gives no record back: the vectors hold plain pointers, so the records return to the pool through
// OnDestroy, which has to run first.
lviCoLiveInfoContainer::~lviCoLiveInfoContainer() = default;

void lviCoLiveInfoContainer::OnMessage(s32, const cmeMessage& message)
{
    // The type is checked before the cast because it alone tells that the data is a Lua table; the
    // message code is ignored.
    if (message.GetType() != E_MESSAGE_SCRIPT_TABLE || !message.GetData())
        return;
    auto* table = static_cast<LuaPlus::LuaObject*>(message.GetData());
    // The sub-table is created even though the base FillScriptTable puts nothing in it, so scripts
    // find an empty table rather than nil.
    LuaPlus::LuaObject sub = table->CreateTable(s_szScriptTable);
    FillScriptTable(sub);
}

bool lviCoLiveInfoContainer::FillScriptTable(LuaPlus::LuaObject&) { return true; }

bool lviCoLiveInfoContainer::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    // The section is borrowed and not deleted here; without a prototype it is null, and creation
    // still succeeds.
    m_pSection = prototype ? prototype->GetSection(sbEPrototypeSection_LIVEINFOCONTAINER, true) : nullptr;
    return true;
}

bool lviCoLiveInfoContainer::OnDestroy()
{
    RemoveAll(true);
    return true;
}

bool lviCoLiveInfoContainer::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    return true;
}

// Maps a kind to its list, and null for another value is how callers learn that the kind is
// invalid. Kind 0, which a released record carries, also gives null.
std::vector<lviLiveInfo*>* lviCoLiveInfoContainer::ListOf(s32 kind)
{
    switch (kind)
    {
    case lviLiveInfo::E_KIND_BALLOON:
        return &m_vInfos1;
    case lviLiveInfo::E_KIND_SAYNETE:
        return &m_vInfos2;
    case lviLiveInfo::E_KIND_ANIMATION:
        return &m_vInfos3;
    default:
        return nullptr;
    }
}

const std::vector<lviLiveInfo*>* lviCoLiveInfoContainer::ListOf(s32 kind) const
{
    return const_cast<lviCoLiveInfoContainer*>(this)->ListOf(kind);
}

lviLiveInfo* lviCoLiveInfoContainer::AddInfo(const lviLiveInfo& templ)
{
    std::vector<lviLiveInfo*>* list = ListOf(templ.m_eInfoType);
    if (!list)
        return nullptr;
    // A missing pool is reported by the instance check.
    lviLiveInfoPool* pool = lviLiveInfoPool::s_GetInstance();
    lviLiveInfo* record = pool ? pool->Allocate(templ.m_eInfoType) : nullptr;
    if (!record)
        return nullptr;
    // The copy also brings the template's identifier and elapsed time, so both are overwritten
    // after it, not before. The kind and held flag stay as the template had them.
    record->CopyFrom(templ);
    // Identifiers start at 0 and are not reset by RemoveAll or Forget, which keeps them clear of
    // -1, the mark of a free record.
    record->m_iId = m_iNextId++;
    record->m_fElapsed = 0.f;
    // Appended first, so that the stable sort places it behind records of the same key. With keys
    // 5, 3, 3 in the list, a new 4 gives 5, 4, 3, 3, and a new 3 ends up last.
    list->push_back(record);
    // Stable: records of equal keys keep the order they came in.
    std::stable_sort(list->begin(), list->end(),
                     [](const lviLiveInfo* a, const lviLiveInfo* b) { return a->m_uOrder > b->m_uOrder; });
    return record;
}

void lviCoLiveInfoContainer::TakeOut(lviLiveInfo* record, bool force)
{
    // The kind is read from the record before its membership is checked, so the pointer must still
    // refer to a record the pool has not deleted.
    std::vector<lviLiveInfo*>* list = record ? ListOf(record->m_eInfoType) : nullptr;
    if (!list || std::find(list->begin(), list->end(), record) == list->end())
        return;
    if (record->m_bHeld && !force)
        return;
    list->erase(std::remove(list->begin(), list->end(), record), list->end());
    // Asked first because s_GetInstance asserts when there is no pool; the record then merely
    // leaves the list.
    if (lviLiveInfoPool::s_HasInstance())
        lviLiveInfoPool::s_GetInstance()->Release(record);
}

void lviCoLiveInfoContainer::RemoveInfo(lviLiveInfo* record) { TakeOut(record, false); }

void lviCoLiveInfoContainer::RemoveAll(bool force)
{
    // The kinds 1 to 3 are consecutive, so the loop reaches all three lists. GetInfos returns a
    // copy, which lets TakeOut erase from the real list during the walk.
    for (s32 kind = lviLiveInfo::E_KIND_BALLOON; kind <= lviLiveInfo::E_KIND_ANIMATION; ++kind)
        for (lviLiveInfo* record : GetInfos(kind))
        {
            // A held record taken out by force would otherwise stay in use in the pool forever.
            if (force)
                record->m_bHeld = false;
            TakeOut(record, force);
        }
}

// Has to run before the pool deletes its records: a later RemoveAll or Update then finds empty
// lists and reads no freed memory.
void lviCoLiveInfoContainer::Forget()
{
    m_vInfos1.clear();
    m_vInfos2.clear();
    m_vInfos3.clear();
}

void lviCoLiveInfoContainer::Update(const cglTimeDesc& time)
{
    for (s32 kind = lviLiveInfo::E_KIND_BALLOON; kind <= lviLiveInfo::E_KIND_ANIMATION; ++kind)
        for (lviLiveInfo* record : GetInfos(kind))
        {
            if (record->m_iId == -1 || record->m_eInfoType == lviLiveInfo::E_KIND_NONE)
                continue;
            // Held records age too, so one whose duration passed while it was held goes at the
            // first Update after the flag is cleared. With duration 3.0 and elapsed 2.9, a step of
            // 0.2 gives 3.1 and the record is taken out.
            record->m_fElapsed += time.m_fGameDeltaTime;
            if (record->m_fElapsed >= record->m_fDuration && !record->m_bHeld)
                TakeOut(record, false);
        }
}

std::vector<lviLiveInfo*> lviCoLiveInfoContainer::GetInfos(s32 kind) const
{
    const std::vector<lviLiveInfo*>* list = ListOf(kind);
    return list ? *list : std::vector<lviLiveInfo*>();
}

u32 lviCoLiveInfoContainer::GetCount(s32 kind) const
{
    const std::vector<lviLiveInfo*>* list = ListOf(kind);
    return list ? (u32)list->size() : 0u;
}

bool lviCoLiveInfoContainerIterator::Next()
{
    // Tested before the addition below, since E_END is INT_MAX and adding 1 to it would overflow.
    // An exhausted iterator therefore stays exhausted, even if records are added later.
    if (m_iPosition == E_END)
        return false;
    const std::vector<lviLiveInfo*>* list = m_rContainer.ListOf(m_iKind);
    // The start position -1 makes the first index 0. For identifiers 4, -1, 7 the calls stop at 0,
    // then 2, then return false. The position is an index, so removing the current record moves
    // the next one into its place and this loop steps over it.
    for (s32 i = m_iPosition + 1; list && i < (s32)list->size(); ++i)
    {
        const lviLiveInfo* record = (*list)[(size_t)i];
        if (record->m_eInfoType != lviLiveInfo::E_KIND_NONE && record->m_iId != -1)
        {
            m_iPosition = i;
            return true;
        }
    }
    m_iPosition = E_END;
    return false;
}

lviLiveInfo* lviCoLiveInfoContainerIterator::Get() const
{
    const std::vector<lviLiveInfo*>* list = m_rContainer.ListOf(m_iKind);
    // The size test also covers E_END and a list that has shrunk since the last Next.
    if (!list || m_iPosition < 0 || m_iPosition >= (s32)list->size())
        return nullptr;
    return (*list)[(size_t)m_iPosition];
}
