/*
 * Turns frame time into sub-steps, steps and turns, and runs the simulation functions due on each.
 * Init loads the settings and the function list and derives the sub-step length and step names.
 * Update scales the frame's game time by the chosen speed, adds the time carried over, advances
 * the counters and hands due functions to CallSimFunction, which consults the call window of
 * scTimeManager and notifies it before and after the run. The timer owns its functions, while the
 * last camera seen is static and shared by the timers. SceneSerialize stores the counters and the
 * random generator, so a loaded city continues its sequence of draws.
 */
#include "scTimer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "cglTimeDesc.h"
#include "cmNotification.h"
#include "cmNotificationIds.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxProbase.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbConfigXML.h"
#include "sbPropertyXML.h"
#include "sbSimLinks.h"
#include "scSimFunction.h"
#include "scTimeManager.h"
#include "scTimerConfig.h"

namespace
{
// The settings scTimer reads.
constexpr cbSettingDecl kTimerSettings[] = {
    cbSettingDecl::U32("Sim/StepsBetweenComputeState", "0"),
};
} // namespace

cbSettingTable scTimer::s_GetSettings() { return cbMakeSettingTable(kTimerSettings); }

namespace
{
enum : u32
{
    // The ceiling used when the number of sub-steps in a frame is too large to convert to u32.
    E_MAX_SUBSTEPS = 0xFFFFFFFFu,
};

const char* const k_TimerModule = "TIMEMANAGER";
} // namespace

MP_IMPLEMENT_PROPERTY_SET(scTimer)

void scTimer::s_FillPropertySet(mpPropertySet<scTimer>& set)
{
    set.AddVariable("Time/ExecuteGarbageCollect", &scTimer::m_bExecuteGarbageCollect, 0);
    set.AddVariable("Time/EnableCalls", &scTimer::m_bEnableCalls, 0);
    set.AddVariable("Time/StepTime", &scTimer::GetStepTime, &scTimer::SetStepTimeProperty, 0);
    set.AddVariable("Time/NbSubStepByStep", &scTimer::m_uNbSubStepByStep, 0);
    set.AddVariable("Time/TurnStepCount", &scTimer::GetTurnStepCount, &scTimer::SetTurnStepCountProperty, 0);
    set.AddVariable("Time/ProfilePerfs", &scTimer::m_bProfilePerfs, 0);
    set.AddVariable("Time/Speed/Index", &scTimer::GetSpeedIndex, &scTimer::SetSpeedIndexProperty, 0);
    set.AddVariable("Time/StepCount", &scTimer::m_uStep, mpEFlag_READONLY);
    set.AddVariable("Time/CurrentSubStep", &scTimer::m_uSubStep, mpEFlag_READONLY);
    set.AddVariable("Time/TurnCount", &scTimer::m_uTurn, mpEFlag_READONLY);
    set.AddVariable("Time/DayAndNight/Duration", &scTimer::m_uDayAndNightDuration, mpEFlag_READONLY);
    mpPropertySet<scSimFunction>* functions = sbGetClassPropertySet<scSimFunction>();
    for (u32 n = 1; functions && n <= E_PROPERTY_FUNCTIONS; ++n)
    {
        char path[32];
        std::snprintf(path, sizeof(path), "SimFunction/%02u", n);
        // Tied to a position in m_vpSimFunctions, counted from 1 in the path and from 0 in the
        // vector: "SimFunction/01" reaches the first function.
        set.Aggregate(
            functions,
            mpMakeAccessMethod<sbPointerVectorAccess<scTimer, scSimFunction>>(&scTimer::m_vpSimFunctions, n - 1), path);
    }
}

