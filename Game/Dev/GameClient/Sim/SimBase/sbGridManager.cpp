/*
 * Owns the collision manager, the placement ruler and the entity position manager, and passes the
 * manager life cycle on to them. Init and Ignite run in the order collision, ruler, positions;
 * Stop and Exit run in reverse. Moves take a separate path: listeners register through
 * ConnectMoveCallback and FireMove calls them. Entity and component events go to the collision
 * manager, which PickEntityAt later queries, and component events also reach the transport
 * manager.
 */
#include "sbGridManager.h"

#include <vector>

#include <boost/signals2/signal.hpp>

#include "cbPools.h"
#include "cbSave.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "sbEntityPositionManager.h"
#include "sbMoveContext.h"
#include "sbPlacementRuler.h"
#include "sclCollisionManager.h"
#include "stTransportManager.h"

// Wraps the Boost signal so that the header needs only a forward declaration of this struct.
struct sbGridManager::MoveSignal
{
    boost::signals2::signal<void(ceEntity*, const sbMoveContext&)> m_Signal;
};

// The signal is made here and not in Init, so callbacks can be connected as soon as the object
// exists.
sbGridManager::sbGridManager(sbSimManagerLinks* links)
    : m_pSimLinks(links)
    , m_pMoveSignal(std::make_unique<MoveSignal>())
{
    m_sName = "sbGridManager";
}

// Exit can run again after an explicit call: the child pointers are null by then, and the state
// test guards the base call.
sbGridManager::~sbGridManager() { Exit(); }

bool sbGridManager::Init()
{
    bool result = ceComponentManager::Init();
    // Each child is made only when its pointer is null, so a second Init keeps the existing ones.
    if (!m_pCollisionManager)
    {
        m_pCollisionManager = OX_NEW(E_POOL_SIM) sclCollisionManager();
        // The call stands left of && so that it runs even when an earlier step failed; the same
        // form is used throughout this class.
        result = m_pCollisionManager->Init() && result;
    }
    if (!m_pPlacementRuler)
    {
        m_pPlacementRuler = OX_NEW(E_POOL_SIM) sbPlacementRuler();
        result = m_pPlacementRuler->Init() && result;
    }
    if (!m_pEntityPositionManager)
    {
        m_pEntityPositionManager = OX_NEW(E_POOL_SIM) sbEntityPositionManager();
        result = m_pEntityPositionManager->Init() && result;
    }
    return result;
}

bool sbGridManager::Exit()
{
    bool result = true;
    if (m_pEntityPositionManager)
    {
        // The child's own Exit runs before its deletion, and the pointer is cleared afterwards
        // because the other methods test it to decide whether the child exists.
        result = m_pEntityPositionManager->Exit() && result;
        OX_DELETE(m_pEntityPositionManager);
        m_pEntityPositionManager = nullptr;
    }
    if (m_pPlacementRuler)
    {
        result = m_pPlacementRuler->Exit() && result;
        OX_DELETE(m_pPlacementRuler);
        m_pPlacementRuler = nullptr;
    }
    if (m_pCollisionManager)
    {
        result = m_pCollisionManager->Exit() && result;
        OX_DELETE(m_pCollisionManager);
        m_pCollisionManager = nullptr;
    }
    // A manager still in the created state has nothing for the base class to exit, as when it is
    // destroyed without ever being initialised.
    if (GetState() != E_STATE_CREATED)
        result = ceComponentManager::Exit() && result;
    return result;
}

bool sbGridManager::Ignite(const cmIgniteContext& context)
{
    bool result = ceComponentManager::Ignite(context);
    if (m_pCollisionManager)
        result = m_pCollisionManager->Ignite(context) && result;
    if (m_pPlacementRuler)
        result = m_pPlacementRuler->Ignite(context) && result;
    // This child finds the grid manager through s_FindInstance and connects to its move signal,
    // which the constructor has already made.
    if (m_pEntityPositionManager)
        result = m_pEntityPositionManager->Ignite(context) && result;
    return result;
}

