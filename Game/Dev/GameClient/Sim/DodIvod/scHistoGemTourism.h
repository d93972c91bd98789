#pragma once
// The history record of one gem: its top-level company's cash and cash flow, now
// and before the current turn, and its tourists as a whole and per richness level.
#include <vector>

#include "oxFixedString.h"
#include "oxTypes.h"
#include "scHistoTourist.h"

class cbSave;
class oxStreamIO;
class scHistoTextWriter;
class sgmGemManager;
struct lua_State;

class scHistoGemTourism
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };
    // The least bytes of one tourist record's chunk.
    static constexpr u32 E_TOURIST_CHUNK_BYTES = 4;

    virtual ~scHistoGemTourism();

    // One richness record per level of the culture manager (none without it).
    virtual void Init();
    // Chunk of version 2. The gem manager goes as a save reference and is found
    // again, on load, among the city's gem managers by the record's gem name. Without
    // the save it asserts and answers false, reading or writing nothing. A damaged
    // chunk is logged and changes nothing.
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);
    // Once under "<prefix><GemName>:", again under "<prefix>Active:" for the active gem.
    virtual void Dump(const char* prefix, scHistoTextWriter& writer) const;
    // A sub-table named after the gem, and "Active" for the active gem, in the table.
    virtual void GetLuaInfo(lua_State* L, s32 tableIndex) const;
    // The figures from the gem's company account and the tourism manager; false,
    // changing nothing, without a gem manager, top-level company or account.
    virtual bool Update(u32 turn, u32 step);

    // The record follows the manager (its gem name copied when not null).
    void Bind(sgmGemManager* manager);
    // The richness records fitted to the culture manager's level count.
    void FitRichness();
    // True when GemName is the active timer's name.
    bool IsActiveGem() const;

    scHistoTourist TouristAll;
    std::vector<scHistoTourist> TouristRichness;
    oxFixedString GemName;
    sgmGemManager* GemManager = nullptr;
    f64 Cash = 0.0;
    f64 CashFlow = 0.0;
    f64 LastCash = 0.0;
    f64 LastCashFlow = 0.0;

private:
    void GatherTourists();
    void GatherHotels();
    // The richness record of a 1-based id, or null (reported once) when it has none.
    scHistoTourist* RichnessRecord(u32 richnessId, const char* what);
    void ExportInto(lua_State* L, s32 table) const;
    void DumpUnder(const char* head, scHistoTextWriter& writer) const;

    bool m_bReportedRichness = false;
};
