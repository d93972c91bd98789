// Actor motions: the two players, starting and blending motions, root motion and the events
// fired between two updates.
#include <algorithm>
#include <cmath>

#include "motActorMotion.h"
#include "sgActor.h"
#include "sgActorChannelBinding.h"
#include "sgMesh.h"

// Turns a clock time into a bone pose for the main and secondary players of an actor. PlayMotion
// and PlaySecondaryMotion load a player and run a first update; later updates wrap the elapsed
// time into the motion, blend or apply the pose, then fire the events between the old and new
// times. Poses go through a cached list of nodes and channels. Root motion relies on order:
// m_RootCentre is read right after a pose is applied, and the blending node's position offsets it.
f32 sgWrapMotionTime(f32 t, f32 d, s32 mode)
{
    // No modulo by a zero or undefined duration.
    if (!(d > 0.f) || !std::isfinite(d))
        return t;
    switch (mode)
    {
    case E_OOR_LOOP:
        return std::fmod(t, d);
    case E_OOR_HOLD:
        return std::clamp(t, 0.f, d);
    case E_OOR_LOOP_REVERSE:
        return d - std::fmod(t, d);
    case E_OOR_HOLD_REVERSE:
        return d - std::clamp(t, 0.f, d);
    case E_OOR_PING_PONG:
        // With d = 2, t = 1 plays forward at 1, while t = 3 falls in the second half of the 4 long
        // cycle and gives 2 - 1 = 1 on the way back.
        return std::fmod(t, 2.f * d) < d ? std::fmod(t, d) : d - std::fmod(t, d);
    default:
        return t;
    }
}

f32 sgMotionPlayer::WrapTime(f32 t) const
{
    return m_pMotion ? sgWrapMotionTime(t, m_pMotion->GetDuration(), m_eMode) : t;
}

void sgMotionPlayer::ClearCallbacks()
{
    for (u32 i = 0; i < 2; ++i)
    {
        m_apCallbacks[i] = nullptr;
        m_apUsers[i] = nullptr;
    }
}

void sgMotionPlayer::SetCallback(u32 index, EventCallback callback, void* user)
{
    if (index >= 2)
        return;
    m_apCallbacks[index] = callback;
    m_apUsers[index] = user;
}

namespace
{
// The first mesh below the node in pre-order.
sgMesh* ActorFirstMesh(sgNode& node, u32 depth = 0)
{
    // The depth limit ends the recursion, so an overly deep branch yields no mesh instead of
    // exhausting the stack.
    if (depth >= sgMaxGraphDepth)
        return nullptr;
    for (u32 i = 0;; ++i)
    {
        const sgNodePtr child = node.FindChild(i);
        if (!child)
            return nullptr;
        if (child->IsClassCompatible(sgEObjectClassID_MESH))
            return static_cast<sgMesh*>(child.Get());
        if (sgMesh* mesh = ActorFirstMesh(*child, depth + 1))
            return mesh;
    }
}
} // namespace

void sgActor::PlaceBlendingNode(const P3f& position)
{
    const sgNodePtr blending = GetMotionBlendingNode();
    if (!blending)
        return;
    const mmTransform& t = blending->GetLocalTransform();
    blending->SetLocalTransform(position, t.m_Rotation, t.m_Scale);
    blending->Invalidate();
}

