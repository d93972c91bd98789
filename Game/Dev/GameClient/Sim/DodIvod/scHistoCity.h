#pragma once
// The running city's history: the figures of the last history step (money,
// resources, citizens, tourists, firms), the turn counters, the stored turns and
// the city's job statistics. Each update gathers the figures from the city's
// managers; the scripts read them from their "Sim" table. It also keeps the step
// records a gem district's history keeps.
#include "csScriptTarget.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "scHistoGemBase.h"
#include "scHistoJobStats.h"
#include "scHistoStep.h"

class scTimeManager;
class csScriptManager;
class stoTouristManager;
class scBonusManager;
class srsResourceManager;
class sczCitizenManager;
class scuCultureManager;
class scCityManager;
class scBudgetManager;
class scnConstructionManager;
class scBudgetAccount;

class scHistoCity : public scHistoGemBase, public csScriptTarget
{
    MP_DECLARE_PROPERTY_SET(scHistoCity)

public:
    enum : u16
    {
        E_HISTORY_CHUNK_VERSION = 1,
        E_RESERVED_TURNS = 8,
    };
    // The budget categories the money figures total.
    enum ECategory : u32
    {
        E_CATEGORY_DEBT,
        E_CATEGORY_UPKEEP,
        E_CATEGORY_CITIZENTAX,
        E_CATEGORY_FIRMTAX,
        E_CATEGORY_COUNT,
    };

    scHistoCity(); // published as "HistoCity"
    ~scHistoCity() override;

    // Base reset, then Init.
    void Reset() override;
    // Both reset the job statistics; Ignite also fetches the links unless linked and
    // publishes the history as the script table "Sim".
    void Ignite() override;
    void Stop() override;
    void NotifyStep(u32 turn, u32 step) override;
    // The base record, then the city figures exported into the same table.
    void PublishToLua(lua_State* state, s32 tableIndex) override;

    // Current step pointed at the embedded one, no turns, counters 0, links cleared,
    // job statistics reset.
    void Init();
    bool IsLinked() const { return m_bLinked; }
    // The managers' instances and the city account's categories; each missing
    // category or richness tax line is logged here, once.
    void FetchManagers();
    void UpdateGlobals();
    // Gathers the city's figures into the current step, then UpdateGlobals; true.
    bool Update(u32 turn, u32 step) override;
    // The current step into the table: "CitizenAll", "CitizenRichness", "AllFirms",
    // "TouristAll", "TouristGem", "Money", "Bonus", then "Globals". Sub-tables are
    // reused when present. Nothing without a Lua state. A Lua error raised by a
    // script's table (a metamethod) ends the export and is logged.
    void ExportToLua(lua_State* state, s32 tableIndex);
    // Chunk version 1: the current step, the turn counters, the turn list. False when
    // the chunk, the stream or an element fails.
    bool Serialize(oxStreamIO& stream);
    // Serialize, then the step records of the base.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;

    bool IsPrepared() const { return m_bPrepared; }
    void Prepare() { m_bPrepared = true; }
    void CompleteStep() { ++m_uCompletedSteps; }
    u32 GetCompletedSteps() const { return m_uCompletedSteps; }
    void WriteProperties(oxXMLElement* element) override;
    // The city history adds nothing to the history text.
    void WriteAsText(oxString&, scHistoTextWriter&) override {}

    // The city's job statistics, kept up to date by the job providers.
    scHistoJobStats& GetJobStats() { return m_oJobStats; }
    scHistoStep* GetCurrentStep() { return m_pCurrentStep; }
    scHistoStep& GetStepRecord() { return m_oStep; }
    scHistoGlobals& GetGlobals() { return Globals; }
    oxVector<scHistoTurn>& GetTurns() { return m_vTurns; }
    const oxVector<u32>& GetZoneCounts() const { return m_vZoneCounts; }

private:
    void GatherResources();
    void GatherCitizenRichness();
    void GatherCitizenAll();
    void GatherTourists();
    void GatherMoney();
    void GatherFirms();
    // Publishes the history as "Sim", keeping the fields the scripts set there.
    void RegisterSimTable();
    // The export itself, run protected by ExportToLua.
    void ExportInto(lua_State* state, s32 table);
    static int s_ExportProtected(lua_State* state);
    // The city account's category, looked up again at each use; null when absent.
    const scBudgetAccount* CityAccount() const;
    f64 CategoryTotal(ECategory category) const;
    f64 RichnessTaxLine(u32 index) const;

    scHistoStep* m_pCurrentStep = nullptr;
    scHistoGlobals Globals;
    oxVector<scHistoTurn> m_vTurns;
    oxVector<u32> m_vZoneCounts;
    scHistoStep m_oStep;
    oxString m_sScratchName;
    bool m_bLinked = false;
    scTimeManager* m_pTimeManager = nullptr;
    csScriptManager* m_pScriptManager = nullptr;
    stoTouristManager* m_pTouristManager = nullptr;
    scBonusManager* m_pBonusManager = nullptr;
    srsResourceManager* m_pResourceManager = nullptr;
    sczCitizenManager* m_pCitizenManager = nullptr;
    scuCultureManager* m_pCultureManager = nullptr;
    scCityManager* m_pCityManager = nullptr;
    scBudgetManager* m_pBudgetManager = nullptr;
    scnConstructionManager* m_pConstructionManager = nullptr;
    // Category and richness line names are kept, not pointers: the account's
    // categories and lines move or go when it is rebuilt or grows.
    bool m_abCategoryFound[E_CATEGORY_COUNT] = {};
    oxVector<oxString> m_vRichnessTaxLines;
    scHistoJobStats m_oJobStats;
    bool m_bPrepared = false;
    u32 m_uCompletedSteps = 0;
};
