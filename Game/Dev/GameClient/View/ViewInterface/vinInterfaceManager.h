#pragma once
// The view's interface: it owns the interface-movie manager, gives it the
// input the input manager hands over and advances it every frame. At start-up
// it loads the font library and font map, the Lua panels and screens and the
// movies of the interface folder, and maps each panel to the movie its Lua
// table names. Screens open and close around view-state changes (deferred
// while a change is under way), panels are shown and hidden, and the visible
// panels get OnUpdate on a period of game time. It also collects the script
// garbage on a timer of game time, so a running city does not pay a full
// collection every frame.
#include <boost/signals2/connection.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cbSettingDecl.h"
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class ciScaleformManager;
class cglTimeDesc;
class GFxMovieView;
class oxStreamIO;
class cbSave;
class camActionMapper;
class ceEntity;
class cmeMessage;
class oxXML;
class oxXMLElement;
class stGemRouteManager;
class mvVideoEngine;
class vinAvatar3DManager;
class vinMovieDrawSink;
class vinPlanetIconManager;
class vinRouteInfoManager;
class vinSimInfoManager;
struct camEvent;

class vinInterfaceManager : public cmBaseManager, public cmManagerInstance<vinInterfaceManager>
{
public:
    static constexpr const char* s_szInstanceName = "vinInterfaceManager";
    static constexpr const char* s_szInstanceModule = "VIEW";

    // A panel's look at a key event before the movies: true when it handled it;
    // it sets consumed when the event is to go no further.
    typedef std::function<bool(const camEvent& event, u16 ascii, u16 unicode, u32 specialKeys, bool& consumed)>
        KeyFilter;

    // The class property set: "InterfaceManager/Activate", "InterfaceManager/ExecScaleformCmd",
    // "InterfaceManager/ExecuteGarbageCollect".
    CM_DECLARE_MANAGER_PROPERTIES(vinInterfaceManager)

    // Registers Update as the interface frame slot.
    vinInterfaceManager();
    ~vinInterfaceManager() override;

    // Base Init, then the interface-movie manager is made and initialised; then
    // the sub-managers are made, each initialised right after it: sim-info,
    // avatar 3D, planet icon, route-info. The AND of the results.
    bool Init() override;
    // The sub-managers are left and deleted in the opposite order, then the movies.
    bool Exit() override;
    // The interface start-up, then the sub-managers' Ignite: sim-info, planet
    // icon, avatar 3D, route-info.
    bool Ignite(const cmIgniteContext& context) override;
    // Stop of route-info, avatar 3D, planet icon and sim-info, in that order.
    bool Stop() override;
    // The sim-info, route-info and avatar 3D managers' Reset; the AND. Every
    // avatar goes.
    bool Reset(s32 flag) override;
    // The route-info manager's answer.
    bool CanSave(s32 arg) override;
    // View-state changes: notification 1 starts deferring the screens, 2 runs
    // what was deferred.
    void OnNotify(s32 type, s32 param, void* data) override;
    // Chunk v1: the sim-info manager's part, then (version above 0) the
    // route-info manager's part; both are empty chunks. False for a damaged
    // chunk or a newer version.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    static constexpr u16 s_uChunkVersion = 1;

    // The folder holding "Fonts", "Panels" and "Screens"; "Data/Interface" by default.
    void SetInterfaceFolder(const char* folder) { m_sFolder = folder ? folder : ""; }
    const std::string& GetInterfaceFolder() const { return m_sFolder; }

    // Input, each true when the interface handled it.
    bool OnMouseMove(s32 x, s32 y);
    bool OnMouseWheel(s32 delta, s32 x, s32 y);
    // Button 0 left, 1 right, 2 middle.
    bool OnMouseButton(bool down, s32 button, s32 x, s32 y);
    bool FilterKey(const camEvent& event, u16 ascii, u16 unicode, u32 specialKeys, bool& consumed);
    bool OnTextInput(const camEvent& event, u16 ascii, u16 unicode, u32 specialKeys, u32 extra);
    // True while a movie holds the focus.
    bool IsCapturingInput() const;

    // The setting read at Ignite ("Interface/UpdateTime"); "Interface/Activate" is the
    // interface-movie manager's, which makes no loader when it is 0.
    static cbSettingTable s_GetSettings();

    // Game seconds after which the script garbage is collected on a frame with no
    // panel update, and after which it is collected whatever the frame.
    static constexpr f32 s_fGarbageCollectTime = 30.0f;
    static constexpr f32 s_fGarbageCollectMaxTime = 60.0f;

    // The frame handler: the building and bus events, the planet icons' picking,
    // the videos, then advances the movies (unless the display switch "DoUIUpdate" is off);
    // then, by the frame's game time (nothing passes while paused), the panel update every
    // "Interface/UpdateTime" seconds and the script garbage collection on its timer.
    void Update(const cglTimeDesc& timeDesc);

