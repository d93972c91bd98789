#pragma once
// The city's book of resources: the resource types read from the design files,
// found by name, and the list of every resource agent component of the city.
#include <cstdint>
#include <vector>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "sbPointerTable.h"

class scCoResourceAgent;
class srsResourceParams;
class srsResourceType;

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
    };
    enum : s32
    {
        E_AGENT_COMPONENT = 24, // SCCORESOURCEAGENT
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
    // 14 (a save was loaded): null agents dropped; when one agent names a contact that
    // is no longer listed, every agent drops its transactions.
    void OnNotify(s32 type, s32 param, void* data) override;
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

    // The agents, in the order they were added.
    const oxVector<scCoResourceAgent*>& GetResourceAgents() const { return m_vpResourceAgents; }
    void AddResourceAgent(scCoResourceAgent* agent);
    // The first entry of the agent goes; false when it is not listed.
    bool RemoveResourceAgent(scCoResourceAgent* agent);
    // Whether the agent is listed (a hash look-up beside the ordered list).
    bool IsRegisteredAgent(const scCoResourceAgent* agent) const { return m_AgentCounts.Contains(agent); }
    // The agent check of notification 14 (also used alone by tests and tools).
    void CheckAgentsAfterLoad();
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
    void CountAgent(const scCoResourceAgent* agent);
    void UncountAgent(const scCoResourceAgent* agent);

    bool LoadPriceLevels(const char* path);
    bool LoadList(const char* path, const char* consumptionPath);
    void DestroyTypes();
    void ClearAgents();

    u32 m_uInCityMarketProduction = 0;
    u32 m_uInCityMarketConsumption = 0;
    oxVector<scCoResourceAgent*> m_vpResourceAgents;
    // The listed agents with the number of times the ordered list holds each.
    sbPointerTable<scCoResourceAgent> m_AgentCounts;
    oxVector<srsResourceType*> m_vpResourceTypes;
    srsResourceParams* m_psrsResourceParams = nullptr;
};
