#pragma once
// What the tourism statistics tables share: the reads of a hotel's or an
// activity's entity (workers, company periods, names, position), the check that
// a row's component is still listed, and the Lua writes of their rows.
#include <functional>

#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"

struct lua_State;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class ceComponent;
class ceEntity;
struct stoGemCashFlowRecord;

// Which tourism list a row's component comes from.
enum pesEInfoList : s32
{
    pesEInfoList_HOTEL,
    pesEInfoList_ACTIVITY,
};

// True while the component is in the tourist manager's list of that kind (the
// current set's, else the manager's own). A removed component is no longer
// listed, so a row filled from it reads as empty instead of through a stale
// pointer. Without a tourist manager every non-null component counts as listed.
bool pesInfoIsListed(const ceComponent* component, pesEInfoList list);

// Current and maximum workers of the entity's gem tourism job provider; 0 without one.
void pesInfoReadWorkers(const ceEntity* entity, u32& current, u32& maximum);
// The current and previous periods of the entity's small company; false without one.
bool pesInfoReadCompany(const ceEntity* entity, stoGemCashFlowRecord& current, stoGemCashFlowRecord& previous);
// "View/NameKey" of the prototype's view section; empty without one.
oxString pesInfoReadNameKey(const ceEntity* entity);
// The prototype's file name; empty without an entity or prototype.
oxString pesInfoReadName(const ceComponent* component);
// The entity position; (0, 0, 0) without a position component.
P3f pesInfoReadPosition(const ceComponent* component);

// The script identifier of the component's entity (the entity manager's handle,
// which the Entity table resolves); 0 without an entity or a handle provider.
u32 pesInfoReadEntityID(const ceComponent* component);
// The sum of a richness (1 to 4) among the four; null for another richness.
f64* pesInfoSalesOfRichness(f64 (&sales)[4], u32 richness);
// The table's registered name: its name followed by the domain prefix ("%s%s").
oxFixedString pesInfoDomainName(const oxFixedString& name, const char* prefix);

// Pushes the table's own Lua table; its absolute index (0 when the target at
// tableIndex is no table), the target's absolute index in parent.
s32 pesInfoLuaOpen(lua_State* L, s32 tableIndex, s32& parent);
// Stores the pushed table in the target under the class name and pops it.
void pesInfoLuaClose(lua_State* L, s32 parent, const char* key);
// Writes of a row into the Lua table at an absolute stack index.
void pesInfoLuaString(lua_State* L, s32 table, const char* key, const char* value);
void pesInfoLuaInteger(lua_State* L, s32 table, const char* key, s64 value);
void pesInfoLuaNumber(lua_State* L, s32 table, const char* key, f64 value);
void pesInfoLuaPosition(lua_State* L, s32 table, const P3f& position);
// Stores in the table at info (an absolute index) an array of count tables under
// key, fill(i, table) writing row i into its table.
void pesInfoLuaRows(lua_State* L, s32 info, const char* key, u32 count, const std::function<void(u32, s32)>& fill);
// Stores in the table at info a table under key that fill(table) writes.
void pesInfoLuaRecord(lua_State* L, s32 info, const char* key, const std::function<void(s32)>& fill);
// "Count", "SalesR1" to "SalesR4", "TotalSales" and "LastTotalSales".
void pesInfoLuaSalesSummary(lua_State* L, s32 table, u32 count, const f64 (&sales)[4], f64 total, f64 lastMonth);

// Declares a row record's class set and its two virtual accessors.
#define PES_DECLARE_INFO_RECORD(Class)                        \
public:                                                       \
    virtual mpIterator& GetProperties(mpIterator& out);       \
    virtual mpProperty* GetProperty(const char* path);        \
    static mpPropertySet<Class>* s_GetPropertySet();          \
    static void s_CreatePropertySet();                        \
    static void s_FillPropertySet(mpPropertySet<Class>& set); \
    static mpPropertySet<Class>* ms_pPropertySet;
