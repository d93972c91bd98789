/*
 * Turns a definition into one speech balloon in a single OnExecute. s_MakeText gives the text, the
 * balloon manager creates the balloon on the actor's node, and the balloon's own node is reached
 * through the returned effect and lifted to the wanted height. A missing step returns false just
 * as success does, so the result does not tell whether a balloon was opened. The height is
 * measured once, so the balloon does not follow later movements of the bone relative to the actor.
 */
#include "lenBloc_Bubble.h"

#include "cbPools.h"
#include "cloLocalizationManager.h"
#include "dbDisplayManager.h"
#include "dgBalloonManager.h"
#include "fxNodeEffect.h"
#include "ggNodeKinds.h"
#include "lsnActor.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Bubble, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Bubble, GetProperties)

void lenBlocDefinition_Bubble::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Bubble>& set)
{
    set.AddVariable("reference", &lenBlocDefinition_Bubble::m_strReference, mpEFlag_NONE, "");
    set.AddVariable("text", &lenBlocDefinition_Bubble::m_strText, mpEFlag_NONE, "");
    set.AddVariable("textcolor", &lenBlocDefinition_Bubble::m_TextColor, mpEFlag_NONE, "");
    set.AddVariable("ballooncolor", &lenBlocDefinition_Bubble::m_BalloonColor, mpEFlag_NONE, "");
    set.AddVariable("verticaloffset", &lenBlocDefinition_Bubble::m_fVerticalOffset, mpEFlag_NONE, "");
    set.AddVariable("bone", &lenBlocDefinition_Bubble::m_strBone, mpEFlag_NONE, "");
    set.AddVariable("duration", &lenBlocDefinition_Bubble::m_fDuration, mpEFlag_NONE, "");
}

lenBlocDefinition_Bubble::lenBlocDefinition_Bubble() : lenBlocDefinition(lenEBlocType_BUBBLE) {}

bool lenBloc_Bubble::OnStart()
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Bubble*>(m_pDefinition);
    return definition && ResolveActor(definition->GetReference());
}

oxUniString lenBloc_Bubble::s_MakeText(const oxString& text)
{
    oxUniString out;
    if (text.IsEmpty())
        return out;
    if (text.c_str()[0] == '&')
        if (const cloLocalizationManager* texts = cloLocalizationManager::s_FindInstance())
            if (const oxUniString* found = texts->GetText(text.c_str() + 1))
                out = *found;
    // Also reached when the key has no text, so an unknown "&hello" is shown as written. The step
    // through unsigned char keeps a byte such as 0xE9 at 0x00E9 where a signed char would widen to
    // 0xFFE9.
    if (out.IsEmpty())
        for (const char* c = text.c_str(); *c; ++c)
            out.AppendChar((char16_t)(unsigned char)*c);
    return out;
}

bool lenBloc_Bubble::OnExecute(cglTimeDesc)
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Bubble*>(m_pDefinition);
    if (!definition || !m_ptrActor)
        return false;
    dgBalloonDescPtr desc(OX_NEW(E_POOL_LIVE) dgBalloonDesc());
    desc->m_TextColour = definition->GetTextColor();
    desc->m_BalloonColour = definition->GetBalloonColor();
    const oxUniString text = s_MakeText(definition->GetText());
    if (text.IsEmpty())
        return false;
    const sgNodePtr node = m_ptrActor->GetNode();
    dgBalloonManager* balloons = dgBalloonManager::s_GetInstance();
    if (!node || !balloons)
        return false;
    const fxEffectPtr handle = balloons->CreateTextBalloon(node, text, definition->GetDuration(), *desc);
    const auto* effect = dynamic_cast<const fxNodeEffect*>(handle.Get());
    // Only an fxNodeEffect leads to a node, and the class test makes sure that what is moved below
    // is a balloon.
    const sgNodePtr balloon = effect ? effect->GetTarget() : sgNodePtr();
    if (!balloon || !balloon->IsClassCompatible(ggEClassID_TEXT_BALLOON))
        return false;
    f32 height = definition->GetVerticalOffset();
    if (!definition->GetBone().IsEmpty())
    {
        sgNodePtr bone;
        if (dbDisplayManager* display = dbDisplayManager::s_FindInstance())
            if (const sgGraphEnginePtr scene = display->GetSceneObject())
                scene->FindNodeByName(bone, definition->GetBone(), node);
        // With an offset of 0.5, the bone at z 1.75 and the actor's node at 0.25, the height is
        // 0.5 + 1.5 = 2. An unknown bone leaves the offset counted from the node.
        if (bone)
            height += bone->GetWorldPosition().z - node->GetWorldPosition().z;
    }
    const mmTransform& local = balloon->GetLocalTransform();
    // Replaces the whole local position but hands back the rotation and scale the balloon was
    // created with.
    balloon->SetLocalTransform(P3f(0.0f, 0.0f, height), local.m_Rotation, local.m_Scale);
    balloon->Invalidate();
    return false;
}
