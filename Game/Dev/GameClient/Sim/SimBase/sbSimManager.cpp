/*
 * Builds the simulation's sub-managers, passes life cycle, save and entity calls on to them, and
 * tears them down. Init asks a process-wide factory for each sub-manager, stores it in its slot
 * and initialises it; Exit releases the slots. Three slots lie in the links block, whose address
 * some sub-managers get at construction, so they find their neighbours there once Init has filled
 * it. The calls in between walk fixed lists of slots and skip null entries. A factory must be set
 * before Init, the one method that makes managers from it.
 */
#include "sbSimManager.h"

#include "cbPools.h"
#include "cbSave.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "saSimAlertManager.h"
#include "sbGridManager.h"
#include "sbSceneManager.h"
#include "sbSimMessenger.h"
#include "scCityManager.h"
#include "scnFeedbackManager.h"
#include "scuCultureManager.h"
#include "slaLayerManager.h"
#include "sltLayoutManager.h"
#include "slvLevelManager.h"
#include "spAreaManager.h"
#include "srsResourceManager.h"
#include "ssfSurfaceManager.h"
#include "stTransportManager.h"

namespace
{
// Built on first use, so a factory can be set even during static initialisation. The one copy
// serves the whole process until it is set again or reset.
sbSimManagerFactory& Factory()
{
    static sbSimManagerFactory s_Factory;
    return s_Factory;
}

// An empty function means the pool. A function that is set decides alone, and a null from it goes
// on to SimManagerCreate, which counts it as a failure.
template <class M>
M* Make(const std::function<M*()>& make)
{
    return make ? make() : OX_NEW(E_POOL_SIM) M();
}

template <class M>
M* Make(const std::function<M*(sbSimManagerLinks*)>& make, sbSimManagerLinks* links)
{
    return make ? make(links) : OX_NEW(E_POOL_SIM) M(links);
}

// The slot is filled before Init runs, so a sub-manager can be found through the getters or the
// links during its own Init. If Init fails it stays in the slot, and Exit still releases it.
template <class M>
bool SimManagerCreate(M*& slot, M* manager)
{
    slot = manager;
    return manager ? manager->Init() : false;
}

// A null slot is left alone, so Exit may follow a partial Init or run twice.
template <class M>
void SimManagerRelease(M*& slot)
{
    if (!slot)
        return;
    slot->Exit();
    OX_DELETE(slot);
    slot = nullptr;
}

// An absent sub-manager answers true, which leaves the caller's joined result unchanged.
template <class M>
bool Call(M* manager, bool (cmBaseManager::*operation)(s32), s32 arg)
{
    return manager ? (manager->*operation)(arg) : true;
}
} // namespace

void sbSimManager::s_SetFactory(const sbSimManagerFactory& factory) { Factory() = factory; }
void sbSimManager::s_ResetFactory() { Factory() = sbSimManagerFactory(); }

sbSimManager::sbSimManager() { m_sName = "sbSimManager"; }

// After Exit the slots are null and nothing runs here. Within a destructor the call binds to this
// class's Exit, even for a derived object.
sbSimManager::~sbSimManager()
{
    if (m_pMessenger || m_pGridManager || m_pSceneManager)
        Exit();
}

