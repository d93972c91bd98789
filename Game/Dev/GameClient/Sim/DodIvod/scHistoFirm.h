#pragma once
// The history's firm record: the statistics of one firm type (or of all firms)
// as they stood at the last history step, with read-only property paths. It
// dumps nothing into the history text.
#include "mpPropertySet.h"
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class oxStreamIO;
class scHistoTextWriter;
struct lua_State;

class scHistoFirm
{
    MP_DECLARE_PROPERTY_SET(scHistoFirm)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 10,
    };
    virtual ~scHistoFirm();
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // The firm statistics chunk: version 10 holds the workers-problem count and
    // NbZAC; a chunk of version 7 or less holds the older figures.
    virtual bool Serialize(oxStreamIO& stream);
    virtual void Reset() { *this = scHistoFirm(); }
    virtual void Dump(const char*, scHistoTextWriter&) const {}
    // The statistics keys of the firm statistics' Lua export, in its order.
    void GetLuaInfo(lua_State* L, s32 tableIndex) const;

    u32 NbFirmsInActivity = 0;
    u32 NbFirmsInBankruptcy = 0;
    f64 AvgBalance = 0.0;
    f32 AvgHealthIndicator = 0.0f;
    f64 AvgBalanceNotYoung = 0.0;
    f32 AvgHealthIndicatorNotYoung = 0.0f;
    u32 NbFirm = 0;
    u32 NbDeficitFirms = 0;
    u32 NbBenefitFirms = 0;
    f32 IncomeTaxesForCity = 0.0f;
    u32 NbOccupiedJobs = 0;
    u32 NbAvailableJobs = 0;
    u32 NbTotalJobs = 0;
    f64 Sales = 0.0;
    u32 NbFirmsWithEconomicProblems = 0;
    u32 NbFirmsWithResourceProblems = 0;
    u32 NbFirmsWithFlagResourceProblems = 0;
    u32 NbFirmsWithBuyResourceProblems = 0;
    u32 NbFirmsWithSellResourceProblems = 0;
    u32 NbFirmsTooYoungToDie = 0;
    u32 NbFirmsInConstruction = 0;
    u32 NbZAC = 0;
    f32 ImmigrationCounter = 0.0f;
    f32 EmigrationCounter = 0.0f;
    f32 EmigrationRandCounter = 0.0f;
    u32 NbFirmsWithWorkersProblems = 0;
};
