/*
 * Wraps plug-in handlers in adapters and hands these to the placement manager. An adapter lists
 * itself in its constructor and unlists itself in its destructor, so removing, counting and
 * releasing all rest on one list. The manager is looked up anew on each call, and its absence is
 * tolerated.
 */
#include "amaPlacementHandlers.h"

#include <algorithm>
#include <vector>

#include "cbPools.h"
#include "oxMem.h"
#include "pesPlacementHandler.h"
#include "sclCollisionShape.h"
#include "vplPlacementManager.h"

namespace
{
// The adapters alive; each leaves the list when it is destroyed, whoever destroys it
// (the handler manager destroys those still registered at its shutdown).
std::vector<vplPluginCollisionHandler*>& PlacementAdapters()
{
    // Built on first use, so it exists before the first adapter is added, whatever the order of
    // static initialisation.
    static std::vector<vplPluginCollisionHandler*> s_vAdapters;
    return s_vAdapters;
}

vplPlacementCollisionHandlerManager* PlacementHandlerManager()
{
    vplPlacementManager* placement = vplPlacementManager::s_FindInstance();
    return placement ? placement->GetCollisionHandlerManager() : nullptr;
}
} // namespace

vplPluginCollisionHandler::vplPluginCollisionHandler(pesPlacementHandler* handler) : m_pHandler(handler)
{
    PlacementAdapters().push_back(this);
}

vplPluginCollisionHandler::~vplPluginCollisionHandler()
{
    std::vector<vplPluginCollisionHandler*>& adapters = PlacementAdapters();
    adapters.erase(std::remove(adapters.begin(), adapters.end(), this), adapters.end());
}

bool vplPluginCollisionHandler::Init() { return m_pHandler ? m_pHandler->Init() : true; }

bool vplPluginCollisionHandler::OnUnregister() { return m_pHandler ? m_pHandler->OnRemove() : true; }

bool vplPluginCollisionHandler::HandleCollision(sclCollisionShape* a, sclCollisionShape* b, vplPlacementState*,
                                                bool& collides)
{
    // Without a plug-in handler the pair counts as not handled and collides keeps its value,
    // whereas Init and OnUnregister report success.
    if (!m_pHandler)
        return false;
    return m_pHandler->HandleCollision(a ? a->GetEntity() : nullptr, b ? b->GetEntity() : nullptr, 0.0f, collides);
}

void amaAddPlacementHandler(pesPlacementHandler* handler)
{
    if (!handler)
        return;
    vplPlacementCollisionHandlerManager* manager = PlacementHandlerManager();
    // The handler is dropped here: no adapter is made, and a manager created later does not learn
    // of it.
    if (!manager)
        return;
    manager->RegisterHandler(OX_NEW(E_POOL_APPLI) vplPluginCollisionHandler(handler));
}

void amaRemovePlacementHandler(pesPlacementHandler* handler)
{
    std::vector<vplPluginCollisionHandler*>& adapters = PlacementAdapters();
    auto it = std::find_if(adapters.begin(), adapters.end(), [handler](const vplPluginCollisionHandler* adapter) {
        return adapter->GetPluginHandler() == handler;
    });
    if (it == adapters.end())
        return;
    // The oldest match is taken, so a handler added twice needs two removals.
    vplPluginCollisionHandler* adapter = *it;
    if (vplPlacementCollisionHandlerManager* manager = PlacementHandlerManager())
        manager->UnregisterHandler(adapter);
    OX_DELETE(adapter);
}

u32 amaCountPlacementAdapters() { return (u32)PlacementAdapters().size(); }

void amaReleasePlacementAdapters()
{
    // Each removal shrinks the list through the adapter's destructor, so the front is fetched
    // again on every turn.
    while (!PlacementAdapters().empty())
        amaRemovePlacementHandler(PlacementAdapters().front()->GetPluginHandler());
}