mpIterator& scTimer::GetProperties(mpIterator& out)
{
    // Without a property set the caller's iterator comes back as it was passed in.
    if (mpPropertySet<scTimer>* set = sbGetClassPropertySet<scTimer>())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* scTimer::GetProperty(const char* name)
{
    mpPropertySet<scTimer>* set = sbGetClassPropertySet<scTimer>();
    // An unknown path, a null name or a missing set gives null. The node comes from the set of the
    // class, so GetVariable is run on it for this timer before it is handed out.
    mpProperty* node = set && name ? set->FindByPath(name) : nullptr;
    if (node)
        node->GetVariable(this);
    return node;
}

f32 scTimer::s_CameraMatrix[16] = {};
// While false, the next CameraMoved stores the camera without reporting a move. Reset and a load
// set it back to false.
bool scTimer::s_bCameraTaken = false;

bool scTimer::s_IsDataPath(const char* path)
{
    if (!path || !oxIsConfinedPath(path))
        return false;
    // The separator is required, so "Data/Config/x.cfg" passes in either case of letters while
    // "Database/x.cfg" does not. Reading path[4] stays inside the string because four characters
    // have matched by then.
    return strncasecmp(path, "data", 4) == 0 && (path[4] == '/' || path[4] == '\\');
}

// The first two speeds are fixed: index 0 stops the clock and index 1 runs it at normal speed.
// Multipliers from the settings file follow from index 2.
scTimer::scTimer() : m_vSpeedTable{0.0f, 1.0f} {}

scTimer::~scTimer()
{
    for (scSimFunction* function : m_vpSimFunctions)
        OX_DELETE(function);
    if (m_pComputeState)
        OX_DELETE(m_pComputeState);
}

bool scTimer::Init()
{
    m_vSpeedTable.assign({0.0f, 1.0f});
    // Chosen before the settings are read, so it is the default that a speed index in the file can
    // replace.
    SetSpeedIndex(1);
    // The result is not tested: if the file cannot be read, the timer goes on with the values it
    // has.
    SerializeSettings(true);
    // Needs the step time and sub-step count from the settings, so it follows them. A step of 2.0
    // in 4 sub-steps gives 0.5; a count of 0 makes the whole step one sub-step.
    m_fSubStepTime = m_uNbSubStepByStep ? m_fStepTime / (f32)m_uNbSubStepByStep : m_fStepTime;
    LoadSimFunctions();
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        // Read through a local, so the member keeps its value when the setting cannot be read.
        u32 period = m_uStepsBetweenComputeState;
        if (settings->Read(cbDeclared(kTimerSettings, "Sim/StepsBetweenComputeState"), period))
            m_uStepsBetweenComputeState = period;
    }
    m_vstrStepName.clear();
    m_vstrStepName.reserve(m_uTurnStepCount);
    // One name per step, numbered from 0, for the step count known after the settings were read.
    // GetStepName checks its argument against this list, not against the current step count.
    for (u32 step = 0; step < m_uTurnStepCount; ++step)
    {
        char name[256];
        std::snprintf(name, sizeof(name), "%s : Step %02u", m_Name.c_str(), step);
        m_vstrStepName.emplace_back();
        m_vstrStepName.back() = name;
    }
    return true;
}

bool scTimer::Exit()
{
    for (scSimFunction* function : m_vpSimFunctions)
        OX_DELETE(function);
    // Emptied so that the destructor, which deletes the same pointers, finds nothing left after an
    // Exit.
    m_vpSimFunctions.clear();
    if (m_pComputeState)
        OX_DELETE(m_pComputeState);
    m_pComputeState = nullptr;
    return true;
}

bool scTimer::Reset()
{
    m_uTurn = 0;
    m_fCarriedTime = 0.0f;
    m_fEllapsedSecondsSinceCreate = 0.0f;
    m_fDeltaTime = 0.0f;
    // Placed on the last step so that the next new step opens a turn: with 10 steps, 9 becomes 10,
    // which wraps to step 0 of turn 1 and sends the new turn notification.
    m_uStep = m_uTurnStepCount - 1;
    // Last sub-step for the same reason: with 4 of them, 3 becomes 4, wraps to 0 and so starts a
    // step at once.
    m_uSubStep = m_uNbSubStepByStep - 1;
    // A new scene's camera is not a move: the next check takes it as it stands.
    s_bCameraTaken = false;
    return true;
}

