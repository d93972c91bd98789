#include "amaHeadlessRun.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "aenEntityManager.h"
#include "agGameCommandManager.h"
#include "amaCommandLine.h"
#include "amaMainController.h"
#include "amaRenderBackend.h"
#include "amaSchedulerManager.h"
#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbSettingDecl.h"
#include "ccmGameCommandLink.h"
#include "ccmCommandManager.h"
#include "cglTimer.h"
#include "cmNotificationIds.h"
#include "cmeMessage.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dbDisplayLinks.h"
#include "dbDisplayManager.h"
#include "dbScreenshotManager.h"
#include "dlvCoLandscape.h"
#include "dtTransportRouteManager.h"
#include "ggManager.h"
#include "lgManager.h"
#include "lmdLiveRandom.h"
#include "lndPassRenderer.h"
#include "ndManager.h"
#include "oxFileUtils.h"
#include "oxInterrupt.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStringMap.h"
#include "oxPath.h"
#include "oxRandom.h"
#include "scTimeManager.h"
#include "scnCoConstructionState.h"
#include "scnConstructionManager.h"
#include "scnPsConstruction.h"
#include "scSimFunction.h"
#include "scTimer.h"
#include "slvCoLevel.h"
#include "slvLevelManager.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"
#include "sbCoEntityPosition.h"
#include "stConnectorBuilding.h"
#include "stCoTransportRoute.h"
#include "stGemRouteManager.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "ceEntity.h"
#include "vbViewMessenger.h"

namespace
{
// The settings amaHeadlessRun reads.
constexpr cbSettingDecl kHeadlessRunSettings[] = {
    // A scene-creation file, relative to the install folder; empty: no city.
    cbSettingDecl::String("Game/StartCity", ""),
    // A city save, relative to the install folder, loaded instead of a new city; empty: none.
    cbSettingDecl::String("Game/LoadCity", ""),
    // A folder whose Lua files run once before the city starts; empty: the start city's folder.
    cbSettingDecl::String("Game/CityScripts", ""),
    // Where the city is saved when the run ends after its turns; empty: not saved.
    cbSettingDecl::String("Game/SaveCityAtQuit", ""),
    // Where Game/LoadCity and Game/SaveCityAtQuit are: "" the install folder, "Saves" the
    // per-user saves folder (the documents folder's Saves).
    cbSettingDecl::String("Game/CityFolder", ""),
    // 0: the city clock draws from the system's seed.
    cbSettingDecl::U32("Game/RandomSeed", "0"),
    // 0: the run does not end on turns.
    cbSettingDecl::U32("Platform/QuitAfterTurns", "0"),
    // The clock a start city is played on: "Sim" (the city's) or a gem's ("GemSki",
    // "GemBeach"), which the run makes active through the game-mode command after the
    // city is created.
    cbSettingDecl::String("Game/GameMode", "Sim"),
    // After the last turn (and the save) the level shot of the city is taken through the
    // camera "MAPPY" before the run quits: 0 no; 1 yes, a shot that fails ends the run with exit
    // code 4; 2 yes, a shot that fails (or no GL to draw it) prints "no picture" and keeps the
    // exit code (the run command's value).
    cbSettingDecl::U32("Game/LevelShotAtQuit", "0", 0, 2),
    // 1: once the level shot is written, one quick shot from the game camera at the window's
    // size, with the simulation overlays (the transit lines and their stops) the level shot
    // clears; its path printed as another "picture:" line. A quick shot that fails is an Error and
    // the run keeps its exit code.
    cbSettingDecl::U32("Game/QuickShotAtQuit", "0", 0, 1),
    // A command record the run writes at quit, relative to the per-user saves folder: the
    // commands from the city's start on; empty: none written.
    cbSettingDecl::String("Game/RecordCommands", ""),
    // A command record replayed from the city's start: relative to the start city's folder in
    // the install tree, else to the per-user saves folder; empty: none.
    cbSettingDecl::String("Game/ReplayCommands", ""),
    // A file, relative to the per-user saves folder, to which each turn's close (as its live
    // line is taken) adds the traffic of the lanes: its vehicle lanes and their capacity, and
    // each vehicle with its lane and speed; empty: none written.
    cbSettingDecl::String("Game/VehicleListEachTurn", ""),
};

const char* const kHeadlessModule = "AppliMain";
// Keeps the game generator's seeds apart from the city clock's.
constexpr u32 kGemClockSeedMix = 0x6D2B79F5u;
constexpr u32 kGlobalSeedMix = 0x5A17C1A5u;
constexpr u32 kLiveSeedMix = 0x2C1B3C6Du;

// The parameter offsets of a scene message (scene id, full-data flag, path kind).
enum : u32
{
    E_PARAM_SCENE = 0,
    E_PARAM_FULL = 4,
    E_PARAM_PATHTYPE = 5,
};

constexpr const cbSettingDecl& kStartCity = cbDeclared(kHeadlessRunSettings, "Game/StartCity");
constexpr const cbSettingDecl& kLoadCity = cbDeclared(kHeadlessRunSettings, "Game/LoadCity");
constexpr const cbSettingDecl& kCityScripts = cbDeclared(kHeadlessRunSettings, "Game/CityScripts");
constexpr const cbSettingDecl& kSaveCity = cbDeclared(kHeadlessRunSettings, "Game/SaveCityAtQuit");
constexpr const cbSettingDecl& kCityFolder = cbDeclared(kHeadlessRunSettings, "Game/CityFolder");
constexpr const cbSettingDecl& kRandomSeed = cbDeclared(kHeadlessRunSettings, "Game/RandomSeed");
constexpr const cbSettingDecl& kQuitAfterTurns = cbDeclared(kHeadlessRunSettings, "Platform/QuitAfterTurns");
constexpr const cbSettingDecl& kGameMode = cbDeclared(kHeadlessRunSettings, "Game/GameMode");
constexpr const cbSettingDecl& kLevelShotAtQuit = cbDeclared(kHeadlessRunSettings, "Game/LevelShotAtQuit");
constexpr const cbSettingDecl& kQuickShotAtQuit = cbDeclared(kHeadlessRunSettings, "Game/QuickShotAtQuit");
constexpr const cbSettingDecl& kRecordCommands = cbDeclared(kHeadlessRunSettings, "Game/RecordCommands");
constexpr const cbSettingDecl& kReplayCommands = cbDeclared(kHeadlessRunSettings, "Game/ReplayCommands");
constexpr const cbSettingDecl& kVehicleListEachTurn = cbDeclared(kHeadlessRunSettings, "Game/VehicleListEachTurn");
// The exit code of a run whose required picture was not written.
constexpr s32 kNoPictureExitCode = 4;

template <class T>
T ReadHeadlessSetting(const cbSettingDecl& setting)
{
    T value{};
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(setting, value);
    else
        cbReadSettingDefault(setting, value);
    return value;
}

// The path a setting names; one that is not relative below its folder is refused (logged, and
// *refused set when given) and read as empty.
oxString ReadPathSetting(const cbSettingDecl& setting, bool* refused = nullptr)
{
    const char* const path = setting.m_szPath;
    oxString value = ReadHeadlessSetting<oxString>(setting);
    if (!value.IsEmpty() && !oxIsConfinedPath(value.c_str()))
    {
        OX_ERROR(kHeadlessModule, "%s: \"%s\" is not a relative path below the install folder, %s", path, value.c_str(),
                 refused ? "no city is started and nothing is saved (exit code 2)" : "ignored");
        value.Clear();
        if (refused)
            *refused = true;
    }
    return value;
}

// The terrain pass of the graphics root, null before it made one.
const lndPassRenderer* TerrainPass()
{
    ggManager* root = ggManager::s_GetInstanceIfAny();
    lgManager* landscape = root ? root->GetLandscapeManager() : nullptr;
    return landscape ? landscape->GetPassRenderer() : nullptr;
}

// The saves folder below the documents folder.
const char* const kSavesFolder = amaHeadlessRun::s_szSavesFolder;

scTimer* CityTimer()
{
    scTimeManager* time = scTimeManager::s_FindInstance();
    return time ? time->GetCityTimer() : nullptr;
}

// The clock that runs: the city's, or a gem's while the player is in that gem.
scTimer* PlayedTimer()
{
    scTimeManager* time = scTimeManager::s_FindInstance();
    return time ? time->GetActiveTimer() : nullptr;
}
// A save is written to "<name>.tmp" and renamed over its file once whole: a ".tmp" beside a
// save is what a killed save left. Each such regular file of the folder whose name, less
// ".tmp", ends with ".sav" or is one of the named cities goes, with an Info line.
void RemovePartialSavesIn(const std::string& folder, const std::vector<std::string>& cities)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
        return;
    std::vector<fs::path> partial;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".tmp") != 0 || !entry.is_regular_file(error))
            continue;
        std::string saved = name.substr(0, name.size() - 4);
        // The copy of a previous save cut short on its way to "<save>.bak".
        if (saved.size() > 4 && saved.compare(saved.size() - 4, 4, ".bak") == 0)
            saved.resize(saved.size() - 4);
        const bool named = std::find(cities.begin(), cities.end(), saved) != cities.end();
        if (named || (saved.size() > 4 && saved.compare(saved.size() - 4, 4, ".sav") == 0))
            partial.push_back(entry.path());
    }
    std::sort(partial.begin(), partial.end());
    for (const fs::path& file : partial)
        if (fs::remove(file, error))
            OX_INFO(kHeadlessModule, "The partial save \"%s\" that an interrupted save left is removed",
                    file.string().c_str());
        else
            OX_WARNING(kHeadlessModule, "The partial save \"%s\" could not be removed: %s", file.string().c_str(),
                       error.message().c_str());
}
} // namespace

