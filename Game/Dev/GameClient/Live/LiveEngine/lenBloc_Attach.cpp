/*
 * Hangs a model on an actor's node tree, or clears a node of it, in a single OnExecute. OnStart
 * only resolves the actor; OnExecute then either calls DetachObjects or builds a path, loads the
 * model through the display's scene graph and adds it to the node FindBoneNode answers. The bloc
 * keeps no pointer to the model it hung, so clearing goes by the node's present children, and both
 * ways must use the same FindBoneNode. No stop step here releases m_ptrActor, which lets Shutdown
 * still reach the bone.
 */
#include "lenBloc_Attach.h"

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "dbDisplayManager.h"
#include "dlActor.h"
#include "ggNodeKinds.h"
#include "lenBlocScene.h"
#include "lsnActor.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "sgGraphEngine.h"
#include "sgTypes.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Attach, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Attach, GetProperties)

void lenBlocDefinition_Attach::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Attach>& set)
{
    set.AddVariable("reference", &lenBlocDefinition_Attach::m_strReference, mpEFlag_NONE, "");
    set.AddVariable("bone", &lenBlocDefinition_Attach::m_strBone, mpEFlag_NONE, "");
    set.AddVariable("object", &lenBlocDefinition_Attach::m_strObject, mpEFlag_NONE, "");
}

lenBlocDefinition_Attach::lenBlocDefinition_Attach() : lenBlocDefinition(lenEBlocType_ATTACH) {}

namespace
{
// The scene graph of the display, through which models are loaded and nodes found; empty
// without a display manager.
sgGraphEnginePtr lenAttachSceneObject()
{
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    return display ? display->GetSceneObject() : sgGraphEnginePtr();
}
} // namespace

bool lenBloc_Attach::Shutdown()
{
    // Before the base step, which drops the context the bone message names.
    DetachObjects();
    return lenBloc_Actor::Shutdown();
}

bool lenBloc_Attach::OnStart()
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Attach*>(m_pDefinition);
    return definition && ResolveActor(definition->GetReference());
}

bool lenBloc_Attach::OnExecute(cglTimeDesc)
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Attach*>(m_pDefinition);
    if (!definition)
        return false;
    const oxString& object = definition->GetObject();
    if (object.GetLength() == 0)
    {
        DetachObjects();
        return false;
    }
    // The name comes from a scene file: it may name sub-folders, never a place outside the
    // object folder.
    if (!oxIsConfinedPath(object.c_str()))
    {
        OX_ERROR("LIVE", "[lenBloc_Attach] OnExecute : object '%s' of bloc '%s' is not a relative path below %s.",
                 object.c_str(), definition->GetName().c_str(), lenBlocDefinition_Attach::s_szObjectFolder);
        return false;
    }
    // An object named "hats/cap" becomes "Data/Gfx/Objects/hats/cap.sgbin"; the definition gives
    // neither folder nor extension.
    oxString path(lenBlocDefinition_Attach::s_szObjectFolder);
    path += object;
    path += lenBlocDefinition_Attach::s_szObjectExtension;
    // A missing file ends the bloc without a report, while a file that exists but gives no node is
    // reported below.
    if (!oxFileFunc::FileExist(path))
        return false;
    const sgGraphEnginePtr scene = lenAttachSceneObject();
    const sgNodePtr ptrNodeObj = scene ? scene->LoadGraph(path) : sgNodePtr();
    if (!ptrNodeObj)
    {
        OX_ASSERT_TEXT(false, "LIVE", "ptrNodeObj", "Could not create object : %s", path.c_str());
        return false;
    }
    if (const sgNodePtr bone = FindBoneNode())
        bone->AddChild(ptrNodeObj);
    return false;
}

sgNodePtr lenBloc_Attach::FindBoneNode() const
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Attach*>(m_pDefinition);
    if (!m_ptrActor || !definition)
        return sgNodePtr();
    const dlActor* display = m_ptrActor->GetDisplayObject();
    const sgNodePtr actorNode = display ? display->GetNodePtr() : sgNodePtr();
    // Answers an empty pointer when the actor has no display node, and the node itself, without a
    // search, when no bone is named.
    if (!actorNode || definition->GetBone().GetLength() == 0)
        return actorNode;
    sgNodePtr ptrNodeBone;
    // The search starts at the actor's node. Without a display manager ptrNodeBone stays empty and
    // the case is handled like an unknown bone.
    if (const sgGraphEnginePtr scene = lenAttachSceneObject())
        scene->FindNodeByName(ptrNodeBone, definition->GetBone(), actorNode);
    if (ptrNodeBone)
        return ptrNodeBone;
    const lenBlocScene* saynete = dynamic_cast<const lenBlocScene*>(m_pContext);
    const ceEntity* entity = saynete ? saynete->GetEntity() : nullptr;
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    OX_ASSERT_TEXT(false, "LIVE", "ptrNodeBone", "Could not find bone '%s' in saynete on entity '%s'! Go tell Tavrel!",
                   definition->GetBone().c_str(), prototype ? prototype->GetFilename().c_str() : "");
    // DetachObjects gets the same fallback, so a model hung here under an unknown bone name is
    // found again when clearing.
    return actorNode;
}

void lenBloc_Attach::DetachObjects() const
{
    const sgNodePtr bone = FindBoneNode();
    if (!bone)
        return;
    // A detached child lets the next ones move down: the same index is looked at again.
    for (u32 i = 0; i < bone->GetNbChild();)
    {
        const sgNodePtr child = bone->GetChild(i);
        // An empty child must be stepped over too, or the loop would stay at its index. With the
        // children bone, hat and balloon, the bone is kept, the hat at index 1 is detached, the
        // balloon moves to 1 and is kept, and index 2 then equals the count.
        if (!child || (child->GetUserFlags() & sgUserFlags::BIPED_NODE) ||
            child->IsClassCompatible(ggEClassID_TEXT_BALLOON))
            ++i;
        else
            child->DetachFromParent();
    }
}
