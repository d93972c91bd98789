#include "pesLiveInfoPool.h"

#include "oxLog.h"

pesLiveInfoPool* pesLiveInfoPool::ms_pInstance = nullptr;

pesLiveInfoPool::pesLiveInfoPool()
{
    if (!ms_pInstance)
        ms_pInstance = this;
}

pesLiveInfoPool::~pesLiveInfoPool()
{
    for (oxVector<pesLiveInfo*>* list : {&m_Lists.m_vpBalloons, &m_Lists.m_vpSaynetes, &m_Lists.m_vpAnimations})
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

const oxVector<pesLiveInfo*>& pesLiveInfoPool::GetRecords(s32 kind) const { return m_Lists.GetRecords(kind); }

pesLiveInfo* pesLiveInfoPool::Acquire(s32 kind)
{
    oxVector<pesLiveInfo*>* list = m_Lists.ListOf(kind);
    if (!list)
        return nullptr;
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
    if (!record || !pesLiveInfo::s_IsKind(record->m_iKind))
        return;
    record->m_iId = -1;
    record->m_iKind = pesELiveInfoKind_NONE;
}
