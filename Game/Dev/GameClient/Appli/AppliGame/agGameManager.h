#pragma once
// The game-level services that are neither simulation nor display: the plug-in
// manager, the game command manager, the command-edition manager, the tag
// manager and the commercial manager. It drives their life cycle, saves the
// command and tag data, and can reset the simulation and save the city as a
// level file under "Data/Level/".
#include <functional>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"

class apPluginManager;
class agGameCommandManager;
class agGameCommandEditionManager;
class agTagManager;

// How the sub-managers are made; an empty member makes the real one (application pool).
struct agGameFactory
{
    std::function<cmBaseManager*()> m_fnPlugin;
    std::function<cmBaseManager*()> m_fnCommand;
    std::function<cmBaseManager*()> m_fnCommandEdition;
    std::function<cmBaseManager*()> m_fnTag;
    std::function<cmBaseManager*()> m_fnCommercial;
};

class agGameManager : public cmBaseManager, public cmManagerInstance<agGameManager>
{
public:
    static constexpr const char* s_szInstanceName = "agGameManager";
    static constexpr const char* s_szInstanceModule = "APPLI";
    static constexpr const char* s_szLevelFolder = "Data/Level/";

    enum : u16
    {
        E_CHUNK_VERSION = 1, // 0: the command data only
    };

    // Writes a level file; the default goes through the main controller.
    using LevelSaver = std::function<bool(const char* path)>;

    agGameManager();
    ~agGameManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(agGameManager)

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    // Slot 12 (CreateScene): the level name becomes "Default".
    bool CanSave(s32 sceneId) override;
    // Slot 13 (DestroyScene): the command-edition history's reset with the same value.
    bool Reset(s32 value) override;

    // Resets the simulation's timers, history, missions, accounts and level
    // conditions, then saves the city as "Data/Level/<level name>" (".lvl" added).
    void SaveAsLevelResetSim(bool value);
    void ResetSimulation();
    // The file the level save writes for a name; empty when the name is refused.
    static oxString s_MakeLevelPath(const oxString& levelName);

    const oxString& GetLevelName() const { return m_sLevelName; }
    void SetLevelName(const oxString& name) { m_sLevelName = name; }
    apPluginManager* GetPluginManager() const;
    agGameCommandManager* GetCommandManager() const;
    agGameCommandEditionManager* GetCommandEditionManager() const;
    agTagManager* GetTagManager() const;
    cmBaseManager* GetCommercialManager() const { return m_pCommercialManager; }

    // For the next Init (tests give recording sub-managers).
    static void s_SetFactory(const agGameFactory& factory);
    static void s_ResetFactory();
    static void s_SetLevelSaver(const LevelSaver& saver);

private:
    // The property "SaveAsLevelResetSim": reads false, a write runs the level save.
    bool GetSaveAsLevelFlag() const { return false; }
    void SetSaveAsLevelFlag(const bool& value) { SaveAsLevelResetSim(value); }

    oxString m_sLevelName;
    cmBaseManager* m_pPluginManager = nullptr;
    cmBaseManager* m_pCommandManager = nullptr;
    cmBaseManager* m_pCommandEditionManager = nullptr;
    cmBaseManager* m_pTagManager = nullptr;
    cmBaseManager* m_pCommercialManager = nullptr;
};
