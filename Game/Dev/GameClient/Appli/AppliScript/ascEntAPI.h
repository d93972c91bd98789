#pragma once
// The script tables Entity, PlayerManager, Component and GemTourism, served by
// one object. An entity crosses into Lua as light userdata of its address and is
// read only once the entity manager lists it; an entity identifier is the
// application entity manager's 32-bit handle, never an address. Every name is
// registered with its Lua signature.
#include <map>
#include <string>
#include <unordered_map>

#include "ascScriptBaseAPI.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"

class ceComponent;
class ceEntity;
class sltCoLayouts;
class ceEntityPrototype;
class ctTagSearch;
class mpBaseVariable;
class splPsMenuCondition;

class ascEntAPI : public ascScriptBaseAPI
{
public:
    // The six service keys of the satisfaction lookups, in order.
    static constexpr u32 kServiceCount = 6;

    ascEntAPI();
    ~ascEntAPI() override;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();
    // The one instance, or null (asserted) when there is none.
    static ascEntAPI* s_GetInstance();
    // The one instance, or null, without a report.
    static ascEntAPI* s_FindInstance() { return ms_pInstance; }
    // The entity of an identifier while the entity manager lists it; null for 0,
    // an identifier never given, or one whose entity is gone.
    static ceEntity* s_FindEntity(u32 id);
    // The entity behind a handle from Lua when the entity manager lists it; null
    // otherwise. The handle is not read before that test.
    static ceEntity* s_CheckEntity(const void* handle);
    // Road load as a percent: traffic over capacity times 100 in single precision,
    // at most 100; 0 for a capacity of 0 (or below).
    static f32 s_CongestionPercent(f32 traffic, f32 capacity);

    bool Register() override;
    // Deletes the cached tag searches and empties the condition-group cache.
    bool Unregister() override;

    // Entity:GetBuildingInfo(entity, info): the record of one entity in info;
    // false (info untouched, an Error on "SCRIPTAPI") when it cannot be built.
    bool GetBuildingInfo(void* entity, LuaPlus::LuaObject info);
    // The record itself; the firm rankings of the City table build theirs with it.
    bool GetEntityInfo(ceEntity* entity, LuaPlus::LuaObject& info);

    // Entity:IsValidEntityID(id)
    bool IsValidEntityID(u32 id);
    // Entity:GetEntityByID(id): the entity as light userdata, null when not valid.
    void* GetEntityByID(u32 id);

    // The cached search of a "TagSearch" XML text: made, run over the prototypes and
    // kept on first use; texts that differ only in letter case share one search; null
    // when there is no text. Owned by this object.
    ctTagSearch* GetTagRequest(const char* text);

    // Prototype records, counts, searches and selection (ascEntAPIQueries.cpp).
    bool GetProtoInfoFromEnt(void* entity, LuaPlus::LuaObject info);
    bool GetProtoInfoFromName(const char* path, LuaPlus::LuaObject info);
    const char* GetProtoName(void* entity);
    const char* GetProtoPath(void* entity);
    u32 GetBuildingNbCitizens(void* entity);
    u32 GetBuildingPercentJobless(void* entity);
    float GetBuildingWorkersTravelTimeSatisfaction(void* entity);
    bool TransformBuildingToZac(void* entity, bool flag);
    u32 GetEntityCount(const char* pattern);
    u32 GetEntityGlobalCount();
    void* GetEntityByIndex(s32 index);
    u32 GetNbEntityWithProtoName(const char* path);
    void* ConvertNumberToUserData(s32 number);
    void SearchEntities(const char* text, LuaPlus::LuaObject result);
    void SearchPrototypes(const char* text, LuaPlus::LuaObject result);
    u32 SearchEntitiesByPrototype(const char* path, bool onlyNormal, LuaPlus::LuaObject result);
    void GetCityEntitiesOneTag(LuaPlus::LuaObject result, const char* tag);
    void GetCityEntitiesTwoTag(LuaPlus::LuaObject result, const char* tag1, const char* tag2);
    void* GetSingleEntSelected();
    void GetVectorEntSelected(LuaPlus::LuaObject result);
    void SetSingleEntSelected(void* entity);
    void SetVectorEntSelected(LuaPlus::LuaObject list);
    bool GetEntityBluePrintInfo(void* entity, LuaPlus::LuaObject info);
    void* GetBlueprintProjectEntity(const char* blueprint, s32 id);
    void* GetCompanyMostRelevantEntity(void* entity);

