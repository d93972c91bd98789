#pragma once
// The city's book of resources: the resource types read from the design files,
// found by name, the list of every resource agent component of the city, the
// per-step recount of production and consumption with each type's health state
// and price, the problem reports to the scripts, and the provider search and
// matching of the firm rules.
#include <cstdint>
#include <functional>
#include <vector>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mmPntFwd.h"
#include "csScriptFunction.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "sbPointerTable.h"
#include "srsResourceTypeState.h"
#include "srsTransactionPool.h"

class cbSerializeTag;
class ceEntity;
class scCoBudgetAgent;
class scCoResourceAgent;
class srsResourceFlow;
class srsResourceParams;
class srsResourceType;
class stPath;

// A producer found by the road search: its agent and its entity.
struct srsResourceProvider
{
    scCoResourceAgent* m_pAgent = nullptr;
    ceEntity* m_pEntity = nullptr;
};

// The way from a provider's building to a client's, or null when there is none.
typedef std::function<stPath*(scCoResourceAgent* provider, scCoResourceAgent* client)> srsResourcePathFinder;

class srsResourceManager : public ceComponentManager, public cmManagerInstance<srsResourceManager>
{
public:
    static constexpr const char* s_szInstanceName = "srsResourceManager";
    static constexpr const char* s_szInstanceModule = "SimResource";
    static constexpr const char* s_szListFile = "Data/Design/Resource/ressources.xml";
    static constexpr const char* s_szConsumptionFile = "Data/Design/Resource/cityresourcesconsumption.xml";
    enum : u32
    {
        E_TYPE_POOL = 7, // "_SIM"
        E_RESERVED_TYPES = 32,
        E_LOAD_FINISHED_NOTIFICATION = 14,
        E_FIGURES_NOTIFICATION = 17,
        E_PROPERTY_TYPES = 300, // "Resources/<name>" or "Resources/Resource1" .. 300
        E_RESERVED_LUA_CALL = 1024,
        E_RESERVED_PRODUCERS = 128,
        E_RESERVED_PROVIDERS = 256,
        E_RESERVED_FIRM_FLOWS = 128,
        E_DEFAULT_PROBLEM_MODULO = 30,
        E_DEFAULT_PROBLEM_DELAY = 90,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };
    enum : s32
    {
        E_AGENT_COMPONENT = 24,        // SCCORESOURCEAGENT
        E_BUDGET_COMPONENT = 7,        // SCCOBUDGETAGENT
        E_POSITION_COMPONENT = 0,      // SBCOENTITYPOSITION
        E_COMPANY_AGENT_COMPONENT = 45 // SGMCOCOMPANYAGENT
    };
    // The script calls, in the order of the manager's table of functions.
    enum srsELuaCall : u32
    {
        E_LUA_RESOURCES_INIT,
        E_LUA_END_POST_LOAD,
        E_LUA_POST_SIM_UPDATE,
        E_LUA_HEALTH_CHANGE,
        E_LUA_RESOURCE_PROBLEM,
        E_LUA_PRIVATE_FIRM_PROBLEM,
        E_LUA_CITIZEN_BONUS,
        E_LUA_CALL_COUNT
    };

    srsResourceManager();
    ~srsResourceManager() override;

    // Base Ignite, then the design files and the import and export reset.
    bool Ignite(const cmIgniteContext& context) override;
    // Base Stop; the types and the parameters are destroyed.
    bool Stop() override;
    bool CanSave(s32 arg) override;
    // Import and export zeroed, the agent list emptied.
    bool Reset(s32 arg) override;
    CM_DECLARE_MANAGER_PROPERTIES(srsResourceManager)

    // 14 (a save was loaded): null agents dropped; when one agent names a contact that
    // is no longer listed, every agent drops its transactions. 17: "OnResourcesInit",
    // the update, then "OnEndPostLoad".
    void OnNotify(s32 type, s32 param, void* data) override;
    // Version 2: the in-city totals, the type states with their names, the agent list.
    // Reading matches saved states to the listed types by name without case (the later
    // of one name wins); versions 0 and 1 drop the states and set every type Normal.
    // Counts that cannot fit in the chunk, and a chunk cut short, fail with nothing changed.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // The same written at the given version (tests of the older forms).
    bool SceneSerializeAt(oxStreamIO& stream, cbSave& save, u16 writeVersion);
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Both design files at their game paths.
    bool LoadResources();
    // The same from the given files. False, reported, at the first missing file or node;
    // a failing consumption file keeps the old types, and so does a failing list.
    bool LoadResourceFiles(const char* consumptionPath, const char* listPath);
    // CityImport and CityExport of every type set to 0; the number of types.
    u32 ResetCityImportExport();

