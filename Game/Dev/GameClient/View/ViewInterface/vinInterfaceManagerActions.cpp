// The interface's actions on the view's action mapper: the console switch, the
// profiler's marks, map and reports, and the media player keys.
#include <cstdio>
#include <ctime>

#include "camActionMapper.h"
#include "camEvent.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dbDisplayManager.h"
#include "oxLog.h"
#include "oxProbase.h"
#include "scTimeManager.h"
#include "sczCitizenManager.h"
#include "vbActionMapManager.h"
#include "vinInterfaceManager.h"

namespace
{
// These values sit in the InterfaceAction rows and are switched on in ActionsDispatch. A row with
// kActionNone still gets its action, key binding and callback, but the callback changes nothing.
enum ActionHandler : u32
{
    kActionNone,
    kActionConsole,
    kActionProfilerReset,
    kActionProfilerShow,
    kActionProfilerDump,
    kActionMediaPause,
    kActionMediaStop,
    kActionMediaNext,
    kActionMediaPrevious,
    kActionProfilerFPS,
};

// One row holds all that ActionsRegister needs: the name to create, the map to join, the key and
// its modifiers to bind, and the handler that the callback passes on to ActionsDispatch.
struct InterfaceAction
{
    const char* m_szName;
    vbEActionMap m_eMap;
    u32 m_uKey;
    u32 m_aModifiers[2]; // one binding per non-zero entry; the first is always bound
    ActionHandler m_eHandler;
};

constexpr u32 kCtrl = camEEventFlag_CTRL;
constexpr u32 kCtrlShift = camEEventFlag_CTRL | camEEventFlag_SHIFT;

// Kept out of kInterfaceActions because RegisterConsoleAction registers it alone, and only while
// the interface is active; RegisterActions makes no such test.
constexpr InterfaceAction kConsoleAction = {"ConsoleSwitch", vbEActionMap_GAME, 0xDE, {kCtrl, 0}, kActionConsole};

// 'R' is bound both with and without Shift under a single action, and MarkProfiler tells the two
// apart by the Shift bit of the event code. Rows in the PROFILER map belong to the map that
// ToggleProfilerShown pushes and pops.
constexpr InterfaceAction kInterfaceActions[] = {
    {"ProfilerReset", vbEActionMap_GAME, 'R', {kCtrl, kCtrlShift}, kActionProfilerReset},
    {"ProfilerShow", vbEActionMap_GAME, 'P', {kCtrl, 0}, kActionProfilerShow},
    {"ProfilerDumpCSV", vbEActionMap_GAME, 'D', {kCtrl, 0}, kActionProfilerDump},
    {"MediaPlayerPlayPause", vbEActionMap_GAME, 0xB3, {0, 0}, kActionMediaPause},
    {"MediaPlayerStop", vbEActionMap_GAME, 0xB2, {0, 0}, kActionMediaStop},
    {"MediaPlayerNextTrack", vbEActionMap_GAME, 0xB0, {0, 0}, kActionMediaNext},
    {"MediaPlayerPreviousTrack", vbEActionMap_GAME, 0xB1, {0, 0}, kActionMediaPrevious},
    {"ProfilerNavBack", vbEActionMap_PROFILER, 0x08, {kCtrl, 0}, kActionNone},
    {"ProfilerNavDown", vbEActionMap_PROFILER, 0x28, {kCtrl, 0}, kActionNone},
    {"ProfilerNavEnter", vbEActionMap_PROFILER, 0x0D, {kCtrl, 0}, kActionNone},
    {"ProfilerNavUp", vbEActionMap_PROFILER, 0x26, {kCtrl, 0}, kActionNone},
    {"ProfilerFPS", vbEActionMap_PROFILER, 'F', {kCtrl, 0}, kActionProfilerFPS},
};

// Does nothing when there is no script manager or no Lua state, so a media key pressed without
// scripting has no effect.
void ActionsRunMedia(const char* function)
{
    if (csScriptManager* scripts = csScriptManager::s_FindInstance())
        if (csLuaState* lua = scripts->GetLuaState())
            lua->DoMethod("MediaPlayer", function, "");
}

// Looks the manager up at each event instead of keeping a pointer, so a callback that outlives the
// manager returns false rather than using a dead object. With a manager present it returns true,
// even if the chosen case found nothing to act on.
bool ActionsDispatch(ActionHandler handler, const camEvent& event)
{
    vinInterfaceManager* ui = vinInterfaceManager::s_FindInstance();
    if (!ui)
        return false;
    switch (handler)
    {
    case kActionConsole:
        ui->ToggleConsole();
        break;
    case kActionProfilerReset:
        // The whole event code is handed over because MarkProfiler needs its modifier bits.
        ui->MarkProfiler(event.m_uCode);
        break;
    case kActionProfilerShow:
        ui->ToggleProfilerShown();
        break;
    case kActionProfilerDump:
        ui->DumpProfileFiles();
        break;
    case kActionMediaPause:
        ActionsRunMedia("Pause");
        break;
    case kActionMediaStop:
        ActionsRunMedia("Stop");
        break;
    case kActionMediaNext:
        ActionsRunMedia("Next");
        break;
    case kActionMediaPrevious:
        ActionsRunMedia("Previous");
        break;
    case kActionProfilerFPS:
        if (dbDisplayManager* display = dbDisplayManager::s_FindInstance())
            display->SetProfilerSwitch(!display->GetProfilerSwitch());
        break;
    case kActionNone:
        break;
    }
    return true;
}

// Declared, put into its map and bound once; the handler is connected again at
// each call, so a second Ignite finds the live manager.
void ActionsRegister(camActionMapper* mapper, const InterfaceAction& action)
{
    // An action that already exists is neither created nor bound again, so a repeated registration
    // does not add its key events twice.
    if (!mapper->FindAction(action.m_szName) && mapper->CreateAction(action.m_szName))
    {
        mapper->AddActionToMap(action.m_szName, vbActionMapManager::s_GetMapName(action.m_eMap));
        // Entry 0 is bound even when it is zero, which gives a key without modifiers. So {kCtrl,
        // kCtrlShift} makes two events, {kCtrl, 0} makes one with Ctrl, and {0, 0} makes one plain
        // key event.
        for (u32 i = 0; i < 2; ++i)
            if (i == 0 || action.m_aModifiers[i])
                mapper->AddEvent(action.m_szName,
                                 camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, action.m_uKey, action.m_aModifiers[i]));
    }
    // The lambda captures this enum value alone, so the callback holds no reference to the table
    // row or to the manager.
    const ActionHandler handler = action.m_eHandler;
    mapper->SetCallback(action.m_szName, [handler](const camEvent& event) { return ActionsDispatch(handler, event); });
}

