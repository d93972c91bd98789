#pragma once
// A city run without a screen: "Game/StartCity" names a scene-creation file that is
// posted as the create-scene message after start-up, "Game/LoadCity" a city save
// posted as the load-scene message instead; "Platform/QuitAfterTurns" ends the run
// (exit code 0) once that many turns of the city clock have been played in this process, the
// last of them closed by the budget (a gem's clock: once the turn after the last began)
// (exit code 1 when no turn begins for two turns' worth of frames, in a window two turns of the
// clock's own time: the city does not run),
// after saving the city to "Game/SaveCityAtQuit" when that is set ("Game/CityFolder"
// "Saves": both files are in the per-user saves folder, the documents folder's Saves). The Lua files of
// "Game/CityScripts" (by default the start city's folder) run before the city starts. While turns are
// counted each frame of a run without a window advances the game clock by one sub-step of the
// city clock (full speed); in a window the clock takes the real time, so the city runs at the
// // game's speed (its clock's step time and speed multiplier). A "Game/RandomSeed" other than 0 seeds the city clock's numbers at each turn from the
// seed and the turn (and the game's own generator with them), so a run and a saved
// and loaded run draw the same numbers.
// The buildings of a start city stand as placed: once its scene is created, each one
// still an empty plot (and not a zone) goes under construction, as a confirmed
// placement does. While turns are counted each turn's report line, taken at the turn's close,
// is printed on the standard output as a month line; a start city some of whose objects could not be
// made runs without them and ends with exit code 3 (a failed save: 1); a "Game/LoadCity"
// file the loader refuses ends the run at once with exit code 2. So does a "Game/StartCity",
// "Game/LoadCity" or "Game/ReplayCommands" file that is not there or cannot be read: one Error
// names the setting and the path, no city is started and nothing is saved.
// "Game/RecordCommands" names a command record in the per-user saves folder: the game command
// manager records from the start city's creation on and the record is written at quit, before the
// city save. "Game/ReplayCommands" names a record found in the start city's folder of the install
// tree, else in the saves folder, replayed from the start city's creation on; a record that is
// missing or that the reader refuses is logged as an Error and ends the run (exit code 2).
// While turns are counted each month line is followed by the live line of that turn's close:
// "live: <v> vehicles (<b> buses), <p> pedestrians on <n> lanes", what the traffic controller's
// enabled lanes hold; each report the report manager publishes is printed as
// "report: <name> (theme <theme>, priority <n>)" after the month lines of its frame. The level
// shot's picture gets the vehicles of its frame beside it, "levelscreenNNNN-live.txt" (one
// "<class> <x> <y> <z> <heading in degrees>" line each, sorted by x then y); a list that cannot
// be written, or whose file is already there, is an Error and counts as a picture not written.
// With "Game/VehicleListEachTurn" set, each turn's close (as its live line is taken) adds the
// traffic of that moment to that file of the per-user saves folder: a line "turn <n>: <v> vehicles
// on <l> vehicle lanes of capacity <c>" (n counts the turns begun in this process, c sums the
// lanes' capacity at its most), one "lane <i>: <v> vehicles (<b> buses) of capacity <c>" line per
// vehicle lane, then one "<class> <x> <y> <z> <heading> lane <i> speed <s>" line per
// vehicle in lane order. A file already there at the first turn is an Error and nothing is
// written to it.
// A run bounded by "Platform/QuitAfterFrames" alone is the start-up check: it makes no
// start city unless the command line names one.
#include <functional>
#include <string>
#include <vector>

#include "cmBaseManager.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"

struct cbSettingTable;
class amaMainController;
class cglTimer;
class scTimer;
class scnCoConstructionState;
class vbViewMessenger;

class amaHeadlessRun : public cmBaseManager
{
public:
    // The per-user saves folder: this folder of the documents folder (path type 1).
    static constexpr const char* s_szSavesFolder = "Saves";
    enum : u32
    {
        E_START_FRAMES = 100, // frames a run on turns allows before its first turn, besides two turns
        E_SHOT_FRAMES = 120,  // frames the level shot at quit may take before it counts as failed
    };

    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    amaHeadlessRun();
    ~amaHeadlessRun() override;

    // Reads the settings; a path that is not relative below the install folder is
    // refused (logged) and left empty. Makes the view messenger a city run needs when
    // the program has none, before the scheduler gathers its frame handlers.
    bool Init() override;
    bool Stop() override;
    bool Exit() override;
    // The new-turn broadcast counts the turn and reseeds the city clock.
    void OnNotify(s32 type, s32 param, void* data) override;

    // After start-up: the fixed frame time, then the create-scene or load-scene message.
    void Start();
    // After each frame of the main controller: the save and the quit once the turns are done.
    void AfterFrame(amaMainController& controller);