    // The type whose name is this interned name (exact case), or null.
    srsResourceType* FindResourceByName(const oxFixedString& name) const;
    // Its index in the list, or -1.
    s32 GetResourceIndexByName(const oxFixedString& name) const;
    oxVector<srsResourceType*>& GetResourceTypes() { return m_vpResourceTypes; }
    const oxVector<srsResourceType*>& GetResourceTypes() const { return m_vpResourceTypes; }
    // The type of that name compared in lower case, or null (the conditions' look-up).
    srsResourceType* FindResourceType(const char* name) const;
    srsResourceType* FindResourceType(const oxFixedString& name) const { return FindResourceType(name.c_str()); }
    // The type of that name, made when missing (tests and tools without design files).
    srsResourceType* AddResourceType(const char* name);
    u32 GetResourceTypeCount() const { return (u32)m_vpResourceTypes.size(); }
    srsResourceParams* GetResourceParams() const { return m_psrsResourceParams; }
    // The manager owns the given parameters object (the old one is destroyed).
    void SetResourceParams(srsResourceParams* params);
    u32 GetInCityMarketProduction() const { return m_uInCityMarketProduction; }
    u32 GetInCityMarketConsumption() const { return m_uInCityMarketConsumption; }

    // The per-step recount: citizens' consumption, every type's figures from the
    // bonus manager and the agents, the health states, then "OnPostSimUpdate".
    // Without countStep (the recount after a load) a type whose health stays counts
    // no step: the saved count goes on as it ran.
    void Update(bool countStep = true);
    // The parameters object's consumption of the type; false, quantity untouched, when absent.
    bool GetCitizenConsumption(const srsResourceType* type, u32& quantity) const;
    // The parameters object's table for the current number of citizens.
    void UpdateConsumption();

    // Each type's health state and price from its production over its consumption,
    // with the change notices and the persistent problem reports.
    void UpdateHealthStates(bool countStep = true);
    void NotifyRessourceHealthStateChange(srsResourceType* type, srsERessourceHealth state,
                                          srsERessourceHealth previous);
    void CheckPersistentProblem(srsResourceType* type, srsERessourceHealth state, u32 stepsInState);
    void OnResourceProblem(srsResourceType* type, srsERessourceHealth state);
    void OnSetHasProblemPrivateFirm(srsResourceFlow* flow, srsResourceType* type, srsERessourceHealth state);
    // The first required (produced) flow of the type of each private firm in business.
    void CollectPrivateFirmRequiredFlows(oxVector<srsResourceFlow*>& out, const srsResourceType* type) const;
    void CollectPrivateFirmProducedFlows(oxVector<srsResourceFlow*>& out, const srsResourceType* type) const;
    // The four thresholds the judgement uses: the parameters' when they have their own.
    void GetHealthThresholds(f32& veryHigh, f32& high, f32& veryLow, f32& low) const;

    // Provider search and matching (a name is a lower-case interned type name).
    void CollectProducerAgents(oxVector<scCoResourceAgent*>& out, const oxFixedString& name,
                               const scCoResourceAgent* excluded) const;
    // The position and the distance take no part in the search.
    void FindRoadProviderAgents(oxVector<srsResourceProvider>& out, const oxFixedString& name, const P3f& position,
                                f32 distance, const scCoResourceAgent* excluded) const;
    void CollectProviderFlows(oxVector<srsResourceFlow*>& out, const oxVector<scCoResourceAgent*>& agents,
                              const oxFixedString& name, const scCoResourceAgent* excluded) const;
    void MatchClientWithProviders(srsResourceFlow& client, const oxVector<srsResourceFlow*>& providers,
                                  const srsResourcePathFinder& finder) const;
    // Whether the entity's budget agent is bankrupt (no budget agent: not bankrupt).
    static bool s_IsBankrupt(const scCoResourceAgent* agent);
    // A float price as an integer: truncated, NaN as 0, clamped to the s32 range.
    static s32 s_PriceToInt(f32 price);

    // The text of the last script call, for the log.
    const oxString& GetLuaCall() const { return m_sLuaCall; }