void ActionsTurnAndStep(s32& turn, s32& step)
{
    // Both outputs are written before the lookup, so without a time manager the caller's mark
    // becomes 0, 0 and does not keep an older value.
    turn = 0;
    step = 0;
    if (const scTimeManager* time = scTimeManager::s_FindInstance())
    {
        turn = (s32)time->GetActiveTurn();
        step = (s32)time->GetActiveStep();
    }
}
} // namespace

void vinInterfaceManager::RegisterConsoleAction(camActionMapper* mapper)
{
    if (mapper && IsInterfaceActive())
        ActionsRegister(mapper, kConsoleAction);
}

void vinInterfaceManager::RegisterActions(camActionMapper* mapper)
{
    // Stored even when null: ToggleProfilerShown tests the member and then leaves the maps alone.
    m_pActionMapper = mapper;
    if (!mapper)
        return;
    for (const InterfaceAction& action : kInterfaceActions)
        ActionsRegister(mapper, action);
}

void vinInterfaceManager::ToggleConsole()
{
    // Read before ShowPanel, which changes the answer. Lua receives the new state: a hidden
    // console gives visible = false, is shown, and CONSOLE_Toggle gets 1.
    const bool visible = IsPanelVisible("CONSOLE");
    ShowPanel("CONSOLE", !visible);
    if (csScriptManager* scripts = csScriptManager::s_FindInstance())
        if (csLuaState* lua = scripts->GetLuaState())
            lua->DoMethod(nullptr, "CONSOLE_Toggle", "i", visible ? 0 : 1);
}