cbSettingTable amaHeadlessRun::s_GetSettings() { return cbMakeSettingTable(kHeadlessRunSettings); }

amaHeadlessRun::amaHeadlessRun() { m_sName = "amaHeadlessRun"; }

amaHeadlessRun::~amaHeadlessRun() { OX_DELETE(m_pOwnMessenger); }

bool amaHeadlessRun::Init()
{
    const bool result = cmBaseManager::Init();
    // A city, save or record to read whose path is refused leaves nothing to play: the run ends.
    m_sStartCity = ReadPathSetting(kStartCity, &m_bCityRefused);
    m_sLoadCity = ReadPathSetting(kLoadCity, &m_bCityRefused);
    m_sSaveCity = ReadPathSetting(kSaveCity);
    m_sCityScripts = ReadPathSetting(kCityScripts);
    m_sRecordCommands = ReadPathSetting(kRecordCommands);
    m_sReplayCommands = ReadPathSetting(kReplayCommands, &m_bCityRefused);
    m_sVehicleListEachTurn = ReadPathSetting(kVehicleListEachTurn);
    if (m_sCityScripts.IsEmpty() && !m_sStartCity.IsEmpty())
    {
        const std::string city(m_sStartCity.c_str());
        const size_t slash = city.find_last_of("/\\");
        m_sCityScripts = slash == std::string::npos ? "." : city.substr(0, slash).c_str();
    }
    const oxString folder = ReadHeadlessSetting<oxString>(kCityFolder);
    m_uCityPathKind = oxPathTypeValues::E_INSTALL;
    if (!folder.DiffersNoCase(kSavesFolder))
        m_uCityPathKind = oxPathTypeValues::E_PERSONAL;
    else if (!folder.IsEmpty())
        OX_ERROR(kHeadlessModule, "Game/CityFolder: \"%s\" is neither empty nor \"%s\", the install folder is used",
                 folder.c_str(), kSavesFolder);
    m_uRandomSeed = ReadHeadlessSetting<u32>(kRandomSeed);
    m_uQuitAfterTurns = ReadHeadlessSetting<u32>(kQuitAfterTurns);
    m_GameMode = oxFixedString(ReadHeadlessSetting<oxString>(kGameMode).c_str());
    m_uLevelShotAtQuit = ReadHeadlessSetting<u32>(kLevelShotAtQuit);
    m_uQuickShotAtQuit = ReadHeadlessSetting<u32>(kQuickShotAtQuit);
    // A run bounded by frames only is the start-up check: the shipped start city is not
    // made unless the command line names one.
    const oxString frames = amaCommandLine::GetOption("Platform/QuitAfterFrames");
    if (!m_sStartCity.IsEmpty() && m_uQuitAfterTurns == 0 && !frames.IsEmpty() && std::atoi(frames.c_str()) > 0 &&
        amaCommandLine::GetOption("Game/StartCity").IsEmpty())
    {
        OX_INFO(kHeadlessModule, "Platform/QuitAfterFrames: a start-up run, the city \"%s\" is not created",
                m_sStartCity.c_str());
        m_sStartCity.Clear();
    }
    // The shipped settings name a start city: a load passes it over without a word unless the
    // command line names a start city too.
    if (!m_sStartCity.IsEmpty() && !m_sLoadCity.IsEmpty() && !amaCommandLine::GetOption("Game/StartCity").IsEmpty())
        OX_WARNING(kHeadlessModule, "Game/LoadCity \"%s\" is asked for: Game/StartCity \"%s\" is not created",
                   m_sLoadCity.c_str(), m_sStartCity.c_str());
    RemovePartialSaves();
    // The scene messages reach the main controller through the view messenger.
    if ((!m_sStartCity.IsEmpty() || !m_sLoadCity.IsEmpty()) && !vbViewMessenger::s_HasInstance())
    {
        m_pOwnMessenger = OX_NEW(E_POOL_APPLI) vbViewMessenger();
        m_pOwnMessenger->Init();
    }
    return result;
}

bool amaHeadlessRun::Stop()
{
    DisconnectReportLines();
    if (m_pOwnMessenger)
        m_pOwnMessenger->Stop();
    return cmBaseManager::Stop();
}

bool amaHeadlessRun::Exit()
{
    if (m_pOwnMessenger)
    {
        m_pOwnMessenger->Exit();
        OX_DELETE(m_pOwnMessenger);
        m_pOwnMessenger = nullptr;
    }
    return cmBaseManager::Exit();
}