void scTimer::SetConfig(const scTimerConfig& config)
{
    m_Name = config.m_Name;
    m_SimFunctionFile = config.m_SimFunctionFile;
    m_TimerSettingFile = config.m_TimerSettingFile;
    // Tells SceneSerialize to keep these file paths instead of taking the saved ones.
    m_bConfigured = true;
}

void scTimer::SetSpeedIndex(u32 index)
{
    // Remembered on each call, even when the index does not change: setting 3 twice in a row
    // leaves 3 as the previous index too.
    m_uPreviousSpeedIndex = m_uSpeedIndex;
    const u32 size = (u32)m_vSpeedTable.size();
    // Brought into range instead of refused: with 5 speeds, an index of 9 selects 4. An empty
    // table gives 0, for which GetSpeedMultiplier answers 0.
    m_uSpeedIndex = index < size ? index : (size ? size - 1 : 0);
}

f32 scTimer::GetSpeedMultiplier() const
{
    return m_uSpeedIndex < m_vSpeedTable.size() ? m_vSpeedTable[m_uSpeedIndex] : 0.0f;
}

f32 scTimer::GetAbsoluteTime() const
{
    // Position within the current turn as a fraction; the turn number does not enter. With 10
    // steps of 1.0 and sub-steps of 0.5, step 5, sub-step 1 and 0.25 carried give (0.75 + 5) / 10
    // = 0.575.
    return (((f32)m_uSubStep * m_fSubStepTime + m_fCarriedTime) / m_fStepTime + (f32)m_uStep) / (f32)m_uTurnStepCount;
}

const oxFixedString& scTimer::GetStepName(u32 _iStep) const
{
    // Static, because the method returns a reference that must outlive the call.
    static const oxFixedString s_Empty;
    OX_ASSERT_TEXT(_iStep < m_vstrStepName.size(), k_TimerModule, "_iStep<m_vstrStepName.size()", "%s", "");
    return _iStep < m_vstrStepName.size() ? m_vstrStepName[_iStep] : s_Empty;
}

bool scTimer::SetStepTime(f32 stepTime)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // infinity is caught by the second test.
    if (!(stepTime > 0.0f) || !std::isfinite(stepTime))
    {
        OX_ERROR(k_TimerModule, "scTimer <%s>: step time %g refused", m_Name.c_str(), (double)stepTime);
        return false;
    }
    m_fStepTime = stepTime;
    return true;
}

bool scTimer::SetTurnStepCount(u32 count)
{
    // GetAbsoluteTime divides by this count and Reset subtracts 1 from it, so it must never become
    // 0.
    if (count == 0)
    {
        OX_ERROR(k_TimerModule, "scTimer <%s>: a turn of 0 steps refused", m_Name.c_str());
        return false;
    }
    m_uTurnStepCount = count;
    return true;
}

scSimFunction* scTimer::FindSimFunction(const oxFixedString& name) const
{
    for (scSimFunction* function : m_vpSimFunctions)
        if (function->GetName() == name.c_str())
            return function;
    return nullptr;
}

scSimFunction* scTimer::FindOrCreateSimFunction(const oxFixedString& name)
{
    // Names stay unique in the list, whichever of the function file and a manager's registration
    // comes first. The timer owns what is created here.
    if (scSimFunction* found = FindSimFunction(name))
        return found;
    scSimFunction* function = OX_NEW(E_POOL_SIM) scSimFunction(name.c_str());
    m_vpSimFunctions.push_back(function);
    return function;
}

void scTimer::RegisterSimFunction(const oxFixedString& name, const Callback& callback)
{
    // Replaces the callback of a function already known and leaves its trigger settings alone.
    FindOrCreateSimFunction(name)->SetCallback(callback);
}

