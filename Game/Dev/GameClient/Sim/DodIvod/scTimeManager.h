#pragma once
// The simulation clocks: reads the timers from the time configuration, keeps
// the city timer and the active one, advances the active one each frame, and is
// where managers register their named simulation steps, read the turn and step,
// change the speed, pause and draw random numbers.
#include <functional>
#include <unordered_map>
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "scTimerConfig.h"

class cglTimeDesc;
class oxRandom;
class scTimer;
class scSimFunction;
struct scSimStateRecord;

class scTimeManager : public cmBaseManager, public cmManagerInstance<scTimeManager>
{
public:
    static constexpr const char* s_szInstanceName = "scTimeManager";
    static constexpr const char* s_szInstanceModule = "TIMEMANAGER";

    typedef std::function<void()> Callback;
    typedef void (*Listener)();

    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };
    enum : u32
    {
        E_RESERVED = 50,
    };

    enum : u32
    {
        E_PROPERTY_TIMERS = 20, // "Time/Timer01" to "Time/Timer20"
    };

    scTimeManager(); // name "scTimeManager"
    ~scTimeManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(scTimeManager)

    void OnNotify(s32 type, s32 param, void* data) override;
    // Reads the configuration, makes its timers, takes the sim timer as the
    // active one; false when the configuration fails or names no sim timer.
    bool Init() override;
    bool Exit() override;
    bool Stop() override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override; // SceneCreate: resets the timers
    bool Reset(s32 sceneType) override;   // SceneDestroy: nothing
    bool ExportToLua(lua_State* state, s32 tableIndex) override;
    virtual void OnPostLoad(void* data);

    void Update(const cglTimeDesc& time);

    // The configuration file ("Data/Config/TimeManager.cfg" unless changed).
    bool LoadConfig();
    void SetConfigFile(const char* path) { m_sConfigFile = path ? path : ""; }
    bool CreateTimer(const scTimerConfig& config);
    scTimer* FindOrCreateTimer(const oxFixedString& name);
    scTimer* GetTimer(const oxFixedString& name) { return FindOrCreateTimer(name); }
    // A timer of that name exists or the configuration can make one.
    bool HasTimerOrConfig(const oxFixedString& name) const;
    void SetActiveTimer(const oxFixedString& name);
    void ResetTimers();
    bool SerializeAllSettings(bool load);
    bool ReloadSimFunctions();

    void RegisterSimFunction(const oxFixedString& name, const Callback& callback);
    void SetComputeStateFunction(const Callback& callback);
    scSimFunction* FindSimFunction(const oxFixedString& name);
    scSimFunction* FindOrCreateSimFunction(const oxFixedString& name);
    static void AddSimFunctionListener(Listener listener);
    static void RemoveSimFunctionListener(Listener listener);
    static scSimFunction* s_GetListenedFunction() { return s_pListenedFunction; }
    static s32 s_GetListenedFlag() { return s_iListenedFlag; }

    u32 GetActiveStep() const;
    u32 GetActiveSubStep() const;
    u32 GetActiveTurn() const;
    u32 GetActiveTurnStepCount() const;
    u32 GetSpeedIndex() const;
    f32 GetSpeedMultiplier() const;
    u32 GetRandom();
    oxRandom* GetRandomGenerator();
    std::unordered_map<u32, scSimStateRecord>* GetSimStates();
    bool GetTurnAndStep(u32& turn, u32& step) const;
    bool GetTimeStamp(u32& turn, u32& step, u32& stepsPerTurn, u64& absoluteStep) const;
    void GetStepsSince(u32 turn, u32 step, u32& turns, u32& steps, u32& total) const;
    void GetTurnsStepsSince(u32 turn, u32 step, u32& turns, u32& steps) const;
    void SetSpeedIndex(u32 index);
    void Pause();
    void Play();
    void RestoreSpeedIndex();
    void SetPaused(bool paused);
    bool IsPaused() const;
    u32 GetRandomNumber(u32 min, u32 max);

    void SetCallWindow(u32 turnCount, u32 step);
    void EnableCallWindow(bool on) { m_bCallWindowOn = on; }
    bool IsCallAllowed() const;
    u32 GetCallWindowTurnCount() const;
    // The simulation profile is the call window: its range (the next turnCount turns,
    // one step of each or every step with -1), the filter that restricts the timers'
    // simulation functions to it, and the number of turns it covers (0 before a range).
    // A turn count below 1 covers no turn; any negative step stands for every step.
    void SetProfileRange(s32 turnCount, s32 step)
    {
        SetCallWindow(turnCount > 0 ? (u32)turnCount : 0u, step < 0 ? 0xFFFFFFFFu : (u32)step);
    }
    void SetProfileFilter(bool on) { EnableCallWindow(on); }
    bool IsProfileFilterOn() const { return m_bCallWindowOn; }
    bool IsStepProfiled() const { return IsCallAllowed(); }
    u32 GetProfileTurnCount() const { return GetCallWindowTurnCount(); }
    // The profiler's entry of the whole update of the active timer.
    static constexpr const char* s_szUpdateProfileEntry = "scTimeManager::Update";

    scTimer* GetActiveTimer() const { return m_pActiveTimer; }
    scTimer* GetCityTimer() const { return m_pSimTimer; }
    const std::vector<scTimer*>& GetTimers() const { return m_vpTimers; }
    const std::vector<scTimerConfig>& GetTimerConfigs() const { return m_vTimerConfigs; }
    const oxFixedString& GetSimTimerName() const { return m_SimTimerName; }
    const oxFixedString& GetActiveTimerName() const { return m_ActiveTimerName; }
    f32 GetEllapsedSecondsSinceCreate() const { return m_fEllapsedSecondsSinceCreate; }
    bool GetGenerateProfileLog() const { return m_bGenerateProfileLog; }
    bool GetProfileByStep() const { return m_bProfileByStep; }

private:
    u32 GetActiveSpeedIndexProperty() const { return GetSpeedIndex(); }
    void SetActiveSpeedIndexProperty(u32 index) { SetSpeedIndex(index); }
    void SetNothing(u32) {}
    bool SerializeTimers(oxStreamIO& stream, cbSave& save, u16 version);
    void DestroyTimers();

    bool m_bGenerateProfileLog = false;
    bool m_bProfileByStep = true;
    oxFixedString m_SimTimerName;
    oxFixedString m_ActiveTimerName;
    f32 m_fEllapsedSecondsSinceCreate = 0.0f;
    u32 m_uCallWindowFirstTurn = 0xFFFFFFFFu;
    u32 m_uCallWindowLastTurn = 0xFFFFFFFFu;
    bool m_bCallWindowOn = false;
    u32 m_uCallWindowStep = 0xFFFFFFFFu;
    scTimer* m_pSimTimer = nullptr;
    std::vector<scTimer*> m_vpTimers;
    scTimer* m_pActiveTimer = nullptr;
    std::vector<scTimerConfig> m_vTimerConfigs;
    bool m_bDefaultPaused = true;
    oxString m_sConfigFile;

    static std::vector<Listener>* s_pListeners;
    static scSimFunction* s_pListenedFunction;
    static s32 s_iListenedFlag;
};