    // The agents, in the order they were added.
    const oxVector<scCoResourceAgent*>& GetResourceAgents() const { return m_vpResourceAgents; }
    void AddResourceAgent(scCoResourceAgent* agent);
    // The first entry of the agent goes; false when it is not listed.
    bool RemoveResourceAgent(scCoResourceAgent* agent);
    // Whether the agent is listed: a hash look-up beside the ordered list, or a scan of
    // the list while a load has left the hash out of date.
    bool IsRegisteredAgent(const scCoResourceAgent* agent) const
    {
        return m_bAgentTableStale ? IsAgentInList(agent) : m_AgentSet.Contains(agent);
    }
    // Whether every non-null agent of the array is listed.
    bool AreRegisteredAgents(scCoResourceAgent* const* agents, u32 count) const
    {
        if (m_bAgentTableStale)
        {
            for (u32 i = 0; i < count; ++i)
                if (agents[i] && !IsAgentInList(agents[i]))
                    return false;
            return true;
        }
        for (u32 i = 0; i < count; ++i)
            if (agents[i] && !m_AgentSet.Contains(agents[i]))
                return false;
        return true;
    }
    // Whether every non-null contact of the deals is listed: through the list's ids when
    // they are stamped for this manager, else as AreRegisteredAgents.
    bool AreContactsRegistered(const srsTransactionList& deals) const
    {
        const u32 count = deals.size();
        if (count == 0)
            return true;
        if (m_bAgentTableStale || deals.GetIdStamp() != m_uAgentIdStamp)
            return AreRegisteredAgents(deals.Contacts(), count);
        const u32* ids = deals.ContactIds();
        const u64* bits = m_vAgentIdBits.data();
        const size_t words = m_vAgentIdBits.size();
        bool listed = true;
        for (u32 i = 0; i < count; ++i)
        {
            const u32 id = ids[i];
            const size_t word = id >> 6;
            listed = (id == E_NO_AGENT_ID || (word < words && ((bits[word] >> (id & 63)) & 1) != 0)) && listed;
        }
        return listed;
    }
    // Every agent this manager has listed keeps one id for its address: the listed
    // ones have their bit set, which the deal lists stamped with the manager's stamp
    // read instead of the pointer hash. An id for the agent, E_NO_AGENT_ID for null;
    // false when the manager never listed it.
    static constexpr u32 E_NO_AGENT_ID = 0xFFFFFFFFu;
    bool FindAgentId(const scCoResourceAgent* agent, u32& id) const
    {
        if (!agent)
        {
            id = E_NO_AGENT_ID;
            return true;
        }
        const u32* found = m_AgentIds.Find(agent);
        if (!found)
            return false;
        id = *found;
        return true;
    }
    // Unique to this manager among all managers made, never 0.
    u32 GetAgentIdStamp() const { return m_uAgentIdStamp; }
    // The hash rebuilt from the list (after a load has resolved its pointers).
    void RebuildAgentTable();
    // The hash marked out of date: look-ups scan the list until it is rebuilt.
    void InvalidateAgentTable() { m_bAgentTableStale = true; }
    // The agent check of notification 14 (also used alone by tests and tools).
    void CheckAgentsAfterLoad();
    // Whether every listed agent's contacts are listed (AreContactsValid of each, null
    // agents passed over), the agents' memory asked for a few agents ahead.
    bool AreAllContactsValid() const;
    // Zeroed, then per produced flow: flagged when its problem flag is set, over-produced
    // when its type is heavily over-produced; per required flow: flagged, and
    // under-supplied when its type is heavily under-produced. A null agent asserts.
    void GetAgentProblemCounts(const scCoResourceAgent* agent, u32& overProduced, u32& underSupplied,
                               u32& flagged) const;

    f32 m_fResourceRateThresholdVeryLow = 0.0f;
    f32 m_fResourceRateThresholdLow = 0.0f;
    f32 m_fResourceRateThresholdMedium = 0.0f;
    f32 m_fResourceRateThresholdHigh = 0.0f;
    f32 m_fResourceRateThresholdVeryHigh = 0.0f;

private:
    void CallLua(srsELuaCall call, const csScriptValue* values = nullptr, u32 count = 0);
    bool ReadChunk(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag, u16 version);
    bool WriteChunk(oxStreamIO& stream, cbSave& save, u16 version);
    void CollectPrivateFirmFlows(oxVector<srsResourceFlow*>& out, const srsResourceType* type, bool required) const;
    void CountAgent(const scCoResourceAgent* agent);
    void UncountAgent(const scCoResourceAgent* agent);

    bool LoadPriceLevels(const char* path);
    bool LoadList(const char* path, const char* consumptionPath);
    void DestroyTypes();
    void ClearAgents();
    bool IsAgentInList(const scCoResourceAgent* agent) const;
    // The agent's bit (an id given on its first listing) set or cleared with its
    // place in the agent set.
    void MarkAgentId(const scCoResourceAgent* agent, bool listed);
    void ClearAgentSet();
    // An empty id table and a stamp no list holds yet.
    void TakeNewAgentIds();

    u32 m_uInCityMarketProduction = 0;
    u32 m_uInCityMarketConsumption = 0;
    oxVector<scCoResourceAgent*> m_vpResourceAgents;
    // The listed agents, in slots of a pointer alone so that the contact checks' random
    // look-ups stay in few cache lines, and, for an agent the ordered list holds more
    // than once, how many times more (an empty table in a sound city).
    sbPointerTable<scCoResourceAgent, sbNoValue> m_AgentSet;
    sbPointerTable<scCoResourceAgent> m_AgentExtraListings;
    sbPointerTable<scCoResourceAgent> m_AgentIds;
    std::vector<u64> m_vAgentIdBits;
    u32 m_uAgentIdStamp;
    oxVector<srsResourceType*> m_vpResourceTypes;
    srsResourceParams* m_psrsResourceParams = nullptr;
    oxString m_sLuaCall;
    csScriptFunction m_aLuaFunctions[E_LUA_CALL_COUNT];
    bool m_bAgentTableStale = false;
};