void vinInterfaceManager::ToggleProfilerShown()
{
    // The old value decides between push and pop, so the PROFILER map is pushed when the profiler
    // is shown and popped when it is hidden. The flag flips even without a mapper.
    const bool wasShown = m_bProfilerShown;
    m_bProfilerShown = !m_bProfilerShown;
    if (!m_pActionMapper)
        return;
    const char* map = vbActionMapManager::s_GetMapName(vbEActionMap_PROFILER);
    if (wasShown)
        m_pActionMapper->PopMap(map);
    else
        m_pActionMapper->PushMap(map);
}

void vinInterfaceManager::MarkProfiler(u32 event)
{
    // Ctrl+Shift+R starts a measurement, Ctrl+R ends it.
    if (oxProfileManager::IsEnabled())
    {
        // Slots 2 and 3 hold the turn and step of the end, slots 0 and 1 those of the start;
        // DumpProfileFiles subtracts the pairs. While the profiler is enabled either key form ends
        // the measurement.
        ActionsTurnAndStep(m_aiProfilerMarks[2], m_aiProfilerMarks[3]);
        oxProfileManager::Stop();
        return;
    }
    ActionsTurnAndStep(m_aiProfilerMarks[0], m_aiProfilerMarks[1]);
    if (event & camEEventFlag_SHIFT)
        oxProfileManager::Start();
}

void vinInterfaceManager::DumpProfileFiles()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char stamp[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the remainder and the + 1: a tm_year of
    // 105 prints as 05 and a tm_mon of 2 as 03. Every file of one dump shares this stamp.
    std::snprintf(stamp, sizeof(stamp), "%02d-%02d-%02d_%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    const oxProfileSlot* slot = oxProfileManager::GetThreadSlot(0);
    const u32 thread = slot ? slot->m_uThreadId.load() : 0u;
    // The profiler writes its reports under its per-user folder, never beside the game.
    char name[128];
    std::snprintf(name, sizeof(name), "%s_%s.csv", "ProfileReport", stamp);
    oxProfileManager::DumpCSV(name, thread, true);

    // The general report is already written at this point; the reports per step follow only if the
    // time manager profiles by step.
    const scTimeManager* time = scTimeManager::s_FindInstance();
    if (!time || !time->GetProfileByStep())
        return;
    // Turns are converted to steps before the step difference is added. With marks {3, 2, 5, 1}
    // and 10 steps in a turn this is (5 - 3) * 10 + (1 - 2) = 19.
    const s32 steps = (m_aiProfilerMarks[2] - m_aiProfilerMarks[0]) * (s32)time->GetActiveTurnStepCount() +
                      (m_aiProfilerMarks[3] - m_aiProfilerMarks[1]);
    // Marks taken out of order give no step count to divide by.
    if (steps <= 0)
        return;
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    const u32 count = citizens ? citizens->GetCitizenCount() : 0;
    // s_bMaxMode is static and is overwritten in the loop, so its value is kept here and put back
    // afterwards.
    const bool maxMode = oxProfileManager::s_bMaxMode;
    const char* const kinds[] = {"Avg", "Max"};
    for (int i = 0; i < 2; ++i)
    {
        oxProfileManager::s_bMaxMode = i == 1;
        std::snprintf(name, sizeof(name), "ProfileSim%sReport_%s_%ucitizens.csv", kinds[i], stamp, (unsigned)count);
        oxProfileManager::DumpCSVCustom(name, thread, scTimeManager::s_szUpdateProfileEntry, (u32)steps, -1);
    }
    oxProfileManager::s_bMaxMode = maxMode;
}
