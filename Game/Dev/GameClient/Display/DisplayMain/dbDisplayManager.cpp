/*
 * Builds, wires, runs down and saves the display side of the game through a table of sub-managers
 * indexed by slot. Init creates the managers in dependency order, Ignite connects them with the
 * graphics root, the render passes and the update signal, and Stop and Exit undo this in orders of
 * their own. A missing manager is reported and turns most results false, but the remaining
 * managers still get their call. The small frame steps near the end look up the graphics root or
 * the tree manager at each call and do nothing without it.
 */
#include "dbDisplayManager.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "cbGlobalSettings.h"
#include "dbCameraData.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "cglTimeDesc.h"
#include "cglFrameSlots.h"
#include "cglTimerSignal.h"
#include "dbBuildingDisplayManager.h"
#include "dbCursorManager.h"
#include "dbDisplayLinks.h"
#include "dbDisplayUtils.h"
#include "dbEditorDisplayManager.h"
#include "dbRenderPassManager.h"
#include "dbScreenshotManager.h"
#include "dbTerraformingDebugStep.h"
#include "dbCullingTreeStep.h"
#include "ggKdTree.h"
#include "ggRenderSettingsAccessors.h"
#include "dbTreeStep.h"
#include "dbShadowStep.h"
#include "dbWaterStep.h"
#include "ggWater.h"
#include "lgManager.h"
#include "lndTerraformingManager.h"
#include "stTreeManager.h"
#include "dbTerraformDisplayManager.h"
#include "diBusIconManager.h"
#include "diIconManager.h"
#include "dlActorManager.h"
#include "dlaLayerDisplayManager.h"
#include "dltLayoutManager.h"
#include "dlvLevelManager.h"
#include "dsDisplayTraversal.h"
#include "dsSceneManager.h"
#include "dsfSurfaceManager.h"
#include "dtTransportManager.h"
#include "dtrTrackManager.h"
#include "ggRenderFlags.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mbBenchmark.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mgStats.h"
#include "oxLog.h"
#include "rsManager.h"
#include "oxPath.h"
#include "tfD3D11Control.h"
#include "oxMem.h"
#include "oxStreamIO.h"

