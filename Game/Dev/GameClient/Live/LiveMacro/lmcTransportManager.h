#pragma once
// The manager of the bus lines' live components (type 57, pool "LMCCOTRANSPORTROUTE"): it lists
// them as they are added to and removed from entities (at most 64 are kept in room), updates
// each one every frame in list order, and saves the list with the city as the components' save
// ids. A loaded list is checked once the scene's chunks are read: entries that were not restored
// are dropped, and a list naming anything but a route component is made again from the pool.
#include <memory>
#include <vector>

#include "ceComponentManager.h"
#include "clSingleton.h"

class ceComponent;
class cglTimeDesc;
class lmcCoTransportRoute;

class lmcTransportManager : public clSingleton<lmcTransportManager, ceComponentManager>
{
public:
    enum : s32
    {
        E_ROUTE_CAPACITY = 64,
        E_NOTIFY_SCENE_LOADED = 15,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    static constexpr const char* s_szPoolName = "LMCCOTRANSPORTROUTE";

    lmcTransportManager();
    ~lmcTransportManager() override;

    static lmcTransportManager* s_GetInstance()
    {
        return clSingleton<lmcTransportManager, ceComponentManager>::s_GetInstance();
    }

    // Notification 15 (its data the save archive): the list loaded by SceneSerialize becomes the
    // list, followed by the routes added meanwhile that it does not name; empty entries are
    // removed, and an entry that is not a route component empties the list and rebuilds it from
    // the enabled components of the pool, in pool order.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The base step, then the list with room for 64.
    bool Init() override;
    // The list emptied and deleted, then the base step.
    bool Exit() override;
    // The list emptied, then the base step.
    bool Stop() override;
    // A chunk of version 0 holding, when the archive's header id is 0, the route count (4 bytes)
    // and one save id (4 bytes) per route. A count larger than the chunk's bytes allow is an
    // Error and the chunk is skipped, the list unchanged.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 arg) override;
    // False empties the list; true always.
    bool Reset(s32 arg) override;
    // A route component (type 57) not listed yet is appended; then the base hook.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    // A route component leaves the list; then the base hook.
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Every listed route's update with the frame's time, in list order.
    void Update(const cglTimeDesc& time);

    // The list; null outside Init and Exit.
    const std::vector<lmcCoTransportRoute*>* GetRoutes() const { return m_pRoutes.get(); }

private:
    // The route of a component of type 57, else null.
    static lmcCoTransportRoute* AsRoute(ceComponent* component);
    void RebuildFromPool();

    std::unique_ptr<std::vector<lmcCoTransportRoute*>> m_pRoutes;
    // The entries of the last loaded chunk, filled by the archive's pointer fixups; kept apart
    // from the list (which components may grow during the load) until notification 15.
    std::vector<ceComponent*> m_vLoaded;
    bool m_bLoaded = false;
};
