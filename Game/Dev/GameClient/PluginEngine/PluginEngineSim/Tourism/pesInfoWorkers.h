#pragma once
// The worker table of a tourism domain: the gem tourism workers by worker type
// (1 to 4) over the worker barracks, lodged and places still free, with a
// "Total" row. Read-only properties ("WorkerT%d/...", "Total/...", "Count") and a Lua table.
#include "cmBaseManager.h"
#include "oxVector.h"
#include "pesInfoTable.h"

class stoCoWorkerBarrack;

class psWorkerInfo
{
    PES_DECLARE_INFO_RECORD(psWorkerInfo)
public:
    psWorkerInfo() = default;
    explicit psWorkerInfo(u32 typeId) : m_uTypeID(typeId) {}
    psWorkerInfo(const psWorkerInfo&) = default;
    psWorkerInfo& operator=(const psWorkerInfo&) = default;
    virtual ~psWorkerInfo() = default;

    void ToLua(lua_State* L, s32 table) const;

    u32 m_uTypeID = 0;
    u32 m_uNbWorkers = 0;
    u32 m_uNbAvailableWorkers = 0;
};

class pesInfoWorkers : public cmBaseManager
{
public:
    static constexpr const char* s_szClassName = "pesInfoWorkers";
    static constexpr u32 s_uNbTypes = 4;

    pesInfoWorkers();
    ~pesInfoWorkers() override;

    CM_DECLARE_MANAGER_PROPERTIES(pesInfoWorkers)
    bool Init() override;
    bool ExportToLua(lua_State* state, s32 tableIndex) override;

    void SetDomainName(const char* prefix);
    // Count and Total zeroed; with rebuild the four type rows are made anew, else
    // each keeps its type and its counters become 0.
    void ResetInfos(bool rebuild);
    // Adds the barrack's places of types 1 to 4; nothing for a null barrack.
    void AddBarrack(stoCoWorkerBarrack* barrack);

    u32 GetCount() const { return m_uCount; }
    const oxVector<psWorkerInfo>& GetRows() const { return m_vRows; }
    const psWorkerInfo& GetTotal() const { return m_oTotal; }

private:
    u32 m_uCount = 0;
    oxVector<psWorkerInfo> m_vRows;
    psWorkerInfo m_oTotal;
};
