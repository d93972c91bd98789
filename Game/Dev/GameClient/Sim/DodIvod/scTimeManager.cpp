/*
 * Keeps the simulation clocks and passes clock queries and commands on to the active one. Init
 * reads the configuration, builds a timer for each entry and makes the sim timer active; after
 * that Update advances the active timer alone, which calls back into IsCallAllowed and OnNotify
 * around the functions it runs. m_vpTimers owns the timers, while m_pSimTimer and m_pActiveTimer
 * merely point at two of them, so the three must change together. Without an active timer the
 * queries give neutral values. Loading a save swaps in the saved configurations, fills or adds
 * timers, then chooses the active one again.
 */
#include "scTimeManager.h"

#include <algorithm>
#include <cstdio>

extern "C"
{
#include <lua.h>
}

#include "cbPools.h"
#include "cbSave.h"
#include "cglTimeDesc.h"
#include "cmNotificationIds.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxProbase.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbConfigXML.h"
#include "sbPropertyXML.h"
#include "scSimFunction.h"
#include "scTimer.h"

namespace
{
enum : u32
{
    // Least stored sizes, to refuse counts a chunk cannot hold.
    E_MIN_CONFIG_BYTES = 4,
    E_MIN_TIMER_BYTES = 8,
};

const char* const k_Module = "TIMEMANAGER";
const char* const k_DefaultConfigFile = "Data/Config/TimeManager.cfg";

// The product is taken in 64 bits: 0x40000000 entries of 4 bytes would wrap to 0 in 32 bits and
// pass. A remaining size of 0xFFFFFFFF sets no limit, so the count is then accepted as it is.
bool CountFits(oxStreamIO& stream, u32 count, u32 leastBytes)
{
    const u32 left = stream.GetBytesLeft();
    return left == 0xFFFFFFFFu || (u64)count * leastBytes <= left;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(scTimeManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(scTimeManager)

void scTimeManager::s_FillPropertySet(mpPropertySet<scTimeManager>& set)
{
    set.AddVariable("Time/GenerateProfileLog", &scTimeManager::m_bGenerateProfileLog, 0);
    // The read-only entries still need a setter of the right type; SetNothing fills that place and
    // ignores the value.
    set.AddVariable("Time/TurnStepCount", &scTimeManager::GetActiveTurnStepCount, &scTimeManager::SetNothing,
                    mpEFlag_READONLY);
    set.AddVariable("Time/Speed/Index", &scTimeManager::GetActiveSpeedIndexProperty,
                    &scTimeManager::SetActiveSpeedIndexProperty, 0);
    set.AddVariable("Time/StepCount", &scTimeManager::GetActiveStep, &scTimeManager::SetNothing, mpEFlag_READONLY);
    set.AddVariable("Time/TurnCount", &scTimeManager::GetActiveTurn, &scTimeManager::SetNothing, mpEFlag_READONLY);
    set.AddVariable("Time/ProfileByStep", &scTimeManager::m_bProfileByStep, 0);
    mpPropertySet<scTimer>* timers = sbGetClassPropertySet<scTimer>();
    for (u32 n = 1; timers && n <= E_PROPERTY_TIMERS; ++n)
    {
        char path[32];
        std::snprintf(path, sizeof(path), "Time/Timer%02u", n);
        // Paths count from 1 and the vector from 0, so "Time/Timer01" reaches m_vpTimers[0]. An
        // entry is tied to a position in the vector, not to a given timer.
        set.Aggregate(
            timers,
            mpMakeAccessMethod<sbPointerVectorAccess<scTimeManager, scTimer>>(&scTimeManager::m_vpTimers, n - 1), path);
    }
}

// Null whenever nobody listens: the first AddSimFunctionListener allocates the list and the
// removal of the last listener deletes it.
std::vector<scTimeManager::Listener>* scTimeManager::s_pListeners = nullptr;
// Listeners take no arguments, so OnNotify leaves the function and the flag here for them to fetch
// through the static getters.
scSimFunction* scTimeManager::s_pListenedFunction = nullptr;
s32 scTimeManager::s_iListenedFlag = 0;

scTimeManager::scTimeManager() : m_sConfigFile(k_DefaultConfigFile) { m_sName = "scTimeManager"; }

scTimeManager::~scTimeManager() { DestroyTimers(); }

// Both Exit and the destructor come here; the second call finds an empty vector and does nothing.
// The two timer pointers are cleared with the vector because they point at timers just deleted.
void scTimeManager::DestroyTimers()
{
    for (scTimer* timer : m_vpTimers)
    {
        timer->OnRelease();
        OX_DELETE(timer);
    }
    m_vpTimers.clear();
    m_pSimTimer = nullptr;
    m_pActiveTimer = nullptr;
}

bool scTimeManager::Init()
{
    cmBaseManager::Init();
    // LoadConfig must succeed before any timer is made, and the timers must exist before the sim
    // timer is looked up by name.
    m_vTimerConfigs.reserve(E_RESERVED);
    m_vpTimers.reserve(E_RESERVED);
    if (!LoadConfig())
        return false;
    for (const scTimerConfig& config : m_vTimerConfigs)
        CreateTimer(config);
    // Set directly instead of through SetActiveTimer, so no pause flag changes and no active timer
    // notification goes out at start.
    m_pSimTimer = m_pActiveTimer = FindOrCreateTimer(m_SimTimerName);
    m_ActiveTimerName = m_SimTimerName;
    return m_pSimTimer != nullptr;
}

bool scTimeManager::Exit()
{
    DestroyTimers();
    return cmBaseManager::Exit();
}

bool scTimeManager::Stop()
{
    // The timers themselves stay in the vector, but scTimer::Exit deletes their simulation
    // functions, so callbacks have to be registered again before they can run.
    for (scTimer* timer : m_vpTimers)
        timer->Exit();
    return cmBaseManager::Stop();
}

bool scTimeManager::CanSave(s32)
{
    // A call changes state and is not a mere query: each timer goes back to turn 0 and the elapsed
    // seconds to zero.
    ResetTimers();
    return true;
}

bool scTimeManager::Reset(s32) { return true; }

void scTimeManager::OnPostLoad(void*) {}

void scTimeManager::OnNotify(s32 type, s32, void* data)
{
    switch (type)
    {
    case E_NOTIFY_POST_LOAD:
        // The data of this notification is the cbSave being loaded, or null; the progress is added
        // only when there is one.
        OnPostLoad(data);
        if (data)
            static_cast<cbSave*>(data)->AddPercent(10.0f);
        break;
    case E_NOTIFY_CALL_PRE:
    case E_NOTIFY_CALL_POST:
        // scTimer::CallSimFunction sends these two directly, right before and right after a
        // function runs. The statics are set ahead of the loop so that each listener sees the
        // current function, with flag 1 before the run and 0 after it.
        s_pListenedFunction = static_cast<scSimFunction*>(data);
        s_iListenedFlag = type == E_NOTIFY_CALL_PRE ? 1 : 0;
        if (s_pListeners)
        {
            // Removing the last listener also deletes the vector, so a loop over the original
            // could run on freed memory. With the copy, a listener added during the loop is first
            // called at the next notification.
            const std::vector<Listener> listeners = *s_pListeners; // a listener may remove itself
            for (Listener listener : listeners)
                listener();
        }
        break;
    default:
        break;
    }
}

void scTimeManager::Update(const cglTimeDesc& time)
{
    // Counted before the check for an active timer and whatever the pause state, unlike the
    // timer's own elapsed seconds, which stand still while it is paused.
    m_fEllapsedSecondsSinceCreate += time.m_fDeltaTime;
    if (!m_pActiveTimer)
        return;
    oxProfileScope profile(s_szUpdateProfileEntry);
    m_pActiveTimer->Update(time);
}

// --- configuration -----------------------------------------------------------------

bool scTimeManager::LoadConfig()
{
    // Emptied first, so a reload does not append to the old list. After a failure the list holds
    // just the entries accepted before it.
    m_vTimerConfigs.clear();
    std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sConfigFile.c_str());
    if (!document)
    {
        OX_ERROR(k_Module, "scTimeManager: cannot read <%s>", m_sConfigFile.c_str());
        return false;
    }
    mpPropertySet<scTimeManager>* set = sbGetClassPropertySet<scTimeManager, cmBaseManager>();
    bool result = set && sbReadPropertiesXML(set->GetRoot(), this, document.get(), false);
    // The read stands left of the && so that it happens even when the properties failed. A
    // negative result is a failure; 0, which scTimer::ReadSettings takes as the end of its list,
    // is accepted here.
    result = sbReadXMLValue(document.get(), "TimeManager/Config/SimTimerName", m_SimTimerName) >= 0 && result;
    const oxXMLElement* list = document->FindPath("TimeManager/TimerList");
    const oxXMLElement* entry = list ? list->GetFirstChild() : nullptr;
    // Other elements ahead of the first Timer are skipped, but after it any other element makes
    // the whole load fail: children Foo, Timer pass, while Timer, Foo are refused below.
    while (entry && std::string(entry->GetName()) != "Timer")
        entry = entry->GetNextSibling();
    if (!entry)
    {
        OX_ERROR(k_Module, "scTimeManager: <%s> lists no Timer", m_sConfigFile.c_str());
        return false;
    }
    for (; entry; entry = entry->GetNextSibling())
    {
        const oxXMLElement* name = entry->FindPath("Name");
        const oxXMLElement* functions = entry->FindPath("SimFunctionFile");
        const oxXMLElement* settings = entry->FindPath("TimerSettingFile");
        if (std::string(entry->GetName()) != "Timer" || !name || !functions || !settings)
        {
            OX_ERROR(k_Module, "scTimeManager: <%s> has a bad TimerList entry <%s>", m_sConfigFile.c_str(),
                     entry->GetName());
            return false;
        }
        m_vTimerConfigs.emplace_back(name->GetData(), functions->GetData(), settings->GetData());
    }
    // May be false although the list is complete, when the properties or the sim timer name could
    // not be read.
    return result;
}

bool scTimeManager::CreateTimer(const scTimerConfig& config)
{
    // The timer joins the vector before Init runs, so it is owned whatever Init returns, and
    // FindOrCreateTimer can pick it up with back().
    scTimer* timer = OX_NEW(E_POOL_SIM) scTimer();
    m_vpTimers.push_back(timer);
    // Must come before Init, which opens the settings and function files named in the
    // configuration.
    timer->SetConfig(config);
    return timer->Init();
}

// Creates nothing and raises no assert, so a name can be tested here before FindOrCreateTimer,
// which asserts on an unknown one.
bool scTimeManager::HasTimerOrConfig(const oxFixedString& name) const
{
    for (const scTimer* timer : m_vpTimers)
        if (timer->GetName() == name)
            return true;
    for (const scTimerConfig& config : m_vTimerConfigs)
        if (config.m_Name == name)
            return true;
    return false;
}

// Existing timers are searched first, so a configuration makes at most one timer through this
// path. The result is null when neither list knows the name.
scTimer* scTimeManager::FindOrCreateTimer(const oxFixedString& name)
{
    for (scTimer* timer : m_vpTimers)
        if (timer->GetName() == name)
            return timer;
    for (const scTimerConfig& config : m_vTimerConfigs)
        if (config.m_Name == name)
        {
            // The result of CreateTimer is not needed: the new timer is the last one in the vector
            // in either case.
            CreateTimer(config);
            return m_vpTimers.back();
        }
    // A constant false, so reaching this point always trips the assert that reports the unknown
    // name.
    const bool bResult = false;
    OX_ASSERT_TEXT((false != bResult), k_Module, "( false != bResult )",
                   "scTimeManager::FindOrCreateTimer : could not find config info for timer %s", name.c_str());
    return nullptr;
}

void scTimeManager::SetActiveTimer(const oxFixedString& name)
{
    scTimer* timer = FindOrCreateTimer(name);
    // For an unknown name the old timer stays active. For the timer already active, neither the
    // pause flags nor the listeners are touched.
    if (!timer || timer == m_pActiveTimer)
        return;
    // The pause goes to the new timer as well; it is released below once the switch is made, which
    // leaves the others paused.
    for (scTimer* other : m_vpTimers)
        other->SetPaused(true);
    m_ActiveTimerName = name;
    m_pActiveTimer = timer;
    timer->SetPaused(false);
    // Sent last, so receivers that ask the manager already get the new timer. The data points at
    // the manager's own name member, not at the argument.
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_ACTIVE_TIMER, 0, &m_ActiveTimerName);
}

void scTimeManager::ResetTimers()
{
    for (scTimer* timer : m_vpTimers)
        timer->Reset();
    m_fEllapsedSecondsSinceCreate = 0.0f;
}

bool scTimeManager::SerializeAllSettings(bool load)
{
    bool result = true;
    // Stops at the first failure: the timers after it are neither read nor written.
    for (scTimer* timer : m_vpTimers)
        if (result)
            result = timer->SerializeSettings(load);
    return result;
}

bool scTimeManager::ReloadSimFunctions()
{
    bool result = true;
    // Functions are matched by name on a reload, so callbacks registered earlier stay in place.
    // The first timer that fails ends the work for those after it.
    for (scTimer* timer : m_vpTimers)
        if (result)
            result = timer->LoadSimFunctions();
    return result;
}

// --- steps ---------------------------------------------------------------------------

void scTimeManager::RegisterSimFunction(const oxFixedString& name, const Callback& callback)
{
    // Goes to all timers that exist now, not just the active one, so switching the active timer
    // keeps the steps. A timer created later does not receive earlier registrations.
    for (scTimer* timer : m_vpTimers)
        timer->RegisterSimFunction(name, callback);
}

void scTimeManager::SetComputeStateFunction(const Callback& callback)
{
    for (scTimer* timer : m_vpTimers)
        timer->SetComputeStateFunction(callback);
}

scSimFunction* scTimeManager::FindSimFunction(const oxFixedString& name)
{
    // Looks in the active timer alone, although registration reaches all of them; a setting
    // changed on the result affects that one timer.
    return m_pActiveTimer ? m_pActiveTimer->FindSimFunction(name) : nullptr;
}

scSimFunction* scTimeManager::FindOrCreateSimFunction(const oxFixedString& name)
{
    return m_pActiveTimer ? m_pActiveTimer->FindOrCreateSimFunction(name) : nullptr;
}

void scTimeManager::AddSimFunctionListener(Listener listener)
{
    if (!listener)
        return;
    if (!s_pListeners)
    {
        s_pListeners = new std::vector<Listener>();
        s_pListeners->reserve(4);
    }
    // A listener is held once however often it is added, so one removal is enough and it gets one
    // call per notification.
    if (std::find(s_pListeners->begin(), s_pListeners->end(), listener) == s_pListeners->end())
        s_pListeners->push_back(listener);
}

void scTimeManager::RemoveSimFunctionListener(Listener listener)
{
    if (!s_pListeners)
        return;
    // A listener that is not in the list leaves it unchanged.
    s_pListeners->erase(std::remove(s_pListeners->begin(), s_pListeners->end(), listener), s_pListeners->end());
    if (s_pListeners->empty())
    {
        delete s_pListeners;
        s_pListeners = nullptr;
    }
}

// --- clock -----------------------------------------------------------------------------

u32 scTimeManager::GetActiveStep() const { return m_pActiveTimer ? m_pActiveTimer->GetStep() : 0; }
// The 0 given without an active timer is also a valid count; GetTurnAndStep returns false in that
// case and so tells the two apart.
u32 scTimeManager::GetActiveSubStep() const { return m_pActiveTimer ? m_pActiveTimer->GetSubStep() : 0; }
u32 scTimeManager::GetActiveTurn() const { return m_pActiveTimer ? m_pActiveTimer->GetTurn() : 0; }
u32 scTimeManager::GetActiveTurnStepCount() const { return m_pActiveTimer ? m_pActiveTimer->GetTurnStepCount() : 0; }
u32 scTimeManager::GetSpeedIndex() const { return m_pActiveTimer ? m_pActiveTimer->GetSpeedIndex() : 0; }
f32 scTimeManager::GetSpeedMultiplier() const { return m_pActiveTimer ? m_pActiveTimer->GetSpeedMultiplier() : 0.0f; }
u32 scTimeManager::GetRandom() { return m_pActiveTimer ? m_pActiveTimer->GetRandom() : 0; }
// The pointer leads into the timer active at this moment: it does not follow a later switch and
// ends with that timer.
oxRandom* scTimeManager::GetRandomGenerator()
{
    return m_pActiveTimer ? &m_pActiveTimer->GetRandomGenerator() : nullptr;
}

std::unordered_map<u32, scSimStateRecord>* scTimeManager::GetSimStates()
{
    return m_pActiveTimer ? &m_pActiveTimer->GetSimStates() : nullptr;
}

bool scTimeManager::GetTurnAndStep(u32& turn, u32& step) const
{
    if (!m_pActiveTimer)
    {
        // 0xFFFFFFFF marks a missing turn and step for callers that do not test the result.
        turn = step = 0xFFFFFFFFu;
        return false;
    }
    turn = m_pActiveTimer->GetTurn();
    step = m_pActiveTimer->GetStep();
    return true;
}

bool scTimeManager::GetTimeStamp(u32& turn, u32& step, u32& stepsPerTurn, u64& absoluteStep) const
{
    if (!m_pActiveTimer)
    {
        turn = step = stepsPerTurn = 0xFFFFFFFFu;
        absoluteStep = 0;
        return false;
    }
    turn = m_pActiveTimer->GetTurn();
    step = m_pActiveTimer->GetStep();
    stepsPerTurn = m_pActiveTimer->GetTurnStepCount();
    // Widened before multiplying. With 100 steps per turn, turn 3 and step 7 give 307, and turn
    // 50,000,000 gives 5,000,000,000, which 32 bits could not hold.
    absoluteStep = (u64)stepsPerTurn * turn + step;
    return true;
}

void scTimeManager::GetStepsSince(u32 turn, u32 step, u32& turns, u32& steps, u32& total) const
{
    // A turn of zero steps is treated like no clock, since the step count is the divisor below.
    if (!m_pActiveTimer || m_pActiveTimer->GetTurnStepCount() == 0)
    {
        // Nothing has passed on no clock: callers subtract and divide by these.
        turns = steps = total = 0;
        return;
    }
    const u32 perTurn = m_pActiveTimer->GetTurnStepCount();
    // Unsigned arithmetic absorbs the borrow between steps and turns. With 10 steps per turn, from
    // turn 3 step 7 to turn 5 step 2 is 20 + 2 - 7 = 15, so 1 turn and 5 steps. A start later than
    // now wraps to a huge total, so it must lie in the past.
    total = (m_pActiveTimer->GetTurn() - turn) * perTurn + m_pActiveTimer->GetStep() - step;
    turns = total / perTurn;
    steps = total % perTurn;
}

void scTimeManager::GetTurnsStepsSince(u32 turn, u32 step, u32& turns, u32& steps) const
{
    if (!m_pActiveTimer || m_pActiveTimer->GetTurnStepCount() == 0)
    {
        turns = steps = 0;
        return;
    }
    const u32 perTurn = m_pActiveTimer->GetTurnStepCount();
    // Same reckoning as in GetStepsSince, for callers that do not need the total.
    const u32 total = (m_pActiveTimer->GetTurn() - turn) * perTurn + m_pActiveTimer->GetStep() - step;
    turns = total / perTurn;
    steps = total % perTurn;
}

void scTimeManager::SetSpeedIndex(u32 index)
{
    // An index beyond the speed table is not refused; the timer brings it down to its last entry.
    if (m_pActiveTimer)
        m_pActiveTimer->SetSpeedIndex(index);
}

void scTimeManager::Pause()
{
    if (m_pActiveTimer)
        m_pActiveTimer->Pause();
}

void scTimeManager::Play()
{
    if (m_pActiveTimer)
        m_pActiveTimer->Play();
}

void scTimeManager::RestoreSpeedIndex()
{
    if (m_pActiveTimer)
        m_pActiveTimer->RestoreSpeedIndex();
}

void scTimeManager::SetPaused(bool paused)
{
    if (m_pActiveTimer)
        m_pActiveTimer->SetPaused(paused);
}

// With no active timer the answer is m_bDefaultPaused, which starts as true: time that nobody
// advances counts as paused.
bool scTimeManager::IsPaused() const { return m_pActiveTimer ? m_pActiveTimer->IsPaused() : m_bDefaultPaused; }

u32 scTimeManager::GetRandomNumber(u32 min, u32 max)
{
    OX_ASSERT_TEXT((this->GetActiveTimer() && this->GetCityTimer()), k_Module,
                   "( this->GetActiveTimer() && this->GetCityTimer() )",
                   "scTimeManager::GetRandomNumber : NULL active or/and city timer");
    // The message prints both timer names, so this check runs only when both pointers are set.
    if (m_pActiveTimer && m_pSimTimer)
        OX_ASSERT_TEXT((this->GetActiveTimer() == this->GetCityTimer()), k_Module,
                       "( this->GetActiveTimer() == this->GetCityTimer() )",
                       "scTimeManager::GetRandomNumber : Bad active timer => %s instead of %s",
                       m_pActiveTimer->GetName().c_str(), m_pSimTimer->GetName().c_str());
    const u32 draw = m_pActiveTimer ? m_pActiveTimer->GetRandom() : 0;
    // Both ends are included: for 1 to 6 the range is 6, and a draw of 13 gives 1 + 13 % 6 = 2.
    // For 0 to 0xFFFFFFFF the sum wraps to 0, which must not reach the modulo. Without an active
    // timer the draw is 0 and the result is min.
    const u32 range = max - min + 1;
    // An empty range (max below min) or the whole 32-bit range: no modulo.
    if (max < min || range == 0)
        return min + draw;
    return min + draw % range;
}

// --- call window -------------------------------------------------------------------------

void scTimeManager::SetCallWindow(u32 turnCount, u32 step)
{
    if (!m_pActiveTimer)
        return;
    // The window opens with the next turn, not the current one. In turn 5 a count of 3 gives turns
    // 6 to 8; a count of 0 gives first 6 and last 5, which no turn satisfies. The filter is
    // switched on separately by EnableCallWindow.
    m_uCallWindowFirstTurn = m_pActiveTimer->GetTurn() + 1;
    m_uCallWindowLastTurn = m_pActiveTimer->GetTurn() + turnCount;
    m_uCallWindowStep = step;
}

bool scTimeManager::IsCallAllowed() const
{
    if (!m_bCallWindowOn)
        return true;
    const u32 turn = GetActiveTurn();
    // Both ends belong to the window. If the filter is on before a window was set, the first turn
    // is still 0xFFFFFFFF and calls are held back.
    if (turn < m_uCallWindowFirstTurn || turn > m_uCallWindowLastTurn)
        return false;
    // A window step of 0xFFFFFFFF lets through each step of the turns covered.
    return m_uCallWindowStep == 0xFFFFFFFFu || GetActiveStep() == m_uCallWindowStep;
}

u32 scTimeManager::GetCallWindowTurnCount() const
{
    // Either marker means that no window was set yet. Otherwise turns 6 to 8 give 3, and the empty
    // window 6 to 5 gives 0.
    if (m_uCallWindowLastTurn == 0xFFFFFFFFu || m_uCallWindowFirstTurn == 0xFFFFFFFFu)
        return 0;
    return m_uCallWindowLastTurn - m_uCallWindowFirstTurn + 1;
}

// --- save ------------------------------------------------------------------------------

bool scTimeManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // Version 0 holds a single clock as three bare values: carried time, step and turn. They are
    // all read before any timer changes, then given to each timer, which keeps its own sub-step.
    if (version == 0)
    {
        if (!stream.IsLoading())
            return true;
        f32 carried = 0.0f;
        u32 step = 0;
        u32 turn = 0;
        if (stream.SerializeF32(carried) != 1 || stream.SerializeU32(step) != 1 || stream.SerializeU32(turn) != 1)
            return false;
        for (scTimer* timer : m_vpTimers)
        {
            timer->SetCarriedTime(carried);
            timer->SetCounters(turn, step, timer->GetSubStep());
        }
        return true;
    }
    // This field precedes the timers and exists from version 2 on; reading it from a version 1
    // chunk would shift all that follows.
    if (version >= 2 && stream.SerializeF32(m_fEllapsedSecondsSinceCreate) != 1)
        return false;
    const bool result = SerializeTimers(stream, save, version);
    if (!result && stream.IsLoading())
        tag.Skip(); // what is left of a refused chunk is not read
    return result;
}

