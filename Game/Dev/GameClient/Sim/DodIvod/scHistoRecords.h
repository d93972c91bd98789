#pragma once
// History records of the city's money, its resources, its contracts and the turn
// counters: the figures at the last history step, saved in versioned chunks,
// written into Lua tables and into the history text. The money and counter
// records show their fields as read-only properties.
#include "mpPropertySet.h"
#include "oxFixedString.h"
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class oxStreamIO;
class scHistoTextWriter;
struct lua_State;

class scHistoMoney
{
    MP_DECLARE_PROPERTY_SET(scHistoMoney)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 8,
    };
    virtual ~scHistoMoney();
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Version 8; reads 1 to 7 field by field, skips a version-0 chunk. False when the
    // stream or the chunk fails.
    virtual bool Serialize(oxStreamIO& stream);
    virtual void Dump(const char* prefix, scHistoTextWriter& writer) const;
    void GetLuaInfo(lua_State* L, s32 tableIndex) const;

    f64 Cash = 0.0;
    f64 CashFlow = 0.0;
    f64 NextTurnForecastBalance = 0.0;
    f64 NextTurnForecastIncomes = 0.0;
    f64 NextTurnForecastExpenses = 0.0;
    f64 DebtRepayment = 0.0;
    f64 PublicServicesExpense = 0.0;
    f64 PublicServicesExpenseGeneric = 0.0;
    f64 PublicServicesExpenseHealth = 0.0;
    f64 PublicServicesExpenseFire = 0.0;
    f64 PublicServicesExpensePolice = 0.0;
    f64 PublicServicesExpenseEnvironment = 0.0;
    f64 PublicServicesExpenseEducation = 0.0;
    f64 PublicServicesExpenseTownHall = 0.0;
    f64 PublicServicesExpenseRoad = 0.0;
    f64 ImportExpense = 0.0;
    f64 CityIncome = 0.0;
    f64 CityExpense = 0.0;
    f64 TotalCitizenIncomeTax = 0.0;
    f64 TotalFirmTaxOnBenefit = 0.0;
    f64 ExportIncome = 0.0;
    f32 Reserved32 = 0.0f;
    f64 DebtCount = 0.0;
    u32 ResourceTotalQtyDemand = 0;
    u32 ResourceTotalQtyOffer = 0;
    f64 PublicServicesExpenseUtility = 0.0;
    f64 PublicServicesExpenseZone = 0.0;
    f64 AvgCashFlowThisTurn = 0.0;
};

class scHistoResourceData
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };
    virtual ~scHistoResourceData();
    // Version 3; reads 0 to 2 field by field.
    virtual bool Serialize(oxStreamIO& stream);
    // One entry prefix + "ResourceData": name|produced|used|five prices|six counts.
    virtual void Dump(const char* prefix, scHistoTextWriter& writer) const;
    void GetLuaInfo(lua_State* L, s32 tableIndex) const;

    oxFixedString ResourceName;
    u32 QtyProduced = 0;
    u32 QtyUsed = 0;
    f64 UnitaryPrice = 0.0;
    f64 TotalImportationCost = 0.0;
    f64 TotalExportationIncomes = 0.0;
    f64 MinPricePerUnit = 0.0;
    f64 MaxPricePerUnit = 0.0;
    u32 QtyImported = 0;
    u32 QtyExported = 0;
    u32 UnsatisfiedDemand = 0;
    u32 Overproduction = 0;
    u32 QtyImportContract = 0;
    u32 QtyExportContract = 0;
    u32 NbStepsSinceStateChanged = 0;
    u32 HealthState = 0;
};

// A contract line: kept as loaded, stored as an empty chunk.
class scHistoContract
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };
    virtual ~scHistoContract();
    virtual bool Serialize(oxStreamIO& stream);
    virtual void Dump(const char*, scHistoTextWriter&) const {}

    oxFixedString Name;
    u32 Value32 = 0;
    u64 Value64 = 0;
    oxFixedString Names[4];
};

class scHistoGlobals
{
    MP_DECLARE_PROPERTY_SET(scHistoGlobals)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };
    virtual ~scHistoGlobals();
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual bool Serialize(oxStreamIO& stream);
    virtual void Dump(const char* prefix, scHistoTextWriter& writer) const;
    // "CurrentTurn", "CurrentStep" and "CPUDeltaTimeLastUserEvent" (the seconds given).
    void GetLuaInfo(lua_State* L, s32 tableIndex, f32 secondsSinceUserEvent) const;
    void Init() { CurrentTurn = CurrentStep = 0; }

    u32 CurrentTurn = 0;
    u32 CurrentStep = 0;
};
