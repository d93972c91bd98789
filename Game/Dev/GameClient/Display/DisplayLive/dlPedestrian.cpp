/*
 * Keeps a character node in step with the pedestrian display that owns it: colour, quad and shadow
 * bits, motion node, visibility and place in the scene. SetNode loads the character into
 * m_ptrNode, and the methods that need character data look it up again through CharacterOf, so
 * without such a node they leave it out. UpdateVisibility decides m_bVisible, which the static
 * update and PlayMotion read to choose between playing a motion and letting it wait. The motion
 * anchor is a temporary parent: AttachMotionAnchor inserts it, and DetachMotionAnchor removes it
 * and works out where the node must stand afterwards.
 */
#include "dlPedestrian.h"

#include "dbDisplayLinks.h"
#include "doObjectDesc.h"
#include "dsSceneManager.h"
#include "ggLodActor.h"
#include "ggRenderFlags.h"
#include "ggMiniquadsManager.h"
#include "mgCamera.h"
#include "mmMatrix44.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "shManager.h"

namespace
{
// The class check makes the static cast valid; a null node or one of another class gives null,
// which callers test.
ggCharacter* CharacterOf(const sgNodePtr& node)
{
    return node && node->IsClassCompatible(ggEClassID_CHARACTER) ? static_cast<ggCharacter*>(node.Get()) : nullptr;
}

mmMatrix44 PedestrianTransformMatrix(const mmTransform& t)
{
    mmMatrix44 m;
    t.GetMatrix(m);
    return m;
}
} // namespace

// m_ptrNode is replaced after the load has succeeded, so a missing engine, a null node or a failed
// load leaves the former node in place.
bool dlPedestrian::SetNode(const sgNodePtr& node)
{
    const sgGraphEnginePtr engine = s_Engine();
    if (!engine || !node)
        return false;
    const dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    const bool otherScene = scenes && scenes->GetCurrentScene() != sbESceneType_GAME;
    ggCharacterPtr character(OX_NEW(0) ggCharacter());
    if (!character->Load(node, *engine, otherScene))
        return false;
    m_ptrNode = sgNodePtr(character.Get());
    return true;
}

bool dlPedestrian::Setup(const doObjectDesc& desc)
{
    const bool result = dlPawn::Setup(desc);
    // Read after the base setup, so the colour reaches whatever character node the display holds
    // by then.
    if (ggCharacter* character = CharacterOf(m_ptrNode))
        character->SetQuadColor(desc.m_oDefaultColor);
    return result;
}

void dlPedestrian::Update(const cglTimeDesc& time)
{
    dlStatic::Update(time);
    shManager* shapes = shManager::s_GetInstance();
    if (!shapes || !m_ptrNode || !ggRenderFlagOn(ggERenderFlag_DebugLiveContext, false))
        return;
    const mgColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
    if (const ggCharacter* character = CharacterOf(m_ptrNode))
        if (const sgNodePtr& motion = character->GetMotionNode())
            shapes->AddAxes(motion->GetWorldMatrix(), red, green, blue);
    shapes->AddAxes(m_ptrNode->GetWorldMatrix(), red, green, blue);
}

void dlPedestrian::GetActor(sgActorPtr& out) const
{
    // Cleared first, so both failing paths hand back null instead of the caller's old pointer.
    out = sgActorPtr();
    OX_ASSERT_TEXT(m_ptrNode, "DISPLAY", "m_ptrNode != NULL", "corruption.");
    if (!m_ptrNode)
        return;
    const bool actor = m_ptrNode->IsClassCompatible(sgEObjectClassID_ACTOR);
    OX_ASSERT_TEXT(actor, "DISPLAY", "m_ptrNode->IsClassCompatible( sgEObjectClassID_ACTOR )", "Corruption.");
    if (actor)
        out = sgActorPtr(static_cast<sgActor*>(m_ptrNode.Get()));
}

void dlPedestrian::StopMotion(bool force) { dlStatic::StopMotion(force); }

// Can turn a seen display into an unseen one, never the reverse. Without a miniquads manager, a
// node or an active camera, the static answer stands.
void dlPedestrian::UpdateVisibility()
{
    dlStatic::UpdateVisibility();
    if (!m_bVisible)
        return;
    const ggMiniquadsManager* quads = ggMiniquadsManager::s_GetInstance();
    if (!quads)
        return;
    const ggMiniquadsManager::Entry& entry = quads->Get(ggMiniquadsManager::E_ENTRY_CHARACTERS);
    // Forced quads hide the pedestrian at whatever distance, so no camera is needed.
    if (entry.m_bForce)
    {
        m_bVisible = false;
        return;
    }
    mgCamera camera;
    if (!m_ptrNode || !dbDisplayLinks::s_Get().ActiveCamera(camera))
        return;
    const P3f d = m_ptrNode->GetWorldPosition() - camera.m_Position;
    // Squared lengths spare a square root. With a limit of 2500, a camera offset of (30, 40, 0)
    // gives 900 + 1600 = 2500, which is not below the limit, so the pedestrian is hidden exactly
    // at the boundary.
    if (!(d.x * d.x + d.y * d.y + d.z * d.z < entry.m_fSquaredDistance))
        m_bVisible = false;
}