bool scTimeManager::SerializeTimers(oxStreamIO& stream, cbSave& save, u16)
{
    const bool reading = stream.IsLoading();
    // Writing and reading share this order: configurations, sim and active timer names, then each
    // timer's name followed by its own chunk. The count is filled in for writing and overwritten
    // when reading.
    u32 configCount = (u32)m_vTimerConfigs.size();
    if (stream.SerializeU32(configCount) != 1)
        return false;
    if (reading && !CountFits(stream, configCount, E_MIN_CONFIG_BYTES))
    {
        OX_ERROR(k_Module, "scTimeManager::SceneSerialize : %u timer configurations cannot fit", configCount);
        return false;
    }
    // Read into a copy: nothing changes until the counts are known to fit.
    std::vector<scTimerConfig> configs;
    if (reading)
        configs.resize(configCount);
    std::vector<scTimerConfig>& list = reading ? configs : m_vTimerConfigs;
    bool result = true;
    // Serialize is called before result is tested, so one bad entry does not stop the others from
    // passing through the stream.
    for (scTimerConfig& config : list)
        result = config.Serialize(stream) && result;
    // Local copies keep the members unchanged until the timers have been read.
    oxFixedString simName = m_SimTimerName;
    oxFixedString activeName = m_ActiveTimerName;
    result = simName.Serialize(stream) && result;
    result = activeName.Serialize(stream) && result;
    u32 timerCount = (u32)m_vpTimers.size();
    if (stream.SerializeU32(timerCount) != 1)
        return false;
    if (!reading)
    {
        for (scTimer* timer : m_vpTimers)
        {
            oxFixedString name = timer->GetName();
            result = name.Serialize(stream) && result;
            result = timer->SceneSerialize(stream, save) && result;
        }
        return result;
    }
    if (!CountFits(stream, timerCount, E_MIN_TIMER_BYTES))
    {
        OX_ERROR(k_Module, "scTimeManager::SceneSerialize : %u timers cannot fit", timerCount);
        return false;
    }
    // Swapped in before the timers are read, because FindOrCreateTimer below builds missing ones
    // from the saved configurations.
    m_vTimerConfigs.swap(configs);
    for (u32 i = 0; i < timerCount; ++i)
    {
        oxFixedString name;
        if (!name.Serialize(stream))
            return false;
        // Timers already present are refilled in place, so pointers to them stay valid. Timers
        // that the save does not name are kept.
        scTimer* timer = FindOrCreateTimer(name);
        if (!timer)
        {
            // A name without a configuration still gets a timer, so that its chunk is consumed and
            // the next name is read from the right place.
            timer = OX_NEW(E_POOL_SIM) scTimer();
            m_vpTimers.push_back(timer);
        }
        result = timer->SceneSerialize(stream, save) && result;
    }
    m_SimTimerName = simName;
    m_pSimTimer = FindOrCreateTimer(m_SimTimerName);
    // Cleared first, or SetActiveTimer would return early when the saved timer is the one already
    // active, and skip the pause flags and the notification.
    m_pActiveTimer = nullptr;
    SetActiveTimer(activeName);
    OX_ASSERT_TEXT((NULL != m_pActiveTimer), k_Module, "( NULL != m_pActiveTimer )",
                   "scTimeManager::SceneSerialize : cannot find active timer %s", activeName.c_str());
    OX_ASSERT_TEXT((NULL != m_pSimTimer), k_Module, "( NULL != m_pSimTimer )",
                   "scTimeManager::SceneSerialize : cannot find sim timer %s", m_SimTimerName.c_str());
    return result;
}