// Poses the hierarchy more than once: the outgoing motion where it stopped (root motion with a
// blend only), the new one at 0 to measure its root offset, and last the real pose through Update.
void sgActor::PlayMotion(const sgActorMotionPtr& motion, s32 mode, f32 startTime, f32 blendDuration, u32 bipIndex)
{
    // Set first because the channel lookup and the blend below both read it.
    m_uBipIndex = bipIndex;
    if (!motion)
    {
        // Stops the player; the hierarchy stays as the last motion left it.
        m_MainPlayer.m_pMotion.reset();
        m_MainPlayer.m_pPreviousMotion.reset();
        m_MainPlayer.m_fTime = m_MainPlayer.m_fPreviousElapsed = m_MainPlayer.m_fElapsed = 0.f;
        // The secondary player tests this duration too, so 0 also ends a blend it has under way.
        m_MainPlayer.m_fBlendDuration = 0.f;
        m_MainPlayer.ClearCallbacks();
        return;
    }
    // The outgoing motion's displacement has to be taken now: the blending node is reset below and
    // m_RootCentre is read afresh for the new motion.
    if (m_uRootMotionPending && m_uRootMotion && m_pBipRoot)
        TakeRootMotion();
    if (!m_pBipRoot)
        blendDuration = 0.f;
    sgMotionPlayer& player = m_MainPlayer;
    // The old motion and its time are saved before the fields are overwritten; the blend starts
    // from them.
    player.m_pPreviousMotion = player.m_pMotion;
    player.m_fPreviousTime = player.m_fTime;
    player.m_pMotion = motion;
    player.m_eMode = mode;
    player.m_fStartTime = startTime;
    player.m_fTime = player.m_fPreviousElapsed = player.m_fElapsed = 0.f;
    // A blend never outlasts the new motion: 0.5 asked on a motion of 0.3 becomes 0.3.
    player.m_fBlendDuration = std::min(blendDuration, motion->GetDuration());
    m_uRootMotionPending = m_pBipRoot ? 1 : 0;
    if (const sgNodePtr blending = GetMotionBlendingNode())
    {
        blending->SetLocalTransform(P3f(0.f, 0.f, 0.f), mmQuat(0.f, 0.f, 0.f, 1.f), P3f(1.f, 1.f, 1.f));
        blending->Invalidate();
    }
    if (m_uRootMotion && player.m_pPreviousMotion && player.m_fBlendDuration > 0.f)
    {
        ApplyMotionAt(player.m_pPreviousMotion, player.m_fPreviousTime);
        m_PreviousRootOffset = m_RootCentre;
    }
    else
        m_PreviousRootOffset = P3f(0.f, 0.f, 0.f);
    ApplyMotionAt(motion, 0.f);
    m_RootOffset = m_RootCentre;
    // Cancels the starting offset: with a root centre of 3 on an axis the node goes to -3, so
    // ExtractRootMotion would give 3 - 3 = 0 at this point.
    if (m_uRootMotion)
        PlaceBlendingNode(P3f(0.f, 0.f, 0.f) - m_RootOffset);
    // Callbacks belong to one play, so a caller sets them after PlayMotion, not before.
    player.ClearCallbacks();
    m_fHeightScale = 0.f;
    if (m_pBipRoot)
    {
        const sgMesh* mesh = ActorFirstMesh(*this);
        if (mesh && mesh->GetMesh())
        {
            // Scales the motion to the mesh: a root height of 90 against a motion value of 100
            // gives 0.9. A value of -1 is passed on as -1, and 0 gives 1, which avoids the
            // division by zero.
            const f32 meshSize = mesh->GetMesh()->GetRootBoneHeight();
            const f32 motionSize = motion->GetValue(bipIndex);
            if (motionSize == -1.f)
                m_fHeightScale = -1.f;
            else if (motionSize == 0.f)
                m_fHeightScale = 1.f;
            else
                m_fHeightScale = meshSize / motionSize;
        }
    }
    // Elapsed time is 0 here, as startTime was just stored; with a blend the factor is 0 as well.
    // The secondary player is updated along with the main one.
    Update(startTime);
}

void sgActor::PlayMotionLoop(const sgActorMotionPtr& motion, u32 bipIndex)
{
    PlayMotion(motion, E_OOR_LOOP, 0.f, 0.f, bipIndex);
}

void sgActor::PlaySecondaryMotion(const sgActorMotionPtr& motion, s32 mode, f32 startTime)
{
    sgMotionPlayer& player = m_SecondaryPlayer;
    player.m_pPreviousMotion = player.m_pMotion;
    player.m_pMotion = motion;
    player.m_eMode = mode;
    player.m_fStartTime = startTime;
    player.m_fTime = player.m_fPreviousElapsed = player.m_fElapsed = 0.f;
    player.m_fBlendDuration = 0.f;
    player.ClearCallbacks();
    UpdateSecondary(startTime);
}