u32 amaHeadlessRun::s_TurnSeed(u32 seed, u32 turn)
{
    // Distinct turns give distinct seeds; 0 would read as "unseeded" elsewhere.
    const u32 mixed = seed ^ (turn * 2654435761u);
    return mixed ? mixed : 1u;
}

u32 amaHeadlessRun::s_PlaceBuildings(const oxVector<scnCoConstructionState*>& states)
{
    // A copy: the construction manager's list may change while the states change.
    const oxVector<scnCoConstructionState*> plots = states;
    u32 placed = 0;
    for (scnCoConstructionState* state : plots)
    {
        if (!state || state->GetState() != scnEConstructionState_EMPTY)
            continue;
        const scnPsConstruction* section = state->GetSection();
        if (section && section->IsZoneConstruction())
        {
            // A zone plot stays empty; confirming it tells the network to build its door.
            state->SetState(scnEConstructionState_EMPTY);
            continue;
        }
        state->SetState(scnEConstructionState_CONSTRUCTING);
        ++placed;
    }
    return placed;
}

void amaHeadlessRun::OnNotify(s32 type, s32 param, void* data)
{
    cmBaseManager::OnNotify(type, param, data);
    if (type == E_NOTIFY_SCENE_CREATED && param == 0 && m_bCityPosted)
    {
        m_bCityPosted = false;
        if (const scnConstructionManager* construction = scnConstructionManager::s_FindInstance())
            OX_INFO(kHeadlessModule, "Game/StartCity: %u buildings of the city placed",
                    s_PlaceBuildings(construction->GetConstructionStates()));
        const aenEntityManager* entities = aenEntityManager::s_GetAppliInstance();
        m_uMissingObjects = entities ? entities->GetCreationFailures() : 0u;
        // A level map that did not load leaves the city without that map.
        m_uMissingObjects += LevelMapFailures();
        LogCityLayout();
        if (m_uMissingObjects)
            OX_ERROR(kHeadlessModule,
                     "Game/StartCity: %u objects of the city \"%s\" could not be made; it runs without them",
                     m_uMissingObjects, m_sStartCity.c_str());
        StartCommandRecords();
        EnterGameMode();
        return;
    }
    // The city's clock has played a turn once the budget closed it (its month line is taken
    // then); a gem's clock, whose turns the city's budget does not close, once the next began.
    const bool cityClock = PlayedTimer() == CityTimer();
    if (type == E_NOTIFY_TURN_CLOSED && cityClock && param > 0)
    {
        TurnPlayed();
        return;
    }
    if (type != E_NOTIFY_NEW_TURN)
        return;
    if (m_uRandomSeed != 0)
    {
        // The clock whose turn began: the city's, or the gem's the player is in.
        if (scTimer* timer = PlayedTimer())
        {
            timer->GetRandomGenerator().Seed(s_TurnSeed(m_uRandomSeed, param > 0 ? (u32)param : 0u));
            timer->GetRandomGenerator().Reload();
        }
        SeedGlobalRandom(param > 0 ? (u32)param : 0u);
    }
    ++m_uTurnsBegun;
    m_uFramesSinceTurn = 0;
    m_fGameSinceTurn = 0.0f;
    if (!cityClock && param > 1)
        TurnPlayed();
}

void amaHeadlessRun::TurnPlayed()
{
    ++m_uTurnsRun;
    if (m_uQuitAfterTurns != 0)
        TakeLiveLine();
    m_uFramesSinceTurn = 0;
    m_fGameSinceTurn = 0.0f;
    if (m_uQuitAfterTurns != 0 && m_uTurnsRun >= m_uQuitAfterTurns)
        m_bDone = true;
}

u32 amaHeadlessRun::LevelMapFailures()
{
    const slvLevelManager* ground = slvLevelManager::s_FindInstance();
    const slvCoLevel* level = ground ? ground->GetLevelComponent() : nullptr;
    if (!level)
        return 0u;
    // The drawn ground of the same level entity: its landscape file refused counts as a map.
    const ceEntity* entity = level->GetEntity();
    const auto* drawn =
        entity ? dynamic_cast<const dlvCoLandscape*>(entity->GetComponent(dlvCoLandscape::E_COMPONENT_TYPE)) : nullptr;
    return level->GetMapFailures() + (drawn ? drawn->GetLoadFailures() : 0u);
}

void amaHeadlessRun::LogCityLayout() const
{
    const stTransportManager* transport = stTransportManager::s_FindInstance();
    const aenEntityManager* entities = aenEntityManager::s_GetAppliInstance();
    u32 buildings = 0;
    u32 plugged = 0;
    if (entities)
        for (ceEntity* entity : entities->GetListedEntities())
        {
            auto* position =
                entity ? dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                       : nullptr;
            stConnectorBuilding* door = position ? position->GetPlug() : nullptr;
            if (!door)
                continue;
            ++buildings;
            plugged += door->IsConnected(-1) ? 1u : 0u;
        }
    OX_INFO(kHeadlessModule, "Game/StartCity: %u road pieces, %u junctions, %u buildings, %u of them reach a road",
            transport ? (u32)transport->GetLines().size() : 0u, transport ? (u32)transport->GetJunctions().size() : 0u,
            buildings, plugged);
    u32 lines = 0;
    u32 calls = 0;
    if (const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance())
        for (const stGemRouteManager* gem : routes->GetGemRouteManagers())
            for (const stCoTransportRoute* line : gem ? gem->GetRoutes() : oxVector<stCoTransportRoute*>())
            {
                lines += line ? 1u : 0u;
                calls += line ? (u32)line->GetStops().size() : 0u;
            }
    OX_INFO(kHeadlessModule, "Game/StartCity: %u transit lines calling at %u stops", lines, calls);
    const slvLevelManager* ground = slvLevelManager::s_FindInstance();
    const slvCoLevel* level = ground ? ground->GetLevelComponent() : nullptr;
    if (!level)
    {
        OX_INFO(kHeadlessModule, "Game/StartCity: no level, the ground is flat at 0 with no soil");
        return;
    }
    const slvLevelMap& height = level->GetHeightMap();
    const slvLevelMap& soil = level->GetSoilMap();
    OX_INFO(kHeadlessModule,
            "Game/StartCity: the level's height map has %u x %u samples over %g x %g m, its soil map %u x %u",
            height.GetGridWidth(), height.GetGridHeight(), (double)height.GetWorldWidth(),
            (double)height.GetWorldDepth(), soil.GetGridWidth(), soil.GetGridHeight());
    OX_INFO(kHeadlessModule, "Game/StartCity: the level's water record has %u bytes",
            (u32)level->GetWaterRecord().size());
}