// --- Lua ---------------------------------------------------------------------------------

bool scTimeManager::ExportToLua(lua_State* L, s32 tableIndex)
{
    if (!L)
        return false;
    // A relative index would drift as values are pushed, so it is made absolute: with 4 values on
    // the stack, -1 becomes 4. Pseudo-indices, at or below LUA_REGISTRYINDEX, do not depend on the
    // stack and stay as they are.
    if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX)
        tableIndex = lua_gettop(L) + tableIndex + 1;
    lua_newtable(L);
    // Lua arrays start at 1, which leaves 0 to say that no timer is active.
    s32 activeKey = 0;
    for (size_t i = 0; i < m_vpTimers.size(); ++i)
    {
        scTimer* timer = m_vpTimers[i];
        if (timer == m_pActiveTimer)
            activeKey = (s32)i + 1;
        // Each lua_setfield pops the value it stores, so this table is back on top after every
        // field and -2 reaches it each time.
        lua_newtable(L);
        lua_pushinteger(L, timer->IsPaused() ? 1 : 0);
        lua_setfield(L, -2, "IsPaused");
        lua_pushinteger(L, (lua_Integer)timer->GetStep());
        lua_setfield(L, -2, "Step");
        lua_pushinteger(L, (lua_Integer)timer->GetTurn());
        lua_setfield(L, -2, "Turn");
        lua_pushinteger(L, (lua_Integer)timer->GetSpeedIndex());
        lua_setfield(L, -2, "SpeedIndex");
        lua_pushinteger(L, (lua_Integer)timer->GetTurnStepCount());
        lua_setfield(L, -2, "TurnStepCount");
        lua_pushinteger(L, (lua_Integer)timer->GetStepTime());
        lua_setfield(L, -2, "StepTime");
        lua_pushnumber(L, timer->GetAbsoluteTime());
        lua_setfield(L, -2, "AbsoluteTime");
        lua_pushnumber(L, timer->GetEllapsedSecondsSinceCreate());
        lua_setfield(L, -2, "EllapsedSecondsSinceCreate");
        lua_pushnumber(L, timer->GetDeltaTime());
        lua_setfield(L, -2, "DeltaTime");
        lua_pushinteger(L, (lua_Integer)timer->GetDayAndNightDuration());
        lua_setfield(L, -2, "DayAndNightDuration");
        lua_pushstring(L, timer->GetName().c_str());
        lua_setfield(L, -2, "Name");
        // Pops the timer's table into the list, which lies just below it.
        lua_rawseti(L, -2, (int)i + 1);
    }
    // Pops the list as well, so the stack ends at the height it had on entry.
    lua_setfield(L, tableIndex, "Timers");
    lua_pushinteger(L, activeKey);
    lua_setfield(L, tableIndex, "ActiveTimerIndex");
    lua_pushnumber(L, m_fEllapsedSecondsSinceCreate);
    lua_setfield(L, tableIndex, "EllapsedSecondsSinceCreate");
    return true;
}
