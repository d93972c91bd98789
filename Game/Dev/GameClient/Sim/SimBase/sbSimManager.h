/*
 * Declares the owner of the simulation's sub-managers and the factory through which they can be
 * replaced. Init fills the private pointers and the links block, Ignite and Stop run between Init
 * and Exit, and Exit sets the pointers back to null. The getters lend out those pointers without
 * giving up ownership, so a caller must not keep one past Exit.
 */
#pragma once
// The simulation domain: creates the simulation's sub-managers and the
// messenger in a fixed order, drives their life cycle, scenes, entity events
// and saves in fixed orders, and reports the AND of their answers.
#include <functional>

#include "cmDomainManager.h"
#include "cmManagerInstance.h"
#include "sbSimManagerLinks.h"

// Declarations are enough here because only pointers are held; code that calls into a sub-manager
// includes that manager's own header. Transport, city and culture are declared by the links
// header.
class slaLayerManager;
class sbGridManager;
class sbSimMessenger;
class slvLevelManager;
class sbSceneManager;
class sltLayoutManager;
class spAreaManager;
class ssfSurfaceManager;
class scnFeedbackManager;
class saSimAlertManager;

// How the sub-managers are made; an empty member makes the real one (from the
// simulation pool). Owners are released with OX_DELETE.
struct sbSimManagerFactory
{
    // Functions without a parameter make managers that are not handed the links block. The others
    // get its address, which lies inside the simulation manager and so is valid only as long as
    // that object lives.
    std::function<sbSimMessenger*()> m_fnMessenger;
    std::function<sbGridManager*(sbSimManagerLinks*)> m_fnGrid;
    std::function<slaLayerManager*(sbSimManagerLinks*)> m_fnLayer;
    std::function<scuCultureManager*(sbSimManagerLinks*)> m_fnCulture;
    std::function<scCityManager*(sbSimManagerLinks*)> m_fnCity;
    std::function<slvLevelManager*()> m_fnLevel;
    std::function<sbSceneManager*()> m_fnScene;
    std::function<sltLayoutManager*()> m_fnLayout;
    std::function<spAreaManager*()> m_fnArea;
    std::function<stTransportManager*(sbSimManagerLinks*)> m_fnTransport;
    std::function<ssfSurfaceManager*(sbSimManagerLinks*)> m_fnSurface;
    std::function<scnFeedbackManager*()> m_fnFeedback;
    std::function<saSimAlertManager*()> m_fnAlert;
};

class sbSimManager : public cmDomainManager, public cmManagerInstance<sbSimManager>
{
public:
    static constexpr const char* s_szInstanceName = "sbSimManager";
    static constexpr const char* s_szInstanceModule = "SimBase";

    enum : u16
    {
        // Written into new scene chunks and compared with each part's first version in
        // SceneSerialize. A new part needs a higher number here and that same number as its
        // threshold, or older chunks would be read as if they held it.
        E_SCENE_CHUNK_VERSION = 7,
    };

    sbSimManager(); // name "sbSimManager"
    ~sbSimManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override; // SceneCreate
    bool Reset(s32 sceneType) override;   // SceneDestroy
    void OnEntityAdded(ceEntity* entity) override;
    void OnEntityRemoved(ceEntity* entity) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Like the getters below, null before Init and after Exit.
    slaLayerManager* GetLayerManager() const { return m_pLayerManager; }
    sbSimMessenger* GetMessenger() const { return m_pMessenger; }
    sbGridManager* GetGridManager() const { return m_pGridManager; }
    stTransportManager* GetTransportManager() const { return m_oLinks.m_pTransportManager; }
    scCityManager* GetCityManager() const { return m_oLinks.m_pCityManager; }
    scuCultureManager* GetCultureManager() const { return m_oLinks.m_pCultureManager; }
    slvLevelManager* GetLevelManager() const { return m_pLevelManager; }
    sbSceneManager* GetSceneManager() const { return m_pSceneManager; }
    sltLayoutManager* GetLayoutManager() const { return m_pLayoutManager; }
    spAreaManager* GetAreaManager() const { return m_pAreaManager; }
    ssfSurfaceManager* GetSurfaceManager() const { return m_pSurfaceManager; }
    scnFeedbackManager* GetFeedbackManager() const { return m_pFeedbackManager; }
    saSimAlertManager* GetAlertManager() const { return m_pAlertManager; }
    const sbSimManagerLinks& GetSimLinks() const { return m_oLinks; }

    // For the next Init of any simulation manager (tests give recording managers).
    static void s_SetFactory(const sbSimManagerFactory& factory);
    // The factory outlives any one manager, so a test that sets one has to reset it, or the next
    // Init uses it too.
    static void s_ResetFactory();

private:
    // The null defaults let the destructor and Exit run on a manager that was never initialised.
    slaLayerManager* m_pLayerManager = nullptr;
    sbGridManager* m_pGridManager = nullptr;
    sbSimMessenger* m_pMessenger = nullptr;
    // Holds the only slots for transport, city and culture, which are owned through it like the
    // pointers around it.
    sbSimManagerLinks m_oLinks;
    slvLevelManager* m_pLevelManager = nullptr;
    sbSceneManager* m_pSceneManager = nullptr;
    sltLayoutManager* m_pLayoutManager = nullptr;
    spAreaManager* m_pAreaManager = nullptr;
    ssfSurfaceManager* m_pSurfaceManager = nullptr;
    scnFeedbackManager* m_pFeedbackManager = nullptr;
    saSimAlertManager* m_pAlertManager = nullptr;
};