    // Values by property path, components and messages (ascEntAPIProps.cpp).
    float EntGetValue(void* entity, const char* component, const char* path);
    void EntGetValueXYZ(LuaPlus::LuaObject result, void* entity, const char* component, const char* path);
    void EntSetValue(void* entity, const char* component, const char* path, float value);
    void EntSetValueXYZ(void* entity, const char* component, const char* path, float x, float y, float z);
    const char* EntGetString(void* entity, const char* component, const char* path);
    void EntSetString(void* entity, const char* component, const char* path, const char* text);
    void* GetProtoObject(void* entity, const char* component, const char* path);
    float GetProtoValue(void* entity, const char* path);
    const char* GetProtoString(void* entity, const char* path);
    const char* GetPrototypeString(const char* prototype, const char* path);
    void GetPRS(LuaPlus::LuaObject result, void* entity);
    void GetEntityPosition(LuaPlus::LuaObject result, void* entity);
    void* GetComponent(void* entity, const char* type);
    bool IsHasComponent(void* entity, const char* type);
    void* GetEntityFromComponent(void* component);
    void EntDoPostMessage(void* entity, const char* type);
    float CompGetValue(void* component, const char* path);
    void CompGetValueXYZ(LuaPlus::LuaObject result, void* component, const char* path);
    void CompSetValue(void* component, const char* path, float value);
    void CompSetValueXYZ(void* component, const char* path, float x, float y, float z);
    const char* CompGetString(void* component, const char* path);
    void CompSetString(void* component, const char* path, const char* text);
    void* CompGetObject(void* component, const char* path);
    void CompDoPostMessage(void* component, const char* type);
    // The component behind a handle from Lua: one this table handed out, whose entity
    // is still listed and still has it; null otherwise. The handle is not read.
    ceComponent* CheckComponent(const void* handle) const;
    // The view message type of a name ("ONSELECT") or a decimal number; false when
    // the text is neither.
    static bool s_ParseMessageType(const char* text, s32& type);

    // PlayerManager and GemTourism (ascEntAPIPlayer.cpp).
    void AddProfileConditionTag(const char* tag);
    void AddLevelConditionTag(const char* tag);
    void RemoveConditionTag(const char* tag);
    void AddTempConditionTag(const char* tag);
    void TempAllBuildingVisible();
    void TempAllBuildingUnlock();
    void TempAllBuildingPaid();
    void TempAllBuildingBuyable();
    bool CheckBuildingVisible(const char* path);
    bool CheckBuildingUnlocked(const char* path);
    bool CheckBuildingPaid(const char* path);
    bool CheckBuildingBuyable(const char* path);
    void GetReasonsCurrentLock(const char* path, LuaPlus::LuaObject result);
    void SetCurLockBuildingConditionMode(const char* mode);
    const char* GetCurLockBuildingConditionMode();
    bool CheckBuildingUnlockedNeverBuilt(const char* path);
    bool CheckBuildingsWithTagsJustUnlockedOrVisible(LuaPlus::LuaObject tags);
    void CheckBuildingsWithTagsJustUnlockedOrVisibleArray(LuaPlus::LuaObject entries);
    void UpdateConditions(LuaPlus::LuaObject table);
    void InitConditionManager(LuaPlus::LuaObject table);
    void ConditionManagerRegisterProtoClass(const char* path);
    void ForceInitBuildingCondition();
    const char* GetPathProtoCurUnlockMode(const char* path);
    bool GetDomainInfo(const char* name, LuaPlus::LuaObject info);
    bool GetDomainTouristInfo(void* tourist, LuaPlus::LuaObject info);
    // The condition-manager cache: the texts registered so far.
    u32 GetConditionManagerCount() const { return (u32)m_mapConditionManager.size(); }