void dlPedestrian::CopyDisplayFlags(bool carried)
{
    ggCharacter* character = CharacterOf(m_ptrNode);
    if (!character)
        return;
    // Bits 0 and 1 are rebuilt and the other six kept: 0x87 becomes 0x84, then 0x85 when the
    // display has its quad flag but no shadow flag. When carried, it stays 0x84.
    u8 flags = (u8)(character->GetFlags() & ~3u);
    if (!carried)
        flags =
            (u8)(flags | ((GetObjectFlags() & eFlag_QUAD) ? 1u : 0u) | ((GetObjectFlags() & eFlag_SHADOW) ? 2u : 0u));
    character->SetFlags(flags);
}

void dlPedestrian::SetQuad(bool on)
{
    dlPawn::SetQuad(on);
    CopyDisplayFlags(false);
}

void dlPedestrian::SetShadow(bool on)
{
    dlPawn::SetShadow(on);
    CopyDisplayFlags(false);
}

// Clears the character's two bits but not the display's own flags, from which OnDetached restores
// them.
void dlPedestrian::OnAttached() { CopyDisplayFlags(true); }

void dlPedestrian::OnDetached() { CopyDisplayFlags(false); }

void dlPedestrian::SetMotionNode(const sgNodePtr& node)
{
    if (ggCharacter* character = CharacterOf(m_ptrNode))
        character->SetMotionNode(node);
}

void dlPedestrian::AttachMotionAnchor(const mmTransform& t)
{
    if (!m_ptrNode || !m_ptrNode->GetParent())
        return;
    sgNode* parent = m_ptrNode->GetParent();
    const sgNodePtr anchor = sgNode::s_Create();
    anchor->SetLocalTransformRaw(t);
    anchor->Invalidate();
    anchor->SetName("MotionAnchor");
    parent->AddChild(anchor);
    // Moves the node from its parent to the anchor; its own transform is then reset because the
    // anchor now carries t.
    anchor->AddChild(m_ptrNode);
    m_ptrNode->SetLocalTransformRaw(mmTransform());
    m_ptrNode->Invalidate();
}

void dlPedestrian::DetachMotionAnchor()
{
    if (!m_ptrNode || !m_ptrNode->GetParent() || !m_ptrNode->GetParent()->GetName().EqualsNoCase("MotionAnchor"))
        return;
    // This reference keeps the anchor alive once it has left its parent, as the check at the end
    // still reads it.
    const sgNodePtr anchor(m_ptrNode->GetParent());
    ggCharacter* character = CharacterOf(m_ptrNode);
    const sgNodePtr motionNode = character ? character->GetMotionNode() : sgNodePtr();
    // Taken before the node changes parent, since its world matrices depend on the chain above it.
    const mmMatrix44 m = motionNode ? motionNode->GetWorldMatrix() : anchor->GetWorldMatrix();
    const sgNodePtr keep = m_ptrNode;
    if (sgNode* above = anchor->GetParent())
        above->AddChild(m_ptrNode);
    else
        m_ptrNode->DetachFromParent();
    anchor->DetachFromParent();
    mmTransform t;
    t.SetFromMatrix(m);
    // With a motion still set, the first frame's own offset must come out of the placement, or it
    // would count twice when that pose is applied. The node goes to the identity and takes the
    // pose at time 0, so the matrices read next describe that pose alone.
    if (m_oMotion && m_ptrNode->IsClassCompatible(sgEObjectClassID_ACTOR))
    {
        sgActor& actor = static_cast<sgActor&>(*m_ptrNode);
        m_ptrNode->SetLocalTransformRaw(mmTransform());
        m_ptrNode->Invalidate();
        actor.ApplyMotionAt(m_oMotion, 0.f);
        mmTransform d, u;
        if (sgNode* root = actor.GetBipRoot())
            d.SetFromMatrix(root->GetWorldMatrix());
        if (motionNode)
            u.SetFromMatrix(motionNode->GetWorldMatrix());
        // d combines the skeleton root's rotation with the motion node's position, at unit scale.
        d.m_Position = u.m_Position;
        d.m_Scale = P3f(1.f, 1.f, 1.f);
        mmMatrix44 inverse;
        if (!inverse.Invert(PedestrianTransformMatrix(d)))
            inverse = mmMatrix44(true);
        // M first, then the inverse of d.
        mmMatrix44 placed;
        mmMatrix44::Multiply(placed, inverse, m);
        t.SetFromMatrix(placed);
    }
    m_ptrNode->SetLocalTransformRaw(t);
    m_ptrNode->Invalidate();
    if (character)
        if (sgNode* root = character->GetBipRoot())
        {
            mmTransform local = root->GetLocalTransform();
            // The node now carries the ground displacement, so the root gives up x and y and keeps
            // its height: (2, 3, 0.9) becomes (0, 0, 0.9).
            local.m_Position.x = 0.f;
            local.m_Position.y = 0.f;
            root->SetLocalTransformRaw(local);
            root->Invalidate();
        }
    OX_ASSERT_TEXT(anchor->GetNbChild() == 0, "CORE", "pMotionNode->GetNbChild() == 0", "%s",
                   "the motion anchor still holds a node");
}
