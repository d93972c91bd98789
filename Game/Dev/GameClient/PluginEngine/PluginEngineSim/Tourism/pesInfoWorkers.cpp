#include "pesInfoWorkers.h"

#include <lua.h>

#include <cstdio>

#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "stoCoWorkerBarrack.h"

MP_IMPLEMENT_PROPERTY_SET(psWorkerInfo)
MP_IMPLEMENT_PROPERTY_ACCESSORS(psWorkerInfo, GetProperties)
MP_IMPLEMENT_DERIVED_PROPERTY_SET(pesInfoWorkers, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(pesInfoWorkers)

void psWorkerInfo::s_FillPropertySet(mpPropertySet<psWorkerInfo>& set)
{
    const u32 flags = mpEFlag_READONLY;
    set.AddVariable("TypeID", &psWorkerInfo::m_uTypeID, flags, "");
    set.AddVariable("NbWorkers", &psWorkerInfo::m_uNbWorkers, flags, "");
    set.AddVariable("NbAvailableWorkers", &psWorkerInfo::m_uNbAvailableWorkers, flags, "");
}

void psWorkerInfo::ToLua(lua_State* L, s32 table) const
{
    pesInfoLuaInteger(L, table, "TypeID", m_uTypeID);
    pesInfoLuaInteger(L, table, "NbWorkers", m_uNbWorkers);
    pesInfoLuaInteger(L, table, "NbAvailableWorkers", m_uNbAvailableWorkers);
}

void pesInfoWorkers::s_FillPropertySet(mpPropertySet<pesInfoWorkers>& set)
{
    mpPropertySet<psWorkerInfo>* rows = psWorkerInfo::s_GetPropertySet();
    for (u32 i = 0; rows && i < s_uNbTypes; ++i)
    {
        char path[24];
        std::snprintf(path, sizeof(path), "WorkerT%u", i + 1);
        set.Aggregate(rows,
                      mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<pesInfoWorkers, psWorkerInfo>>(
                          &pesInfoWorkers::m_vRows, i),
                      path);
    }
    if (rows)
        set.Aggregate(rows,
                      mpMakeAccessMethod<mpMemberAggregation<pesInfoWorkers, psWorkerInfo>>(&pesInfoWorkers::m_oTotal),
                      "Total");
    set.AddVariable("Count", &pesInfoWorkers::m_uCount, mpEFlag_READONLY, "");
}

pesInfoWorkers::pesInfoWorkers() { m_sName = s_szClassName; }

pesInfoWorkers::~pesInfoWorkers() = default;

void pesInfoWorkers::SetDomainName(const char* prefix) { m_sName = pesInfoDomainName(m_sName, prefix); }

bool pesInfoWorkers::Init()
{
    const bool result = cmBaseManager::Init();
    ResetInfos(true);
    return result;
}

void pesInfoWorkers::ResetInfos(bool rebuild)
{
    m_uCount = 0;
    m_oTotal = psWorkerInfo();
    if (rebuild)
    {
        m_vRows.clear();
        for (u32 type = 1; type <= s_uNbTypes; ++type)
            m_vRows.push_back(psWorkerInfo(type));
        return;
    }
    for (psWorkerInfo& row : m_vRows)
        row = psWorkerInfo(row.m_uTypeID);
}

void pesInfoWorkers::AddBarrack(stoCoWorkerBarrack* barrack)
{
    if (!barrack)
        return;
    for (u32 type = 1; type <= s_uNbTypes; ++type)
    {
        const stoWorkerBarrack* entry = barrack->FindWorkerType(type);
        if (!entry)
            continue;
        psWorkerInfo* row = nullptr;
        for (psWorkerInfo& candidate : m_vRows)
            if (candidate.m_uTypeID == entry->m_uTypeId)
                row = &candidate;
        if (!row)
            continue;
        const u32 current = entry->m_uCurrentWorkers;
        // A damaged barrack housing more than its places gives no free place.
        const u32 free = entry->m_uMaxWorkers > current ? entry->m_uMaxWorkers - current : 0;
        row->m_uNbWorkers += current;
        row->m_uNbAvailableWorkers += free;
        m_oTotal.m_uNbWorkers += current;
        m_oTotal.m_uNbAvailableWorkers += free;
        m_uCount += current;
    }
}

bool pesInfoWorkers::ExportToLua(lua_State* L, s32 tableIndex)
{
    s32 parent = 0;
    const s32 info = pesInfoLuaOpen(L, tableIndex, parent);
    if (!info)
        return false;
    pesInfoLuaRows(L, info, "Type", (u32)m_vRows.size(), [this, L](u32 i, s32 table) { m_vRows[i].ToLua(L, table); });
    pesInfoLuaRecord(L, info, "Total", [this, L](s32 table) { m_oTotal.ToLua(L, table); });
    pesInfoLuaInteger(L, info, "Count", m_uCount);
    pesInfoLuaClose(L, parent, s_szClassName);
    return true;
}