void sgActor::Update(f32 time)
{
    // The main player goes first: the secondary reads its elapsed time for blending, and applies
    // its own channels after it.
    UpdatePlayer(m_MainPlayer, time, true);
    UpdatePlayer(m_SecondaryPlayer, time, false);
}

void sgActor::UpdateSecondary(f32 time) { UpdatePlayer(m_SecondaryPlayer, time, false); }

void sgActor::UpdatePlayer(sgMotionPlayer& player, f32 time, bool isMain)
{
    // The motion is held here: a callback may start another one.
    const sgActorMotionPtr motion = player.m_pMotion;
    // Without a motion, or with a duration of 0 or NaN, the player's times stay as they are and
    // nothing fires.
    if (!motion || !(motion->GetDuration() > 0.f))
        return;
    player.m_fPreviousElapsed = player.m_fElapsed;
    player.m_fElapsed = time - player.m_fStartTime;
    player.m_fTime = player.WrapTime(player.m_fElapsed);
    // Fires with the new times already stored but before the pose is applied.
    if (player.m_apCallbacks[1])
        player.m_apCallbacks[1](1, *this, motion.get(), player.m_eMode, player.m_fPreviousElapsed, player.m_fElapsed,
                                player.m_fTime, player.m_apUsers[1]);
    // Both players blend on the main player's clock; the secondary has no blend length of its own.
    const sgMotionPlayer& main = m_MainPlayer;
    if (main.m_fBlendDuration > main.m_fElapsed && player.m_pPreviousMotion)
    {
        // An elapsed 0.1 of a 0.4 blend gives 0.25. A time before the start gives 0.
        const f32 factor = std::clamp(main.m_fElapsed / main.m_fBlendDuration, 0.f, 1.f);
        BlendActorMotions(player.m_pPreviousMotion, player.m_fPreviousTime, motion, player.m_fTime, factor);
    }
    else
    {
        // Once dropped, the previous motion cannot come back into a blend, even if the time is
        // moved back.
        player.m_pPreviousMotion.reset();
        ApplyMotionAt(motion, player.m_fTime);
    }
    const f32 a = player.WrapTime(player.m_fPreviousElapsed);
    const f32 b = player.WrapTime(player.m_fElapsed);
    // Looping with a duration of 2, a step from 1.9 to 2.1 gives a = 1.9 and b = 0.1: events run
    // from 1900 to 2000 ms, then from 0 to 100 ms. Equal times run no events but still reach
    // callback 0, so a held motion past its end calls it on each update.
    if (b <= a)
    {
        if (isMain && b < a)
        {
            motion->ProcessSequence(this, a * 1000.f, motion->GetDuration() * 1000.f);
            motion->ProcessSequence(this, 0.f, b * 1000.f);
        }
        if (player.m_apCallbacks[0])
            player.m_apCallbacks[0](0, *this, motion.get(), player.m_eMode, player.m_fPreviousElapsed,
                                    player.m_fElapsed, player.m_fTime, player.m_apUsers[0]);
    }
    else if (isMain)
        motion->ProcessSequence(this, a * 1000.f, b * 1000.f);
}

namespace
{
void ActorBindBelow(sgActorChannelBinding& binding, sgNode& node, u32 depth)
{
    if (depth >= sgMaxGraphDepth)
        return;
    const motChannelList& list = binding.m_pMotion->GetChannelsOfBone(node.GetBipName(binding.m_uBipIndex));
    // The entry points into the motion's own list, which stays alive because the binding holds the
    // motion.
    if (!list.empty())
        binding.m_vEntries.push_back({&node, &list});
    for (u32 i = 0;; ++i)
    {
        const sgNodePtr child = node.FindChild(i);
        if (!child)
            break;
        ActorBindBelow(binding, *child, depth + 1);
    }
}
} // namespace