void scTimer::SetComputeStateFunction(const Callback& callback)
{
    if (m_pComputeState)
        OX_DELETE(m_pComputeState);
    // Held apart from m_vpSimFunctions, so trigger steps do not apply to it; Update runs it by its
    // own period.
    m_pComputeState = OX_NEW(E_POOL_SIM) scSimFunction("DoCommandSimState");
    m_pComputeState->SetCallback(callback);
}

bool scTimer::CameraMoved()
{
    // The camera frame entry of sbSimLinks; empty: the camera never moves.
    const sbSimLinks::CameraFrameFn cameraFrame = sbSimLinks::s_Get().m_pfnCameraFrame;
    f32 matrix[16];
    if (!cameraFrame || !cameraFrame(matrix))
        return false;
    if (!s_bCameraTaken)
    {
        // The first camera seen since the start or the load: nothing has moved yet, so a
        // loaded city goes on in the frame it would have in the run that saved it.
        std::memcpy(s_CameraMatrix, matrix, sizeof(matrix));
        s_bCameraTaken = true;
        return false;
    }
    // A quick test on the bytes settles the usual case of a still camera.
    if (std::memcmp(matrix, s_CameraMatrix, sizeof(matrix)) == 0)
        return false;
    bool moved = false;
    // Bytes can differ while the values are equal, as with 0.0 and -0.0. The comparison by value
    // keeps that from counting as a move, though the new matrix is stored either way.
    for (u32 i = 0; i < 16; ++i)
        moved = moved || matrix[i] != s_CameraMatrix[i];
    std::memcpy(s_CameraMatrix, matrix, sizeof(matrix));
    return moved;
}

void scTimer::CallSimFunction(scSimFunction* function)
{
    scTimeManager* manager = scTimeManager::s_FindInstance();
    // Asked again for each function although Update has asked for the step: a callback may have
    // changed the window, and then the remaining functions are held back. Without a manager the
    // function runs with no notification.
    if (manager && !manager->IsCallAllowed())
        return;
    if (manager)
        manager->OnNotify(E_NOTIFY_CALL_PRE, 0, function);
    function->Run();
    if (manager)
        manager->OnNotify(E_NOTIFY_CALL_POST, 0, function);
}