    const oxFixedString& GetServiceKey(u32 index) const;
    // The tag-search cache: searches it owns, one per distinct search text.
    u32 GetTagSearchCount() const { return (u32)m_mapTagSearch.size(); }
    u32 GetConditionGroupCount() const { return (u32)m_vConditionGroups.size(); }

    // The record's "Residence" entry (ascEntAPIEconomy.cpp): the home's residents by
    // richness, jobless counts and, with a satisfaction component, the residents'
    // mean satisfactions (the home's own figures when empty) and the income tax
    // their jobs pay the city; nothing without a home component.
    void AddResidenceEntry(ceEntity* entity, LuaPlus::LuaObject& info);
    // The "ZacResidence" entry of a residential zone parcel (pattern ZAC_RESIDENCE with a
    // satisfaction and a construction state): upkeep, the parcel search's counters, the
    // richness levels its layout tags allow (all four when none does) and the
    // satisfactions by richness.
    void AddZacResidenceEntry(ceEntity* entity, const sltCoLayouts* layouts, LuaPlus::LuaObject& info);
    // The bus (or metro) network's headquarter record, the one a headquarter's record
    // holds, written into the table itself.
    void FillNetworkSummary(LuaPlus::LuaObject& table, bool bus);
    // The "Firm" entry: the accounts and state of the entity's budget agent, or of its
    // company's main one when the entity is in a company (nothing when that company has
    // none, nor without an agent or a company).
    void AddFirmEntry(ceEntity* entity, ceComponent* company, LuaPlus::LuaObject& info);
    // "ResourcePayed" and "ResourceSold": the bought (required) and sold (produced)
    // flows of the resource agent, each list only when it holds a flow.
    void AddResourceFlowEntries(const ceComponent* resourceAgent, LuaPlus::LuaObject& info);
    // The "ZacFirm" entry of a firm zone parcel (pattern ZAC_FIRM with a construction
    // state): upkeep, the parcel search's counters and the firm types the parcel takes.
    void AddZacFirmEntry(ceEntity* entity, LuaPlus::LuaObject& info);

private:
    void ClearTagSearches();
    // The entity property (component of that name, else the prototype) and the
    // component property (its own, else its entity's prototype); null when none.
    mpBaseVariable* FindEntityVariable(void* entity, const char* component, const char* path);
    mpBaseVariable* FindComponentVariable(ceComponent* component, const char* path);
    // The CONDITIONS section of a prototype path through the player manager's
    // one-entry cache, evaluated (reasons recorded when asked); null when none.
    splPsMenuCondition* FindCondition(const char* path, bool reasons);
    // result[1..n] = the enabled entities of the prototypes the text's search found.
    void SetSearchResult(LuaPlus::LuaObject& result, const oxVector<ceEntity*>& entities);

    static ascEntAPI* ms_pInstance;
    oxString m_sScratch;
    oxFixedString m_aServiceKeys[kServiceCount];
    // Keyed by the lower-cased search text.
    std::unordered_map<std::string, ctTagSearch*> m_mapTagSearch;
    // Each group: the normalised paths of the prototypes one tag pair found that had a
    // CONDITIONS section; resolved again at each use, so a released prototype is skipped.
    oxVector<oxVector<std::string>> m_vConditionGroups;
    // Components handed to Lua, with the entity and type name they were found under.
    struct ComponentHandle
    {
        ceEntity* m_pEntity;
        std::string m_sType;
    };
    std::unordered_map<const void*, ComponentHandle> m_mapComponentHandle;
    // Prototype path as given -> the normalised path of a prototype that had a CONDITIONS
    // section when registered ("" when none); resolved again at each use; never shrinks.
    std::map<std::string, std::string> m_mapConditionManager;
};
