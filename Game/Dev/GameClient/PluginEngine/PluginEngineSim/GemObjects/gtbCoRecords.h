#pragma once
// Records of a gem tourism building's running state: a comment shown in its
// comment list (gtbMessage) and a budget record (gtbCoBudget) for the day in
// progress, the last closed day or the running total. Money is 32-bit floats.
#include "oxFixedString.h"
#include "oxTypes.h"
#include "oxVector.h"

struct lua_State;
class cbSave;
class ceComponent;
class mpIterator;
class mpProperty;
class oxStreamIO;
class pesCoGemTourismBuilding;
class pesCoGemTourist;
template <class Class>
class mpPropertySet;

class gtbMessage
{
public:
    static constexpr u16 E_CHUNK_VERSION = 2;
    // Chunk of version 2: IsOK (2), then LocKey, Hour and life time (1).
    bool Serialize(oxStreamIO& stream);

    oxFixedString m_LocKey;
    s32 m_iHour = 0;
    s32 m_iLifeTime = 0;
    bool m_bIsOK = false;
};

class gtbCoBudget
{
public:
    static constexpr u16 E_CHUNK_VERSION = 2;

    gtbCoBudget() = default;
    virtual ~gtbCoBudget() = default;
    // The six values; the owner stays.
    gtbCoBudget(const gtbCoBudget& other) { CopyValues(other); }
    gtbCoBudget& operator=(const gtbCoBudget& other)
    {
        CopyValues(other);
        return *this;
    }

    // "Incomes", "Expenses", "Salaries", "Maintenance", read-only.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<gtbCoBudget>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<gtbCoBudget>& set);
    static mpPropertySet<gtbCoBudget>* ms_pPropertySet;

    void Reset();
    // Each of the six values of other added.
    void Add(const gtbCoBudget& other);
    void CopyValues(const gtbCoBudget& other);
    // Cash = CashFlow = Incomes - Expenses.
    void UpdateCash();
    // "Incomes", "Expenses", "Profits", "Salaries", "Maintenance", "Cash", "CashFlow"
    // as integers truncated toward zero (saturated) into the table at index.
    void GetLuaInfo(lua_State* L, s32 table) const;
    // Chunk of version 2: owner reference, Incomes, Expenses, Salaries, Maintenance
    // (1); Cash, CashFlow (2). An owner of another class reads as null.
    bool Serialize(oxStreamIO& stream, cbSave* save);
    // After a load's references are resolved.
    void FixReferences();

    pesCoGemTourismBuilding* m_pOwner = nullptr;
    f32 m_fIncomes = 0.0f;
    f32 m_fExpenses = 0.0f;
    f32 m_fSalaries = 0.0f;
    f32 m_fMaintenance = 0.0f;
    f32 m_fCash = 0.0f;
    f32 m_fCashFlow = 0.0f;

private:
    ceComponent* m_pLoadedOwner = nullptr;
};

// Common state of every building: nine kept flags, the script's resource
// problem, open (player) and active (script).
class gtbCoBase
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;
    static constexpr u32 E_FLAG_COUNT = 9;

    gtbCoBase() : m_vFlags(E_FLAG_COUNT, 1) {}
    virtual ~gtbCoBase() = default;
    gtbCoBase(const gtbCoBase&) = default;
    gtbCoBase& operator=(const gtbCoBase&) = default;

    // "Open" and "Active", read-only.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<gtbCoBase>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<gtbCoBase>& set);
    static mpPropertySet<gtbCoBase>* ms_pPropertySet;

    // Chunk of version 1: owner reference, the flags as a count and one byte
    // each (a count past the chunk is refused), ResourceProblem, Open, Active.
    bool Serialize(oxStreamIO& stream, cbSave* save);
    void FixReferences();

    pesCoGemTourismBuilding* m_pOwner = nullptr;
    // One byte per flag, 0 or 1.
    oxVector<u8> m_vFlags;
    s32 m_iResourceProblem = 0;
    bool m_bOpen = true;
    bool m_bActive = true;

private:
    ceComponent* m_pLoadedOwner = nullptr;
};

// State of a hotel: the sleep quality of its current upgrade.
class gtbCoHotel
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;

    gtbCoHotel() = default;
    virtual ~gtbCoHotel() = default;
    gtbCoHotel(const gtbCoHotel&) = default;
    gtbCoHotel& operator=(const gtbCoHotel&) = default;

    // "SleepQuality", read-only.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<gtbCoHotel>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<gtbCoHotel>& set);
    static mpPropertySet<gtbCoHotel>* ms_pPropertySet;

    // Chunk of version 1: owner reference, SleepQuality.
    bool Serialize(oxStreamIO& stream, cbSave* save);
    void FixReferences();

    pesCoGemTourismBuilding* m_pOwner = nullptr;
    u32 m_uSleepQuality = 0;

private:
    ceComponent* m_pLoadedOwner = nullptr;
};

// State of an activity: its tourists (a hotel's guests, else the step's
// visitors), the same ranked by their actions' priority, at most five comments
// (oldest first), the manager's advice, noise, occupancy and maintenance.
class gtbCoActivity
{
public:
    static constexpr u16 E_CHUNK_VERSION = 2;
    static constexpr u32 E_MAX_COMMENTS = 5;

    gtbCoActivity() = default;
    virtual ~gtbCoActivity() = default;
    gtbCoActivity(const gtbCoActivity&) = default;
    gtbCoActivity& operator=(const gtbCoActivity&) = default;

    // "Noise" and "MaintenanceState", read-only.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<gtbCoActivity>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<gtbCoActivity>& set);
    static mpPropertySet<gtbCoActivity>* ms_pPropertySet;

    // Chunk of version 2: owner reference, the tourist and ranked lists as
    // references, the comments (five kept, the rest read and dropped), the
    // advice, Noise, occupancy (1), MaintenanceState (2). Counts past the chunk
    // are refused; references to anything but tourists are dropped.
    bool Serialize(oxStreamIO& stream, cbSave* save);
    void FixReferences();

    pesCoGemTourismBuilding* m_pOwner = nullptr;
    oxVector<pesCoGemTourist*> m_vpTourists;
    oxVector<pesCoGemTourist*> m_vpRanked;
    oxVector<gtbMessage> m_vComments;
    gtbMessage m_ManagerAdvise;
    f32 m_fNoise = 0.0f;
    f32 m_fOccupancy = 0.0f;
    f32 m_fMaintenanceState = 100.0f;

private:
    ceComponent* m_pLoadedOwner = nullptr;
    oxVector<ceComponent*> m_vpLoadedTourists;
    oxVector<ceComponent*> m_vpLoadedRanked;
};