// Every sub-manager is made and initialised whatever the others answered.
bool sbSimManager::Init()
{
    const sbSimManagerFactory& f = Factory();
    bool result = cmBaseManager::Init();
    // Set before the first sub-manager is made, so those given the block can reach this object
    // from their constructor on.
    m_oLinks.m_pSimManager = this;
    // The call stands left of &&, so a false result never skips a creation: if the grid's Init
    // fails, the layer manager is still made and only the final answer turns false.
    result = SimManagerCreate(m_pMessenger, Make(f.m_fnMessenger)) && result;
    result = SimManagerCreate(m_pGridManager, Make(f.m_fnGrid, &m_oLinks)) && result;
    result = SimManagerCreate(m_pLayerManager, Make(f.m_fnLayer, &m_oLinks)) && result;
    // Culture, city and transport go straight into the links block. An entry is null until its
    // line has run, so in a first Init the city manager finds culture there but no transport yet.
    result = SimManagerCreate(m_oLinks.m_pCultureManager, Make(f.m_fnCulture, &m_oLinks)) && result;
    result = SimManagerCreate(m_oLinks.m_pCityManager, Make(f.m_fnCity, &m_oLinks)) && result;
    result = SimManagerCreate(m_pLevelManager, Make(f.m_fnLevel)) && result;
    result = SimManagerCreate(m_pSceneManager, Make(f.m_fnScene)) && result;
    result = SimManagerCreate(m_pLayoutManager, Make(f.m_fnLayout)) && result;
    result = SimManagerCreate(m_pAreaManager, Make(f.m_fnArea)) && result;
    result = SimManagerCreate(m_oLinks.m_pTransportManager, Make(f.m_fnTransport, &m_oLinks)) && result;
    result = SimManagerCreate(m_pSurfaceManager, Make(f.m_fnSurface, &m_oLinks)) && result;
    result = SimManagerCreate(m_pFeedbackManager, Make(f.m_fnFeedback)) && result;
    result = SimManagerCreate(m_pAlertManager, Make(f.m_fnAlert)) && result;
    return result;
}

// Runs Init's order backwards, except that culture goes before city although it was made first.
// The messenger goes last, so it still exists while the others exit. Their answers are not looked
// at.
bool sbSimManager::Exit()
{
    SimManagerRelease(m_pAlertManager);
    SimManagerRelease(m_pFeedbackManager);
    SimManagerRelease(m_pSurfaceManager);
    SimManagerRelease(m_oLinks.m_pTransportManager);
    SimManagerRelease(m_pAreaManager);
    SimManagerRelease(m_pLayoutManager);
    SimManagerRelease(m_pSceneManager);
    SimManagerRelease(m_pLevelManager);
    SimManagerRelease(m_oLinks.m_pCultureManager);
    SimManagerRelease(m_oLinks.m_pCityManager);
    SimManagerRelease(m_pLayerManager);
    SimManagerRelease(m_pGridManager);
    SimManagerRelease(m_pMessenger);
    cmBaseManager::Exit();
    return true;
}

bool sbSimManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    // The order is its own, not Init's: the scene manager leads. The city manager's resource
    // manager is an extra entry, ignited before culture and city, and null when there is no city
    // manager.
    cmBaseManager* managers[] = {
        m_pSceneManager,
        m_pMessenger,
        m_pGridManager,
        m_oLinks.m_pTransportManager,
        m_pLayerManager,
        m_oLinks.m_pCityManager ? m_oLinks.m_pCityManager->GetResourceManager() : nullptr,
        m_oLinks.m_pCultureManager,
        m_oLinks.m_pCityManager,
        m_pLevelManager,
        m_pLayoutManager,
        m_pAreaManager,
        m_pSurfaceManager,
        m_pFeedbackManager,
        m_pAlertManager,
    };
    for (cmBaseManager* manager : managers)
        if (manager)
            result = manager->Ignite(context) && result;
    return result;
}

bool sbSimManager::Stop()
{
    cmBaseManager* managers[] = {
        m_pAlertManager,  m_pFeedbackManager, m_pSurfaceManager, m_oLinks.m_pTransportManager, m_pAreaManager,
        m_pLayoutManager, m_pSceneManager,    m_pLevelManager,   m_oLinks.m_pCultureManager,   m_oLinks.m_pCityManager,
        m_pMessenger,     m_pLayerManager,    m_pGridManager,
    };
    // The answers are dropped, so a sub-manager that reports failure does not keep the later ones
    // from stopping.
    for (cmBaseManager* manager : managers)
        if (manager)
            manager->Stop();
    cmBaseManager::Stop();
    return true;
}

bool sbSimManager::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, 0);
    if (!tag.IsValid())
        return false;
    // Only the transport manager adds data to this chunk. Without one the chunk is just its tag,
    // and that counts as success.
    stTransportManager* transport = m_oLinks.m_pTransportManager;
    return transport ? transport->Serialize(stream, save) : true;
}