    // A function called after each frame while the run plays on (not once the shot is posted
    // or the quit requested), before the run's own checks: what a driver of the running game
    // (a demo, a check) does there. It answers -1 to play on, or the exit code to quit with
    // now. The game itself sets none.
    using FrameHook = s32 (*)(const amaHeadlessRun& run);
    // Test seam: the demo and check programs built with the tests set it; the game sets none.
    static void s_SetFrameHook(FrameHook hook);

    const oxString& GetStartCity() const { return m_sStartCity; }
    const oxString& GetLoadCity() const { return m_sLoadCity; }
    const oxString& GetSaveCity() const { return m_sSaveCity; }
    const oxString& GetCityScripts() const { return m_sCityScripts; }
    const oxString& GetRecordCommands() const { return m_sRecordCommands; }
    const oxString& GetReplayCommands() const { return m_sReplayCommands; }
    // The absolute file of "Game/RecordCommands" (empty when unset).
    std::string GetRecordFile() const;
    // The first readable file of "Game/ReplayCommands": in the start city's folder of the
    // install tree, else in the saves folder; empty when unset or found in neither.
    std::string FindReplayFile() const;
    // The same search for a record name beside a start city (a scene-creation file of
    // the install tree; empty: only the saves folder); empty when found in neither.
    static std::string s_FindReplayFile(const std::string& startCity, const std::string& record);
    // The files that search looks at, in its order.
    static std::vector<std::string> s_ReplayCandidates(const std::string& startCity, const std::string& record);
    // Why the file at that disk path cannot be read ("does not exist", "is a folder, not a file",
    // "cannot be read: <reason>"); empty when it can.
    static std::string s_UnreadableFile(const std::string& disk);
    u32 GetQuitAfterTurns() const { return m_uQuitAfterTurns; }
    u32 GetRandomSeed() const { return m_uRandomSeed; }
    // The path kind of the load and the save: the install folder, or the documents
    // folder for "Game/CityFolder" "Saves".
    u32 GetCityPathKind() const { return m_uCityPathKind; }
    // A "Game/LoadCity" or "Game/SaveCityAtQuit" name as given to the scene file:
    // below "Saves/" in the documents folder, else as it is.
    oxString GetCityFile(const oxString& name) const;
    // The same file as the player finds it: below the install or the documents folder.
    std::string ShownCityFile(const oxString& name) const;
    // Keeps the save a run is about to overwrite as "<file>.bak" (the previous copy of
    // that name goes): the copy is made as "<file>.bak.tmp" and renamed over it whole. True
    // when there was none or it is kept; false with an Error when it could not be copied or
    // renamed, and then the earlier ".bak" is left as it was and the save is not overwritten.
    static bool s_KeepPreviousSave(const std::string& file);
    // The turns of the played clock played in this process (the city's closed by its budget).
    u32 GetTurnsRun() const { return m_uTurnsRun; }
    // The turns of the played clock begun in this process (the first at the first step).
    u32 GetTurnsBegun() const { return m_uTurnsBegun; }
    bool IsDone() const { return m_bDone; }
    // The line an interrupted run ends with (SIGINT, SIGTERM): the signal, the months played and
    // what was and was not saved: "Interrupted by SIGTERM after 3 of 12 months: the city was not
    // saved, the earlier save /.../Sample.sav is as it was".
    std::string DescribeInterrupt(int signal) const;
    // The same line for a run ended before its own end for another cause ("The window was
    // closed"): the cause, the months played and what was and was not saved.
    std::string DescribeEarlyEnd(const std::string& cause) const;
    // True once the run itself asked the game to quit (its months or frames played, a refusal).
    bool IsQuitRequested() const { return m_bQuitRequested; }
    // True when the run has an end of its own that saves or writes something (months to play, a
    // city to save, commands to record): ended before it, something the player asked for is not done.
    bool HasOwnEnd() const { return m_uQuitAfterTurns != 0 || !m_sSaveCity.IsEmpty() || !m_sRecordCommands.IsEmpty(); }
    // True from the posting of the start city's create-scene message until its scene is created.
    bool IsStartCityPending() const { return m_bCityPosted; }