void amaHeadlessRun::Start()
{
    amaMainController* controller = amaMainController::s_FindInstance();
    m_bWindowed = s_IsWindowed();
    if (m_uQuitAfterTurns != 0 && controller && controller->GetSchedulerManager())
    {
        s_PaceClock(controller->GetSchedulerManager()->GetTimer(), m_bWindowed, &PlayedTimer);
        OX_INFO(kHeadlessModule, "Platform/QuitAfterTurns: the run ends after %u turns of the city clock, %s",
                m_uQuitAfterTurns,
                m_bWindowed ? "played at the game's speed in the window" : "played at full speed without a window");
        ConnectReportLines();
    }
    if (m_bCityRefused || (m_sStartCity.IsEmpty() && m_sLoadCity.IsEmpty()))
        return;
    if (!CheckNamedFiles())
    {
        // Nothing to play: the run ends at the next frame, before a city exists to save.
        m_bCityRefused = true;
        return;
    }
    vbViewMessenger* messenger = vbViewMessenger::s_FindInstance();
    if (!messenger)
    {
        OX_ERROR(kHeadlessModule, "No view messenger: the city \"%s\" is not started",
                 (m_sLoadCity.IsEmpty() ? m_sStartCity : m_sLoadCity).c_str());
        return;
    }
    // A new city's objects draw from the seeded clock from their creation on.
    if (m_uRandomSeed != 0 && m_sLoadCity.IsEmpty())
    {
        if (scTimer* timer = CityTimer())
        {
            timer->GetRandomGenerator().Seed(s_TurnSeed(m_uRandomSeed, 0));
            timer->GetRandomGenerator().Reload();
        }
        // The gems' clocks are saved with the city too: each takes a seed of its own,
        // the same in every run.
        if (const scTimeManager* time = scTimeManager::s_FindInstance())
            for (u32 i = 0; i < (u32)time->GetTimers().size(); ++i)
                if (scTimer* timer = time->GetTimers()[i]; timer && timer != CityTimer())
                {
                    timer->GetRandomGenerator().Seed(s_TurnSeed(m_uRandomSeed ^ kGemClockSeedMix, i));
                    timer->GetRandomGenerator().Reload();
                }
        SeedGlobalRandom(0);
        // The live layer's generator too; its seed goes into the city save with it.
        if (lmdLiveRandom::s_HasInstance())
            lmdLiveRandom::s_GetInstance()->Reseed(s_TurnSeed(m_uRandomSeed ^ kLiveSeedMix, 0));
    }
    RunCityScripts();
    cmeMessage message;
    message.SetParam<s32>(E_PARAM_SCENE, 0);
    if (!m_sLoadCity.IsEmpty())
    {
        message.m_iType = vbEMessageType_ONLOADSCENE;
        message.SetParam<u8>(E_PARAM_FULL, 1);
        message.SetParam<s32>(E_PARAM_PATHTYPE, (s32)m_uCityPathKind);
        message.m_Text = GetCityFile(m_sLoadCity);
        m_bLoadPosted = true;
        OX_INFO(kHeadlessModule, "Game/LoadCity: loading \"%s\"", m_sLoadCity.c_str());
    }
    else
    {
        message.m_iType = vbEMessageType_ONCREATESCENE;
        message.m_Text = m_sStartCity;
        m_bCityPosted = true;
        OX_INFO(kHeadlessModule, "Game/StartCity: creating the city of \"%s\"", m_sStartCity.c_str());
    }
    messenger->Send(message);
}

void amaHeadlessRun::EnterGameMode()
{
    const scTimer* active = PlayedTimer();
    if (m_GameMode.IsEmpty() || (active && active->GetName() == m_GameMode))
        return;
    bool known = false;
    if (const scTimeManager* time = scTimeManager::s_FindInstance())
        for (const scTimer* timer : time->GetTimers())
            known = known || (timer && timer->GetName() == m_GameMode);
    if (!known)
    {
        OX_ERROR(kHeadlessModule, "Game/GameMode: no clock is named \"%s\"; the city clock runs", m_GameMode.c_str());
        return;
    }
    // The player's way into a gem: the game-mode command, run at the next fixed step.
    ccmGameCommandLink* commands = ccmGameCommandLink::s_GetInstance();
    if (!commands || !commands->PostCommandByName("GAMEMODE", "changemode", m_GameMode.c_str()))
    {
        OX_ERROR(kHeadlessModule, "Game/GameMode: the game mode \"%s\" could not be entered; the city clock runs",
                 m_GameMode.c_str());
        return;
    }
    OX_INFO(kHeadlessModule, "Game/GameMode: entering the game mode \"%s\"", m_GameMode.c_str());
}

void amaHeadlessRun::LogPlayedSteps() const
{
    const scTimer* timer = PlayedTimer();
    if (!timer)
        return;
    OX_INFO(kHeadlessModule, "Game/GameMode: the clock \"%s\" is at turn %u step %u", timer->GetName().c_str(),
            timer->GetTurn(), timer->GetStep());
    for (const scSimFunction* function : timer->GetSimFunctions())
        if (function)
            OX_INFO(kHeadlessModule, "Game/GameMode: step %s ran %u times", function->GetName().c_str(),
                    function->GetRunCount());
}

void amaHeadlessRun::SeedGlobalRandom(u32 turn) const
{
    // The layouts' seeds and a few rules draw from the game's generator, which is
    // seeded from the device: a seeded run seeds it too, apart from the city clock.
    oxSeededRandom::s_GetGlobal().SetSeed(s_TurnSeed(m_uRandomSeed ^ kGlobalSeedMix, turn));
}

void amaHeadlessRun::RunCityScripts()
{
    if (m_sCityScripts.IsEmpty())
        return;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    if (!lua)
    {
        OX_ERROR(kHeadlessModule, "No Lua state: the scripts of \"%s\" do not run", m_sCityScripts.c_str());
        return;
    }
    oxStringList files;
    oxFileFunc::ListFiles(files, m_sCityScripts, oxString("*.lua"), false, true, false);
    // A city's scripts come with its data: they run in the scripts' sandbox.
    for (const oxString& file : files)
        if (!lua->DoDataFile(file))
            OX_ERROR(kHeadlessModule, "The city script \"%s\" failed", file.c_str());
        else
            OX_INFO(kHeadlessModule, "City script \"%s\" run", file.c_str());
}

std::string amaHeadlessRun::GetRecordFile() const
{
    if (m_sRecordCommands.IsEmpty())
        return std::string();
    return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL,
                                        (std::string(kSavesFolder) + "/" + m_sRecordCommands.c_str()).c_str());
}

std::string amaHeadlessRun::FindReplayFile() const
{
    if (m_sReplayCommands.IsEmpty())
        return std::string();
    return s_FindReplayFile(m_sStartCity.c_str(), m_sReplayCommands.c_str());
}

std::string amaHeadlessRun::s_UnreadableFile(const std::string& disk)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(disk, error);
    if (!std::filesystem::exists(status))
        return "does not exist";
    if (std::filesystem::is_directory(status))
        return "is a folder, not a file";
    FILE* file = std::fopen(disk.c_str(), "rb");
    if (!file)
        return std::string("cannot be read: ") + std::strerror(errno);
    std::fclose(file);
    return std::string();
}

