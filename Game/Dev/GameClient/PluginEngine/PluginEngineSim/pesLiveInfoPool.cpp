/*
 * Recycles live info records, with one list per kind. Acquire hands out a free record or appends a
 * new one, and Release marks it free without removing it from its list. Memory is given back only
 * in the destructor, so record pointers stay valid as long as the pool does.
 */
#include "pesLiveInfoPool.h"

#include "oxLog.h"

pesLiveInfoPool* pesLiveInfoPool::ms_pInstance = nullptr;

pesLiveInfoPool::pesLiveInfoPool()
{
    // The first pool built becomes the instance; a later one leaves it in place, and its
    // destructor does not clear the pointer either.
    if (!ms_pInstance)
        ms_pInstance = this;
}

pesLiveInfoPool::~pesLiveInfoPool()
{
    for (oxVector<pesLiveInfo*>* list : {&m_vpBalloons, &m_vpSaynetes, &m_vpAnimations})
    {
        for (pesLiveInfo* record : *list)
            delete record;
        list->clear();
    }
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

pesLiveInfoPool* pesLiveInfoPool::s_GetInstance()
{
    OX_ASSERT(ms_pInstance, "PluginEngineSim", "NULL pointer!");
    return ms_pInstance;
}

oxVector<pesLiveInfo*>* pesLiveInfoPool::ListOf(s32 kind)
{
    switch (kind)
    {
    case pesELiveInfoKind_BALLOON:
        return &m_vpBalloons;
    case pesELiveInfoKind_SAYNETE:
        return &m_vpSaynetes;
    case pesELiveInfoKind_ANIMATION:
        return &m_vpAnimations;
    default:
        return nullptr;
    }
}

const oxVector<pesLiveInfo*>& pesLiveInfoPool::GetRecords(s32 kind) const
{
    // An unknown kind needs something to refer to, so one shared empty list outlives the call.
    static const oxVector<pesLiveInfo*> s_None;
    const oxVector<pesLiveInfo*>* list = const_cast<pesLiveInfoPool*>(this)->ListOf(kind);
    // Released records are still in the list, so a caller must skip those whose id is -1.
    return list ? *list : s_None;
}

pesLiveInfo* pesLiveInfoPool::Acquire(s32 kind)
{
    oxVector<pesLiveInfo*>* list = ListOf(kind);
    if (!list)
        return nullptr;
    // A free record is returned with its id still -1: until the caller sets another id, the next
    // Acquire of that kind returns the same record.
    for (pesLiveInfo* record : *list)
        if (record->m_iId == -1)
            return record;
    pesLiveInfo* record = nullptr;
    if (kind == pesELiveInfoKind_BALLOON)
        record = new pesLiveInfoBalloon();
    else if (kind == pesELiveInfoKind_SAYNETE)
        record = new pesLiveInfoSaynete();
    else
        record = new pesLiveInfoAnimation();
    list->push_back(record);
    return record;
}

void pesLiveInfoPool::Release(pesLiveInfo* record)
{
    // The kind must still be valid here, so a second Release of the same record does nothing.
    if (!record || !pesLiveInfo::s_IsKind(record->m_iKind))
        return;
    record->m_iId = -1;
    record->m_iKind = pesELiveInfoKind_NONE;
}