namespace
{
// The reads further down look entries up in this table by name, so a renamed entry has to be
// renamed at its read as well.
constexpr cbSettingDecl kDisplaySettings[] = {
    cbSettingDecl::Enum<dbEDisplayMode>("Render/DisplayMode", "NORMAL").Added(),
    cbSettingDecl::Bool("Render/DisplayRender", "1"),
    cbSettingDecl::String("Application/RenderSettings", "none"),
    // Without a window on a display: "ondemand" draws only the frames a picture is taken of,
    // "always" every frame.
    cbSettingDecl::String("Render/HeadlessDraw", "ondemand"),
};

const char k_HighFile[] = "Data/Config/RenderSettings/High.xml";
const char k_MediumFile[] = "Data/Config/RenderSettings/Medium.xml";
const char k_LowFile[] = "Data/Config/RenderSettings/Low.xml";
const char k_BenchFile[] = "live/bench.xml";
// The first screen line of the engine's statistics overlay.
constexpr u16 k_StatsFirstLine = 10;
// The time of day Ignite sets, taken modulo the day's length.
constexpr f32 k_IgniteTimeOfDay = 30.f;

// Indexed by dbESubManager for the log lines, so the order here has to follow the enum.
const char* const k_SubNames[dbESubManager_COUNT] = {
    "dsSceneManager",         "dbCursorManager",   "dbEditorDisplayManager",    "dbBuildingDisplayManager",
    "dlaLayerDisplayManager", "dlActorManager",    "dlvLevelManager",           "dbScreenshotManager",
    "dtTransportManager",     "dsfSurfaceManager", "dtrTrackManager",           "diIconManager",
    "dltLayoutManager",       "diBusIconManager",  "dbTerraformDisplayManager",
};

// The sequences of the life cycle, by slot.
constexpr dbESubManager k_StopOrder[] = {
    dbESubManager_SURFACE, dbESubManager_TRANSPORT, dbESubManager_SCREENSHOT, dbESubManager_LEVEL,
    dbESubManager_LIVE,    dbESubManager_BUILDING,  dbESubManager_LAYER,      dbESubManager_EDITOR,
    dbESubManager_CURSOR,  dbESubManager_SCENE,     dbESubManager_TRACK,      dbESubManager_ICON,
    dbESubManager_LAYOUT,  dbESubManager_BUSICON,
};
// Differs from the stop order in one place: the layer display goes before the building display,
// which it was given in Ignite. The terraform slot is in none of these sequences, as Ignite
// creates it and Exit removes it separately.
constexpr dbESubManager k_ExitOrder[] = {
    dbESubManager_SURFACE, dbESubManager_TRANSPORT, dbESubManager_SCREENSHOT, dbESubManager_LEVEL,
    dbESubManager_LIVE,    dbESubManager_LAYER,     dbESubManager_BUILDING,   dbESubManager_EDITOR,
    dbESubManager_CURSOR,  dbESubManager_SCENE,     dbESubManager_TRACK,      dbESubManager_ICON,
    dbESubManager_LAYOUT,  dbESubManager_BUSICON,
};
// The screenshot manager takes no part in Reset or in CanSave, so it is absent from this list and
// the next.
constexpr dbESubManager k_ResetOrder[] = {
    dbESubManager_SURFACE, dbESubManager_TRANSPORT, dbESubManager_SCENE,  dbESubManager_LEVEL,    dbESubManager_LIVE,
    dbESubManager_EDITOR,  dbESubManager_CURSOR,    dbESubManager_LAYER,  dbESubManager_BUILDING, dbESubManager_TRACK,
    dbESubManager_ICON,    dbESubManager_BUSICON,   dbESubManager_LAYOUT,
};
constexpr dbESubManager k_CanSaveOrder[] = {
    dbESubManager_CURSOR,    dbESubManager_EDITOR,   dbESubManager_LEVEL,  dbESubManager_LIVE,    dbESubManager_SCENE,
    dbESubManager_TRANSPORT, dbESubManager_BUILDING, dbESubManager_LAYER,  dbESubManager_SURFACE, dbESubManager_TRACK,
    dbESubManager_ICON,      dbESubManager_BUSICON,  dbESubManager_LAYOUT,
};
// Ignition is split in three because other work lies between the groups: the layer display follows
// the first one, since it needs the building display, and the render passes and the update signal
// are connected between the second and the third.
constexpr dbESubManager k_IgniteFirst[] = {dbESubManager_CURSOR, dbESubManager_EDITOR, dbESubManager_BUILDING};
constexpr dbESubManager k_IgniteMiddle[] = {dbESubManager_LIVE, dbESubManager_LEVEL, dbESubManager_SCREENSHOT};
constexpr dbESubManager k_IgniteLast[] = {dbESubManager_TRANSPORT, dbESubManager_SURFACE, dbESubManager_TRACK,
                                          dbESubManager_ICON,      dbESubManager_LAYOUT,  dbESubManager_BUSICON};

// The chunk versions of the display's part of a saved city, by member.
enum : u16
{
    // SceneSerialize compares this number with the version in the chunk. A new part needs a higher
    // number and its own version test there, so that older chunks are still read with the parts
    // they hold.
    k_SceneChunkVersion = 5,
    k_SerializeChunkVersion = 0,
};

ggRenderFlags* Flags() { return ggGetRenderFlags(); }

// A frame step the display makes itself when none was set in its place.
template <class Step, class Slot>
void MakeStepUnlessSet(Slot*& slot, Step*& own)
{
    // A step put in the slot beforehand wins. The display's own pointer then stays null, which is
    // how DropOwnStep later knows to leave the foreign step in place.
    if (slot)
        return;
    own = OX_NEW(0) Step();
    slot = own;
}

// The display's own step goes, and leaves its slot empty when it still fills it.
template <class Step, class Slot>
void DropOwnStep(Slot*& slot, Step*& own)
{
    // The slot may hold another step by now. It is compared before the delete, so it is emptied
    // only when it points at the object about to go, and a replacement stays.
    if (slot == own)
        slot = nullptr;
    OX_DELETE(own);
    own = nullptr;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(dbDisplayManager, cmDomainManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(dbDisplayManager)

void dbDisplayManager::s_FillPropertySet(mpPropertySet<dbDisplayManager>& set)
{
    set.AddVariable("Render/DisplayMode", &dbDisplayManager::m_eDisplayMode, 0);
}

namespace
{
// The scheduler's last per-frame handler: the frame of the display manager that lives then.
cglTimerHandler DisplayFrameHandler()
{
    // The handler captures nothing and looks the manager up each frame, so a call after the
    // manager has gone does nothing instead of using a dead pointer.
    return [](const cglTimeDesc& time) {
        if (dbDisplayManager* display = dbDisplayManager::s_FindInstance())
            display->OnFrame(time);
    };
}
} // namespace

cbSettingTable dbDisplayManager::s_GetSettings() { return cbMakeSettingTable(kDisplaySettings); }

dbDisplayManager::dbDisplayManager() : m_WorkerPool("dbDisplayManager", 1)
{
    m_sName = "dbDisplayManager";
    // The slot receives the address of the function that makes the handler. The destructor
    // compares that same address to see whether the slot is still its own.
    cglFrameSlots::s_SetSlot(cglEFrameSlot_DISPLAY, &DisplayFrameHandler);
    // The scene's model loader reads the mode of the instance.
    if (s_FindInstance() == this)
        dsDisplayMode::s_Hold(&m_eDisplayMode);
}

dbDisplayManager::~dbDisplayManager()
{
    // The constructor handed out the address of a member, so it has to be withdrawn before the
    // object goes.
    dsDisplayMode::s_Release(&m_eDisplayMode);
    if (cglFrameSlots::s_GetSlot(cglEFrameSlot_DISPLAY) == &DisplayFrameHandler)
        cglFrameSlots::s_SetSlot(cglEFrameSlot_DISPLAY, nullptr);
    // The worker is stopped and the signal disconnected before any manager is deleted: a job may
    // still be working on the scenes, and the connected lambda holds this pointer.
    m_WorkerPool.Stop();
    m_UpdateConnection.disconnect();
    // Exit leaves the slots empty, so this loop finds work only when Exit was not called or
    // managers were made after it. They go in slot order here, not in the exit order.
    for (u32 i = 0; i < dbESubManager_COUNT; ++i)
        if (m_apSub[i])
        {
            bool ignored = true;
            DestroySubManager((dbESubManager)i, ignored);
        }
    if (m_pRenderPasses)
        OX_DELETE(m_pRenderPasses);
    m_pRenderPasses = nullptr;
}

void dbDisplayManager::SetDomainLinks(vbViewManager* view, sbSimManager* sim)
{
    // These links have to be set before Init, because the scene manager receives the values held
    // at the moment it is created.
    m_pSimManager = sim;
    m_pViewManager = view;
    m_pSelf = this;
}

template <class M>
M* dbDisplayManager::Sub(dbESubManager which) const
{
    // The cast is unchecked. It relies on CreateSubManager putting the matching type in each slot,
    // so the two have to change together. An empty slot gives null, as before Init and after Exit.
    return static_cast<M*>(m_apSub[which]);
}

dbCursorManager* dbDisplayManager::GetCursorDisplay() const { return Sub<dbCursorManager>(dbESubManager_CURSOR); }
dsSceneManager* dbDisplayManager::GetSceneManager() const { return Sub<dsSceneManager>(dbESubManager_SCENE); }
dlvLevelManager* dbDisplayManager::GetLevelManager() const { return Sub<dlvLevelManager>(dbESubManager_LEVEL); }
dlaLayerDisplayManager* dbDisplayManager::GetLayerDisplayManager() const
{
    return Sub<dlaLayerDisplayManager>(dbESubManager_LAYER);
}
dtrTrackManager* dbDisplayManager::GetTrackManager() const { return Sub<dtrTrackManager>(dbESubManager_TRACK); }
dbEditorDisplayManager* dbDisplayManager::GetEditorDisplay() const
{
    return Sub<dbEditorDisplayManager>(dbESubManager_EDITOR);
}
dbBuildingDisplayManager* dbDisplayManager::GetBuildingDisplay() const
{
    return Sub<dbBuildingDisplayManager>(dbESubManager_BUILDING);
}
dlActorManager* dbDisplayManager::GetActorManager() const { return Sub<dlActorManager>(dbESubManager_LIVE); }
dbScreenshotManager* dbDisplayManager::GetScreenshotManager() const
{
    return Sub<dbScreenshotManager>(dbESubManager_SCREENSHOT);
}
dtTransportManager* dbDisplayManager::GetTransportManager() const
{
    return Sub<dtTransportManager>(dbESubManager_TRANSPORT);
}
dsfSurfaceManager* dbDisplayManager::GetSurfaceManager() const { return Sub<dsfSurfaceManager>(dbESubManager_SURFACE); }
diIconManager* dbDisplayManager::GetIconManager() const { return Sub<diIconManager>(dbESubManager_ICON); }
dltLayoutManager* dbDisplayManager::GetLayoutManager() const { return Sub<dltLayoutManager>(dbESubManager_LAYOUT); }
diBusIconManager* dbDisplayManager::GetBusIconManager() const { return Sub<diBusIconManager>(dbESubManager_BUSICON); }
dbTerraformDisplayManager* dbDisplayManager::GetTerraformDisplay() const
{
    return Sub<dbTerraformDisplayManager>(dbESubManager_TERRAFORM);
}

sgGraphEnginePtr dbDisplayManager::GetSceneObject() const
{
    // The scene manager owns the way to the graph engine, so callers get an empty pointer until
    // Init has made it and again after Exit.
    dsSceneManager* scenes = GetSceneManager();
    return scenes ? scenes->GetGraphEngine() : sgGraphEnginePtr();
}

s32 dbDisplayManager::GetCurrentSceneType() const
{
    dsSceneManager* scenes = GetSceneManager();
    // -1 stands for having no scene manager and cannot be used as a scene index.
    return scenes ? (s32)scenes->GetCurrentScene() : -1;
}

dbFrameCounts dbDisplayManager::GetFrameCounts() const
{
    dbFrameCounts counts = m_Counts;
    // The number of visibility runs is kept outside m_Counts and read with load(), so the copy
    // gets the current number in place of the one stored in the struct.
    counts.m_uVisibilityRuns = m_uVisibilityRuns.load();
    return counts;
}

cmBaseManager* dbDisplayManager::CreateSubManager(dbESubManager which)
{
    // Only constructs the object; storing it in its slot and calling Init are left to the caller.
    // A null result is reported by Present, so a new slot needs a case here, a name in k_SubNames
    // and a place in the sequences.
    switch (which)
    {
    case dbESubManager_SCENE:
    {
        // The struct is a local, so its address is good only during the constructor call.
        dsDisplayManagers managers;
        managers.m_pSimManager = m_pSimManager;
        managers.m_pViewManager = m_pViewManager;
        managers.m_pDisplayManager = this;
        return OX_NEW(2) dsSceneManager(&managers);
    }
    case dbESubManager_CURSOR:
        // Reads the scene slot, so the scene manager has to be created first; otherwise the cursor
        // manager is built with null.
        return OX_NEW(2) dbCursorManager(GetSceneManager());
    case dbESubManager_EDITOR:
        // Gets the address of the member rather than its value, so this manager has to stay alive
        // as long as the editor display uses it.
        return OX_NEW(2) dbEditorDisplayManager(&m_pSimManager);
    case dbESubManager_BUILDING:
        return OX_NEW(2) dbBuildingDisplayManager();
    case dbESubManager_LAYER:
        return OX_NEW(2) dlaLayerDisplayManager();
    case dbESubManager_LIVE:
        return OX_NEW(2) dlActorManager();
    case dbESubManager_LEVEL:
        return OX_NEW(2) dlvLevelManager();
    case dbESubManager_SCREENSHOT:
        return OX_NEW(2) dbScreenshotManager();
    case dbESubManager_TRANSPORT:
        return OX_NEW(2) dtTransportManager();
    case dbESubManager_SURFACE:
        return OX_NEW(2) dsfSurfaceManager();
    case dbESubManager_TRACK:
        return OX_NEW(2) dtrTrackManager();
    case dbESubManager_ICON:
        return OX_NEW(2) diIconManager();
    case dbESubManager_LAYOUT:
        return OX_NEW(2) dltLayoutManager();
    case dbESubManager_BUSICON:
        return OX_NEW(2) diBusIconManager();
    case dbESubManager_TERRAFORM:
        return OX_NEW(2) dbTerraformDisplayManager();
    case dbESubManager_COUNT:
        break;
    }
    return nullptr;
}

dbRenderPassManager* dbDisplayManager::CreateRenderPassManager() { return OX_NEW(0) dbRenderPassManager(); }

// Called after the machine source is set and just before the benchmark is checked and run; this
// implementation leaves the benchmark as it is.
void dbDisplayManager::PrepareBenchmark(mbBenchmark&) {}

mbMachineFacts dbDisplayManager::s_BenchmarkMachine(const std::string& drawingAdapter)
{
    // The adapter name read with the machine facts is only the fallback. A non-empty name of the
    // adapter that really draws replaces it, trimmed.
    mbMachineFacts facts = mbBenchmark::s_ReadMachine();
    if (!drawingAdapter.empty())
        facts.m_sAdapter = mbBenchmark::s_Trim(drawingAdapter.c_str());
    return facts;
}

const char* dbDisplayManager::s_RecommendedFile(const char* config, s32& level)
{
    // The comparison ignores case, and levels count down in quality: "High" gives 0, "medium"
    // gives 1. Anything else, null and the empty string included, gives 2 and the low preset, so
    // the result is never null.
    if (config && strcasecmp(config, "HIGH") == 0)
    {
        level = 0;
        return k_HighFile;
    }
    if (config && strcasecmp(config, "MEDIUM") == 0)
    {
        level = 1;
        return k_MediumFile;
    }
    level = 2;
    return k_LowFile;
}

bool dbDisplayManager::s_ParseHeadlessDraw(const char* text, dbEHeadlessDraw& out)
{
    // On false the output keeps its old value, so the caller has to choose the fallback itself, as
    // Ignite does.
    if (!text)
        return false;
    if (strcasecmp(text, "ondemand") == 0)
        out = dbEHeadlessDraw_ONDEMAND;
    else if (strcasecmp(text, "always") == 0)
        out = dbEHeadlessDraw_ALWAYS;
    else
        return false;
    return true;
}

void dbDisplayManager::ChooseRenderSettings()
{
    // The choice is built from scratch on each call. A user file always decides what is loaded;
    // the benchmark's preset is still recorded beside it. With a user file "My.xml" and a
    // recommendation of MEDIUM, the candidate is the medium preset and the level 1, but the loaded
    // file is "My.xml".
    dbRenderSettingsChoice& choice = m_RenderSettings;
    choice = dbRenderSettingsChoice();
    oxString userFile("none");
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kDisplaySettings, "Application/RenderSettings"), userFile);
    // This default lasts only if the benchmark throws before it has recommended something;
    // otherwise the recommended preset overwrites it below.
    choice.m_sCandidateFile = k_HighFile;
    // The word "none", in upper or lower case, means that no user file is set, and m_sUserFile
    // then stays empty.
    if (!userFile.EqualsNoCase("none"))
    {
        choice.m_sUserFile = userFile;
        choice.m_sCandidateFile = userFile;
    }
    if (!dbDisplayLinks::s_Get().WindowShown())
    {
        // Without a window there is no screen to measure: the settings are those of a benchmark
        // that recommends nothing, and no benchmark record is read or written.
        s32 level = 2;
        // The empty name matches no preset, so this yields level 2 and the low preset.
        const char* recommended = s_RecommendedFile("", level);
        choice.m_iLevel = level;
        choice.m_sRecommendedFile = recommended;
        choice.m_sCandidateFile = recommended;
        OX_INFO("DISPLAY", "No window on a display: the hardware benchmark is not run");
    }
    else
    {
        try
        {
            boost::shared_ptr<mbBenchmark> benchmark(new mbBenchmark());
            // Passed as a function, so the drawing adapter is asked for when the benchmark calls
            // it and not at this line.
            benchmark->SetMachineSource([] { return s_BenchmarkMachine(tfD3D11DrawingAdapter()); });
            PrepareBenchmark(*benchmark);
            bool hardwareChanged = false;
            choice.m_bBenchmarkRan =
                benchmark->CheckAndRun(k_BenchFile, false, hardwareChanged, oxPathTypeValues::E_LOCAL_APPDATA);
            choice.m_bHardwareChanged = hardwareChanged;
            // The record the interface scripts read: the comparison, this run's benchmark line
            // and, below, the preset it recommends.
            ggRenderSettingsAccessors& record = ggRenderSettingsAccessors::s_Get();
            record.SetConfigChanged(hardwareChanged);
            if (choice.m_bBenchmarkRan)
                record.SetBenchData(*benchmark);
            s32 level = 2;
            const char* recommended = s_RecommendedFile(benchmark->m_sRecommendedConfig.c_str(), level);
            choice.m_iLevel = level;
            choice.m_sRecommendedFile = recommended;
            choice.m_sCandidateFile = recommended;
            record.SetRecommendedSettings(choice.m_sRecommendedFile);
            record.SetRecommendedQuality(level);
        }
        catch (...)
        {
            OX_ERROR("GRAPH3D", "Failed to generate bench.xml (recommended config won't be computed)");
        }
    }
    // The render-settings manager loads the user file in place of the candidate when one is set.
    choice.m_sLoadedFile = choice.m_sUserFile.IsEmpty() ? choice.m_sCandidateFile : choice.m_sUserFile;
    // Reached on every path, also after a benchmark that threw, so a file has always been chosen
    // from here on.
    choice.m_bChosen = true;
    OX_INFO("DISPLAY", "Render settings: %s", choice.m_sLoadedFile.c_str());
    // The render-settings manager, once the graphics root has made it, loads the chosen file.
    if (const rsManagerPtr renderSettings = rsManager::s_GetInstance())
        renderSettings->LoadRenderSettings(choice.m_sLoadedFile);
}

bool dbDisplayManager::Present(dbESubManager which, const char* step) const
{
    // Callers put this in front of && so that an empty slot is logged and the call through its
    // null pointer is never made.
    if (m_apSub[which])
        return true;
    OX_ERROR("DISPLAY", "dbDisplayManager::%s: no %s, its part is skipped", step, k_SubNames[which]);
    return false;
}

void dbDisplayManager::DestroySubManager(dbESubManager which, bool& result)
{
    cmBaseManager* manager = m_apSub[which];
    if (!manager)
        return;
    // Exit stands to the left of && so that it runs even when an earlier step has already failed.
    // The same order is used for the results throughout the life cycle.
    result = manager->Exit() && result;
    // The slot stays filled during Exit and is emptied before the delete, so a getter called from
    // the manager's destructor returns null and not an object half destroyed.
    m_apSub[which] = nullptr;
    OX_DELETE(manager);
}

// ---- Life cycle

bool dbDisplayManager::Init()
{
    bool result = cmDomainManager::Init();
    // The highlight descriptions' class set, for the scripts and the placement tools, owned by the
    // property manager.
    if (mpPropertyManager::s_GetInstance())
        dbDisplayUtils::s_CreateHighlightDescPropertySet();
    // Creates, stores and initialises one manager. A failure only turns the overall result false,
    // and the ones after it are still made.
    auto make = [&](dbESubManager which) {
        m_apSub[which] = CreateSubManager(which);
        if (!Present(which, "Init"))
        {
            result = false;
            return;
        }
        result = m_apSub[which]->Init() && result;
    };
    // The scene manager has to be the first, since the cursor manager's constructor takes it.
    make(dbESubManager_SCENE);
    m_pRenderPasses = CreateRenderPassManager();
    result = (m_pRenderPasses && m_pRenderPasses->Init()) && result;
    make(dbESubManager_CURSOR);
    make(dbESubManager_EDITOR);
    make(dbESubManager_BUILDING);
    make(dbESubManager_LAYER);
    // Only created here. Its own Init waits for Ignite, because it needs the graph engine and the
    // game scene's root, which come from the ignited scene manager.
    m_pGraphics = OX_NEW(0) ggManager();
    // Steps that were set before Init are kept; only empty slots are filled with the display's
    // own.
    MakeStepUnlessSet(m_Steps.m_pCullingTree, m_pCullingTreeStep);
    MakeStepUnlessSet(m_Steps.m_pTrees, m_pTreeStep);
    MakeStepUnlessSet(m_Steps.m_pWater, m_pWaterStep);
    MakeStepUnlessSet(m_Steps.m_pShadows, m_pShadowStep);
    MakeStepUnlessSet(m_Steps.m_pTerraformingDebug, m_pTerraformingDebugStep);
    m_pDispContext = OX_NEW(0) dispContext();
    for (dbESubManager which :
         {dbESubManager_LIVE, dbESubManager_LEVEL, dbESubManager_SCREENSHOT, dbESubManager_TRANSPORT,
          dbESubManager_SURFACE, dbESubManager_TRACK, dbESubManager_ICON, dbESubManager_LAYOUT, dbESubManager_BUSICON})
        make(which);
    return result;
}

bool dbDisplayManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmDomainManager::Ignite(context);
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kDisplaySettings, "Render/DisplayMode"), m_eDisplayMode);
        bool displayRender = true;
        settings->Read(cbDeclared(kDisplaySettings, "Render/DisplayRender"), displayRender);
        if (ggRenderFlags* flags = Flags())
            flags->Set(ggERenderFlag_DisplayRender, displayRender);
        oxString headlessDraw("ondemand");
        settings->Read(cbDeclared(kDisplaySettings, "Render/HeadlessDraw"), headlessDraw);
        // An unknown word is reported and does not fail Ignite; the mode is set back to on-demand
        // explicitly because the parser leaves it unchanged.
        if (!s_ParseHeadlessDraw(headlessDraw.c_str(), m_eHeadlessDraw))
        {
            OX_ERROR("DISPLAY", "Render/HeadlessDraw: \"%s\" is neither \"ondemand\" nor \"always\"; ondemand is used",
                     headlessDraw.c_str());
            m_eHeadlessDraw = dbEHeadlessDraw_ONDEMAND;
        }
    }
    dsSceneManager* scenes = GetSceneManager();
    if (Present(dbESubManager_SCENE, "Ignite"))
    {
        // The scenes ignite before the graphics root is initialised, which takes the graph engine,
        // the action controller and the game scene's root from them. Without a game scene the root
        // passed is empty.
        result = scenes->Ignite(context) && result;
        gsScenePtr game = scenes->GetGameScene();
        if (m_pGraphics)
            result = m_pGraphics->Init(m_pDispContext.Get(), scenes->GetGraphEngine(), scenes->GetActionController(),
                                       game ? game->GetRoot() : sgNodePtr()) &&
                     result;
    }
    else
        result = false;
    if (dbINightDayStep* nightDay = m_Steps.m_pNightDay)
    {
        const f32 length = nightDay->GetDayLength();
        // The remainder keeps the start time within the day: a length of 24 gives 6, a length of
        // 48 gives 30. A length of zero or less has no usable remainder, so 30 is set as it is.
        nightDay->SetTimeOfDay(length > 0.f ? std::fmod(k_IgniteTimeOfDay, length) : k_IgniteTimeOfDay);
    }
    // The display's own camera data unless the steps give another creator.
    if (m_pGraphics)
    {
        const ggManager::CameraDataCreator creator =
            m_Steps.m_pfnCameraDataCreator ? m_Steps.m_pfnCameraDataCreator : &dbCameraData::s_Create;
        // The list is searched first, so igniting again does not register the same creator twice.
        const auto& creators = m_pGraphics->GetCameraDataCreators();
        if (std::find(creators.begin(), creators.end(), creator) == creators.end())
            m_pGraphics->AddCameraDataCreator(creator);
    }
    // Made on the first Ignite and kept on later ones until Exit. It has to exist before the
    // render passes are given it below.
    if (!m_apSub[dbESubManager_TERRAFORM])
        m_apSub[dbESubManager_TERRAFORM] = CreateSubManager(dbESubManager_TERRAFORM);
    result = Present(dbESubManager_TERRAFORM, "Ignite") && result;
    for (dbESubManager which : k_IgniteFirst)
        result = (Present(which, "Ignite") && m_apSub[which]->Ignite(context)) && result;
    // The layer display takes the building display as an argument, so it comes after the first
    // group, which ignites that one.
    result = (Present(dbESubManager_LAYER, "Ignite") &&
              GetLayerDisplayManager()->IgniteWithBuildings(context, GetBuildingDisplay())) &&
             result;
    for (dbESubManager which : k_IgniteMiddle)
        result = (Present(which, "Ignite") && m_apSub[which]->Ignite(context)) && result;
    if (m_pRenderPasses)
    {
        // The passes keep working with other managers, so the slots have to be filled by now. The
        // transport manager is handed over here although it ignites only in the last group.
        result =
            m_pRenderPasses->Setup(context, m_pGraphics.Get(), GetSceneObject().Get(), GetTransportManager()) && result;
        m_pRenderPasses->SetLayerDisplay(GetLayerDisplayManager());
        m_pRenderPasses->SetTrackDisplay(GetTrackManager());
        m_pRenderPasses->SetTerraformDisplay(GetTerraformDisplay());
    }
    else
        result = false;
    // An earlier connection is dropped first, so a second Ignite does not make OnUpdate run twice
    // per signal. Without a first signal in the context, no new connection is made.
    m_UpdateConnection.disconnect();
    if (context.m_pFirstSignal)
        m_UpdateConnection =
            context.m_pFirstSignal->GetSignal().connect(100, [this](const cglTimeDesc& time) { OnUpdate(time); });
    for (dbESubManager which : k_IgniteLast)
        result = (Present(which, "Ignite") && m_apSub[which]->Ignite(context)) && result;
    // The engine's statistics overlay starts at that screen line.
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        if (mgStats* stats = engine->GetStats())
            stats->SetFirstLine(k_StatsFirstLine);
    m_pCurrentTime = nullptr;
    return result;
}

