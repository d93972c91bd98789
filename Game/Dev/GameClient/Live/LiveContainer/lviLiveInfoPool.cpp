/*
 * Owns the live info records and recycles them, with one list per kind. Allocate hands out the
 * first free record of a kind or creates one, and Release marks a record free instead of deleting
 * it, so the lists grow until Clear deletes everything. Containers keep plain pointers to these
 * records and must drop them before Clear or the destructor runs.
 */
#include "lviLiveInfoPool.h"

#include "cbSave.h"
#include "lviLiveInfo.h"
#include "oxLog.h"
#include "oxMem.h"

lviLiveInfoPool* lviLiveInfoPool::ms_pInstance = nullptr;

lviLiveInfoPool::lviLiveInfoPool()
{
    // The first pool made stays the instance; a later one works on its own but is not reachable
    // through s_GetInstance.
    if (!ms_pInstance)
        ms_pInstance = this;
}

lviLiveInfoPool::~lviLiveInfoPool()
{
    Clear();
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

lviLiveInfoPool* lviLiveInfoPool::s_GetInstance()
{
    OX_ASSERT_TEXT(ms_pInstance, "UNKNOWN", "ms_pInstance", "NULL pointer!");
    return ms_pInstance;
}

lviLiveInfo* lviLiveInfoPool::Allocate(s32 kind)
{
    if (kind < lviLiveInfo::E_KIND_BALLOON || kind > lviLiveInfo::E_KIND_ANIMATION)
        return nullptr;
    std::vector<lviLiveInfo*>& list = m_avRecords[kind - 1];
    // A returned record still counts as free until the caller fills it. Two calls in a row without
    // a CopyFrom between them would return the same record twice.
    for (lviLiveInfo* record : list)
        if (record->IsFree())
            return record;
    lviLiveInfo* record = nullptr;
    if (kind == lviLiveInfo::E_KIND_BALLOON)
        record = OX_NEW(7) lviLiveInfoBalloon();
    else if (kind == lviLiveInfo::E_KIND_SAYNETE)
        record = OX_NEW(7) lviLiveInfoSaynete();
    else
        record = OX_NEW(7) lviLiveInfoAnimation();
    record->m_iId = -1;
    record->m_bHeld = false;
    list.push_back(record);
    return record;
}

void lviLiveInfoPool::Release(lviLiveInfo* record)
{
    // The kind selects the list, so it must still be set on the record; a record already back at
    // kind 0 is ignored.
    if (!record || record->m_eInfoType < lviLiveInfo::E_KIND_BALLOON ||
        record->m_eInfoType > lviLiveInfo::E_KIND_ANIMATION)
        return;
    for (lviLiveInfo* held : m_avRecords[record->m_eInfoType - 1])
        if (held->m_eInfoType == record->m_eInfoType && held->m_iId == record->m_iId)
        {
            // A held record stays in use, which is why RemoveAll clears the flag before a forced
            // removal.
            if (!held->m_bHeld)
            {
                held->m_iId = -1;
                held->m_eInfoType = lviLiveInfo::E_KIND_NONE;
            }
            return;
        }
}

void lviLiveInfoPool::Clear()
{
    for (std::vector<lviLiveInfo*>& list : m_avRecords)
    {
        for (lviLiveInfo* record : list)
            OX_DELETE(record);
        // Emptied after the deletes so that a second Clear, such as the destructor's, finds
        // nothing to delete again.
        list.clear();
    }
}

bool lviLiveInfoPool::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    return true;
}

u32 lviLiveInfoPool::GetCount(s32 kind) const
{
    // Counts free records along with those in use: after three allocated saynetes and two
    // releases, kind 2 still gives 3.
    return kind >= 1 && kind <= 3 ? (u32)m_avRecords[kind - 1].size() : 0u;
}