    // The periodic collection ("InterfaceManager/ExecuteGarbageCollect"); on by default.
    void SetExecuteGarbageCollect(bool collect) { m_bExecuteGarbageCollect = collect; }
    bool GetExecuteGarbageCollect() const { return m_bExecuteGarbageCollect; }
    f32 GetUpdateTime() const { return m_fUpdateTime; }

    // The screen's Lua table (its name in upper case, a global) gets OnOpen or
    // OnClose called when it has that function; nothing for an empty name or a
    // screen without a table. The name is looked up, never run as Lua text.
    // While a view-state change is under way the call is recorded instead, and
    // a close and a reopen of one screen cancel out.
    void OpenScreen(const char* name);
    void CloseScreen(const char* name);
    bool IsDeferringScreens() const { return m_bDeferring; }
    // The recorded screen operations: "+NAME" opens, "-NAME" closes.
    const std::vector<std::string>& GetPendingScreens() const { return m_vPendingScreens; }

    // table:function() when the global table has that function. Both names must
    // be identifiers: another name is refused with an Error and nothing runs.
    bool CallLuaMethod(const char* table, const char* function);

    // The movie of the panel (the panel map first, then the movies by name);
    // null, with a report, for neither.
    GFxMovieView* GetPanelMovie(const char* name);
    // Shows or hides a panel (a movie of several panels stays visible while one
    // of them is) or, for a movie name, the movie itself.
    void ShowPanel(const char* name, bool show);
    void CloseAllPanels();
    bool IsPanelVisible(const char* name);
    void SetPanelValue(const char* panel, const char* variable, f32 value);
    void SetPanelString(const char* panel, const char* variable, const char* value);
    f32 GetPanelValue(const char* panel, const char* variable);
    std::string GetPanelString(const char* panel, const char* variable);
    // A command from a movie: the log commands report, every other command calls
    // the global Lua function of that name with the arguments as one text
    // ('\r' removed). Arguments of 2048 characters or more are reported, of 4096
    // or more refused; a command that is not an identifier is refused.
    void OnCommand(GFxMovieView* movie, const char* command, const char* args);
    static constexpr size_t s_uCommandLongLength = 2048;
    static constexpr size_t s_uCommandRefusedLength = 4096;
    // "InterfaceManager/ExecScaleformCmd": movie commands are run; on by default.
    void SetExecScaleformCmd(bool run) { m_bExecScaleformCmd = run; }
    // The movie that sent the last command.
    const std::string& GetCommandMovie() const { return m_sCommandMovie; }

    // A keyboard event word of the input manager (kind in bits 0-7, virtual key
    // in bits 8-15): the down and up of the keys the panels listen to run
    // OnKeyDownEvent:<key>() and OnKeyUpEvent:<key>(), once per press however
    // long the key is held.
    void OnKeyEvent(u32 event);
    // ONSELECT and ONDESELECT of the view messenger reach the entity's panel.
    void OnViewMessage(const cmeMessage& message);
    // <PANEL>:OnSelectEntity() or OnDeselectEntity() of the panel that the
    // entity's VIEW section names; OnRefreshHook runs <PANEL>:OnRefreshEntity().
    void OnSelectionHook(ceEntity* entity, bool selected);
    void OnRefreshHook(ceEntity* entity);
    // Every frame while active: the bus data's change and the buildings whose
    // construction state changed reach Lua.
    void UpdateSimEvents();

    // The actions on the view's action mapper: "ConsoleSwitch" (only for an
    // active interface), the profiler and media actions (always).
    void RegisterConsoleAction(camActionMapper* mapper);
    void RegisterActions(camActionMapper* mapper);
    // The handlers of the actions, by the event that fired them.
    void ToggleConsole();
    void ToggleProfilerShown();
    void MarkProfiler(u32 event);
    // The profile reports, named by the local date and time, under the
    // profiler's per-user report folder.
    void DumpProfileFiles();
    bool IsProfilerShown() const { return m_bProfilerShown; }
    // Start turn, start step, end turn, end step of the profiler measurement.
    const s32* GetProfilerMarks() const { return m_aiProfilerMarks; }

    // Menus of a panel's movie from the panel's menu file
    // ("<folder>/Panels/<panel>/<panel>.xml"): the container, then the items of
    // the element a path of child numbers ("0 2") leads to.
    void CreateMainMenuContainer(const char* panel);
    void OpenXmlNodeForMenu(const char* panel, const char* path);
    // The buildings of a building-list file that place a building, added to
    // the panel's movie.
    void LoadBuildingsFromXml(const char* panel, const char* file);

    // Panel name (upper case) to its movie.
    const std::map<std::string, GFxMovieView*>& GetPanels() const { return m_mPanels; }
    bool IsInterfaceActive() const;

