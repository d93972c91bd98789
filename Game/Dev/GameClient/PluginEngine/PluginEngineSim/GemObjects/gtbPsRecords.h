#pragma once
// The design records of a gem tourism building, one set per upgrade level: base
// data (category, costs, kind flags), activity and hotel figures, and the lists
// of resources consumed (20 entries) and produced (10 entries). Each record has
// a class property set of read-only leaves; records are copied member by member.
#include <atomic>

#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

struct lua_State;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

enum gtbCategoryId : s32
{
    gtbCategoryId_UNKNOWN = 0,
    gtbCategoryId_LEISURE = 1,
    gtbCategoryId_HOTEL = 2,
    gtbCategoryId_DOMAIN = 3,
    gtbCategoryId_SERVICES = 4,
    gtbCategoryId_TRADE = 5,
};

enum gtbResourceTypeId : s32
{
    gtbResourceTypeId_UNKNOWN = 0,
    gtbResourceTypeId_CITYTOKEN = 1,
    gtbResourceTypeId_GEMSKIRESOURCE = 2,
};

enum gtbResourceNameId : s32
{
    gtbResourceNameId_unknown = 0,
    gtbResourceNameId_electricity = 1,
    gtbResourceNameId_waste = 2,
    gtbResourceNameId_worker1 = 3,
    gtbResourceNameId_worker2 = 4,
    gtbResourceNameId_worker3 = 5,
    gtbResourceNameId_worker4 = 6,
    gtbResourceNameId_security = 7,
    gtbResourceNameId_health = 8,
};

// The kind of a utility name (exact text), unknown for any other.
gtbResourceNameId gtbResourceNameIdOf(const char* name);
// The type of a type name compared without case, UNKNOWN for any other.
gtbResourceTypeId gtbResourceTypeIdOf(const oxString& name);

// Moves whenever the Type or Name of a resource entry (gtbPsResource) or
// record (gtbCoResource) may change: one is set, read, assigned or made, in
// place or not. A cache of entries and records matched by type and name
// stands while this stays the same.
class gtbResourceKeys
{
public:
    static u64 s_GetChanges() { return s_uChanges.load(std::memory_order_relaxed); }
    static void s_Count() { s_uChanges.fetch_add(1, std::memory_order_relaxed); }

    // An empty member of an entry or record: its owner's making, copying and
    // assignment count, so no field list is written out twice.
    struct Watch
    {
        Watch() { s_Count(); }
        Watch(const Watch&) { s_Count(); }
        Watch& operator=(const Watch&)
        {
            s_Count();
            return *this;
        }
    };

private:
    static std::atomic<u64> s_uChanges;
};

// Declares a record's class set and its two accessors.
#define GTB_DECLARE_RECORD(Class)                             \
public:                                                       \
    virtual mpIterator& GetIterator(mpIterator& out);         \
    virtual mpProperty* GetProperty(const char* path);        \
    static mpPropertySet<Class>* s_GetPropertySet();          \
    static void s_CreatePropertySet();                        \
    static void s_FillPropertySet(mpPropertySet<Class>& set); \
    static mpPropertySet<Class>* ms_pPropertySet;

class gtbPsBase
{
    GTB_DECLARE_RECORD(gtbPsBase)
public:
    gtbPsBase();
    virtual ~gtbPsBase() = default;
    gtbPsBase(const gtbPsBase&) = default;
    gtbPsBase& operator=(const gtbPsBase&) = default;

    // Exact text: "TRADE", "HOTEL", "LEISURE", "DOMAIN", "SERVICES"; any other
    // name stores "UNKNOWN" with id 0.
    void SetCategory(const oxFixedString& name);
    const oxFixedString& GetCategory() const { return m_Category; }
    gtbCategoryId GetCategoryId() const { return m_eCategoryId; }
    // The kind flags, the costs and the category id into the table at index.
    void GetLuaInfo(lua_State* L, s32 table) const;

