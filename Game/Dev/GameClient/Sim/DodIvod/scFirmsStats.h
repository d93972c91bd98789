#pragma once
// The firm statistics of the budget manager: the firm types the scripts define in
// FIRMS.State, each linked to its building prototypes, and the statistics passes of
// the budget steps over every firm, per firm type, for all firms and for public
// buildings. The figures go back to the scripts, to the property system and to the
// city history; the profit tax rates of the types are saved as a map by name.
#include "mpPropertySet.h"
#include "oxString.h"
#include "oxVector.h"
#include "scFirmTypeStats.h"

class ceEntityPrototype;
class csLuaState;
class oxStreamIO;
class scBudgetAgentList;
class scCoBudgetAgent;
class scPsBudgetAgent;

class scFirmsStats
{
    MP_DECLARE_PROPERTY_SET(scFirmsStats)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 5,
    };
    enum : u32
    {
        E_PROPERTY_FIRM_TYPES = 20, // "FirmType/Index0" to "FirmType/Index19"
    };

    scFirmsStats();
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~scFirmsStats();
    // Chunk version 5 (versions 0 to 4 are read): the tax rate map by firm type name,
    // then the public buildings' and all firms' records. A loaded map comes back as one
    // city budget command per entry.
    virtual bool Serialize(oxStreamIO& stream);

    // The firm types from FIRMS.State, then their prototype lists. reportMissing false:
    // a missing FIRMS table is no fault (no city, so no city script, has made it yet).
    void ReBuildFirmTypes(bool reportMissing = true);
    void BuildFirmTypes(bool reportMissing = true);
    void BuildPrototypeLists(bool reportMissing = true);
    // Gives a prototype loaded after the last build the firm types whose tag request
    // selects it (and adds it to their lists and to FIRMS.State.<type>.Prototypes).
    void MatchPrototype(ceEntityPrototype* prototype, scPsBudgetAgent& section);
    void ResetAll();
    void RebuildAndReset(bool reportMissing = true);
    void ClearFirmTypes() { m_vFirmTypes.clear(); }

    // False when a pass is already open.
    bool BeginPass();
    // Counts the agent in the open pass (nothing without one).
    void AddFirm(const scCoBudgetAgent* agent);
    // Counts every listed agent in order, as AddFirm on each, asking the cache for the
    // agents ahead.
    void AddFirms(const scBudgetAgentList& agents);
    bool AddFirmStats(u32 firmTypeIndex, f64 balance, f32 health, bool bankrupt, bool tooYoung);
    // False when no pass is open.
    bool EndPass();
    bool IsInPass() const { return m_bInPass != 0; }

    // The statistics into FIRMS.State[name] of each firm type.
    void WriteLuaState();
    // The three script counters of each firm type from FIRMS.State[name].
    void ReadLuaCounters();
    // Whether the scripts made the FIRMS table (a city's firm script ran).
    static bool s_HasFirmsTable();

    // The first firm type of that name compared without case, or null.
    scFirmTypeStats* FindFirmType(const char* name);
    u32 GetFirmTypeCount() const { return (u32)m_vFirmTypes.size(); }
    scFirmTypeStats* GetFirmType(u32 index) { return index < m_vFirmTypes.size() ? &m_vFirmTypes[index] : nullptr; }
    oxVector<scFirmTypeStats>& GetFirmTypes() { return m_vFirmTypes; }
    const oxVector<scFirmTypeStats>& GetFirmTypes() const { return m_vFirmTypes; }
    scFirmTypeStats& GetAllFirms() { return m_oAllFirms; }
    scFirmTypeStats& GetPublicBuildings() { return m_oPublicBuildings; }

private:
    // The budget steps' parameters and the clock's active turn, which a pass reads once.
    struct PassParams
    {
        u32 m_uTooYoung = 5;
        u32 m_uEcoCheck = 5;
        u32 m_uAveraged = 5;
        u32 m_uActiveTurn = 0;
        bool m_bClock = false;
    };
    void AddFirmInPass(const scCoBudgetAgent* agent, u32 typeCount);
    // The averages of a firm of a known type that is not bankrupt, into all firms and the type.
    void AddTypeAverages(scFirmTypeStats& record, f64 balance, f32 health, bool tooYoung);
    bool SerializeOldFirmTypes(oxStreamIO& stream);
    bool SerializeTaxMap(oxStreamIO& stream);

    u32 m_bInPass = 0;
    oxVector<scFirmTypeStats> m_vFirmTypes;
    scFirmTypeStats m_oPublicBuildings;
    scFirmTypeStats m_oAllFirms;
    PassParams m_oPass;
};

// The script manager's Lua state, or null.
csLuaState* scFirmsLuaState();
