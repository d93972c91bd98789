#pragma once
// The budget agent component (SCCOBUDGETAGENT, type 7): the money account of one
// building. It computes the current turn's lines from its BUDGETAGENT section, has
// the city account book its taxes and subsidy, closes turns into its histories,
// and goes bankrupt or is revived.
#include "ceComponent.h"
#include "mpPropertySet.h"
#include "oxVector.h"
#include "scBudgetAgentBankruptInfo.h"
#include "scBudgetAgentTurn.h"

class scBudgetManager;
class scPsBudgetAgent;

class scCoBudgetAgent : public ceComponent
{
    MP_DECLARE_PROPERTY_SET(scCoBudgetAgent)
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 7, // SCCOBUDGETAGENT
    };
    enum : u16
    {
        E_CHUNK_VERSION = 20,
        E_FIRST_READ_VERSION = 9, // older chunks are skipped
    };
    enum : u32
    {
        E_HISTORY_LENGTH = 10,
        E_NO_STEP = 0xFFFFFFFFu,
    };
    static constexpr const char* s_szBankruptAlert = "CompanyBankrupt";

    scCoBudgetAgent();
    ~scCoBudgetAgent() override;

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    // Binds the prototype's BUDGETAGENT section (else the default one), resets the
    // budget, sizes the per-culture vectors, takes the active turn as creation turn.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // Chunk version 20; 9 to 19 are read, older ones skipped. A damaged chunk is
    // reported and fails with the agent as it was.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    void ResetBudget();
    void UpdateTurnBudget();
    void CloseTurn();
    // Averages over the last turnsWanted closed turns. With no closed turn, or no turn
    // wanted, the current NetBalance and Margin with 0 turns found.
    bool GetAverages(f64& avgBalance, f32& avgMargin, u32& turnsFound, bool& allNegative, u32 turnsWanted) const;
    void ComputeJobOccupancy();
    // -1 when bankrupt; index -1: production capacity / 100; else the culture's occupancy
    // (0 for an index outside the vector).
    f32 GetProductivity(s32 index) const;
    u32 UpdateCityLinkInterCityRange();
    bool GetProfitability(f32& margin) const;

    // Whether the firm may go bankrupt or emigrate: it has a section, is not bankrupt, and
    // its building is no public, protected, annex, blueprint or city-link building.
    bool CanGoBankrupt() const;
    // Sets or clears the bankrupt flag with its effects on the agent and its building.
    void SetBankrupt(bool bankrupt);
    // Records why the firm fails (made on the first capture, cleared on the next ones).
    void CaptureBankruptInfo();
    // Whole turns since the bankruptcy; 0xFFFFFFFF when not bankrupt, without an active
    // timer or with no step per turn.
    u32 GetNbTurnsSinceBankrupt() const;
    // Whole turns from the creation turn to the active turn; 0 without a creation turn,
    // without a clock, or for a creation turn after the clock's turn.
    u32 GetTurnsSinceCreation() const;
    // The same with the clock's active turn given.
    u32 GetTurnsSinceCreationAt(u32 activeTurn) const
    {
        if (m_iCreationTurn < 0)
            return 0;
        return (u32)m_iCreationTurn <= activeTurn ? activeTurn - (u32)m_iCreationTurn : 0;
    }
    // A flag value: a change between bankrupt (non-zero) and not goes through
    // SetBankrupt; the same state again changes nothing.
    void SetBankruptFlag(u32 flag);
    u32 GetBankruptFlag() const { return m_uBankruptFlag; }

    // The mark the job provider clears after every change of its workers.
    void ClearWorkforceMark() { m_uWorkforceMark = 0; }
    void SetWorkforceMark(u32 mark) { m_uWorkforceMark = mark; }
    u32 GetWorkforceMark() const { return m_uWorkforceMark; }

    // The entity's job provider component (type 5), or null.
    ceComponent* GetJobProvider() const;
    // What the agent reads of its building's own components and of the resource
    // manager, from those owners directly. A job provider and a resource agent are
    // optional (none: 0 workers, no vacancy, no resource problems); a building of the
    // game always has a construction state and the city a resource manager, so a
    // missing one is an Error, once per agent and owner, and its figure is 0 (none);
    // an agent that is in no entity reads 0 (none) without a report.
    // The construction state (scnEConstructionState); -1 without one.
    s32 GetConstructionState() const;
    // The resource problems of the building's resource agent: its produced flows of
    // heavily over-produced types, its required flows of heavily under-produced types
    // and its flows with the problem flag; false, all 0, without a resource agent or
    // without the resource manager.
    bool GetResourceProblemCounts(u32& overProduced, u32& underSupplied, u32& flagged) const;

    scPsBudgetAgent* GetProto() const { return m_pProto; }
    // The prototype of the next step of a blueprint project when step is exactly the
    // one after the agent's and the next step's file (found through the entity
    // manager's confined prototype look-up) names it; else null, reported. Nothing
    // changes.
    ceEntityPrototype* UpgradeBlueprintProject(u32 step) const;
    void SetProto(scPsBudgetAgent* proto) { m_pProto = proto; }
    bool IsBankrupt() const { return m_uBankruptFlag != 0; }
    f64 GetCash() const { return m_dCash; }
    s32 GetLastUpdateTurn() const { return m_iLastUpdateTurn; }
    void SetLastUpdateTurn(s32 turn) { m_iLastUpdateTurn = turn; }
    u32 GetUpdateStep() const { return m_uUpdateStep; }
    void SetUpdateStep(u32 step) { m_uUpdateStep = step; }
    u32 GetBankruptTurn() const { return m_uBankruptTurn; }
    u32 GetBankruptStep() const { return m_uBankruptStep; }
    u32 GetMissingPercentResourceOneToOne() const { return m_uMissingPercentResourceOneToOne; }
    void SetMissingPercentResourceOneToOne(u32 percent) { m_uMissingPercentResourceOneToOne = percent; }
    const oxVector<f64>& GetBalanceHistory() const { return m_vBalanceHistory; }
    const oxVector<f32>& GetMarginHistory() const { return m_vMarginHistory; }
    s32 GetCreationTurn() const { return m_iCreationTurn; }
    void SetCreationTurn(s32 turn) { m_iCreationTurn = turn; }
    u32 GetBlueprintSerial() const { return m_uBlueprintSerial; }
    void SetBlueprintSerial(u32 serial) { m_uBlueprintSerial = serial; }
    u32 GetCityLinkInterCityRange() const { return m_uCityLinkInterCityRange; }
    // Test seam (only tests call it): the range a city-link layer would give, until the
    // next UpdateCityLinkInterCityRange.
    void SetCityLinkInterCityRange(u32 range) { m_uCityLinkInterCityRange = range; }
    s32 GetBalanceChange() const { return m_iBalanceChange; }
    scBudgetAgentTurn& GetCurrentTurn() { return m_oCurrentTurn; }
    const scBudgetAgentTurn& GetCurrentTurn() const { return m_oCurrentTurn; }
    const scBudgetAgentTurn& GetPreviousTurn() const { return m_oPreviousTurn; }
    const scBudgetAgentTurn& GetSinceStart() const { return m_oSinceStart; }
    const scBudgetAgentTurn& GetBeforeBankrupt() const { return m_oBeforeBankrupt; }
    oxVector<scBudgetAgentLayerEffect>& GetLayerEffects() { return m_vLayerEffects; }
    const oxVector<scBudgetAgentLayerEffect>& GetLayerEffects() const { return m_vLayerEffects; }
    scBudgetAgentBankruptInfo* GetBankruptInfo() const { return m_pBankruptInfo; }
    // Asks the cache for what the firm statistics pass reads of this agent, some agents
    // ahead of it: first the agent's own fields, then (once those are in) the blocks
    // they point to. Reads nothing in the first stage; no effect on any figure.
    void PrefetchStatisticFields() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_vLayerEffects);
        __builtin_prefetch(&m_oPreviousTurn.m_dResourceSold);
        __builtin_prefetch(&m_oPreviousTurn.m_dNetBalance);
    }
    // The histories only while no averages are kept: kept ones spare their reads.
    void PrefetchStatisticBlocks() const
    {
        s_Prefetch(GetEntity());
        // Both ends of the effects: a block of two may straddle two cache lines.
        if (!m_vLayerEffects.empty())
        {
            s_Prefetch(m_vLayerEffects.data());
            s_Prefetch(&m_vLayerEffects.back().m_uCountHint);
        }
        if (m_uKeptTurnsWanted != 0)
            return;
        if (!m_vBalanceHistory.empty())
            s_Prefetch(&m_vBalanceHistory.back());
        if (!m_vMarginHistory.empty())
            s_Prefetch(&m_vMarginHistory.back());
    }
    // A cache request at an address read from memory. The compiler drops such
    // requests made with __builtin_prefetch in the pass's loop (its code then asks
    // for the agent's fields only), so on x86-64 the instruction is written out.
    static void s_Prefetch(const void* address)
    {
#if defined(__x86_64__)
        asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
        __builtin_prefetch(address);
#endif
    }
    // The record, made when there is none.
    scBudgetAgentBankruptInfo& MakeBankruptInfo();
    void DestroyBankruptInfo();