    // Suspends (false) or resumes the movies' advance and input.
    void SetActive(bool active);
    // Drawn by the display's frame while the interface is active: the visible movies, under
    // the device-context lock, while its movies are not suspended and the display switch
    // "ShowUI" is on; then the videos.
    void Render();
    // The interface's step among the display's simulation overlays: while the interface is
    // active, in the PLAY state, the sim-info manager's render step (the boxes of unplugged
    // plugs in the 3D city).
    void Render3DStep();
    // The display's interface entries: the live manager's Render, its 3D step, its Update (the
    // display's loading frame), and whether an active interface is shown.
    static void s_LinkRender();
    static void s_Link3DStep(const cglTimeDesc& time);
    static void s_LinkUpdate(const cglTimeDesc& time);
    static bool s_LinkShown();

    // Videos of the video player the manager owns: PlayVideo stops every video
    // and starts the file full screen (a path that leaves the game's folders,
    // or a missing file, starts nothing); AreAllMoviesFinished is true when
    // inactive, without videos or when every video has ended.
    void PlayVideo(const char* path);
    void StopVideo();
    bool AreAllMoviesFinished() const;
    mvVideoEngine* GetVideoPlayer() const { return m_pVideo; }

    // Test seam: tests hand the input manager a panel's key filter; the game sets none, so no
    // key event is filtered and each goes on to the movies.
    void SetKeyFilter(const KeyFilter& filter) { m_fnKeyFilter = filter; }
    ciScaleformManager* GetScaleformManager() const { return m_pScaleform; }
    vinSimInfoManager* GetSimInfoManager() const { return m_pSimInfoManager; }
    vinRouteInfoManager* GetRouteInfoManager() const { return m_pRouteInfoManager; }
    vinAvatar3DManager* GetAvatar3DManager() const { return m_pAvatar3DManager; }
    vinPlanetIconManager* GetPlanetIconManager() const { return m_pPlanetIconManager; }

private:
    // The start-up of an active interface: fonts, Lua panels, movies (CONSOLE
    // last), the panel map, then the Lua screens.
    void LoadInterface();
    // Exit and deletion of the sub-managers, the last made first.
    void DeleteSubManagers();
    void ReadSettings();
    void LoadFonts();
    void MapPanels(const std::vector<std::string>& luaPanels);
    void DeferScreen(char sign, const char* name);
    // OnOpen or OnClose of the screen (upper case), which joins or leaves the open ones.
    void RunScreen(const std::string& name, bool open);
    // The periodic OnUpdate of the visible panels and movies; true when it ran.
    bool UpdatePanels(f32 gameDelta);
    // Steps 2 to 4 of the frame: the timers, the panel update's tick and the collection.
    void UpdatePanelsAndGarbage(f32 gameDelta);
    void CallScreen(const char* name, const char* method);
    // "panel.variable" when the panel's movie is found.
    GFxMovieView* PanelPath(const char* panel, const char* variable, std::string& path);
    void CreateMainMenuItems(GFxMovieView* movie, const oxXMLElement* element, s32 depth, const char* path);
    void AddBuildings(GFxMovieView* movie, const oxXMLElement* element);
    // A building's construction state change reaches Lua.
    void OnBuildingEvent(ceEntity* entity);

    ciScaleformManager* m_pScaleform = nullptr;
    // The movies are drawn with the engine through it, from Init to Exit.
    std::unique_ptr<vinMovieDrawSink> m_pDrawSink;
    KeyFilter m_fnKeyFilter;
    f32 m_fUpdateElapsed = 0.0f; // game time since the last panel update
    f32 m_fUpdateTime = 0.2f;    // "Interface/UpdateTime": the panel update's period
    bool m_bExecuteGarbageCollect = true;
    // Game time since the last collection; the manager is the program's only one.
    f32 m_fGarbageCollectElapsed = 0.0f;
    bool m_bActive = true;
    std::string m_sFolder = "Data/Interface";
    std::map<std::string, GFxMovieView*> m_mPanels;
    std::vector<GFxMovieView*> m_vUpdatedMovies;
    bool m_bDeferring = false;
    std::vector<std::string> m_vPendingScreens;
    std::set<std::string> m_sOpenScreens;
    bool m_bExecScaleformCmd = true;
    std::string m_sCommandMovie;
    std::string m_sCommandText;
    u32 m_uLastKeyEvent = 0;
    bool m_bProfilerShown = false;
    s32 m_aiProfilerMarks[4] = {0, 0, 0, 0};
    camActionMapper* m_pActionMapper = nullptr;
    std::shared_ptr<oxXML> m_pMenuDocument;
    stGemRouteManager* m_pBusRouteManager = nullptr;
    boost::signals2::connection m_ViewMessageConnection;
    mvVideoEngine* m_pVideo = nullptr;
    vinSimInfoManager* m_pSimInfoManager = nullptr;
    vinRouteInfoManager* m_pRouteInfoManager = nullptr;
    vinAvatar3DManager* m_pAvatar3DManager = nullptr;
    vinPlanetIconManager* m_pPlanetIconManager = nullptr;
};