void scTimer::Update(const cglTimeDesc& time)
{
    // Called ahead of the pause test so that the stored camera keeps up while paused; otherwise
    // the first frame after a pause would report an old move.
    const bool moved = CameraMoved();
    // A frame in which the camera moved advances nothing, just like a pause. The carried time is
    // kept for the next frame.
    if (m_bIsPaused || moved)
        m_fDeltaTime = 0.0f;
    else
    {
        // Elapsed seconds use the plain frame time, while the simulation below uses game time
        // multiplied by the speed.
        m_fEllapsedSecondsSinceCreate += time.m_fDeltaTime;
        const f32 delta = time.m_fGameDeltaTime * GetSpeedMultiplier();
        m_fDeltaTime = delta;
        f32 total = delta + m_fCarriedTime;
        // Negative, NaN and infinite totals become 0, so they neither reach the conversion to an
        // integer nor stay in the carried time.
        if (!(total > 0.0f) || !std::isfinite(total))
            total = 0.0f;
        const f32 quotient = total / m_fSubStepTime;
        // 4294967040 is the largest float below 2 to the power 32; a quotient beyond the range of
        // u32 would make the cast undefined.
        u32 count = quotient >= 4294967040.0f ? (u32)E_MAX_SUBSTEPS : (u32)quotient;
        // Taken from the count before the cap, so sub-steps above the cap are dropped and not made
        // up later. With sub-steps of 0.25 and 4 per step, a total of 1.6 gives 6 and carries 0.1,
        // but 4 are run.
        m_fCarriedTime = total - (f32)count * m_fSubStepTime;
        // Rounding can push the remainder just outside 0 to one sub-step; fmod brings it back into
        // that range.
        if (m_fCarriedTime < 0.0f || m_fCarriedTime >= m_fSubStepTime)
            m_fCarriedTime = std::fmod(total, m_fSubStepTime);
        // At most one full step's worth of sub-steps per frame, so a long frame cannot set off a
        // burst of simulation work.
        const u32 cap = m_uNbSubStepByStep <= 1 ? 1 : m_uNbSubStepByStep;
        if (count > cap)
            count = cap;

        scTimeManager* manager = scTimeManager::s_FindInstance();
        // Samples taken inside the simulation functions count, whatever the
        // profiler's pause; the pause comes back after the last sub-step.
        const bool profilerPaused = oxProfileManager::IsPaused();
        for (u32 i = 0; i < count; ++i)
        {
            bool newStep = true;
            if (m_uNbSubStepByStep <= 1)
                ++m_uStep;
            else
            {
                if (++m_uSubStep >= m_uNbSubStepByStep)
                    m_uSubStep = 0;
                // The step advances when the sub-step wraps to 0. With 4 sub-steps, 0, 1, 2 and 3
                // belong to the same step.
                newStep = m_uSubStep == 0;
                if (newStep)
                    ++m_uStep;
            }
            oxProfileManager::SetPaused(false);
            // The test is >= and not ==, so a step already past the end, after the turn was made
            // shorter, still closes the turn.
            if (newStep && m_uStep >= m_uTurnStepCount)
            {
                ++m_uTurn;
                m_uStep = 0;
                // Sent once both counters hold the new turn, so receivers that read the clock see
                // step 0 of it.
                cmNotification::SendAll(cmNotification::E_NOTIFY_MANAGERS, E_NOTIFY_NEW_TURN, (s32)m_uTurn, nullptr);
            }
            // The counters have already moved: switching calls off or closing the window silences
            // the functions but does not stop time.
            if (!m_bEnableCalls || (manager && !manager->IsCallAllowed()))
                continue;
            // The step's functions are timed under the step's name ("Sim : Step 03").
            oxProfileScope stepProfile(GetStepName(m_uStep).c_str());
            // A function may register others while it runs: walk by index.
            for (size_t f = 0; f < m_vpSimFunctions.size(); ++f)
            {
                scSimFunction* function = m_vpSimFunctions[f];
                if (!function->IsActive() || !function->IsEnabled())
                    continue;
                // With several sub-steps a function runs on its own sub-step, or on each of them
                // when it carries s_uEverySubStep. With one sub-step per step this choice is
                // ignored.
                if (m_uNbSubStepByStep > 1 && function->GetSimSubStep() != m_uSubStep &&
                    function->GetSimSubStep() != scSimFunction::s_uEverySubStep)
                    continue;
                const u32 trigger = function->GetSimTriggerStep();
                if (m_uStep != trigger)
                {
                    // Repeats after the trigger step: trigger 3 and modulo 4 run on steps 3, 7 and
                    // 11. On step 1 the signed difference is -2, so nothing runs before the
                    // trigger. A modulo of 0 leaves the trigger step alone.
                    const u32 modulo = function->GetModuloAfter();
                    const s32 difference = (s32)(m_uStep - trigger);
                    if (modulo == 0 || difference <= 0 || (u32)difference % modulo != 0)
                        continue;
                }
                const u64 before = m_bProfilePerfs ? oxProfileManager::ReadClock() : 0;
                CallSimFunction(function);
                if (m_bProfilePerfs)
                    (void)(oxProfileManager::ReadClock() - before); // measured, not kept
            }
            // Runs after the step's functions, so it sees their results. The period counts steps
            // across turns: with 100 steps per turn, turn 2 step 50 is step 250, which a period of
            // 25 divides. A period of 0 turns it off.
            if (m_pComputeState && m_uStepsBetweenComputeState != 0 &&
                (m_uTurnStepCount * m_uTurn + m_uStep) % m_uStepsBetweenComputeState == 0)
                CallSimFunction(m_pComputeState);
        }
        // With a count of 0 the loop never touched the profiler, so there is nothing to put back.
        if (count)
            oxProfileManager::SetPaused(profilerPaused);
    }
    // Outside the pause test, so the scripts' garbage is collected on paused frames too.
    if (m_bExecuteGarbageCollect)
        if (csScriptManager* scripts = csScriptManager::s_FindInstance())
            if (scripts->GetLuaState())
                scripts->GetLuaState()->CollectGarbage();
}

