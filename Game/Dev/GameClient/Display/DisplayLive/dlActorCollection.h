#pragma once
// The collection of one kind of live-actor display: a linked actor's node hangs under the root
// of its display scene; unlinking detaches it.
#include "dlActor.h"
#include "doTObjectCollection.h"
#include "oxLog.h"

template <class T>
class dlActorCollection : public doTObjectCollection<T>
{
public:
    void Link(doObject* object) override
    {
        OX_ASSERT_TEXT((NULL != object), "DISPLAY", "( NULL != pActor )", "[dlActorCollection] NULL pointer.");
        if (!object)
            return;
        const sgNodePtr node = object->GetNodePtr();
        if (!node)
            return;
        const s32 scene = object->GetSceneIndex();
        // No root for that index: reported, and the node stays where it is.
        if (scene < 0 || (u32)scene >= this->GetSceneNodeCount())
        {
            OX_ERROR("DISPLAY", "[dlActorCollection] Link : scene index is out of range (%d)", scene);
            return;
        }
        if (const sgNodePtr root = this->GetSceneNode(scene))
            root->AddChild(node);
    }
    void Unlink(doObject* object) override
    {
        OX_ASSERT_TEXT((NULL != object), "DISPLAY", "( NULL != pActor )", "[dlActorCollection] NULL pointer.");
        if (!object)
            return;
        if (const sgNodePtr node = object->GetNodePtr())
            node->DetachFromParent();
    }
};

class dlGenericActorCollection : public dlActorCollection<dlActor>
{};
class dlStaticCollection : public dlActorCollection<dlStatic>
{};
class dlVehicleCollection : public dlActorCollection<dlVehicle>
{};
class dlPedestrianCollection : public dlActorCollection<dlPedestrian>
{};
class dlAvatarCollection : public dlActorCollection<dlAvatar>
{};