bool amaHeadlessRun::CheckNamedFiles() const
{
    // The city as the game will look for it: the save to load, else the start city.
    const bool load = !m_sLoadCity.IsEmpty();
    const char* const setting = load ? kLoadCity.m_szPath : kStartCity.m_szPath;
    const oxString name = load ? GetCityFile(m_sLoadCity) : m_sStartCity;
    const u32 kind = load ? m_uCityPathKind : (u32)oxPathTypeValues::E_INSTALL;
    bool readable = true;
    // A file of a mounted pack has no disk path of its own.
    if (!oxFileFunc::IsPacked(name))
    {
        std::string disk;
        if (!oxFileFunc::GetDiskPath(name, kind, disk))
            disk = name.c_str();
        const std::string why = s_UnreadableFile(disk);
        if (!why.empty())
        {
            OX_ERROR(kHeadlessModule, "%s: \"%s\" %s; no city is started and nothing is saved (exit code 2)", setting,
                     disk.c_str(), why.c_str());
            readable = false;
        }
    }
    if (!m_sReplayCommands.IsEmpty() && FindReplayFile().empty())
    {
        // Where the record was looked for, each with why it was not taken.
        std::string places;
        for (const std::string& candidate : s_ReplayCandidates(m_sStartCity.c_str(), m_sReplayCommands.c_str()))
            places += (places.empty() ? "\"" : ", \"") + candidate + "\" " + s_UnreadableFile(candidate);
        OX_ERROR(kHeadlessModule,
                 "%s: the record \"%s\" cannot be read (%s); no city is started and nothing is saved "
                 "(exit code 2)",
                 kReplayCommands.m_szPath, m_sReplayCommands.c_str(), places.c_str());
        readable = false;
    }
    return readable;
}

std::vector<std::string> amaHeadlessRun::s_ReplayCandidates(const std::string& startCity, const std::string& record)
{
    std::vector<std::string> candidates;
    const size_t slash = startCity.find_last_of("/\\");
    if (slash != std::string::npos)
        candidates.push_back(oxUniFileFunc::GetInstallFolderUtf8() + "/" + startCity.substr(0, slash) + "/" + record);
    candidates.push_back(
        oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL, (std::string(kSavesFolder) + "/" + record).c_str()));
    return candidates;
}

std::string amaHeadlessRun::s_FindReplayFile(const std::string& startCity, const std::string& record)
{
    if (record.empty())
        return std::string();
    for (const std::string& candidate : s_ReplayCandidates(startCity, record))
        if (s_UnreadableFile(candidate).empty())
            return candidate;
    return std::string();
}

void amaHeadlessRun::StartCommandRecords()
{
    if (m_sRecordCommands.IsEmpty() && m_sReplayCommands.IsEmpty())
        return;
    agGameCommandManager* commands = agGameCommandManager::s_GetGameInstance();
    if (!commands)
    {
        OX_ERROR(kHeadlessModule, "Game/RecordCommands, Game/ReplayCommands: the game has no command manager");
        return;
    }
    // What start-up posted is no part of the city's record.
    commands->StopRecording();
    commands->ClearRecord();
    commands->StartRecording();
    if (m_sReplayCommands.IsEmpty())
        return;
    const std::string file = FindReplayFile();
    if (file.empty())
    {
        // Checked before the city was posted; the file went since.
        OX_ERROR(kHeadlessModule,
                 "Game/ReplayCommands: \"%s\" is neither in the start city's folder nor in the saves folder; "
                 "the run ends (exit code 2)",
                 m_sReplayCommands.c_str());
        m_bCityRefused = true;
        return;
    }
    // Recording too, the run records the commands it replays.
    commands->SetRecordingReplays(!m_sRecordCommands.IsEmpty());
    if (!commands->LoadAndReplayFile(file.c_str(), 0))
    {
        OX_ERROR(kHeadlessModule,
                 "Game/ReplayCommands: the record \"%s\" could not be read; the run ends (exit code 2)", file.c_str());
        m_bCityRefused = true;
        return;
    }
    OX_INFO(kHeadlessModule, "Game/ReplayCommands: replaying the %u commands of \"%s\"",
            (u32)commands->GetRecord().size(), file.c_str());
}

bool amaHeadlessRun::WriteCommandRecord() const
{
    if (m_sRecordCommands.IsEmpty())
        return true;
    agGameCommandManager* commands = agGameCommandManager::s_GetGameInstance();
    const std::string file = GetRecordFile();
    // A replay still running at quit records what it played so far.
    if (commands)
        commands->TakePlayedAsRecord();
    if (!commands || !commands->SerializeCommandFile(file.c_str(), false))
    {
        OX_ERROR(kHeadlessModule, "Game/RecordCommands: the record could not be written to \"%s\"", file.c_str());
        return false;
    }
    OX_INFO(kHeadlessModule, "Game/RecordCommands: %u commands written to \"%s\"", (u32)commands->GetRecord().size(),
            file.c_str());
    std::printf("The commands are recorded in %s\n", file.c_str());
    m_bRecordWritten = true;
    return true;
}

std::string amaHeadlessRun::DescribeInterrupt(int signal) const
{
    return DescribeEarlyEnd(std::string("Interrupted by ") + oxInterruptSignalName(signal));
}

std::string amaHeadlessRun::DescribeEarlyEnd(const std::string& cause) const
{
    std::string line = cause;
    if (m_uQuitAfterTurns)
        line += " after " + std::to_string(m_uTurnsRun) + " of " + std::to_string(m_uQuitAfterTurns) + " months";
    if (!m_sSaveCity.IsEmpty())
    {
        const std::string file = ShownCityFile(m_sSaveCity);
        std::error_code error;
        if (m_bSaved)
            line += ": the city is saved to " + file;
        else if (std::filesystem::exists(file, error))
            line += ": the city was not saved, the earlier save " + file + " is as it was";
        else
            line += ": the city was not saved (" + file + " was not written)";
    }
    else
        line += ": nothing was saved (the run saves no city)";
    if (!m_sRecordCommands.IsEmpty())
        line += m_bRecordWritten ? ", the commands are recorded in " + GetRecordFile()
                                 : ", the command record " + GetRecordFile() + " was not written";
    return line;
}

void amaHeadlessRun::RemovePartialSaves() const
{
    // The folder of the run's own cities, and the saves folder the game's menus save to.
    const std::string saves = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL, kSavesFolder);
    std::vector<std::string> folders = {saves};
    if (m_uCityPathKind == oxPathTypeValues::E_INSTALL)
        folders.push_back(oxUniFileFunc::GetInstallFolderUtf8());
    for (const std::string& folder : folders)
    {
        // A named city in a sub-folder is looked for in that sub-folder.
        std::map<std::string, std::vector<std::string>> named;
        named[folder];
        for (const oxString* city : {&m_sLoadCity, &m_sSaveCity})
        {
            if (city->IsEmpty())
                continue;
            const std::filesystem::path path(city->c_str());
            named[(std::filesystem::path(folder) / path).parent_path().string()].push_back(path.filename().string());
        }
        for (const auto& [where, cities] : named)
            RemovePartialSavesIn(where, cities);
    }
}

