/*
 * Decides where a linked actor's node lives and finds it again at unlink. Link tries the game
 * scene's actor zones for vehicles and pedestrians, and otherwise uses the collection's root for
 * the current scene. The zone scene stored on the actor tells Unlink which of the two happened.
 * The current scene is read at link time only, so a later scene change does not mislead the
 * unlink.
 */
#include "dlActorCollection.h"

#include "dlActorManager.h"
#include "dsSceneManager.h"
#include "ggManager.h"
#include "gsSceneGrid.h"
#include "oxLog.h"

namespace
{
s32 ActorCurrentScene()
{
    const dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    return scenes ? (s32)scenes->GetCurrentScene() : (s32)sbESceneType_GAME;
}

// Null too when the manager in place is of another class, and then nothing counts as hidden.
const dlActorManager* ActorManager() { return dynamic_cast<const dlActorManager*>(doObjectManager::s_FindInstance()); }
} // namespace

void dlActorLinks::s_Link(doObjectCollection& collection, dlActor* actor)
{
    OX_ASSERT_TEXT((NULL != actor), "LIVE", "( NULL != pActor )", "[dlActorCollection] NULL pointer.");
    if (!actor)
        return;
    // Told before the node is looked at: an actor without one still learns its collection, and
    // dlAvatar::LoadAvatar links through it once it has a node.
    actor->OnLink(&collection);
    const sgNodePtr node = actor->GetNodePtr();
    if (!node)
        return;
    const s32 scene = ActorCurrentScene();
    // With two scene nodes, scenes 0 and 1 pass; 2 and -1 do not.
    const bool inRange = scene >= 0 && (u32)scene < collection.GetSceneNodeCount();
    OX_ASSERT_TEXT(inRange, "LIVE", "( m_oCtNodes.size() > iScene )",
                   "[dlActorCollection] Link : scene index is out of range (%d)", scene);
    if (!inRange)
        return;
    // The avatar is excluded explicitly because an actor class also answers for its bases' ids.
    if (scene == sbESceneType_GAME &&
        (actor->IsActorClass(dlActor::E_CLASS_VEHICLE) || actor->IsActorClass(dlActor::E_CLASS_PEDESTRIAN)) &&
        ggManager::s_GetInstanceIfAny() && !actor->IsActorClass(dlActor::E_CLASS_AVATAR))
    {
        const dsSceneManager* scenes = dsSceneManager::s_FindInstance();
        const gsSceneGridPtr grid = scenes ? scenes->GetGameSceneGrid() : gsSceneGridPtr();
        // Remembered, so that the unlink empties these zones whatever scene is current then. A
        // scene without zones (no landscape) keeps the node under the root instead.
        if (grid && grid->AddActor(node))
        {
            actor->SetZoneScene(grid);
            return;
        }
    }
    if (const sgNodePtr root = collection.GetSceneNode(scene))
        root->AddChild(node);
}

void dlActorLinks::s_Unlink(doObjectCollection&, dlActor* actor)
{
    OX_ASSERT_TEXT((NULL != actor), "LIVE", "( NULL != pActor )", "[dlActorCollection] NULL pointer.");
    if (!actor)
        return;
    actor->OnUnlink();
    const sgNodePtr node = actor->GetNodePtr();
    if (!node)
        return;
    if (const gsSceneGridPtr grid = actor->GetZoneScene())
    {
        // The local grid keeps the scene alive once the actor's reference is cleared.
        actor->SetZoneScene(gsSceneGridPtr());
        grid->RemoveActor(node);
        return;
    }
    node->DetachFromParent();
}

void dlActorLinks::s_Update(doObjectCollection& collection, const cglTimeDesc& time)
{
    for (doObject* object : collection.GetObjects())
        object->Update(time);
}

bool dlActorLinks::s_ArePedestriansHidden()
{
    const dlActorManager* manager = ActorManager();
    return manager && manager->ArePedestriansHidden();
}

bool dlActorLinks::s_AreVehiclesHidden()
{
    const dlActorManager* manager = ActorManager();
    return manager && manager->AreVehiclesHidden();
}