// --- files -------------------------------------------------------------------------

bool scTimer::ReadSettings(const oxXMLElement* document)
{
    // The index is applied here, before the multipliers are appended.
    mpPropertySet<scTimer>* set = sbGetClassPropertySet<scTimer>();
    bool result = set && sbReadPropertiesXML(set->GetRoot(), this, document, false);

    // Cuts the table back to the two fixed speeds, so reading the file again does not append its
    // multipliers a second time.
    m_vSpeedTable.resize(2);
    for (u32 k = 0;; ++k)
    {
        char path[64];
        std::snprintf(path, sizeof(path), "Time/Speed/Multiplier%u", k);
        f32 multiplier = 0.0f;
        const s32 read = sbReadXMLValue(document, path, multiplier);
        // The first missing number ends the list: with Multiplier0 and Multiplier2 but no
        // Multiplier1, just the first is taken, as speed index 2.
        if (read == 0)
            break;
        if (read < 0)
        {
            result = false;
            break;
        }
        // An unusable multiplier is kept as 0 instead of being left out, so the indices of those
        // after it do not shift.
        m_vSpeedTable.push_back(multiplier > 0.0f && std::isfinite(multiplier) ? multiplier : 0.0f);
    }
    return result;
}

bool scTimer::WriteSettings()
{
    oxXML document;
    char text[64];
    mpPropertySet<scTimer>* set = sbGetClassPropertySet<scTimer>();
    const bool written = set && sbWritePropertiesXML(set->GetRoot(), this, &document);
    oxXMLElement* speed = sbFindOrAddXMLPath(&document, "Time/Speed");
    // Starts after the two fixed speeds and numbers from 0 again, which is how ReadSettings
    // expects them: index 2 is written as Multiplier0.
    for (size_t i = 2; speed && i < m_vSpeedTable.size(); ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "Multiplier%u", (u32)(i - 2));
        // Ten significant digits are more than the nine a float needs to read back as the same
        // value.
        std::snprintf(text, sizeof(text), "%.10g", (double)m_vSpeedTable[i]);
        speed->AddChild(name, text);
    }
    // The file is saved even when some property could not be written; the result then still
    // reports the failure.
    return document.SaveToFile(m_TimerSettingFile.c_str()) && written;
}

bool scTimer::SerializeSettings(bool load)
{
    if (!load)
    {
        // The folder rule is applied to writing, before the document is built.
        if (!s_IsDataPath(m_TimerSettingFile.c_str()))
        {
            OX_ERROR(k_TimerModule, "scTimer <%s>: settings file <%s> is outside the data folder", m_Name.c_str(),
                     m_TimerSettingFile.c_str());
            return false;
        }
        return WriteSettings();
    }
    std::shared_ptr<oxXML> document = sbLoadConfigXML(m_TimerSettingFile.c_str());
    if (!document)
        return false;
    return ReadSettings(document.get());
}

bool scTimer::LoadSimFunctions()
{
    std::shared_ptr<oxXML> document = sbLoadConfigXML(m_SimFunctionFile.c_str());
    if (!document)
        return false;
    bool all = true;
    for (const oxXMLElement* element = document->GetFirstChild(); element; element = element->GetNextSibling())
    {
        // Elements of other names are passed over, not treated as errors.
        if (oxString(element->GetName()).DiffersNoCase("SimFunction"))
            continue;
        oxFixedString name;
        name = element->GetData();
        // The text of the element is the function's name. A function registered earlier under it
        // is reused, so it keeps its callback while its properties are read anew.
        scSimFunction* function = FindOrCreateSimFunction(name);
        all = function->ReadProperties(element) && all;
        // Holds only while no entry so far has failed: after a bad second entry the third is still
        // read, but not enabled here.
        if (all)
            function->SetEnabled(true);
    }
    return all;
}