const sgActorChannelBinding& sgActor::BindChannels(const sgActorMotionPtr& motion)
{
    const u32 stamp = sgNode::s_GetHierarchyStamp();
    // Entries hold plain node pointers, so a binding is reused only while the hierarchy stamp is
    // unchanged. Alternating main and secondary motions each find their own slot; a third motion
    // replaces the one built earlier.
    for (const std::unique_ptr<sgActorChannelBinding>& binding : m_apBindings)
        if (binding && binding->m_pMotion == motion && binding->m_uBipIndex == m_uBipIndex &&
            binding->m_uStamp == stamp)
            return *binding;
    // The older entry makes room; the newer one moves first.
    std::swap(m_apBindings[0], m_apBindings[1]);
    if (!m_apBindings[0])
        m_apBindings[0] = std::make_unique<sgActorChannelBinding>();
    sgActorChannelBinding& binding = *m_apBindings[0];
    binding.m_pMotion = motion;
    binding.m_uBipIndex = m_uBipIndex;
    binding.m_uStamp = stamp;
    binding.m_vEntries.clear();
    ActorBindBelow(binding, *this, 0);
    return binding;
}

void sgActor::ApplyMotionAt(const sgActorMotionPtr& motion, f32 time)
{
    if (!motion)
        return;
    // The channels of each node evaluated, then applied: ApplyMotion's walk, with the names
    // looked up once per binding.
    const sgActorChannelBinding& binding = BindChannels(motion);
    const f32 frame = motion->TimeToFrame(time);
    for (const sgActorChannelBinding::Entry& entry : binding.m_vEntries)
    {
        for (const motMotionPtr& channel : *entry.m_pChannels)
            channel->Evaluate(frame);
        for (const motMotionPtr& channel : *entry.m_pChannels)
            entry.m_pNode->ApplyChannel(channel, m_fHeightScale);
    }
    // Comes after all channels are applied, since it works from the bones' new places.
    UpdateBoundsFromBones();
}

void sgActor::BlendActorMotions(const sgActorMotionPtr& previous, f32 previousTime, const sgActorMotionPtr& motion,
                                f32 time, f32 factor)
{
    if (!previous || !motion)
        return;
    // NaN and factors not above 0 count as 0.
    factor = factor > 0.f ? std::sqrt(factor) : 0.f;
    // The square root makes the blend start fast: a factor of 0.25 reaches here as 0.5.
    BlendMotions(*previous, previousTime, *motion, time, factor, m_uBipIndex);
    Invalidate();
    // The node moves from minus the previous offset at factor 0 to minus the new one at factor 1.
    // With offsets 4 and 1 and a factor of 0.5 it is at -1 - 3 * 0.5 = -2.5.
    if (m_uRootMotion && GetMotionBlendingNode())
        PlaceBlendingNode(P3f(0.f, 0.f, 0.f) - m_RootOffset - (m_PreviousRootOffset - m_RootOffset) * (1.f - factor));
}

void sgActor::ExtractRootMotion(P3f& displacement, bool apply)
{
    // Cleared even with root motion off, so nothing stays pending after any call.
    m_uRootMotionPending = 0;
    if (!m_uRootMotion)
    {
        displacement = P3f(0.f, 0.f, 0.f);
        return;
    }
    const sgNodePtr blending = GetMotionBlendingNode();
    displacement = m_RootCentre + (blending ? blending->GetLocalTransform().m_Position : P3f(0.f, 0.f, 0.f));
    if (apply)
    {
        const mmTransform& t = GetLocalTransform();
        SetLocalTransform(t.m_Position + displacement, t.m_Rotation, t.m_Scale);
        Invalidate();
    }
    // Has to follow the reading of the node's position above. It happens without apply too, so a
    // caller that passes false must use the displacement itself.
    PlaceBlendingNode(P3f(0.f, 0.f, 0.f));
}