oxString amaHeadlessRun::GetCityFile(const oxString& name) const
{
    if (m_uCityPathKind == oxPathTypeValues::E_INSTALL)
        return name;
    return oxString((std::string(kSavesFolder) + "/" + name.c_str()).c_str());
}

bool amaHeadlessRun::s_KeepPreviousSave(const std::string& file)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::exists(file, error))
        return true;
    const std::string kept = file + ".bak";
    // A copy, not a move: a save that then fails leaves the previous one in its place too. The
    // copy is written under a temporary name and renamed over the ".bak" whole, so that a copy
    // cut short (a full disk, a killed process) never leaves a partial ".bak".
    const std::string partial = kept + ".tmp";
    std::error_code ignored;
    fs::remove(partial, ignored);
    if (fs::copy_file(file, partial, fs::copy_options::overwrite_existing, error))
        fs::rename(partial, kept, error);
    if (error)
    {
        fs::remove(partial, ignored);
        OX_ERROR(kHeadlessModule,
                 "Game/SaveCityAtQuit: the previous save \"%s\" could not be kept as \"%s\" (%s); the earlier "
                 "\"%s\" is left as it was and the save is not overwritten",
                 file.c_str(), kept.c_str(), error.message().c_str(), kept.c_str());
        return false;
    }
    OX_INFO(kHeadlessModule, "Game/SaveCityAtQuit: the previous save is kept as \"%s\"", kept.c_str());
    std::printf("The previous save is kept as %s\n", kept.c_str());
    return true;
}

std::string amaHeadlessRun::ShownCityFile(const oxString& name) const
{
    const oxString file = GetCityFile(name);
    return m_uCityPathKind == oxPathTypeValues::E_INSTALL ? std::string(file.c_str())
                                                          : oxUniFileFunc::GetFolderUtf8(m_uCityPathKind, file.c_str());
}

u32 amaHeadlessRun::GetFrameLimit() const
{
    // Two turns' worth of sub-steps, and room for the start-up frames.
    const scTimer* timer = PlayedTimer();
    const u64 perTurn =
        timer ? (u64)timer->GetTurnStepCount() * (timer->GetNbSubStepByStep() ? timer->GetNbSubStepByStep() : 1u) : 0u;
    const u64 limit = perTurn * 2u + (u64)E_START_FRAMES;
    return limit > 0xFFFFFFFFu ? 0xFFFFFFFFu : (u32)limit;
}

f32 amaHeadlessRun::GetGameTimeLimit() const
{
    const scTimer* timer = PlayedTimer();
    if (!timer)
        return 0.0f;
    const f64 perTurn = (f64)timer->GetTurnStepCount() * (f64)timer->GetStepTime();
    return (f32)(perTurn * 2.0 + (f64)E_START_FRAMES * (f64)timer->GetSubStepTime());
}

void amaHeadlessRun::s_PaceClock(cglTimer& timer, bool windowed, const std::function<scTimer*()>& played)
{
    if (windowed)
        return;
    // One sub-step of the played clock a frame, whatever the wall clock says.
    timer.SetDeltaOverride([played](f32& delta) {
        scTimer* clock = played ? played() : nullptr;
        if (!clock)
            return false;
        delta = clock->GetSubStepTime();
        return true;
    });
}

bool amaHeadlessRun::s_IsWindowed()
{
    const char* backend = tfWin32GetWindowBackendName();
    return backend && std::strcmp(backend, "sdl") == 0;
}

std::string amaHeadlessRun::s_MonthLine(const char* turnLine)
{
    // A turn of the city clock is a month of the game.
    const std::string line(turnLine ? turnLine : "");
    unsigned turn = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "Turn %u:%n", &turn, &used) != 1 || used <= 0 || turn == 0)
        return line;
    char date[64];
    std::snprintf(date, sizeof(date), "Year %u month %02u:", (turn - 1u) / 12u + 1u, (turn - 1u) % 12u + 1u);
    return date + line.substr((size_t)used);
}

f32 amaHeadlessRun::s_MiddayTime(f32 nightStart, f32 nightEnd, f32 dayLength)
{
    // The light part runs from the night's end on to its next start.
    const f32 light = std::fmod(nightStart - nightEnd + 1.f, 1.f);
    const f32 middle = std::fmod(nightEnd + light * 0.5f + 1.f, 1.f);
    return middle * dayLength;
}

namespace
{
amaHeadlessRun::FrameHook s_pfnFrameHook = nullptr;
}

void amaHeadlessRun::s_SetFrameHook(FrameHook hook) { s_pfnFrameHook = hook; }

