#pragma once
// The collection of one kind of live-actor display. In the game scene the nodes of vehicles and
// pedestrians (not the avatar) go into the scene's actor zones, which the cull takes or skips
// zone by zone; every other node hangs under the collection's root of the current scene. Each
// actor display is updated once per frame; vehicles and pedestrians not while they are hidden.
#include "dlAvatar.h"
#include "dlVehicle.h"
#include "doTObjectCollection.h"

// The steps every actor collection shares, whatever its element type.
class dlActorLinks
{
public:
    // Links the actor into the zones or under the root of the current scene.
    static void s_Link(doObjectCollection& collection, dlActor* actor);
    // Takes the actor out of the zones that took it (whatever scene is current now), or out of
    // its parent.
    static void s_Unlink(doObjectCollection& collection, dlActor* actor);
    static void s_Update(doObjectCollection& collection, const cglTimeDesc& time);
    // The live display flags of the actor display manager (false without one).
    static bool s_ArePedestriansHidden();
    static bool s_AreVehiclesHidden();
};

template <class T>
class dlActorCollection : public doTObjectCollection<T>
{
public:
    void Link(doObject* object) override { dlActorLinks::s_Link(*this, static_cast<T*>(object)); }
    void Unlink(doObject* object) override { dlActorLinks::s_Unlink(*this, static_cast<T*>(object)); }
    void Update(const cglTimeDesc& time) override { dlActorLinks::s_Update(*this, time); }
};

class dlGenericActorCollection : public dlActorCollection<dlActor>
{};
class dlStaticCollection : public dlActorCollection<dlStatic>
{};
class dlVehicleCollection : public dlActorCollection<dlVehicle>
{
public:
    void Update(const cglTimeDesc& time) override
    {
        if (!dlActorLinks::s_AreVehiclesHidden())
            dlActorCollection<dlVehicle>::Update(time);
    }
};
class dlPedestrianCollection : public dlActorCollection<dlPedestrian>
{
public:
    void Update(const cglTimeDesc& time) override
    {
        if (!dlActorLinks::s_ArePedestriansHidden())
            dlActorCollection<dlPedestrian>::Update(time);
    }
};
class dlAvatarCollection : public dlActorCollection<dlAvatar>
{};
