#pragma once
// The local players and the condition tags the unlock conditions test: tags
// of the city, temporary ones, and the current player's profile and server tags.
#include <boost/signals2/connection.hpp>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "ctTagContainer.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "splPlayer.h"

struct cbSettingTable;

class ceEntityPrototype;
class cmeMessage;
class ctTag;
class splPsMenuCondition;

class splPlayerManager : public ceComponentManager, public cmManagerInstance<splPlayerManager>
{
public:
    static constexpr const char* s_szInstanceName = "splPlayerManager";
    static constexpr const char* s_szInstanceModule = "SimPlayer";
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    static constexpr u32 E_NO_PLAYER = 0xFFFFFFFFu;

    typedef splPlayer::TagList TagList;

    enum : u32
    {
        E_PROPERTY_PLAYERS = 100, // "Player00" to "Player99"
        E_SAVED_LUA_INSTRUCTION_LIMIT = 1000000,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 7,
    };

    splPlayerManager();
    ~splPlayerManager() override;
    CM_DECLARE_MANAGER_PROPERTIES(splPlayerManager)

    // Simulation message 3 (a building's construction state changed): for an enabled
    // entity, the script function of its new state ("OnBuildingBeginConstructing",
    // "OnBuildingConstructed" with its zone name, "OnBuildingBeginDestroying") is
    // called with the entity's handle and the name; values are pushed, never
    // formatted into code.
    void OnBuildingStateChanged(const cmeMessage& message);

    // Read by the script layer's building checks; the computed rights stay as they are.
    bool IsHackAllVisible() const { return m_bHackAllVisible; }
    bool IsHackAllUnlocked() const { return m_bHackAllUnlocked; }
    bool IsHackAllPaid() const { return m_bHackAllPaid; }
    bool IsHackAllBuyable() const { return m_bHackAllBuyable; }
    // The four all-buildings switches are switched on only; they stay on until the
    // manager resets them.
    void SwitchOnAllVisible() { m_bHackAllVisible = true; }
    void SwitchOnAllUnlocked() { m_bHackAllUnlocked = true; }
    void SwitchOnAllPaid() { m_bHackAllPaid = true; }
    void SwitchOnAllBuyable() { m_bHackAllBuyable = true; }
    // The CONDITIONS section of a normalised prototype path, not evaluated: the one-entry
    // cache when it holds that path (compared ignoring case), else the section of the
    // prototype already in the entity manager's cache, which then fills the entry; null
    // without one. A section that leaves the manager leaves the entry with it.
    splPsMenuCondition* FindBuildingCondition(const char* path);
    // Lookups the one-entry cache could not answer.
    u32 GetBuildingConditionMisses() const { return m_uConditionMisses; }

    bool Init() override;
    // Base Exit, then the registered sections are forgotten.
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // After a city was loaded (15): costs, rights, then the news flags of the save.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The city's part: locale choice, saved Lua code, news and latch lists, level tags, rights.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override; // SceneCreate
    // Leaving any scene drops the level and temporary tags.
    bool Reset(s32 sceneType) override;

    // Tags
    bool CheckConditionTag(const oxFixedString& tag);
    bool CheckServerConditionTag(const oxFixedString& tag);
    void AddLevelConditionTag(const oxFixedString& tag);
    void AddTempConditionTag(const oxFixedString& tag);
    void AddProfileConditionTag(const oxFixedString& tag);
    void AddServerConditionTag(const oxFixedString& tag);
    void AddServerConditionTags(const TagList& tags);
    void RemoveConditionTag(const oxFixedString& tag);
    const TagList& GetLevelConditionTags() const { return m_vLevelTags; }
    const TagList& GetTempConditionTags() const { return m_vTempTags; }
    // Empty after the invalid-player report.
    const TagList& GetProfileConditionTags();
    const TagList& GetServerConditionTags();
    void GetAllConditionTags(TagList& out);
    // Every section resets its rights; the level and temporary tags are emptied.
    void ResetLevelConditions();

    // Sections and rights
    void RegisterMenuCondition(splPsMenuCondition* section);
    void UnregisterMenuCondition(splPsMenuCondition* section);
    const oxVector<splPsMenuCondition*>& GetMenuConditions() const { return m_vpMenuConditions; }
    void UpdateAllBuildingProtoRight();
    void RefreshCostCache();
    void SetCurLockBuildingConditionMode(const oxFixedString& mode);
    void ClearAllNotificationFlags();
    // Takes the just-unlocked flag of the listed prototypes; true when one had it.
    bool TakeJustUnlockedOrVisible(const oxVector<ceEntityPrototype*>& prototypes);
    void KeepBuildableProtos(oxVector<ceEntityPrototype*>& prototypes);
    void RemoveBuildingMapZoneProtos(oxVector<ceEntityPrototype*>& prototypes);
    const oxFixedString& GetConditionSetPrefix() const { return m_ConditionSetPrefix; }
    bool IsOldSave() const { return m_bOldSave; }
    void ClearNewsLists();