bool dbDisplayManager::Stop()
{
    // The scenes go: a visibility job still culling them ends first.
    WaitForVisibilityJob();
    bool result = true;
    // The sub-managers stop before the domain manager, and all of them are tried whatever the
    // earlier results were.
    for (dbESubManager which : k_StopOrder)
        result = (Present(which, "Stop") && m_apSub[which]->Stop()) && result;
    result = cmDomainManager::Stop() && result;
    m_pCurrentTime = nullptr;
    return result;
}

bool dbDisplayManager::Exit()
{
    // Pairs with Resume at the end, so no early return may be added in between.
    m_WorkerPool.Drain();
    bool result = cmDomainManager::Exit();
    if (m_pRenderPasses)
    {
        // The passes were given the layer, track, terraform and transport displays in Ignite, so
        // they have to go before those are deleted.
        result = m_pRenderPasses->Exit() && result;
        m_pRenderPasses->Cleanup();
        OX_DELETE(m_pRenderPasses);
        m_pRenderPasses = nullptr;
    }
    for (dbESubManager which : k_ExitOrder)
    {
        // An empty slot counts as a failure, so Exit without an Init before it, or a second Exit
        // in a row, returns false.
        result = Present(which, "Exit") && result;
        DestroySubManager(which, result);
    }
    // Only the steps made in Init are deleted; one supplied from outside remains in its slot for
    // the next Init.
    DropOwnStep(m_Steps.m_pCullingTree, m_pCullingTreeStep);
    DropOwnStep(m_Steps.m_pTrees, m_pTreeStep);
    DropOwnStep(m_Steps.m_pWater, m_pWaterStep);
    DropOwnStep(m_Steps.m_pShadows, m_pShadowStep);
    DropOwnStep(m_Steps.m_pTerraformingDebug, m_pTerraformingDebugStep);
    if (m_pGraphics)
        m_pGraphics->Exit();
    // The graphics root was initialised with the display context, so it is released first.
    m_pGraphics = nullptr;
    m_pDispContext = nullptr;
    // The exit order leaves this slot out. It is emptied before the delete, so GetTerraformDisplay
    // returns null from then on, and the next Ignite makes a new one.
    if (cmBaseManager* terraform = m_apSub[dbESubManager_TERRAFORM])
    {
        m_apSub[dbESubManager_TERRAFORM] = nullptr;
        OX_DELETE(terraform);
    }
    m_WorkerPool.Resume();
    return result;
}

