#pragma once
// The simulation plug-in's main manager. It owns the simulation parameters and
// the city-rule managers (path finding, layers, buildings, citizens), drives
// their life cycle, registers the city's named steps with the time manager,
// saves the rules' chunk, counts the traffic, and keeps the registry of the gem
// companies' budget accounts (listed, not owned).
#include <functional>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"
#include "pesTraficStats.h"

class ceEntity;
class pesManagerBuilding;
class pesManagerCitizen;
class pesManagerLayer;
class pesLiveInfoPool;
class pesManagerPathfinding;
class pesManagerSeaSide;
class pesSimParams;
class scCompanyAccount;
class scTimeManager;

// How the main manager makes its sub-managers. Empty entries make the real
// classes in the simulation pool; tests put their own in (recording ones).
struct pesManagerFactory
{
    std::function<pesSimParams*()> m_fnSimParams;
    std::function<pesManagerPathfinding*()> m_fnPathfinding;
    std::function<pesManagerLayer*()> m_fnLayer;
    std::function<pesManagerBuilding*()> m_fnBuilding;
    std::function<pesManagerCitizen*()> m_fnCitizen;
    std::function<pesManagerSeaSide*()> m_fnSeaSide;
};

class pesManager : public cmBaseManager, public cmManagerInstance<pesManager>
{
public:
    static constexpr const char* s_szInstanceName = "pesManager";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr u16 E_CHUNK_VERSION = 4;
    // Arrows of the citizens' home moves.
    static constexpr s32 E_CITIZEN_MOVE_ARROW_KIND = 42;
    static constexpr u32 E_STEP_COUNT = 16;
    // The city's named steps, in registration order.
    static const char* const s_aszStepNames[E_STEP_COUNT];

    pesManager();
    ~pesManager() override;
    CM_DECLARE_MANAGER_PROPERTIES(pesManager)

    // Test seam: tests give recording managers; the game makes the real ones.
    static void s_SetFactory(const pesManagerFactory& factory);
    static void s_ResetFactory();

    // Base Init, then the parameters and the path-finding, layer, building,
    // citizen and seaside rules made and initialised in that order, then the live
    // information pool made; the AND of all.
    bool Init() override;
    // Base Ignite, the parameters and the rules (citizens before buildings), then
    // the sixteen steps; false without a city manager (asserted, no step).
    bool Ignite(const cmIgniteContext& context) override;
    // The rules stopped in reverse order, every registered step name given an
    // empty callback, then base Stop.
    bool Stop() override;
    // The live information pool deleted, each rule manager exited and deleted, then base Exit.
    bool Exit() override;
    // Chunk of version 4: the layer rules (from version 1), the path-finding rules
    // (from version 4); a version-2 chunk's old tourism data is passed over
    // (logged). Another scene than the city's gets an empty chunk.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // With 0: the layer, path-finding and building rules' hooks.
    bool CanSave(s32 arg) override;
    bool Reset(s32 arg) override;

    // The step callbacks of this manager.
    void ComputeCityBonus();
    void UpdateBudget();
    void ComputeBudget();
    void UpdateResource();
    void UpdateCulture() {}
    void UpdateFirmsStats();
    void GemTourismUpdateBudget();
    void GemTourismComputeBudget();
    void UpdateMiscGraphics();
    void UpdateTraficStats() { m_TraficStats.UpdateTraficStats(); }

    // Appends the account unless listed; its place in the list (-1 for null).
    s32 AddCompanyAccount(scCompanyAccount* account);
    void RemoveCompanyAccount(scCompanyAccount* account);
    // The first account whose company belongs to a gem of that name; null when none.
    scCompanyAccount* FindCompanyAccount(const oxFixedString& gemName) const;
    const oxVector<scCompanyAccount*>& GetCompanyAccounts() const { return m_vpCompanyAccounts; }
    // The named layer's value at the entity's base position; 0 when no layer has
    // the name or the entity has no base position.
    f32 GetLayerValue(const oxFixedString& layerName, ceEntity* entity) const;

    pesSimParams* GetSimParams() const { return m_pSimParams; }
    pesManagerPathfinding* GetPathfinding() const { return m_pPathfinding; }
    pesManagerLayer* GetLayer() const { return m_pLayer; }
    pesManagerBuilding* GetBuilding() const { return m_pBuilding; }
    pesManagerCitizen* GetCitizen() const { return m_pCitizen; }
    pesManagerSeaSide* GetSeaSide() const { return m_pSeaSide; }
    pesLiveInfoPool* GetLiveInfoPool() const { return m_pLiveInfoPool; }
    pesTraficStats& GetTraficStats() { return m_TraficStats; }
    // The names Ignite registered, in order (empty after Stop).
    const oxVector<oxFixedString>& GetRegisteredSteps() const { return m_vRegisteredSteps; }

private:
    // The first listed account of a flagged company whose gem is named as the active timer.
    scCompanyAccount* FindActiveGemAccount() const;
    bool RegisterSteps();
    static scTimeManager* FindTimeManager();

    pesSimParams* m_pSimParams = nullptr;
    pesManagerPathfinding* m_pPathfinding = nullptr;
    pesManagerLayer* m_pLayer = nullptr;
    pesManagerBuilding* m_pBuilding = nullptr;
    pesManagerCitizen* m_pCitizen = nullptr;
    pesManagerSeaSide* m_pSeaSide = nullptr;
    pesLiveInfoPool* m_pLiveInfoPool = nullptr;
    oxVector<scCompanyAccount*> m_vpCompanyAccounts;
    oxVector<oxFixedString> m_vRegisteredSteps;
    pesTraficStats m_TraficStats;
};
