#pragma once
// Records of a gem tourism building's running state: a comment shown in its
// comment list (gtbMessage) and a budget record (gtbCoBudget) for the day in
// progress, the last closed day or the running total. Money is 32-bit floats.
#include "oxFixedString.h"
#include "oxTypes.h"

struct lua_State;
class cbSave;
class ceComponent;
class mpIterator;
class mpProperty;
class oxStreamIO;
class pesCoGemTourismBuilding;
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