    // Frames without a new turn after which a run on turns without a window gives up (exit code 1).
    u32 GetFrameLimit() const;
    // Game seconds of the played clock without a new turn after which a run on turns in a
    // window gives up: the same two turns and start-up allowance, counted in the clock's own
    // time, so a slow frame rate or a paused clock does not end the run.
    f32 GetGameTimeLimit() const;
    // How a run on turns feeds the game-loop timer: without a window, a delta override of one
    // sub-step of the played clock a frame (the clock the function answers; none: the measured
    // delta); in a window, nothing, so the timer's own clock paces the city at the game's speed.
    static void s_PaceClock(cglTimer& timer, bool windowed, const std::function<scTimer*()>& played);
    // True when the run's windows are on a display.
    static bool s_IsWindowed();
    // The seed the city clock takes at the start of that turn.
    static u32 s_TurnSeed(u32 seed, u32 turn);
    // Sets each empty plot of the list that is not a zone plot under construction;
    // answers how many.
    static u32 s_PlaceBuildings(const oxVector<scnCoConstructionState*>& states);
    // "Turn 13: ..." as "Year 2 month 01: ..."; any other text as it is.
    static std::string s_MonthLine(const char* turnLine);
    // Seconds into the day of the middle of its light part, the night lying between the day
    // ratios nightStart and nightEnd (wrapping past 1).
    static f32 s_MiddayTime(f32 nightStart, f32 nightEnd, f32 dayLength);
    // "live: 3 vehicles (1 buses), 2 pedestrians on 9 lanes".
    static std::string s_LiveLine(u32 vehicles, u32 buses, u32 pedestrians, u32 lanes);
    // "report: name (theme global, priority 20)".
    static std::string s_ReportLine(const char* name, const char* theme, s32 priority);
    // The vehicle list's file for a picture's: "-live.txt" in place of its extension.
    static std::string s_VehicleListFile(const std::string& picture);
    // One vehicle of the list: its actor class's name, its point and heading in degrees.
    struct VehicleEntry
    {
        std::string m_sClass;
        f32 m_fX = 0.f, m_fY = 0.f, m_fZ = 0.f, m_fHeading = 0.f;
    };
    // The list's text: the entries sorted by x then y, one line each.
    static std::string s_VehicleListText(std::vector<VehicleEntry> entries);
    // One vehicle lane of a turn's traffic: its vehicles, its buses among them, its capacity at
    // its most (lsnMetaLane::GetCapacityLimit), and the vehicles with their speeds.
    struct LaneEntry
    {
        u32 m_uBuses = 0;
        u32 m_uCapacity = 0;
        std::vector<VehicleEntry> m_vVehicles;
        std::vector<f32> m_vSpeeds;
    };
    // A turn's block of the list of "Game/VehicleListEachTurn" (the lanes in order, numbered
    // from 0).
    static std::string s_TurnTrafficText(u32 turn, const std::vector<LaneEntry>& lanes);
    // The vehicle lanes of the traffic controller's enabled lanes now, with their vehicles; none
    // without a controller.
    static std::vector<LaneEntry> s_CurrentTraffic();
    // The vehicles the traffic controller's enabled lanes hold now; none without one.
    static std::vector<VehicleEntry> s_CurrentVehicles();
    // The text written to a new file (one already there is not replaced); false with an Error
    // that names the setting the list is written for.
    static bool s_WriteNewFile(const std::string& file, const std::string& text,
                               const char* setting = "Game/LevelShotAtQuit");
    // Objects of the start city that could not be made.
    u32 GetMissingObjects() const { return m_uMissingObjects; }
    // "Game/LevelShotAtQuit": 0 none, 1 required, 2 when GL can draw it.
    u32 GetLevelShotAtQuit() const { return m_uLevelShotAtQuit; }
    // The level shot's file below the pictures folder, once posted.
    const oxString& GetShotFile() const { return m_sShotFile; }

private:
    // The start city (or the save to load) and the record to replay can be read; each one that
    // cannot is named in an Error with its setting and path.
    bool CheckNamedFiles() const;
    // Partial saves a killed save left (".tmp" files) in the saves folder and the city folder.
    void RemovePartialSaves() const;
    // The game's own generator seeded for that turn from "Game/RandomSeed".
    void SeedGlobalRandom(u32 turn) const;
    // Every Lua file of the scripts folder, in name order, before the city starts.
    void RunCityScripts();
    // Posts the game-mode command for "Game/GameMode" when it names another clock
    // than the one running.
    void EnterGameMode();
    // At the start city's creation: the record of "Game/RecordCommands" begun afresh, the one
    // of "Game/ReplayCommands" loaded and replayed.
    void StartCommandRecords();
    // At quit: the record of "Game/RecordCommands" written; false when it could not be.
    bool WriteCommandRecord() const;
    // The played clock's turn and step and how often each of its steps ran.
    void LogPlayedSteps() const;
    // The logged counts of a new city: road pieces, junctions, buildings with a door
    // and those of them whose door reaches a road; the transit lines and their stops;
    // the level's maps.
    void LogCityLayout() const;
    // The maps the current level names that did not load, its drawn ground's landscape file among them.
    static u32 LevelMapFailures();
    // The turn report's lines not yet printed, as month lines, each followed by its live line;
    // then the report lines not yet printed.
    void PrintMonthLines();
    // At a turn's close: its live line kept for its month line, and its traffic added to the list
    // of "Game/VehicleListEachTurn".
    void TakeLiveLine();
    // One more turn of the played clock is done: its live line, and the end of the run after the last.
    void TurnPlayed();
    // The traffic of this turn's close added to the list of "Game/VehicleListEachTurn" (the file
    // made at the first turn); false with an Error when it could not be written, and the list
    // stops there.
    bool AddTurnTraffic();
    // Once the level shot is posted: the traffic held (lsnTraficController::SetHeld) until the
    // run quits, so the vehicle list written beside the picture is that of its frame.
    static void HoldTraffic();
    // The report manager's publications kept as report lines (from Start to Stop).
    void ConnectReportLines();
    void DisconnectReportLines();
    // The vehicle list beside the level shot's picture; false (an Error said why) when it is not
    // written.
    bool WriteVehicleList(const std::string& picture) const;
    // The level shot of "Game/LevelShotAtQuit" posted through the screenshot manager; false
    // (said why) when no shot can be taken.
    bool PostLevelShot();
    // After each frame once the shot is posted: the quit once its frame wrote the file (the
    // path printed) or it failed.
    void WaitForLevelShot(amaMainController& controller);
    // The quick shot of "Game/QuickShotAtQuit" after the level shot: the game camera's view at the
    // window's size with the simulation overlays, posted through the screenshot manager; false
    // (an Error said why) when it cannot be posted.
    bool PostQuickShot();
    // After each frame once the quick shot is posted: the quit once its frame wrote the file (the
    // path printed) or it failed.
    void WaitForQuickShot(amaMainController& controller);
    // Before the quick shot: every line of every transit district shown, as the route display
    // shows them when the player asks for a district's lines.
    void ShowTransitLines() const;
    // After the quick shot: its view-projection in the log, sixteen values row by row.
    void LogQuickShotViewProj() const;
    // One log line of the draws the shot's frames made, by technique, and one of the terrain
    // pass's meshes.
    void LogShotDraws() const;
    // Logged (an Error when the picture is required, else a Warning) and printed as "no picture".
    void ReportNoPicture(const char* why) const;

