#pragma once
// The ski gem's manager ("GemSki"): a tourism gem with the ski placement
// rule, whose companies are gem companies with their accounts listed by the
// main manager; its visitor parameters are pesGemSkiParams. It owns the ski
// domain's tourism manager ("pesNewManagerTouristGemSki"), the script tables
// "SkiLine" and "GemSkiAPI" and the plug-in command set "GemSki" with its one
// command GEMSKI; the domain's data are saved in its chunk (version 2).
#include "cmManagerInstance.h"
#include "pesGemSkiParams.h"
#include "pesGemTourismBase.h"
#include "pesSkiPathContext.h"

class cbSerializeTag;
class ccmPluginCommandSet;
class pesGemSkiAPI;
class pesNewManagerTourist;
class pesSkiScriptManager;
class stCoPath;

// A ski visit's path check: what the caller knows of the request and of the
// visit's context, and what the check hands back.
struct pesSkiPathCheck
{
    u32 m_uSkierLevel = 0; // the request's skier level (pesESkiLevel)
    // The request's last node; its start moves so that it lasts the evaluated span.
    f32 m_fLastNodeStart = 0.0f;
    f32 m_fLastNodeEnd = 0.0f;
    u32 m_uRichnessId = 0; // of the request's owner
    stoCoTourist* m_pTourist = nullptr;
    s32 m_iHour = -1;
    // The holder's ski path: dropped when no longer valid, the computed one otherwise.
    stPath* m_pSkiPath = nullptr;
    pesSkiPathResult m_Result;  // the context's gauge record
    f32 m_fSatisfaction = 0.0f; // the context's evaluation result
};

class pesGemSkiManager : public pesGemTourismBase, public cmManagerInstance<pesGemSkiManager>
{
public:
    static constexpr const char* s_szInstanceName = "pesGemSkiManager";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr const char* s_szGemName = "GemSki";
    static constexpr const char* s_szCommandName = "GEMSKI";
    static constexpr u16 E_CHUNK_VERSION = 2;
    // Saves of this file version and older hold no chunk of the gem.
    static constexpr s32 E_LAST_SAVE_WITHOUT_CHUNK = 17;

    pesGemSkiManager() : pesGemTourismBase(s_szInstanceName, s_szGemName) {}
    ~pesGemSkiManager() override;

    // The gem-manager Init, the parameters and handler, "SkiLine", the tourism
    // manager of "GemSki", "GemSkiAPI" bound to it, the command set "GemSki";
    // GEMSKI is added only when all of them succeeded. The AND of the steps.
    bool Init() override;
    // The gem-manager Ignite, the parameters, the handler, "SkiLine", the
    // tourism manager (only when the time manager has the domain's timer or its
    // configuration; else an Error), "GemSkiAPI", the command set's registration
    // (a taken name is not reported).
    bool Ignite(const cmIgniteContext& context) override;
    // The reverse order of Ignite; the AND of all.
    bool Stop() override;
    // The gem-manager Exit, then the command set, "GemSkiAPI", the tourism
    // manager, "SkiLine", the handler and the parameters released.
    bool Exit() override;
    // The companies, then (saves after version 17) the chunk: version 2 holds
    // the tourism manager's part; the older native tourism's version 1 is read and dropped.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Flag 0: the own company, then the tourism manager's hook, and its account and
    // hotel room maximum found as while a city loads; true.
    bool CanSave(s32 arg) override;
    // Flag 0: the tourism manager's reset, then every company goes; true.
    bool Reset(s32 arg) override;

    // A new ski path context (pesSkiPathSearch.cpp).
    std::shared_ptr<stPathAttachment> MakePathAttachment() override;

    // The path slot of a ski visit's path.
    static constexpr u32 E_SKI_PATH_SLOT = 2;
    // Result 0; no skier profile of the level: false. Else the held ski path
    // (computed when there is none) is evaluated with the node's span as its
    // money, the span left becomes the node's; without a path nothing moves. True.
    bool CheckSkiPath(stCoPath* holder, pesSkiPathCheck& check);
    // The trip's "skierlevel": the level name of the skier profile of the path's
    // ski context; nothing without a context or a profile.
    void FillPathInfo(stoCoTourist* tourist, stPath* path, smtSpawnRequest* trip) override;

    pesNewManagerTourist* GetTourismManager() const { return m_pTourismManager; }
    pesGemSkiAPI* GetSkiAPI() const { return m_pSkiAPI; }
    pesSkiScriptManager* GetSkiLineTable() const { return m_pSkiLineTable; }
    ccmPluginCommandSet* GetCommandSet() const { return m_pCommandSet; }
    bool IsCommandSetRegistered() const { return m_bCommandSetRegistered; }

protected:
    std::unique_ptr<pesGemVisitParams> NewParams() override { return std::make_unique<pesGemSkiParams>(); }

private:
    void ReleaseOwned();
    // Reads and drops the native tourism's version 1 data (pesGemSkiManagerOld.cpp).
    bool ReadOldTourism(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk);

    pesSkiScriptManager* m_pSkiLineTable = nullptr;
    pesNewManagerTourist* m_pTourismManager = nullptr;
    pesGemSkiAPI* m_pSkiAPI = nullptr;
    ccmPluginCommandSet* m_pCommandSet = nullptr;
    bool m_bCommandSetRegistered = false;
};
