#pragma once
// The CONDITIONS prototype section: one mode entry (costs and two condition
// lists) per lock-building mode, the entry of the current mode, and the
// prototype's rights as last computed (visible, unlocked, paid, buyable) with
// the news flags that announce newly available buildings.
#include "cePrototypeSection.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "splCondition.h"

class scBudgetAccount;

// The costs and the two condition lists of one lock-building mode.
class splConditionModeEntry
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };
    splConditionModeEntry();

    // A chunk: virtual cost, costs, mode name and both lists (the shared-mode name is not stored).
    bool Serialize(oxStreamIO& stream);
    void Read(const oxXMLElement* element, const char* path);

    f64 m_dConstructionCost = 0.0;
    f64 m_dDestructionCost = 0.0;
    f64 m_dVirtualConstructionCost = -1.0;
    oxFixedString m_ModeName;
    splCondition m_VisibleConditions;
    splCondition m_UnlockConditions;
    oxFixedString m_ModeNameSameConditions;
};

class splPsMenuCondition : public cePrototypeSection
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 7,
    };
    enum : s32
    {
        E_SECTION_TYPE = 29, // CONDITIONS
        E_MAX_CONDITION_SETS = 20,
    };
    splPsMenuCondition();
    ~splPsMenuCondition() override;

    // Gem name from the prototype's tags, the condition sets of the element, the current mode.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // The prototype is released: the section leaves the player manager.
    bool Destroy() override;
    bool Serialize(oxStreamIO& stream) override;

    // Rights from live data; the unlock list records its failure when asked. Answers m_bUnlocked.
    bool UpdateRights(bool record);
    bool IsBuildable(bool buyableToo);
    void ResetRights();
    void SetMode(const oxFixedString& mode);
    s32 FindModeIndex(const oxFixedString& mode) const;
    bool IsUnlockedNeverBuilt();
    void ClearNeverBuilt();

    // Placed entities of the owning prototype (0 without one).
    u32 CountPlacedEntities() const;
    // The gem's company account, looked up now; null without a gem name or account.
    scBudgetAccount* FindGemAccount() const;
    // The placing-zone estimate through the placing-zone cost entry of sbSimLinks,
    // when the prototype has a zone; false while that entry is empty.
    bool GetPlacingZoneCost(f64& cost) const;
    // The prototype file the reports name.
    const char* GetDocumentPath() const { return m_sDocumentPath.c_str(); }
    void SetDocumentPath(const char* path) { m_sDocumentPath = path ? path : ""; }

    // The first word of the tag text that begins with "gem" (not "gem" or "gemcity" itself).
    static oxFixedString s_FindGemName(const char* tagText);

    const oxFixedString& GetGemName() const { return m_GemName; }
    const oxVector<splConditionModeEntry>& GetModeEntries() const { return m_vModeEntries; }
    oxVector<splConditionModeEntry>& GetModeEntries() { return m_vModeEntries; }
    splConditionModeEntry& GetCurrentEntry() { return m_CurrentEntry; }
    const splConditionModeEntry& GetCurrentEntry() const { return m_CurrentEntry; }
    f64 GetConstructionCost() const { return m_CurrentEntry.m_dConstructionCost; }
    f64 GetDestructionCost() const { return m_CurrentEntry.m_dDestructionCost; }
    s32 GetLastStep() const { return m_iLastStep; }
    s32 GetLastTurn() const { return m_iLastTurn; }
    void SetLastTurnAndStep(s32 turn, s32 step)
    {
        m_iLastTurn = turn;
        m_iLastStep = step;
    }
    // Rights from the two lists and the news flags (shared by the refresh and the manager's pass).
    void ApplyRights(bool buyable, bool record);

    oxFixedString m_GemName;
    bool m_bNeverBuilt = true;
    bool m_bBecameVisible = false;
    bool m_bBecameUnlocked = false;
    bool m_bJustUnlocked = false;
    bool m_bVisible = false;
    bool m_bUnlocked = false;
    bool m_bPaid = false;
    bool m_bBuyable = false;
    f64 m_sbFarmEstimationConstructionCost = -1.0;
    scBudgetAccount* m_pGemAccount = nullptr;

private:
    bool RegisterWithPlayers();

    s32 m_iLastStep = -1;
    s32 m_iLastTurn = -1;
    oxVector<splConditionModeEntry> m_vModeEntries;
    splConditionModeEntry m_CurrentEntry;
    oxString m_sDocumentPath;
    // Set while the rights are being refreshed: a prototype that needs itself answers its last rights.
    bool m_bRefreshing = false;
};