bool dbDisplayManager::Reset(s32 partial)
{
    WaitForVisibilityJob(); // the traversals it fills are emptied here
    if (sgGraphEnginePtr engine = GetSceneObject())
    {
        engine->ClearTraversals();
        // The cast also filters out an empty traversal and one of another type, which have no
        // object or road list to clear.
        for (sgTraversal* traversal : {engine->GetTraversal1(), engine->GetTraversal2()})
            if (auto* display = dynamic_cast<dsDisplayTraversal*>(traversal))
            {
                display->ClearObjectList();
                display->ClearRoadList();
            }
    }
    // A non-zero argument means a partial reset: the graphics root and, at the end, the trees are
    // left alone, while the sub-managers are reset either way and receive the argument.
    if (!partial && m_pGraphics)
    {
        m_pGraphics->Reset();
        m_pGraphics->RebindEffects();
    }
    bool result = true;
    for (dbESubManager which : k_ResetOrder)
        result = (Present(which, "Reset") && m_apSub[which]->Reset(partial)) && result;
    result = cmDomainManager::Reset(partial) && result;
    // Comes last, after the sub-managers and the domain have been reset.
    if (!partial && m_Steps.m_pTrees)
        m_Steps.m_pTrees->PostReset();
    return result;
}

bool dbDisplayManager::CanSave(s32 sceneType)
{
    // The answers are asked for and logged, but none of them blocks saving: the result is true in
    // every case.
    if (!cmDomainManager::CanSave(sceneType))
        OX_WARNING("DISPLAY", "dbDisplayManager::CanSave: the display domain answered false");
    for (dbESubManager which : k_CanSaveOrder)
        if (Present(which, "CanSave") && !m_apSub[which]->CanSave(sceneType))
            OX_WARNING("DISPLAY", "dbDisplayManager::CanSave: %s answered false", k_SubNames[which]);
    return true;
}