    u32 m_uNoiseMinimum = 0;
    u32 m_uStepCost = 0;
    u32 m_uOpenCost = 0;
    u32 m_uCloseCost = 0;
    bool m_bIsTourismOffice = false;
    bool m_bIsDomain = false;
    bool m_bIsActivity = false;
    bool m_bIsHotel = false;
    bool m_bIsShuttle = false;
    bool m_bIsRestaurant = false;
    bool m_bIsShop = false;
    bool m_bIsLeisure = false;
    bool m_bIsUtility = false;

private:
    oxFixedString m_Category;
    gtbCategoryId m_eCategoryId = gtbCategoryId_UNKNOWN;
};

class gtbPsActivity
{
    GTB_DECLARE_RECORD(gtbPsActivity)
public:
    gtbPsActivity() = default;
    virtual ~gtbPsActivity() = default;
    gtbPsActivity(const gtbPsActivity&) = default;
    gtbPsActivity& operator=(const gtbPsActivity&) = default;

    void GetLuaInfo(lua_State* L, s32 table) const;

    f32 m_fNoisePerTourist = 0.0f;
    u32 m_uPriceForTourist = 0;
    u32 m_uTouristCapacityPerStep = 0;
};

class gtbPsHotel
{
    GTB_DECLARE_RECORD(gtbPsHotel)
public:
    gtbPsHotel() = default;
    virtual ~gtbPsHotel() = default;
    gtbPsHotel(const gtbPsHotel&) = default;
    gtbPsHotel& operator=(const gtbPsHotel&) = default;

    void GetLuaInfo(lua_State* L, s32 table) const;

    u32 m_uSleepQuality = 0;
};

class gtbPsResource
{
    GTB_DECLARE_RECORD(gtbPsResource)
public:
    gtbPsResource();
    virtual ~gtbPsResource() = default;
    gtbPsResource(const gtbPsResource&) = default;
    gtbPsResource& operator=(const gtbPsResource&) = default;

    // "CITYTOKEN" or "GEMSKIRESOURCE" in any letter case, kept as written;
    // otherwise "UNKNOWN" with id 0.
    void SetType(const oxString& type);
    const oxString& GetType() const { return m_Type; }
    gtbResourceTypeId GetTypeId() const { return m_eTypeId; }
    // Exact text of a known name; any other non-empty one becomes "unknown", both
    // unknown and empty with id 0.
    void SetName(const oxFixedString& name);
    const oxFixedString& GetName() const { return m_Name; }
    gtbResourceNameId GetNameId() const { return m_eNameId; }
    // "Type", "Name" and "Quantity" into the table at index.
    void GetLuaInfo(lua_State* L, s32 table) const;

    u32 m_uQuantity = 0;

private:
    oxString m_Type;
    gtbResourceTypeId m_eTypeId = gtbResourceTypeId_UNKNOWN;
    oxFixedString m_Name;
    gtbResourceNameId m_eNameId = gtbResourceNameId_unknown;
    [[no_unique_address]] gtbResourceKeys::Watch m_KeyWatch;
};

class gtbPsUpgrade
{
    GTB_DECLARE_RECORD(gtbPsUpgrade)
public:
    static constexpr u32 E_CONSUMPTION_COUNT = 20;
    static constexpr u32 E_PRODUCTION_COUNT = 10;

    gtbPsUpgrade();
    virtual ~gtbPsUpgrade() = default;
    gtbPsUpgrade(const gtbPsUpgrade&) = default;
    gtbPsUpgrade& operator=(const gtbPsUpgrade&) = default;

    // Entries from the first while their type is known, counted once and kept.
    s32 GetConsumptionCount();
    s32 GetProductionCount();
    // Base, activity (when an activity), hotel (when a hotel), then the tables
    // "ResConsommation" and "ResProduction" of every entry of known type; true.
    bool GetLuaInfo(lua_State* L, s32 table) const;

    gtbPsBase m_Base;
    gtbPsActivity m_Activity;
    gtbPsHotel m_Hotel;
    oxVector<gtbPsResource> m_vConsumption;
    oxVector<gtbPsResource> m_vProduction;
    s32 m_iConsumptionCount = -1;
    s32 m_iProductionCount = -1;
};