private:
    bool SerializeFields(oxStreamIO& stream, u16 version);
    bool SerializeRecent(oxStreamIO& stream, u16 version);
    bool SerializeTurns(oxStreamIO& stream);
    bool SerializeHistories(oxStreamIO& stream, bool marginToo);
    bool SerializeV9(oxStreamIO& stream);
    // Everything the chunk holds, from another agent (the bankruptcy information copied).
    void CopySavedFrom(const scCoBudgetAgent& other);
    void FitCultures(u32 count);
    void ComputeLines(scBudgetAgentTurn& turn, const scBudgetManager* budget) const;
    void IgnoreU32(u32) {}
    void ForgetAverages() { m_uKeptTurnsWanted = 0; }
    // Gives the building's construction state that deterioration state.
    void SetDeterioration(s32 state);
    // True with the owner; without it an Error, once per agent and owner.
    bool HasOwner(const void* owner, u32 ownerBit, const char* what) const;
    enum : u32
    {
        E_OWNER_CONSTRUCTION = 1u << 0,
        E_OWNER_RESOURCES = 1u << 1,
    };

    // First and together, what the firm statistics pass reads of every firm: the pass
    // over all firms then reads few cache lines per firm.
    scPsBudgetAgent* m_pProto = nullptr;
    u32 m_uBankruptFlag = 0;
    s32 m_iCreationTurn = -1;
    // The last averages over closed turns (GetAverages), kept while the histories stay as
    // they were: every change of a history forgets them. m_uKeptTurnsWanted 0: none kept.
    mutable f64 m_dKeptAvgBalance = 0.0;
    mutable f32 m_fKeptAvgMargin = 0.0f;
    mutable u32 m_uKeptTurnsWanted = 0;
    mutable u32 m_uKeptTurnsFound = 0;
    mutable bool m_bKeptAllNegative = false;
    oxVector<scBudgetAgentLayerEffect> m_vLayerEffects;
    scBudgetAgentTurn m_oPreviousTurn;
    // Read by the pass only when the averages are not kept.
    oxVector<f64> m_vBalanceHistory;
    oxVector<f32> m_vMarginHistory;
    scBudgetAgentTurn m_oCurrentTurn;
    f64 m_dCash = 0.0;
    f32 m_fReserved1 = 0.0f;
    s32 m_iLastUpdateTurn = -1;
    u32 m_uUpdateStep = 0;
    f32 m_fReserved2 = 0.0f;
    u32 m_uBankruptTurn = 0;
    u32 m_uBankruptStep = 0;
    u32 m_uMissingPercentResourceOneToOne = 0;
    u32 m_uBlueprintSerial = 0;
    u32 m_uCityLinkInterCityRange = 0;
    scBudgetAgentTurn m_oSinceStart;
    scBudgetAgentTurn m_oBeforeBankrupt;
    scBudgetAgentBankruptInfo* m_pBankruptInfo = nullptr;
    s32 m_iBalanceChange = 0;
    u32 m_uWorkforceMark = 0;
    // The missing owners already reported (E_OWNER_...).
    mutable u32 m_uMissingOwnersReported = 0;
};