void dbDisplayManager::OnNotify(s32 type, s32 param, void* data)
{
    // Notifications go to the layout manager alone and are dropped while there is none.
    if (dltLayoutManager* layouts = GetLayoutManager())
        layouts->OnNotify(type, param, data);
}

bool dbDisplayManager::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, k_SerializeChunkVersion);
    if (!tag.IsValid())
        return false;
    // Saves written before the level display had a part hold an empty chunk: nothing to read.
    if (stream.IsLoading() && tag.GetBytesLeft() == 0)
        return true;
    // The level display is the only part in this chunk. Without its manager the result is false.
    return Present(dbESubManager_LEVEL, "Serialize") && GetLevelManager()->Serialize(stream, save);
}

bool dbDisplayManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, k_SceneChunkVersion);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // A chunk of version 6, for example, is refused before any part is read, since its layout is
    // unknown here.
    if (version > k_SceneChunkVersion)
    {
        OX_ERROR("DISPLAY", "dbDisplayManager::SceneSerialize: display chunk version %u is newer than %u, not read",
                 (u32)version, (u32)k_SceneChunkVersion);
        tag.Skip();
        return false;
    }
    bool result = true;
    auto part = [&](dbESubManager which) {
        // A part that fails does not keep the following ones from being called.
        result = (Present(which, "SceneSerialize") && m_apSub[which]->SceneSerialize(stream, save)) && result;
    };
    // Each test adds the parts that came with that version, and the order of the calls is the
    // order in the stream, so it must not change. A version 3 chunk is read as cursor, editor,
    // level, scene and transport; the domain part, though it comes first, is read only from
    // version 5 on.
    if (version >= 5)
        result = cmDomainManager::SceneSerialize(stream, save) && result;
    if (version >= 1)
        for (dbESubManager which : {dbESubManager_CURSOR, dbESubManager_EDITOR, dbESubManager_LEVEL})
            part(which);
    if (version >= 2)
        part(dbESubManager_SCENE);
    if (version >= 3)
        part(dbESubManager_TRANSPORT);
    if (version >= 4)
    {
        part(dbESubManager_SURFACE);
        part(dbESubManager_BUILDING);
    }
    return result;
}

