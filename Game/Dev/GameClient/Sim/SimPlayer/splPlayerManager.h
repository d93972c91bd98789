#pragma once
// The local players and the condition tags the unlock conditions test: tags
// of the city, temporary ones, and the current player's profile and server tags.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "splPlayer.h"

class splPlayerManager : public ceComponentManager, public cmManagerInstance<splPlayerManager>
{
public:
    static constexpr const char* s_szInstanceName = "splPlayerManager";
    static constexpr const char* s_szInstanceModule = "SimPlayer";
    static constexpr u32 E_NO_PLAYER = 0xFFFFFFFFu;

    typedef splPlayer::TagList TagList;

    splPlayerManager();
    ~splPlayerManager() override;

    bool Init() override;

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

    // "live/PlayerProfile" in the local application-data folder.
    static const char* s_GetProfileRoot();

private:
    bool CurrentPlayerValid(const char* operation);
    void LoadAllPlayers();
    void ReadCurrentInfo();
    void WriteCurrentInfo();
    void ReadLockModes();

    oxFixedString m_DefaultLockMode;
    oxVector<splPlayer> m_vPlayer;
    u32 m_uCurrentPlayer = E_NO_PLAYER;
    TagList m_vLevelTags;
    TagList m_vTempTags;
    oxFixedString m_CurLockMode;
    TagList m_vPossibleLockModes;
};