    // Lua code saved with the city and run, each string in a sandbox, when it is loaded.
    void SetSavedLuaCode(const oxVString& code);
    const oxVString& GetSavedLuaCode() const { return m_vSavedLuaCode; }
    u32 GetSavedLuaCodeLength() const { return m_uSavedLuaCodeLength; }

    // Players
    splPlayer* GetCurrentPlayer();
    oxUniString GetCurrentPlayerName();
    u32 GetPlayerCount() const { return (u32)m_vPlayer.size(); }
    u32 GetCurrentPlayerIndex() const { return m_uCurrentPlayer; }
    void GetPlayerNames(oxVector<oxUniString>& out) const;
    void SelectPlayer(const oxUniString& name);
    void CreatePlayer(const oxUniString& name);
    splPlayer* GetPlayer(u32 index) { return index < m_vPlayer.size() ? &m_vPlayer[index] : nullptr; }

    // Lock modes
    const oxFixedString& GetDefaultLockBuildingConditionMode() const { return m_DefaultLockMode; }
    const oxFixedString& GetCurLockBuildingConditionMode() const { return m_CurLockMode; }
    const TagList& GetPossibleLockBuildingConditionModes() const { return m_vPossibleLockModes; }
    // Items of a ';' list with blanks and tabs cut at both ends.
    static void s_SplitModes(const char* text, TagList& out);

    // Locale choice (also the side of the road traffic keeps to)
    // Now: taken at once and any pending choice dropped; otherwise kept for the next loaded city.
    void SetLocaleChoiceTag(ctTag* tag, bool applyNow);
    void SetDefaultLocaleChoiceTag();
    ctTag* GetLocaleChoiceTag() const { return m_pLocaleChoiceTag; }
    ctTag* GetPendingLocaleChoiceTag() const { return m_pPendingLocaleChoiceTag; }
    // A pending choice replaces the current one and is dropped (a city was loaded).
    void ApplyPendingLocaleChoice();
    bool IsDriveOnRight() const;
    const ctTagContainer& GetDriveOnLeftTags() const { return m_DriveOnLeftTags; }

    // "live/PlayerProfile" in the local application-data folder.
    static const char* s_GetProfileRoot();

private:
    oxString GetLocaleChoiceName() const;
    void SetLocaleChoiceName(const oxString& name);
    bool CurrentPlayerValid(const char* operation);
    void LoadAllPlayers();
    void ReadCurrentInfo();
    void WriteCurrentInfo();
    void ReadLockModes();

    bool m_bHackAllVisible = false;
    bool m_bHackAllUnlocked = false;
    bool m_bHackAllPaid = false;
    bool m_bHackAllBuyable = false;
    oxFixedString m_ConditionSetPrefix;
    oxFixedString m_DefaultLockMode;
    oxVector<splPlayer> m_vPlayer;
    bool m_bLogLuaSavedExecAtLoading = false;
    oxVString m_vSavedLuaCode;
    u32 m_uSavedLuaCodeLength = 0;
    u32 m_uCurrentPlayer = E_NO_PLAYER;
    TagList m_vLevelTags;
    TagList m_vTempTags;
    oxFixedString m_CurLockMode;
    oxVector<splPsMenuCondition*> m_vpMenuConditions;
    oxString m_sConditionCachePath;
    splPsMenuCondition* m_pConditionCache = nullptr;
    u32 m_uConditionMisses = 0;
    TagList m_vPossibleLockModes;
    ctTag* m_pLocaleChoiceTag = nullptr;
    ctTag* m_pPendingLocaleChoiceTag = nullptr;
    ctTagContainer m_DriveOnLeftTags;
    bool m_bOldSave = true;
    oxVString m_vNewsNeverBuilt;
    oxVString m_vNewsBecameVisible;
    oxVString m_vNewsBecameUnlocked;
    oxVString m_vNewsJustUnlocked;

    boost::signals2::connection m_BuildingStateConnection;

    void RunSavedLuaCode();
    void FillNewsLists();
};