bool dbDisplayManager::Pick(const mgRay& ray, std::vector<dbPickHit>& hits)
{
    dsSceneManager* scenes = GetSceneManager();
    dbCursorManager* cursor = GetCursorDisplay();
    // On this path the hit list is left as the caller passed it, so the return value has to be
    // checked.
    if (!scenes || !cursor)
        return false;
    // Only the scene that is current at this moment is searched.
    const gsScenePtr scene = scenes->GetScene(scenes->GetCurrentScene());
    return cursor->Pick(hits, &ray, scene);
}

namespace
{
ggKdTree* RootKdTree()
{
    // Looked up at each use, so the step holds no pointer that could outlast the graphics root.
    ggManager* root = ggManager::s_GetInstanceIfAny();
    return root ? root->GetKdTree() : nullptr;
}
} // namespace

void dbCullingTreeStep::BeginUpdate()
{
    // The tree stays deferred until EndUpdate, so the two calls have to come in pairs around an
    // update.
    if (ggKdTree* tree = RootKdTree())
        tree->SetDeferred(true);
}

void dbCullingTreeStep::EndUpdate()
{
    if (ggKdTree* tree = RootKdTree())
        tree->SetDeferred(false);
}

void dbCullingTreeStep::Draw()
{
    ggKdTree* tree = RootKdTree();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    // Needs both the tree and the engine's shape drawer; if either is absent nothing is drawn.
    if (tree && shapes)
        tree->DebugDraw(*shapes);
}

