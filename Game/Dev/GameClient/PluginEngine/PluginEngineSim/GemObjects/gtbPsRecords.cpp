/*
 * Holds a building's design figures in records and hands them out in two ways, as read-only
 * properties and as Lua tables. The setters for category, type and name store the text together
 * with a numeric id, so other code can compare ids instead of strings. An upgrade owns one record
 * of each kind plus two resource lists; it hangs the records' property sets under its own paths
 * and passes a single Lua table to all of them. Setting a resource's type or name also moves a
 * shared change counter, by which caches of matched entries learn that they are out of date.
 */
#include "gtbPsRecords.h"

#include <lua.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sbPropertyXML.h"
#include "scHistoLua.h"

MP_IMPLEMENT_PROPERTY_SET(gtbPsBase)
MP_IMPLEMENT_PROPERTY_ACCESSORS(gtbPsBase, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(gtbPsActivity)
MP_IMPLEMENT_PROPERTY_ACCESSORS(gtbPsActivity, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(gtbPsHotel)
MP_IMPLEMENT_PROPERTY_ACCESSORS(gtbPsHotel, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(gtbPsResource)
MP_IMPLEMENT_PROPERTY_ACCESSORS(gtbPsResource, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(gtbPsUpgrade)
MP_IMPLEMENT_PROPERTY_ACCESSORS(gtbPsUpgrade, GetIterator)

namespace
{
constexpr u32 kGtbReadOnly = mpEFlag_READONLY;

// The value is pushed before the store, so table must be an absolute index: -1 would then name the
// boolean just pushed. lua_setfield pops the value, which leaves the stack as it was.
void GtbSetBool(lua_State* L, s32 table, const char* key, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    lua_setfield(L, table, key);
}

// A resource list as a table of tables, one per entry of known type, from index 1.
void GtbResourceList(lua_State* L, s32 table, const char* key, const oxVector<gtbPsResource>& list)
{
    lua_newtable(L);
    // Taken at once, because each entry table pushed below moves the top of the stack.
    const s32 sub = lua_gettop(L);
    s32 index = 1;
    for (const gtbPsResource& entry : list)
    {
        // The Lua index moves only for entries that are written, so the list has no holes: types
        // CITYTOKEN, UNKNOWN, GEMSKIRESOURCE give items 1 and 2.
        if (entry.GetTypeId() == gtbResourceTypeId_UNKNOWN)
            continue;
        lua_newtable(L);
        entry.GetLuaInfo(L, lua_gettop(L));
        lua_rawseti(L, sub, index++);
    }
    lua_setfield(L, table, key);
}

// Stops at the first unknown type, whereas GtbResourceList skips it and goes on. With types known,
// known, UNKNOWN, known the count is 2 but the Lua list has three items.
s32 GtbCountKnown(const oxVector<gtbPsResource>& list)
{
    s32 count = 0;
    while ((size_t)count < list.size() && list[(size_t)count].GetTypeId() != gtbResourceTypeId_UNKNOWN)
        ++count;
    return count;
}
} // namespace

// --- base -------------------------------------------------------------------------
void gtbPsBase::s_FillPropertySet(mpPropertySet<gtbPsBase>& set)
{
    // Goes through the accessors instead of the member, so that text and id cannot be changed
    // apart.
    set.AddVariable("Category", &gtbPsBase::GetCategory, &gtbPsBase::SetCategory, kGtbReadOnly, "");
    set.AddVariable("NoiseMinimum", &gtbPsBase::m_uNoiseMinimum, kGtbReadOnly, "");
    set.AddVariable("StepCost", &gtbPsBase::m_uStepCost, kGtbReadOnly, "");
    set.AddVariable("OpenCost", &gtbPsBase::m_uOpenCost, kGtbReadOnly, "");
    set.AddVariable("CloseCost", &gtbPsBase::m_uCloseCost, kGtbReadOnly, "");
    set.AddVariable("IsTourismOffice", &gtbPsBase::m_bIsTourismOffice, kGtbReadOnly, "");
    set.AddVariable("IsDomain", &gtbPsBase::m_bIsDomain, kGtbReadOnly, "");
    set.AddVariable("IsActivity", &gtbPsBase::m_bIsActivity, kGtbReadOnly, "");
    set.AddVariable("IsHotel", &gtbPsBase::m_bIsHotel, kGtbReadOnly, "");
    set.AddVariable("IsShuttle", &gtbPsBase::m_bIsShuttle, kGtbReadOnly, "");
    set.AddVariable("IsRestaurant", &gtbPsBase::m_bIsRestaurant, kGtbReadOnly, "");
    set.AddVariable("IsShop", &gtbPsBase::m_bIsShop, kGtbReadOnly, "");
    set.AddVariable("IsLeisure", &gtbPsBase::m_bIsLeisure, kGtbReadOnly, "");
    set.AddVariable("IsUtility", &gtbPsBase::m_bIsUtility, kGtbReadOnly, "");
}

// Matches the default id 0, the same pair that SetCategory leaves for a name it does not list.
gtbPsBase::gtbPsBase() : m_Category("UNKNOWN") {}

// Text and id are written as a pair. "HOTEL" gives id 2, while "hotel" matches no row and ends as
// "UNKNOWN".
void gtbPsBase::SetCategory(const oxFixedString& name)
{
    static const struct
    {
        const char* m_szName;
        gtbCategoryId m_eId;
    } s_Categories[] = {
        {"TRADE", gtbCategoryId_TRADE},   {"HOTEL", gtbCategoryId_HOTEL},       {"LEISURE", gtbCategoryId_LEISURE},
        {"DOMAIN", gtbCategoryId_DOMAIN}, {"SERVICES", gtbCategoryId_SERVICES},
    };
    for (const auto& category : s_Categories)
        if (std::strcmp(name.c_str(), category.m_szName) == 0)
        {
            m_Category = name;
            m_eCategoryId = category.m_eId;
            return;
        }
    // Reached when no row matched; an earlier valid category is replaced too, not kept.
    m_Category = oxFixedString("UNKNOWN");
    m_eCategoryId = gtbCategoryId_UNKNOWN;
}

void gtbPsBase::GetLuaInfo(lua_State* L, s32 table) const
{
    GtbSetBool(L, table, "IsTourismOffice", m_bIsTourismOffice);
    GtbSetBool(L, table, "IsDomain", m_bIsDomain);
    GtbSetBool(L, table, "IsActivity", m_bIsActivity);
    GtbSetBool(L, table, "IsHotel", m_bIsHotel);
    GtbSetBool(L, table, "IsShuttle", m_bIsShuttle);
    GtbSetBool(L, table, "IsRestaurant", m_bIsRestaurant);
    GtbSetBool(L, table, "IsShop", m_bIsShop);
    GtbSetBool(L, table, "IsLeisure", m_bIsLeisure);
    GtbSetBool(L, table, "IsUtility", m_bIsUtility);
    scHistoSetInteger(L, table, "NoiseMinimum", m_uNoiseMinimum);
    scHistoSetInteger(L, table, "OpenCost", m_uOpenCost);
    scHistoSetInteger(L, table, "CloseCost", m_uCloseCost);
    scHistoSetInteger(L, table, "StepCost", m_uStepCost);
    // Lua gets the numeric id here, 5 for "TRADE", while the property of the same name gives the
    // text.
    scHistoSetInteger(L, table, "Category", m_eCategoryId);
}

// --- activity and hotel -----------------------------------------------------------
void gtbPsActivity::s_FillPropertySet(mpPropertySet<gtbPsActivity>& set)
{
    set.AddVariable("NoisePerTourist", &gtbPsActivity::m_fNoisePerTourist, kGtbReadOnly, "");
    set.AddVariable("PriceForTourist", &gtbPsActivity::m_uPriceForTourist, kGtbReadOnly, "");
    set.AddVariable("TouristCapacityPerStep", &gtbPsActivity::m_uTouristCapacityPerStep, kGtbReadOnly, "");
}

// A noise of 2.9 is written as 2, and NaN or infinity as 0.
void gtbPsActivity::GetLuaInfo(lua_State* L, s32 table) const
{
    // Truncated toward zero; a value out of every integer's reach keeps its sign as 0.
    const f64 noise = std::isfinite(m_fNoisePerTourist) ? std::trunc((f64)m_fNoisePerTourist) : 0.0;
    scHistoSetNumber(L, table, "NoisePerTourist", noise);
    scHistoSetInteger(L, table, "PriceForTourist", m_uPriceForTourist);
    // The Lua key is shorter than the property name "TouristCapacityPerStep"; scripts depend on
    // this spelling.
    scHistoSetInteger(L, table, "TouristCapacity", m_uTouristCapacityPerStep);
}

void gtbPsHotel::s_FillPropertySet(mpPropertySet<gtbPsHotel>& set)
{
    set.AddVariable("SleepQuality", &gtbPsHotel::m_uSleepQuality, kGtbReadOnly, "");
}

void gtbPsHotel::GetLuaInfo(lua_State* L, s32 table) const
{
    scHistoSetInteger(L, table, "SleepQuality", m_uSleepQuality);
}

// --- resource ---------------------------------------------------------------------
void gtbPsResource::s_FillPropertySet(mpPropertySet<gtbPsResource>& set)
{
    // Type and Name pass through their setters, which keep the ids in step and move the change
    // counter. Quantity is a plain member: caches match by type and name only, so a new quantity
    // need not be counted.
    set.AddVariable("Type", &gtbPsResource::GetType, &gtbPsResource::SetType, kGtbReadOnly, "");
    set.AddVariable("Name", &gtbPsResource::GetName, &gtbPsResource::SetName, kGtbReadOnly, "");
    set.AddVariable("Quantity", &gtbPsResource::m_uQuantity, kGtbReadOnly, "");
}

// Shared by all entries. Relaxed order is enough to count without losing an increment, but it
// publishes no other data between threads.
std::atomic<u64> gtbResourceKeys::s_uChanges{0};

// Making an entry already moves the change counter, through its m_KeyWatch member.
gtbPsResource::gtbPsResource() : m_Type("UNKNOWN") {}

gtbResourceTypeId gtbResourceTypeIdOf(const oxString& name)
{
    if (name.EqualsNoCase("CITYTOKEN"))
        return gtbResourceTypeId_CITYTOKEN;
    if (name.EqualsNoCase("GEMSKIRESOURCE"))
        return gtbResourceTypeId_GEMSKIRESOURCE;
    return gtbResourceTypeId_UNKNOWN;
}

// The id is the position plus one, so the array must keep the order of gtbResourceNameId, with 0
// left for unknown. "worker1" at position 2 gives 3. A null name skips the loop and is unknown.
gtbResourceNameId gtbResourceNameIdOf(const char* name)
{
    static const char* const s_Names[] = {"electricity", "waste",   "worker1",  "worker2",
                                          "worker3",     "worker4", "security", "health"};
    for (u32 i = 0; name && i < sizeof(s_Names) / sizeof(s_Names[0]); ++i)
        if (std::strcmp(name, s_Names[i]) == 0)
            return static_cast<gtbResourceNameId>(i + 1);
    return gtbResourceNameId_unknown;
}

// Counts even when the same text is set again; that costs a cache a needless refresh but needs no
// comparison here.
void gtbPsResource::SetType(const oxString& type)
{
    gtbResourceKeys::s_Count();
    m_eTypeId = gtbResourceTypeIdOf(type);
    // A known type keeps its letter case, so "CityToken" is stored as such with id 1. Compare
    // types by id, not by text.
    m_Type = m_eTypeId == gtbResourceTypeId_UNKNOWN ? oxString("UNKNOWN") : type;
}

// Letter case matters here, unlike in SetType: "Worker1" is stored as "unknown" with id 0.
void gtbPsResource::SetName(const oxFixedString& name)
{
    gtbResourceKeys::s_Count();
    m_eNameId = gtbResourceNameIdOf(name.c_str());
    if (m_eNameId != gtbResourceNameId_unknown)
        m_Name = name;
    else
        // An empty name stays empty, so that a loaded empty entry saves as it was read.
        m_Name = name.IsEmpty() ? oxFixedString() : oxFixedString("unknown");
}

void gtbPsResource::GetLuaInfo(lua_State* L, s32 table) const
{
    lua_pushstring(L, m_Type.c_str());
    lua_setfield(L, table, "Type");
    lua_pushstring(L, m_Name.c_str());
    lua_setfield(L, table, "Name");
    scHistoSetInteger(L, table, "Quantity", m_uQuantity);
}

// --- upgrade ----------------------------------------------------------------------
void gtbPsUpgrade::s_FillPropertySet(mpPropertySet<gtbPsUpgrade>& set)
{
    // A record whose class set is not available is left out, and the others are still added.
    if (mpPropertySet<gtbPsBase>* base = sbGetClassPropertySet<gtbPsBase>())
        set.Aggregate(base, mpMakeAccessMethod<mpMemberAggregation<gtbPsUpgrade, gtbPsBase>>(&gtbPsUpgrade::m_Base),
                      "Base");
    if (mpPropertySet<gtbPsActivity>* activity = sbGetClassPropertySet<gtbPsActivity>())
        set.Aggregate(activity,
                      mpMakeAccessMethod<mpMemberAggregation<gtbPsUpgrade, gtbPsActivity>>(&gtbPsUpgrade::m_Activity),
                      "Activity");
    if (mpPropertySet<gtbPsHotel>* hotel = sbGetClassPropertySet<gtbPsHotel>())
        set.Aggregate(hotel, mpMakeAccessMethod<mpMemberAggregation<gtbPsUpgrade, gtbPsHotel>>(&gtbPsUpgrade::m_Hotel),
                      "Hotel");
    mpPropertySet<gtbPsResource>* resource = sbGetClassPropertySet<gtbPsResource>();
    // Both lists need this set, so without it only the three records above are reachable.
    if (!resource)
        return;
    char path[48];
    for (u32 i = 0; i < E_CONSUMPTION_COUNT; ++i)
    {
        // Paths count from 1 and elements from 0: Resource1 is element 0 and Resource20 element
        // 19. The longest path has 23 characters, well within the buffer.
        std::snprintf(path, sizeof(path), "Consommation/Resource%u", i + 1);
        set.Aggregate(resource,
                      mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<gtbPsUpgrade, gtbPsResource>>(
                          &gtbPsUpgrade::m_vConsumption, i),
                      path);
    }
    for (u32 i = 0; i < E_PRODUCTION_COUNT; ++i)
    {
        std::snprintf(path, sizeof(path), "Production/Resource%u", i + 1);
        set.Aggregate(resource,
                      mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<gtbPsUpgrade, gtbPsResource>>(
                          &gtbPsUpgrade::m_vProduction, i),
                      path);
    }
}

// Both lists are made at full length because the property paths address their elements by index; a
// shorter list would leave paths with no element behind them.
gtbPsUpgrade::gtbPsUpgrade() : m_vConsumption(E_CONSUMPTION_COUNT), m_vProduction(E_PRODUCTION_COUNT) {}

// -1 means not counted yet. The result is not refreshed when a type changes later, and copying an
// upgrade copies it too, so ask only after the entries are filled.
s32 gtbPsUpgrade::GetConsumptionCount()
{
    if (m_iConsumptionCount == -1)
        m_iConsumptionCount = GtbCountKnown(m_vConsumption);
    return m_iConsumptionCount;
}

s32 gtbPsUpgrade::GetProductionCount()
{
    if (m_iProductionCount == -1)
        m_iProductionCount = GtbCountKnown(m_vProduction);
    return m_iProductionCount;
}

// A null state counts as success and writes nothing.
bool gtbPsUpgrade::GetLuaInfo(lua_State* L, s32 table) const
{
    if (!L)
        return true;
    // Must come before the first push, since the records push values before storing them and a
    // relative index would then point elsewhere.
    table = scHistoAbsIndex(L, table);
    m_Base.GetLuaInfo(L, table);
    // The records write their keys side by side into the one table, not into subtables. A script
    // finds "PriceForTourist" only for an activity and "SleepQuality" only for a hotel.
    if (m_Base.m_bIsActivity)
        m_Activity.GetLuaInfo(L, table);
    if (m_Base.m_bIsHotel)
        m_Hotel.GetLuaInfo(L, table);
    GtbResourceList(L, table, "ResConsommation", m_vConsumption);
    GtbResourceList(L, table, "ResProduction", m_vProduction);
    return true;
}