void amaHeadlessRun::AfterFrame(amaMainController& controller)
{
    if (m_uQuitAfterTurns != 0)
        PrintMonthLines();
    if (m_bShotPending)
    {
        WaitForLevelShot(controller);
        return;
    }
    if (m_bQuickShotPending)
    {
        WaitForQuickShot(controller);
        return;
    }
    if (m_bQuitRequested)
        return;
    if (s_pfnFrameHook)
    {
        const s32 exitCode = s_pfnFrameHook(*this);
        if (exitCode >= 0)
        {
            OX_INFO(kHeadlessModule, "The run's frame hook ends the run (exit code %d)", exitCode);
            m_bQuitRequested = true;
            controller.RequestQuit(exitCode);
            return;
        }
    }
    if (m_bCityRefused)
    {
        m_bQuitRequested = true;
        controller.RequestQuit(2);
        return;
    }
    if (m_bLoadPosted && !m_bLoadAnnounced && controller.GetCompletedLoads() > 0)
    {
        m_bLoadAnnounced = true;
        const std::string shown = ShownCityFile(m_sLoadCity);
        OX_INFO(kHeadlessModule, "Game/LoadCity: \"%s\" is loaded", shown.c_str());
        std::printf("The city %s is loaded\n", shown.c_str());
    }
    if (m_bLoadPosted && controller.GetRefusedLoads() > 0)
    {
        // The loader has said why (not a save, a newer version...).
        OX_ERROR(kHeadlessModule, "Game/LoadCity: the loader refused \"%s\", quitting", m_sLoadCity.c_str());
        m_bQuitRequested = true;
        controller.RequestQuit(2);
        return;
    }
    bool overdue = false;
    if (!m_bDone && m_uQuitAfterTurns != 0)
    {
        if (m_bWindowed)
        {
            // The game time the clock has played since its turn began: frames come slower or
            // faster with the display, a paused clock plays none, and a fast clock on a slow
            // machine plays fewer sub-steps a frame than its time asks for (the rest is dropped),
            // which is a city that runs, only slower.
            const scTimer* timer = PlayedTimer();
            const f32 played =
                timer ? timer->GetAbsoluteTime() * (f32)timer->GetTurnStepCount() * timer->GetStepTime() : 0.0f;
            if (std::isfinite(played) && played > m_fGameSinceTurn)
                m_fGameSinceTurn = played;
            overdue = timer && m_fGameSinceTurn > GetGameTimeLimit();
        }
        else
            overdue = ++m_uFramesSinceTurn > GetFrameLimit();
    }
    if (overdue)
    {
        // A city that failed to start or load would otherwise keep the run going forever.
        if (m_bWindowed)
            OX_ERROR(kHeadlessModule,
                     "Platform/QuitAfterTurns: no turn of the city clock began in %g s of its time: the city "
                     "does not run, quitting after %u of %u turns",
                     (double)m_fGameSinceTurn, m_uTurnsRun, m_uQuitAfterTurns);
        else
            OX_ERROR(kHeadlessModule,
                     "Platform/QuitAfterTurns: no turn of the city clock began in %u frames: the city "
                     "does not run, quitting after %u of %u turns",
                     m_uFramesSinceTurn - 1, m_uTurnsRun, m_uQuitAfterTurns);
        m_bQuitRequested = true;
        controller.RequestQuit(1);
        return;
    }
    if (!m_bDone)
        return;
    m_bQuitRequested = true;
    s32 exitCode = 0;
    // Before the save, which hands the record to the save's own command file and clears it.
    if (!WriteCommandRecord())
        exitCode = 1;
    if (!m_sSaveCity.IsEmpty())
    {
        const oxString file = GetCityFile(m_sSaveCity);
        if (m_uCityPathKind != oxPathTypeValues::E_INSTALL)
            oxFileFunc::CreateParentDirectory(file, m_uCityPathKind);
        const std::string shown = ShownCityFile(m_sSaveCity);
        if (!s_KeepPreviousSave(shown))
            exitCode = 1;
        else if (controller.SaveScene(file.c_str(), 0, true, nullptr, m_uCityPathKind))
        {
            m_bSaved = true;
            OX_INFO(kHeadlessModule, "Game/SaveCityAtQuit: the city is saved to \"%s\"", shown.c_str());
            std::printf("The city is saved to %s\n", shown.c_str());
        }
        else
        {
            OX_ERROR(kHeadlessModule, "Game/SaveCityAtQuit: the city could not be saved to \"%s\"",
                     m_sSaveCity.c_str());
            exitCode = 1;
        }
    }
    if (!m_sLoadCity.IsEmpty())
        if (const u32 maps = LevelMapFailures())
        {
            OX_ERROR(kHeadlessModule, "Game/LoadCity: %u level maps of \"%s\" could not be loaded; it ran without them",
                     maps, m_sLoadCity.c_str());
            m_uMissingObjects += maps;
        }
    if (m_uMissingObjects && exitCode == 0)
        exitCode = 3;
    LogPlayedSteps();
    if (m_uLevelShotAtQuit != 0 && PostLevelShot())
    {
        // The run quits once the shot's frame has written the file.
        m_iExitAfterShot = exitCode;
        return;
    }
    if (m_uLevelShotAtQuit == 1 && exitCode == 0)
        exitCode = kNoPictureExitCode;
    OX_INFO(kHeadlessModule, "Platform/QuitAfterTurns: %u turns done, quitting", m_uTurnsRun);
    controller.RequestQuit(exitCode);
}

void amaHeadlessRun::LogShotDraws() const
{
    // Each technique the shot's frames drew with and its draw count, in name order.
    std::map<std::string, u32> draws;
    u32 total = 0;
    for (const tfD3D11Call& call : tfD3D11GetCallLog())
        if (call.m_pCall && std::strncmp(call.m_pCall, "Draw", 4) == 0)
        {
            ++draws[call.m_pTechnique ? call.m_pTechnique : "(none)"];
            ++total;
        }
    std::string list;
    for (const auto& [technique, count] : draws)
        list += (list.empty() ? "" : ", ") + technique + " " + std::to_string(count);
    OX_INFO(kHeadlessModule, "Game/LevelShotAtQuit: the shot's frames made %u draws: %s", total, list.c_str());
    const lndPassRenderer* terrain = TerrainPass();
    const u64 meshes = terrain ? terrain->GetDrawnMeshes() - m_uTerrainMeshesBeforeShot : 0u;
    OX_INFO(kHeadlessModule, "Game/LevelShotAtQuit: the terrain pass drew %llu meshes", (unsigned long long)meshes);
    const dbScreenshotManager* shots = dbScreenshotManager::s_FindInstance();
    if (shots && shots->HasLevelShotViewProj())
    {
        // The sixteen values row by row, exact in text, for whoever reads the picture.
        std::string values;
        for (f32 value : shots->GetLevelShotViewProj().m)
        {
            char text[32];
            std::snprintf(text, sizeof(text), "%s%.9g", values.empty() ? "" : " ", (double)value);
            values += text;
        }
        OX_INFO(kHeadlessModule, "Game/LevelShotAtQuit: the shot's view-projection is %s", values.c_str());
        const P3f& dir = shots->GetLevelShotSunDir();
        const P4f& colour = shots->GetLevelShotSunColor();
        OX_INFO(kHeadlessModule,
                "Game/LevelShotAtQuit: the shot's sun is SunDir %.9g %.9g %.9g SunColor %.9g %.9g %.9g", (double)dir.x,
                (double)dir.y, (double)dir.z, (double)colour.x, (double)colour.y, (double)colour.z);
    }
}

void amaHeadlessRun::ReportNoPicture(const char* why) const
{
    if (m_uLevelShotAtQuit == 1)
        OX_ERROR(kHeadlessModule, "Game/LevelShotAtQuit: %s: no picture is taken", why);
    else
        OX_WARNING(kHeadlessModule, "Game/LevelShotAtQuit: %s: no picture is taken", why);
    std::printf("no picture: %s\n", why);
    std::fflush(stdout);
}

bool amaHeadlessRun::PostLevelShot()
{
    if (std::strcmp(amaGetRenderBackend(), "gl") != 0)
    {
        ReportNoPicture("the render back end is not GL (Render/Backend, or GL cannot start here)");
        return false;
    }
    dbScreenshotManager* shots = dbScreenshotManager::s_FindInstance();
    if (!shots)
    {
        ReportNoPicture("there is no screenshot manager");
        return false;
    }
    // The city's clock may stand at night when the run ends: the picture is drawn at the middle
    // of the day, the same time in every run.
    f32 timeOfDay = -1.f;
    ggManager* root = ggManager::s_GetInstanceIfAny();
    if (const ndManager* nightDay = root ? root->GetNightDayManager() : nullptr)
        timeOfDay = s_MiddayTime(nightDay->GetNightStart(), nightDay->GetNightEnd(), nightDay->GetDayLength());
    m_sShotFile = shots->PostLevelShot(timeOfDay);
    if (m_sShotFile.IsEmpty())
    {
        ReportNoPicture("the level shot command was refused");
        return false;
    }
    OX_INFO(kHeadlessModule, "Game/LevelShotAtQuit: the level shot \"%s\" is posted", m_sShotFile.c_str());
    m_bShotPending = true;
    m_uShotFrames = 0;
    HoldTraffic();
    // The frames of the shot alone are in the call log its draws are counted from.
    tfD3D11ClearCallLog();
    const lndPassRenderer* terrain = TerrainPass();
    m_uTerrainMeshesBeforeShot = terrain ? terrain->GetDrawnMeshes() : 0u;
    return true;
}