void dbTreeStep::CameraStep(const dispContext& view)
{
    const mgCamera& camera = view.GetCamera();
    const P3f direction = camera.GetDirection();
    // The trees are prepared for the camera of the view passed in, so this has to run again for a
    // view with another camera.
    if (stTreeManager* trees = stTreeManager::s_GetInstance())
        trees->PrepareRender(camera.m_Position, &direction);
}

void dbTreeStep::SetTreeLists(sgTraversal* drawn, sgTraversal* chosen)
{
    if (stTreeManager* trees = stTreeManager::s_GetInstance())
        trees->SetTreeLists(drawn, chosen);
}

void dbTreeStep::PostReset()
{
    if (stTreeManager* trees = stTreeManager::s_GetInstance())
        trees->PostReset();
}

void dbTreeStep::Render()
{
    // Draws nothing itself: it closes the tree manager's frame, so it belongs after the work that
    // PrepareRender began.
    if (stTreeManager* trees = stTreeManager::s_GetInstance())
        trees->EndFrame();
}

namespace
{
ggWater* RootWater()
{
    ggManager* root = ggManager::s_GetInstanceIfAny();
    return root ? root->GetWater() : nullptr;
}
} // namespace

void dbTerraformingDebugStep::Draw(const cglTimeDesc&)
{
    // Each link of the chain may be null, for instance without a landscape, and the step then does
    // nothing.
    ggManager* root = ggManager::s_GetInstanceIfAny();
    lgManager* landscapes = root ? root->GetLandscapeManager() : nullptr;
    lndLandscape* landscape = landscapes ? landscapes->GetLandscape() : nullptr;
    if (lndTerraformingManager* terraforming = landscape ? landscape->GetTerraformingManager() : nullptr)
        terraforming->DebugDraw();
}

void dbWaterStep::SetMegaShot(bool on, const mmMatrix44* projection)
{
    ggWater* water = RootWater();
    if (!water)
        return;
    // The matrix is stored before the override is switched, so the override is never enabled with
    // an older one.
    if (projection)
        water->SetProjectionOverride(*projection);
    // Switching on without a matrix leaves the override off but still turns the depth bias off. A
    // call with false and null restores the normal state: no override, bias on.
    water->SetProjectionOverrideEnabled(on && projection);
    water->GetDepthBias().SetEnabled(!on);
}

void dbWaterStep::RenderReflection(const dispContext& view, sgGraphEngine& engine, const sgNodePtr& root)
{
    if (ggWater* water = RootWater())
    {
        // The water mirrors the camera and gives it back; the frame's camera stays untouched.
        mgCamera camera = view.GetCamera();
        water->RenderReflection(camera, engine, root);
    }
}
