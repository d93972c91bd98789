#pragma once
// Owner of the ten framework objects: creates and initialises them in a fixed
// order, ignites them once Direct3D exists, runs the per-frame update, reacts to
// the view messenger's scene messages and stops and deletes them in reverse.
#include <memory>
#include <unordered_map>

#include <boost/signals2/connection.hpp>

#include "cbVersion.h"
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxPath.h"
#include "oxTypes.h"

class amaSchedulerManager;
class amaClassIdentificationManager;
class awdWorldManager;
class ascScriptManager;
class ainInputManager;
class amaLogModules;
class amaEditorExchangeManager;
class lbLiveController;
class cloLocalizationManager;
class sdbSoundManager;
class oxStreamBin;
class amaEngineInterfaceLink;
class amaSceneFile;
class amaHeadlessRun;
class pesTurnReport;

class amaMainController : public cmManagerInstance<amaMainController>
{
public:
    static constexpr const char* s_szInstanceName = "amaMainController";
    static constexpr const char* s_szInstanceModule = "AppliMain";

    enum : s32
    {
        E_SAVE_VERSION = 37,
        E_SAVE_STREAM_OLD_RESERVE = 0x5500000, // saves below version 36
        E_SAVE_STREAM_RESERVE = 0x40000,
    };

    amaMainController();
    virtual ~amaMainController();
    amaMainController(const amaMainController&) = delete;
    amaMainController& operator=(const amaMainController&) = delete;

    // Creates the ten objects, each initialised right after its creation. True when
    // every Init succeeded; a failing one does not stop the sequence.
    bool CreateManagers();
    // Fills the ignite context, ignites in the fixed order, broadcasts 11 and makes
    // the save stream. True when every Ignite succeeded.
    bool IgniteManagers();
    // The scheduler's frame, then the scene messages; false once a quit was requested.
    bool Update();
    void ProcessMessages();
    void RequestQuit(s32 exitCode);
    s32 GetExitCode() const { return m_iExitCode; }
    bool IsQuitRequested() const { return m_bQuit != 0; }
    bool ResetWorld(s32 sceneId);

    // City saves: a pack of the scene stream, its chunk-size table and the command
    // recording. digestOut (41 bytes, may be null) receives the pack's digest text.
    bool SaveScene(const char* path, s32 sceneId, bool fullData, char* digestOut, oxEPathType pathKind);
    bool LoadScene(const char* path, s32 sceneId, oxEPathType pathKind);
    // Loads asked by a load-scene message that the loader refused so far.
    u32 GetRefusedLoads() const { return m_uRefusedLoads; }
    // Loads asked by a load-scene message that the loader completed so far.
    u32 GetCompletedLoads() const { return m_uCompletedLoads; }
    // Whether the save's header, scene and workshop items allow a load; the path is
    // taken in the folder of its path kind.
    bool CheckSceneFile(const char* path, oxEPathType pathKind = oxPathTypeValues::E_LOCAL_APPDATA);
    bool StopManagers();
    bool DeleteManagers();

    // Write position of the save stream (0 without one).
    u32 GetSaveStreamPosition() const;
    oxStreamBin* GetSaveStream() const;
    s32 GetSaveVersion() const { return m_iSaveVersion; }
    const cbVersion& GetVersion() const { return m_oVersion; }
    std::unordered_map<u32, u32>& GetChunkSizes();
    const cmIgniteContext& GetIgniteContext() const { return m_oIgniteContext; }

    amaSchedulerManager* GetSchedulerManager() const;
    awdWorldManager* GetWorldManager() const;
    ascScriptManager* GetScriptManager() const;
    ainInputManager* GetInputManager() const;
    amaEditorExchangeManager* GetEditorExchangeManager() const;
    cloLocalizationManager* GetLocalizationManager() const;
    amaClassIdentificationManager* GetRegistry() const { return m_pRegistry; }
    amaLogModules* GetLogModules() const { return m_pLogModules; }
    lbLiveController* GetLiveController() const { return m_pLiveController; }
    sdbSoundManager* GetSoundManager() const { return m_pSoundManager; }
    amaHeadlessRun* GetHeadlessRun() const { return m_pHeadlessRun; }
    // After start-up: the headless run's start city or loaded city, and its clock.
    void StartHeadlessRun();

private:
    s32 m_iExitCode;
    u8 m_bQuit;
    u32 m_uRefusedLoads = 0;
    u32 m_uCompletedLoads = 0;
    s32 m_iSaveVersion;
    amaSchedulerManager* m_pSchedulerManager;
    cmIgniteContext m_oIgniteContext;
    amaClassIdentificationManager* m_pRegistry;
    awdWorldManager* m_pWorldManager;
    ascScriptManager* m_pScriptManager;
    ainInputManager* m_pInputManager;
    amaLogModules* m_pLogModules;
    amaEditorExchangeManager* m_pEditorExchangeManager;
    cbVersion m_oVersion;
    lbLiveController* m_pLiveController;
    cloLocalizationManager* m_pLocalizationManager;
    sdbSoundManager* m_pSoundManager;
    // The save stream and its chunk-size table, reused between saves.
    std::unique_ptr<amaSceneFile> m_pSceneFile;
    // The interface's view of the engine, made before the world (whose view manager
    // makes the interface manager).
    amaEngineInterfaceLink* m_pEngineLink = nullptr;
    // The city run without a screen and the turn report: outside the logged orders.
    amaHeadlessRun* m_pHeadlessRun = nullptr;
    pesTurnReport* m_pTurnReport = nullptr;

    // Points the scene file at the managers of this run.
    void BindSceneFile();
};