// Inline: the firm statistics pass asks it of every firm.
inline bool scCoBudgetAgent::GetAverages(f64& avgBalance, f32& avgMargin, u32& turnsFound, bool& allNegative,
                                         u32 turnsWanted) const
{
    avgBalance = 0.0;
    avgMargin = 0.0f;
    turnsFound = 0;
    allNegative = false;
    if (IsBankrupt())
        return false;
    if (turnsWanted != 0 && turnsWanted == m_uKeptTurnsWanted)
    {
        avgBalance = m_dKeptAvgBalance;
        avgMargin = m_fKeptAvgMargin;
        turnsFound = m_uKeptTurnsFound;
        allNegative = m_bKeptAllNegative;
        return true;
    }
    // The two histories grow together; a loaded pair of other lengths is read over the shorter.
    const size_t balances = m_vBalanceHistory.size();
    const size_t margins = m_vMarginHistory.size();
    const u32 n = (u32)(balances < margins ? balances : margins);
    const u32 k = n < turnsWanted ? n : turnsWanted;
    if (k == 0)
    {
        avgBalance = m_oCurrentTurn.m_dNetBalance;
        avgMargin = m_oCurrentTurn.m_fMargin;
        return true;
    }
    f64 balance = 0.0;
    f64 margin = 0.0;
    allNegative = true;
    const f64* lastBalances = m_vBalanceHistory.data() + (balances - k);
    const f32* lastMargins = m_vMarginHistory.data() + (margins - k);
    for (u32 i = 0; i < k; ++i)
    {
        const f64 value = lastBalances[i];
        balance += value;
        margin += (f64)lastMargins[i];
        if (value >= 0.0)
            allNegative = false;
    }
    turnsFound = k;
    // Over one turn the sums are the averages: no division to wait for.
    avgBalance = k == 1 ? balance : balance / (f64)k;
    avgMargin = (f32)(k == 1 ? margin : margin / (f64)k);
    m_dKeptAvgBalance = avgBalance;
    m_fKeptAvgMargin = avgMargin;
    m_uKeptTurnsFound = k;
    m_bKeptAllNegative = allNegative;
    m_uKeptTurnsWanted = turnsWanted;
    return true;
}
