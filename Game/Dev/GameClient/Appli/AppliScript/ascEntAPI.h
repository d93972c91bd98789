#pragma once
// The script tables Entity, PlayerManager, Component and GemTourism, served by
// one object. An entity crosses into Lua as light userdata of its address and is
// read only once the entity manager lists it; an entity identifier is the
// application entity manager's 32-bit handle, never an address. Every name is
// registered with its Lua signature; a function whose body the game does not
// have yet raises the Lua error "not built" when called.
#include "ascScriptBaseAPI.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"

class ceEntity;
class cePrototypeSection;
class ctTagSearch;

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
    // kept on first use; null when there is no text. Owned by this object.
    ctTagSearch* GetTagRequest(const char* text);

    const oxFixedString& GetServiceKey(u32 index) const;
    // The tag-search cache: searches it owns, one per distinct search text.
    u32 GetTagSearchCount() const { return (u32)m_vpTagSearch.size(); }
    u32 GetConditionGroupCount() const { return (u32)m_vConditionGroups.size(); }

    // The body of every registered function the game does not serve yet: raises
    // "not built" in Lua, whatever the arguments.
    template <class R, class... A>
    R NotBuilt(A...)
    {
        RaiseNotBuilt();
    }

private:
    void ClearTagSearches();

    static ascEntAPI* ms_pInstance;
    oxString m_sScratch;
    oxFixedString m_aServiceKeys[kServiceCount];
    oxVector<ctTagSearch*> m_vpTagSearch;
    oxVector<oxVector<cePrototypeSection*>> m_vConditionGroups;
};
