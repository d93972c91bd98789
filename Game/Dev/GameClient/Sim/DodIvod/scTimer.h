#pragma once
// One simulation clock: turns each frame's game time into sub-steps, steps and
// turns, and at each step calls the simulation functions its function file
// schedules there. It also keeps the speed table, its own random numbers and
// the recorded simulation states.
#include <functional>
#include <unordered_map>
#include <vector>

#include "mpPropertySet.h"
#include "oxFixedString.h"
#include "oxRandom.h"
#include "oxString.h"
#include "oxTypes.h"

struct cbSettingTable;

class cbSave;
class cglTimeDesc;
class mpIterator;
class mpProperty;
class oxStreamIO;
class scSimFunction;
class scTimerConfig;

// A simulation state recorded under an absolute step (owned by the timer,
// written and read by the command recorder).
struct scSimStateRecord
{
    oxString m_sState;
    std::vector<oxString> m_vTexts;
    oxString m_sHash;
    oxString m_sLog;
};

class scTimer
{
    MP_DECLARE_PROPERTY_SET(scTimer)

public:
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    typedef std::function<void()> Callback;

    enum : u16
    {
        E_CHUNK_VERSION = 5,
    };
    enum : u32
    {
        E_PROPERTY_FUNCTIONS = 100, // "SimFunction/01" to "SimFunction/100"
    };

    scTimer();
    ~scTimer();
    scTimer(const scTimer&) = delete;
    scTimer& operator=(const scTimer&) = delete;

    // Answer from the class property set, bound to this timer.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    virtual bool OnCreate() { return true; }
    virtual bool OnRelease() { return true; }
    // Speed table {0, 1}, index 1, the settings file, the sub-step time, the
    // function file, the compute-state period and the step names. True.
    virtual bool Init();
    // Deletes the simulation functions and the compute-state function.
    virtual bool Exit();
    virtual bool SceneSerialize(oxStreamIO& stream, cbSave& save);
    // Turn 0; the next sub-step starts turn 1 at step 0.
    virtual bool Reset();

    // Copies the names and paths; a configured timer keeps them over saves.
    void SetConfig(const scTimerConfig& config);

    void Update(const cglTimeDesc& time);

    // Load: the settings file into the properties and the speed table. Save: the
    // properties and the multipliers into the file.
    bool SerializeSettings(bool load);
    bool LoadSimFunctions();

    void SetSpeedIndex(u32 index);
    u32 GetSpeedIndex() const { return m_uSpeedIndex; }
    void Pause() { SetSpeedIndex(0); }
    void Play() { SetSpeedIndex(1); }
    void RestoreSpeedIndex() { SetSpeedIndex(m_uPreviousSpeedIndex); }
    f32 GetSpeedMultiplier() const;
    const std::vector<f32>& GetSpeedTable() const { return m_vSpeedTable; }
    void SetPaused(bool paused) { m_bIsPaused = paused; }
    bool IsPaused() const { return m_bIsPaused; }

    f32 GetAbsoluteTime() const;
    u32 GetRandom() { return m_oGenerator.Next15(); }
    oxRandom& GetRandomGenerator() { return m_oGenerator; }
    const oxFixedString& GetName() const { return m_Name; }
    const oxFixedString& GetStepName(u32 _iStep) const;

    scSimFunction* FindSimFunction(const oxFixedString& name) const;
    scSimFunction* FindOrCreateSimFunction(const oxFixedString& name);
    void RegisterSimFunction(const oxFixedString& name, const Callback& callback);
    void SetComputeStateFunction(const Callback& callback);
    const std::vector<scSimFunction*>& GetSimFunctions() const { return m_vpSimFunctions; }

    // Step time: refused (reported, kept) when not above 0 or not finite.
    bool SetStepTime(f32 stepTime);
    // Refused (reported, kept) when 0.
    bool SetTurnStepCount(u32 count);

    u32 GetStep() const { return m_uStep; }
    u32 GetSubStep() const { return m_uSubStep; }
    u32 GetTurn() const { return m_uTurn; }
    u32 GetTurnStepCount() const { return m_uTurnStepCount; }
    u32 GetNbSubStepByStep() const { return m_uNbSubStepByStep; }
    f32 GetStepTime() const { return m_fStepTime; }
    f32 GetSubStepTime() const { return m_fSubStepTime; }
    f32 GetCarriedTime() const { return m_fCarriedTime; }
    f32 GetDeltaTime() const { return m_fDeltaTime; }
    f32 GetEllapsedSecondsSinceCreate() const { return m_fEllapsedSecondsSinceCreate; }
    u32 GetDayAndNightDuration() const { return m_uDayAndNightDuration; }
    const oxFixedString& GetSimFunctionFile() const { return m_SimFunctionFile; }
    const oxFixedString& GetTimerSettingFile() const { return m_TimerSettingFile; }
    std::unordered_map<u32, scSimStateRecord>& GetSimStates() { return m_SimStates; }

    // For tests and the loaders: counters as they would be after a load.
    void SetCounters(u32 turn, u32 step, u32 subStep)
    {
        m_uTurn = turn;
        m_uStep = step;
        m_uSubStep = subStep;
    }
    void SetCarriedTime(f32 carried) { m_fCarriedTime = carried; }
    void SetNbSubStepByStep(u32 count) { m_uNbSubStepByStep = count; }

    // A path the timer may read or write: relative, below "Data/", no "..".
    static bool s_IsDataPath(const char* path);

private:
    bool CameraMoved();
    void CallSimFunction(scSimFunction* function);
    bool ReadSettings(const class oxXMLElement* document);
    void SetStepTimeProperty(f32 stepTime) { SetStepTime(stepTime); }
    void SetTurnStepCountProperty(u32 count) { SetTurnStepCount(count); }
    void SetSpeedIndexProperty(u32 index) { SetSpeedIndex(index); }
    bool WriteSettings();

    f32 m_fStepTime = 5.0f;
    f32 m_fSubStepTime = 1.0f;
    f32 m_fCarriedTime = 0.0f;
    u32 m_uStep = 0;
    u32 m_uSubStep = 0;
    u32 m_uNbSubStepByStep = 1;
    bool m_bProfilePerfs = false;
    u32 m_uTurn = 0;
    u32 m_uTurnStepCount = 60;
    std::vector<f32> m_vSpeedTable;
    u32 m_uSpeedIndex = 1;
    u32 m_uStepsBetweenComputeState = 0;
    std::unordered_map<u32, scSimStateRecord> m_SimStates;
    u32 m_uPreviousSpeedIndex = 1;
    oxRandom m_oGenerator;
    oxFixedString m_Name;
    oxFixedString m_SimFunctionFile;
    oxFixedString m_TimerSettingFile;
    bool m_bIsPaused = false;
    f32 m_fEllapsedSecondsSinceCreate = 0.0f;
    std::vector<oxFixedString> m_vstrStepName;
    bool m_bEnableCalls = true;
    bool m_bExecuteGarbageCollect = false;
    std::vector<scSimFunction*> m_vpSimFunctions;
    scSimFunction* m_pComputeState = nullptr;
    u32 m_uDayAndNightDuration = 0;
    f32 m_fDeltaTime = 0.0f;
    bool m_bConfigured = false;

    // The camera matrix of the last check, shared by all timers, and whether it holds one:
    // the first check after a start or a load takes the camera as it stands.
    static f32 s_CameraMatrix[16];
    static bool s_bCameraTaken;
};