    oxString m_sStartCity;
    oxString m_sLoadCity;
    oxString m_sSaveCity;
    oxString m_sCityScripts;
    oxString m_sRecordCommands;
    oxString m_sReplayCommands;
    oxString m_sVehicleListEachTurn;
    bool m_bVehicleListFailed = false; // the list of Game/VehicleListEachTurn could not be written
    u32 m_uTurnsListed = 0;            // turns added to that list
    u32 m_uQuitAfterTurns = 0;
    u32 m_uRandomSeed = 0;
    oxFixedString m_GameMode;
    u32 m_uCityPathKind = 0; // oxPathTypeValues
    u32 m_uTurnsRun = 0;
    u32 m_uTurnsBegun = 0;
    u32 m_uFramesSinceTurn = 0;
    f32 m_fGameSinceTurn = 0.0f; // game seconds the played clock played since its turn began, in a window
    bool m_bWindowed = false;    // the run's windows are on a display
    u32 m_uMissingObjects = 0;
    size_t m_uLinesPrinted = 0;
    std::vector<std::string> m_vLiveLines; // one a turn played in this process, taken at its close
    size_t m_uLiveLinesPrinted = 0;
    std::vector<std::string> m_vReportLines; // not printed yet
    bool m_bDone = false;
    bool m_bSaved = false;                 // the city is saved to "Game/SaveCityAtQuit"
    mutable bool m_bRecordWritten = false; // the record of "Game/RecordCommands" is written
    bool m_bCityPosted = false;            // the create-scene message of the start city is sent
    bool m_bQuitRequested = false;
    bool m_bLoadPosted = false;    // the load-scene message of "Game/LoadCity" is sent
    bool m_bCityRefused = false;   // the city, save or record to play cannot be read: exit code 2
    bool m_bLoadAnnounced = false; // the completed load of "Game/LoadCity" is told
    u32 m_uLevelShotAtQuit = 0;
    bool m_bShotPending = false; // the level shot is posted and not written yet
    u32 m_uShotFrames = 0;
    u64 m_uTerrainMeshesBeforeShot = 0;
    s32 m_iExitAfterShot = 0;
    oxString m_sShotFile;
    u32 m_uQuickShotAtQuit = 0;
    bool m_bQuickShotPending = false; // the quick shot is posted and not written yet
    oxString m_sQuickShotFile;
    vbViewMessenger* m_pOwnMessenger = nullptr;
};