void amaHeadlessRun::WaitForLevelShot(amaMainController& controller)
{
    const dbScreenshotManager* shots = dbScreenshotManager::s_FindInstance();
    ++m_uShotFrames;
    // The shot's flag stays up from the posting until the end of the frame that wrote it.
    if (shots && shots->IsLevelShot() && m_uShotFrames <= E_SHOT_FRAMES)
        return;
    m_bShotPending = false;
    if (const dbDisplayManager* display = dbDisplayManager::s_FindInstance())
    {
        const dbFrameCounts counts = display->GetFrameCounts();
        OX_INFO(kHeadlessModule,
                "Game/LevelShotAtQuit: the display ran %u frames and drew %u of them, %u with the world (scene "
                "%d, view state %d)",
                counts.m_uFrames, counts.m_uFrames - counts.m_uUndrawn, counts.m_uWorldFrames,
                display->GetCurrentSceneType(), dbDisplayLinks::s_Get().ViewState());
    }
    LogShotDraws();
    s32 exitCode = m_iExitAfterShot;
    const std::string path = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_MYPICTURES, m_sShotFile.c_str());
    std::error_code error;
    if (!shots || shots->IsLevelShot() || !std::filesystem::is_regular_file(path, error))
    {
        OX_ERROR(kHeadlessModule, "Game/LevelShotAtQuit: the level shot \"%s\" was not written", path.c_str());
        ReportNoPicture("the level shot was not written");
        if (m_uLevelShotAtQuit == 1 && exitCode == 0)
            exitCode = kNoPictureExitCode;
    }
    else
    {
        OX_INFO(kHeadlessModule, "Game/LevelShotAtQuit: the city's picture is \"%s\"", path.c_str());
        std::printf("picture: %s\n", path.c_str());
        std::fflush(stdout);
        // The vehicles of the shot's frame: the traffic has not moved since it was drawn. A list
        // not written counts as the picture not written for the exit code.
        if (!WriteVehicleList(path) && m_uLevelShotAtQuit == 1 && exitCode == 0)
            exitCode = kNoPictureExitCode;
        if (m_uQuickShotAtQuit != 0 && PostQuickShot())
        {
            m_iExitAfterShot = exitCode;
            return;
        }
    }
    OX_INFO(kHeadlessModule, "Platform/QuitAfterTurns: %u turns done, quitting", m_uTurnsRun);
    controller.RequestQuit(exitCode);
}

bool amaHeadlessRun::PostQuickShot()
{
    dbScreenshotManager* shots = dbScreenshotManager::s_FindInstance();
    ccmCommandManager* commands = ccmCommandManager::s_FindInstance();
    if (!shots || !commands)
    {
        OX_ERROR(kHeadlessModule, "Game/QuickShotAtQuit: there is no %s: no quick shot is taken",
                 shots ? "command manager" : "screenshot manager");
        return false;
    }
    // The quick shot with the interface keeps the simulation overlays on, every transit line shown
    // over its roads with its stops; the game camera stands where the run left it, the same in
    // every run, and the picture is drawn at the middle of the day like the level shot. The city
    // is saved and its months are printed by now: the clock's time of day and the lines shown
    // here change nothing of them.
    ggManager* root = ggManager::s_GetInstanceIfAny();
    if (ndManager* nightDay = root ? root->GetNightDayManager() : nullptr)
        nightDay->SetTime(s_MiddayTime(nightDay->GetNightStart(), nightDay->GetNightEnd(), nightDay->GetDayLength()));
    ShowTransitLines();
    m_sQuickShotFile = shots->GetNextFileName(dbScreenshotManager::s_szFolder, "GameScreen");
    const oxString withInterface("WithUI");
    if (!commands->CreateCommand(dbScreenshotManager::s_uScreenshotCommand, false, &m_sQuickShotFile, &withInterface))
    {
        OX_ERROR(kHeadlessModule, "Game/QuickShotAtQuit: the quick shot command for \"%s\" was refused",
                 m_sQuickShotFile.c_str());
        return false;
    }
    OX_INFO(kHeadlessModule, "Game/QuickShotAtQuit: the quick shot \"%s\" is posted", m_sQuickShotFile.c_str());
    m_bQuickShotPending = true;
    m_uShotFrames = 0;
    return true;
}

void amaHeadlessRun::ShowTransitLines() const
{
    // What the player sees with every line of every district on display: each line along its
    // roads in its colour, each stop with its badge (the game camera's display settings give
    // their sizes).
    dtTransportRouteManager* display = dtTransportRouteManager::s_FindInstance();
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    if (!display || !routes)
    {
        OX_WARNING(kHeadlessModule, "Game/QuickShotAtQuit: there is no %s: the quick shot shows no transit line",
                   display ? "transport route manager" : "route display");
        return;
    }
    for (const stGemRouteManager* gem : routes->GetGemRouteManagers())
        if (gem && display->DisplayGemRoutes(gem->GetGemName().c_str(), true))
            OX_INFO(kHeadlessModule, "Game/QuickShotAtQuit: the %u lines of %s are shown", gem->GetRouteCount(),
                    gem->GetGemName().c_str());
}

void amaHeadlessRun::LogQuickShotViewProj() const
{
    const dbScreenshotManager* shots = dbScreenshotManager::s_FindInstance();
    if (!shots || !shots->HasShotViewProj())
        return;
    std::string values;
    for (f32 value : shots->GetShotViewProj().m)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%s%.9g", values.empty() ? "" : " ", (double)value);
        values += text;
    }
    OX_INFO(kHeadlessModule, "Game/QuickShotAtQuit: the shot's view-projection is %s", values.c_str());
}

void amaHeadlessRun::WaitForQuickShot(amaMainController& controller)
{
    const dbScreenshotManager* shots = dbScreenshotManager::s_FindInstance();
    ++m_uShotFrames;
    const std::string path = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_MYPICTURES, m_sQuickShotFile.c_str());
    std::error_code error;
    const bool written = std::filesystem::is_regular_file(path, error);
    // The command starts the shot on a later frame: the file, or the frame limit, ends the wait.
    if (!written && shots && m_uShotFrames <= E_SHOT_FRAMES)
        return;
    if (written && shots && shots->IsTakingShot() && m_uShotFrames <= E_SHOT_FRAMES)
        return;
    m_bQuickShotPending = false;
    if (!written || (shots && shots->IsTakingShot()))
        OX_ERROR(kHeadlessModule, "Game/QuickShotAtQuit: the quick shot \"%s\" was not written", path.c_str());
    else
    {
        OX_INFO(kHeadlessModule, "Game/QuickShotAtQuit: the game camera's picture is \"%s\"", path.c_str());
        LogQuickShotViewProj();
        std::printf("picture: %s\n", path.c_str());
        std::fflush(stdout);
    }
    OX_INFO(kHeadlessModule, "Platform/QuitAfterTurns: %u turns done, quitting", m_uTurnsRun);
    controller.RequestQuit(m_iExitAfterShot);
}