bool sbGridManager::Stop()
{
    bool result = true;
    // Stopped first, which disconnects its move callback while the ruler and the collision manager
    // are still running.
    if (m_pEntityPositionManager)
        result = m_pEntityPositionManager->Stop() && result;
    if (m_pPlacementRuler)
        result = m_pPlacementRuler->Stop() && result;
    if (m_pCollisionManager)
        result = m_pCollisionManager->Stop() && result;
    return ceComponentManager::Stop() && result;
}

bool sbGridManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // The version decides what follows the tag. Loading version 0 reads an extra chunk and then
    // collision data, version 1 collision data only, and version 2 collision data and then entity
    // positions. Changing the order of these calls would break the reading of existing saves.
    const u16 version = tag.GetVersion();
    bool result = true;
    if (stream.IsLoading() && version == 0)
    {
        // Opened only to move the stream past this chunk; its content is not used.
        cbSerializeTag empty(stream, 0);
        result = empty.IsValid() && result;
    }
    if (m_pCollisionManager)
        result = m_pCollisionManager->SceneSerialize(stream, save) && result;
    if (version >= 2 && m_pEntityPositionManager)
        result = m_pEntityPositionManager->SceneSerialize(stream, save) && result;
    return result;
}

bool sbGridManager::CanSave(s32 sceneType)
{
    // The ruler is not asked here or in Reset, nor does it take part in SceneSerialize.
    bool result = true;
    if (m_pCollisionManager)
        result = m_pCollisionManager->CanSave(sceneType) && result;
    if (m_pEntityPositionManager)
        result = m_pEntityPositionManager->CanSave(sceneType) && result;
    return result;
}

bool sbGridManager::Reset(s32 sceneType)
{
    bool result = true;
    if (m_pCollisionManager)
        result = m_pCollisionManager->Reset(sceneType) && result;
    if (m_pEntityPositionManager)
        result = m_pEntityPositionManager->Reset(sceneType) && result;
    return result;
}

void sbGridManager::OnEntityAdded(ceEntity* entity)
{
    if (m_pCollisionManager)
        m_pCollisionManager->OnEntityAdded(entity);
}

void sbGridManager::OnEntityRemoved(ceEntity* entity)
{
    if (m_pCollisionManager)
        m_pCollisionManager->OnEntityRemoved(entity);
}

void sbGridManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    if (m_pCollisionManager)
        m_pCollisionManager->OnComponentAdded(entity, component);
    // Looked up on each call, since this class does not own the transport manager and it may not
    // exist.
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->OnComponentAdded(entity, component);
}

void sbGridManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->OnComponentRemoved(entity, component);
    if (m_pCollisionManager)
        m_pCollisionManager->OnComponentRemoved(entity, component);
}

boost::signals2::connection sbGridManager::ConnectMoveCallback(const MoveCallback& callback)
{
    // An empty std::function would throw when the signal called it, so it is refused with a
    // connection that is not connected.
    if (!callback)
        return boost::signals2::connection();
    return m_pMoveSignal->m_Signal.connect(callback);
}

void sbGridManager::FireMove(ceEntity* entity, const sbMoveContext& context)
{
    // Callbacks run inside this call, in the order they were connected, so the context only has to
    // live until it returns. A callback may move another entity and so enter FireMove again.
    m_pMoveSignal->m_Signal(entity, context);
}

ceEntity* sbGridManager::PickEntityAt(const P2f& point)
{
    if (!m_pCollisionManager)
        return nullptr;
    // A rectangle of no size, with both corners on the point, serves as the query.
    sclBox2D rect;
    rect.x0 = rect.x1 = point.x;
    rect.y0 = rect.y1 = point.y;
    std::vector<sclCollisionShape*> shapes;
    m_pCollisionManager->GetShapesInRect(rect, shapes);
    for (sclCollisionShape* shape : shapes)
    {
        // A position's shape answers for its oriented rectangle without margin.
        const bool candidate = shape->IsType(sclECollisionType_ENTITYPOS) ||
                               shape->IsType(sclECollisionType_TRANSPORTLINE) ||
                               shape->IsType(sclECollisionType_TRANSPORTJUNCTION);
        // Shapes of other types are passed over even when they hold the point. The first match
        // ends the search; distances are not compared.
        if (candidate && shape->ContainsPoint(point))
            return shape->GetEntity();
    }
    return nullptr;
}
