#pragma once
// The live controller the main controller creates. Its Init creates the live random source,
// then the seven live managers in their fixed order (play lists, ambiance, macro traffic,
// saynetes, missions, reports, selection); every manager step goes to them in that order,
// and its scene chunk (version 4) carries their data, the live random seed and their count.
#include <functional>

#include "clLiveController.h"
#include "oxTypes.h"

class cbSave;
class oxStreamIO;

class lbLiveController : public clLiveController
{
public:
    enum : u16
    {
        E_SCENE_CHUNK_VERSION = 4,
    };
    enum : u32
    {
        E_MANAGER_COUNT = 7,
    };

    lbLiveController();
    ~lbLiveController() override;

    // Stop and Exit (clLiveController) lead to Shutdown and Destroy.
    // The random source and the seven managers (each initialised, even after one refused).
    bool Init() override;
    // The random source starts; when the controller's own step fails no manager is ignited.
    // Then the managers in order.
    bool Ignite(const cmIgniteContext& context) override;
    // The random source and every manager stop.
    bool Shutdown() override;
    // Every manager in order; true.
    bool Reset(s32 arg) override;
    // The random source and then each manager (in creation order) are destroyed and freed.
    bool Destroy() override;
    // The live chunk: the managers' data, the seed, the manager count, the managers' data
    // again. Older chunks are read as their version has them; a later game's is skipped.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;

    // Test seam (only tests call it): makes the manager of each list index (0..6) for the
    // next Inits; an empty function, or a null answer, makes the real one. The object is
    // freed with OX_DELETE and must be of that index's class (the live singletons).
    using ManagerMaker = std::function<cmBaseManager*(u32 index)>;
    static void s_SetManagerMaker(const ManagerMaker& maker);

private:
    void CreateManagers();
};
