#pragma once
// The recorded history of the running city and of the current gem district:
// one record at every "UpdateHistory" step, into the history of the active
// timer, published to the scripts' "Sim" table; the scripts also hear of the
// city scene's creation, destruction and loading.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"
#include "scHistoCity.h"
#include "scHistoGemBase.h"

class scHistoryManager : public cmBaseManager, public cmManagerInstance<scHistoryManager>
{
public:
    static constexpr const char* s_szInstanceName = "scHistoryManager";
    static constexpr const char* s_szInstanceModule = "DodIvod";

    enum : u16
    {
        // 2: the city history's chunk, then its step records, then the gem history's.
        // 1: the two histories' step records.
        E_CHUNK_VERSION = 2,
    };

    scHistoryManager(); // name "scHistoryManager"
    ~scHistoryManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(scHistoryManager)

    // 15 (a city was loaded): the loaded histories stay, "Sim:OnPostLoad()", then
    // they are published to "Sim" without a new record.
    void OnNotify(s32 type, s32 param, void* data) override;
    bool Init() override;
    bool Exit() override;
    // Registers "UpdateHistory" with the time manager.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // The city history's chunk, then the gem history's; a version-0 chunk is skipped.
    // False when a history's part fails.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override; // SceneCreate: the city scene only
    bool Reset(s32 sceneType) override;   // SceneDestroy: the city scene only

    // The start of the city scene: both histories and the text writer emptied, then
    // "Sim:OnSceneCreate()".
    void ResetForSceneStart();

    virtual void WriteVarBlock(oxString& text);
    virtual void ClearHistory();
    virtual void NotifyStep(u32 turn, u32 step);
    virtual void UpdateHistory(u32 turn, u32 step);
    // Between the method calls Sim:OnPreUpdate() and Sim:OnPostUpdate() (the functions
    // called with Sim as their argument, no text compiled): the city history, and the
    // gem history too while a gem timer is active.
    virtual void PublishToLua(lua_State* state, s32 tableIndex);

    // The "UpdateHistory" step: the active timer's turn and step.
    void UpdateFromSim();
    // The class properties ("HistoCity", "HistoGem") under a root "SimState", as
    // XML text without a declaration.
    void GetSimState(oxString& out);

    scHistoCity& GetCityHistory() { return m_oHistoCity; }
    scHistoGemBase& GetGemHistory() { return m_oHistoGem; }
    const scHistoTextWriter& GetTextWriter() const { return m_oTextWriter; }

private:
    bool IsCityTimerActive() const;
    scHistoGemBase& GetCurrentHistory();
    void ResetAll();
    void RunLua(const oxString& text);
    // Sim:method(), a call of the function with Sim pushed; errors reported by the Lua state.
    void RunSimMethod(const char* method);
    // PublishToLua into the scripts' global "Sim" when it is a table.
    void PublishToSimTable();

    scHistoGemBase m_oHistoGem;
    scHistoCity m_oHistoCity;
    scHistoTextWriter m_oTextWriter;
    oxString m_sOnSceneCreate;
    oxString m_sOnSceneDestroy;
    oxString m_sOnPostLoad;
};