bool scTimer::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const bool reading = stream.IsLoading();
    bool complete = true;
    if (version >= 5)
    {
        // The generator goes on after a load with the draws the saved city had left.
        u32 words[oxRandom::E_STATE_WORDS];
        u32 position = 0;
        // Fills the words to be written when saving; on loading the stream overwrites them. Fields
        // run from the newest version to the oldest, so an older chunk simply starts further down.
        m_oGenerator.CopyState(words, position);
        if (reading && (oxRandom::E_STATE_WORDS + 1u) * 4u > tag.GetBytesLeft())
        {
            OX_ERROR(k_TimerModule, "scTimer <%s>: the generator state runs past the timer chunk", m_Name.c_str());
            return false;
        }
        for (u32& word : words)
            complete = stream.SerializeU32(word) == 1 && complete;
        complete = stream.SerializeU32(position) == 1 && complete;
        // The generator is replaced only by a state that was read in full; a partial one leaves it
        // as it was.
        if (reading && complete)
            m_oGenerator.SetState(words, position);
    }
    if (version >= 4)
    {
        complete = stream.SerializeU32(m_uSubStep) == 1 && complete;
        complete = stream.SerializeU32(m_uNbSubStepByStep) == 1 && complete;
    }
    if (version >= 3)
        complete = stream.SerializeF32(m_fDeltaTime) == 1 && complete;
    if (version >= 2)
    {
        complete = stream.SerializeF32(m_fEllapsedSecondsSinceCreate) == 1 && complete;
        complete = stream.SerializeU32(m_uDayAndNightDuration) == 1 && complete;
    }
    if (version >= 1)
    {
        // Read into copies, since whether the saved paths replace the timer's own is decided
        // below.
        oxFixedString name = m_Name;
        oxFixedString functions = m_SimFunctionFile;
        oxFixedString settings = m_TimerSettingFile;
        complete = name.Serialize(stream) && complete;
        complete = functions.Serialize(stream) && complete;
        complete = settings.Serialize(stream) && complete;
        complete = stream.SerializeF32(m_fCarriedTime) == 1 && complete;
        complete = stream.SerializeU32(m_uStep) == 1 && complete;
        complete = stream.SerializeU32(m_uTurn) == 1 && complete;
        if (reading)
        {
            // The stored value is read to keep the stream in step and then dropped: a loaded timer
            // starts with no time carried over.
            m_fCarriedTime = 0.0f;
            m_Name = name;
            // Saved paths are outside input: a configured timer keeps its own.
            if (!m_bConfigured)
            {
                // The two paths are accepted or refused together; an empty one counts as
                // acceptable.
                const bool safe = (functions.IsEmpty() || s_IsDataPath(functions.c_str())) &&
                                  (settings.IsEmpty() || s_IsDataPath(settings.c_str()));
                if (safe)
                {
                    m_SimFunctionFile = functions;
                    m_TimerSettingFile = settings;
                }
                else
                    OX_ERROR(k_TimerModule, "scTimer <%s>: saved file paths outside the data folder refused",
                             m_Name.c_str());
            }
        }
    }
    if (reading && !complete)
        OX_ERROR(k_TimerModule, "scTimer <%s>: incomplete timer chunk", m_Name.c_str());
    // The loaded city's camera is put back with it: the next check takes it as it stands.
    if (reading)
        s_bCameraTaken = false;
    // Comes after the chunk, so values found in the settings file replace those just loaded. A
    // failure here does not alter the result.
    SerializeSettings(true);
    return complete;
}