bool sbSimManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_SCENE_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // The tag's version picks the parts, not the constant, so a chunk of an older layout runs only
    // the parts it holds.
    const u16 version = tag.GetVersion();
    bool result = true;
    // A part runs from its own version on. With version 2 these are scene, level, grid, layer,
    // transport, city and area; surface, feedback, layout and alert are passed over. The order of
    // the calls is the order in the stream, so moving one breaks existing saves.
    auto part = [&](cmBaseManager* manager, u16 from) {
        if (manager && version >= from)
            result = manager->SceneSerialize(stream, save) && result;
    };
    if (version >= 4)
        result = cmDomainManager::SceneSerialize(stream, save) && result;
    part(m_pSceneManager, 1);
    part(m_pLevelManager, 1);
    part(m_pGridManager, 0);
    part(m_pLayerManager, 0);
    part(m_oLinks.m_pTransportManager, 0);
    part(m_oLinks.m_pCityManager, 0);
    part(m_pAreaManager, 2);
    part(m_pSurfaceManager, 3);
    part(m_pFeedbackManager, 5);
    part(m_pLayoutManager, 6);
    part(m_pAlertManager, 7);
    return result;
}

bool sbSimManager::CanSave(s32 sceneType)
{
    bool result = cmDomainManager::CanSave(sceneType);
    cmBaseManager* managers[] = {
        m_pSceneManager,         m_pGridManager,   m_pLayerManager, m_oLinks.m_pTransportManager,
        m_oLinks.m_pCityManager, m_pLevelManager,  m_pAreaManager,  m_pSurfaceManager,
        m_pFeedbackManager,      m_pLayoutManager, m_pAlertManager,
    };
    // A refusal does not end the loop; each listed sub-manager is asked. The messenger and the
    // culture manager are not in the list.
    for (cmBaseManager* manager : managers)
        result = Call(manager, &cmBaseManager::CanSave, sceneType) && result;
    return result;
}

bool sbSimManager::Reset(s32 sceneType)
{
    bool result = true;
    cmBaseManager* managers[] = {
        m_pAlertManager,         m_pLayoutManager, m_pFeedbackManager, m_pSurfaceManager,
        m_pAreaManager,          m_pGridManager,   m_pLayerManager,    m_oLinks.m_pTransportManager,
        m_oLinks.m_pCityManager, m_pLevelManager,  m_pSceneManager,
    };
    for (cmBaseManager* manager : managers)
        result = Call(manager, &cmBaseManager::Reset, sceneType) && result;
    // The domain is reset after its sub-managers, and stands left of && so that it runs even when
    // one of them failed.
    return cmDomainManager::Reset(sceneType) && result;
}

void sbSimManager::OnEntityAdded(ceEntity* entity)
{
    ceComponentManager* managers[] = {m_pGridManager,   m_pLayerManager, m_oLinks.m_pTransportManager,
                                      m_pLayoutManager, m_pAreaManager,  m_pSurfaceManager};
    for (ceComponentManager* manager : managers)
        if (manager)
            manager->OnEntityAdded(entity);
    cmDomainManager::OnEntityAdded(entity);
}

// The exact mirror of OnEntityAdded: there the base comes last, here it comes first, and the
// sub-managers follow in reverse order.
void sbSimManager::OnEntityRemoved(ceEntity* entity)
{
    cmDomainManager::OnEntityRemoved(entity);
    ceComponentManager* managers[] = {m_pSurfaceManager, m_pAreaManager, m_pLayoutManager, m_oLinks.m_pTransportManager,
                                      m_pLayerManager,   m_pGridManager};
    for (ceComponentManager* manager : managers)
        if (manager)
            manager->OnEntityRemoved(entity);
}

void sbSimManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    // Transport and surface get entity events but no component events, so they are not listed here
    // or in OnComponentRemoved.
    ceComponentManager* managers[] = {m_pGridManager, m_pLayerManager, m_pLayoutManager, m_pAreaManager};
    for (ceComponentManager* manager : managers)
        if (manager)
            manager->OnComponentAdded(entity, component);
    cmDomainManager::OnComponentAdded(entity, component);
}

void sbSimManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    cmDomainManager::OnComponentRemoved(entity, component);
    ceComponentManager* managers[] = {m_pAreaManager, m_pLayoutManager, m_pLayerManager, m_pGridManager};
    for (ceComponentManager* manager : managers)
        if (manager)
            manager->OnComponentRemoved(entity, component);
}
