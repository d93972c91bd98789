#pragma once
// The local players and the condition tags the unlock conditions test: tags
// of the city, temporary ones, and the current player's profile and server tags.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "ctTagContainer.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "splPlayer.h"

class ctTag;

class splPlayerManager : public ceComponentManager, public cmManagerInstance<splPlayerManager>
{
public:
    static constexpr const char* s_szInstanceName = "splPlayerManager";
    static constexpr const char* s_szInstanceModule = "SimPlayer";
    static constexpr u32 E_NO_PLAYER = 0xFFFFFFFFu;

    typedef splPlayer::TagList TagList;

    enum : u32
    {
        E_PROPERTY_PLAYERS = 100, // "Player00" to "Player99"
    };

    splPlayerManager();
    ~splPlayerManager() override;
    CM_DECLARE_MANAGER_PROPERTIES(splPlayerManager)

    // Read by the script layer's building checks; the computed rights stay as they are.
    bool IsHackAllVisible() const { return m_bHackAllVisible; }
    bool IsHackAllUnlocked() const { return m_bHackAllUnlocked; }
    bool IsHackAllPaid() const { return m_bHackAllPaid; }
    bool IsHackAllBuyable() const { return m_bHackAllBuyable; }

    bool Init() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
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
    void ResetLevelConditions();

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
    oxFixedString m_DefaultLockMode;
    oxVector<splPlayer> m_vPlayer;
    bool m_bLogLuaSavedExecAtLoading = false;
    u32 m_uCurrentPlayer = E_NO_PLAYER;
    TagList m_vLevelTags;
    TagList m_vTempTags;
    oxFixedString m_CurLockMode;
    TagList m_vPossibleLockModes;
    ctTag* m_pLocaleChoiceTag = nullptr;
    ctTag* m_pPendingLocaleChoiceTag = nullptr;
    ctTagContainer m_DriveOnLeftTags;
};
