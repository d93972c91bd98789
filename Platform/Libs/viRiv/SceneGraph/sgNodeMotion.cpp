// The motion operations of the node kinds: motions applied and blended over a tree, and each
// kind's handling of one channel (node transform, graphic visibility, mesh bounds, camera and
// light values).
#include <algorithm>

#include "mgCamera.h"
#include "mgLight.h"
#include "motActorMotion.h"
#include "mshMesh.h"
#include "mshSkin.h"
#include "sgCamera.h"
#include "sgGraphic.h"
#include "sgLight.h"
#include "sgMesh.h"
#include "sgNode.h"

namespace
{
// The kind is tested before the static cast, so a null channel or one of another kind gives null.
// The result borrows from the channel and is good only while the channel is held.
const motTransformMotion* NodeMotionTransform(const motMotionPtr& channel)
{
    return channel && channel->GetKind() == motEKind_TRANSFORM ? static_cast<const motTransformMotion*>(channel.get())
                                                               : nullptr;
}

// The current value of a float-valued channel (float and factor kinds).
bool NodeMotionFloat(const motMotionPtr& channel, f32& out)
{
    // A dynamic cast of a null pointer gives null, so an empty channel falls through both tests
    // and returns false with out untouched.
    if (const auto* floats = dynamic_cast<const motFloatMotion*>(channel.get()))
    {
        out = floats->GetValue();
        return true;
    }
    if (const auto* factor = dynamic_cast<const motFactorMotion*>(channel.get()))
    {
        out = factor->GetValue();
        return true;
    }
    return false;
}
} // namespace

// ---- node

void sgNode::ApplyMotion(motActorMotion& motion, f32 time, u32 bipIndex, f32 weight)
{
    for (const motMotionPtr& channel : motion.EvaluateBone(GetBipName(bipIndex), time))
        ApplyChannel(channel, weight);
    // The walk ends at the first null child instead of at a count read beforehand, since handlers
    // may change the list. The counted handle keeps the child alive during its own visit.
    for (u32 i = 0;; ++i)
    {
        const sgNodePtr child = FindChild(i);
        if (!child)
            break;
        child->ApplyMotion(motion, time, bipIndex, weight);
    }
}

void sgNode::BlendMotions(motActorMotion& motionA, f32 timeA, motActorMotion& motionB, f32 timeB, f32 weight,
                          u32 bipIndex)
{
    const oxString name = GetBipName(bipIndex);
    const motChannelList& listA = motionA.GetChannelsOfBone(name);
    const motChannelList& listB = motionB.GetChannelsOfBone(name);
    const f32 frameA = motionA.TimeToFrame(timeA);
    const f32 frameB = motionB.TimeToFrame(timeB);
    // Channels are paired by index alone. Two empty lists also come here and change nothing, but
    // the children are still visited.
    if (listA.size() == listB.size())
    {
        for (size_t i = 0; i < listA.size(); ++i)
            BlendChannels(listA[i], frameA, listB[i], frameB, weight);
    }
    else
    {
        for (const motMotionPtr& channel : listB)
        {
            // ApplyChannel reads the channel's current value, so the evaluation has to come first.
            // The weight plays no part here, and factor 0 leaves a position taken from the channel
            // unscaled.
            channel->Evaluate(frameB);
            ApplyChannel(channel, 0.f);
        }
    }
    for (u32 i = 0;; ++i)
    {
        const sgNodePtr child = FindChild(i);
        if (!child)
            break;
        child->BlendMotions(motionA, timeA, motionB, timeB, weight, bipIndex);
    }
}

void sgNode::ApplyChannel(const motMotionPtr& channel, f32 factor)
{
    const motTransformMotion* motion = NodeMotionTransform(channel);
    if (!motion)
        return;
    const mmTransform& sample = motion->GetTransform();
    const u8 flags = GetUserFlags();
    // A factor of exactly -1 makes even a biped node take the whole sample.
    if (!(flags & USER_FLAG_BIPED) || factor == -1.f)
    {
        SetLocalTransform(sample.m_Position, sample.m_Rotation, sample.m_Scale);
        return;
    }
    // The factor form always takes rotation and scale from the sample but keeps the node's
    // position unless the flag asks for the channel's. Then only z is scaled: z 2 with factor 0.5
    // gives 1, while factor 0 leaves it at 2.
    P3f position = m_Transform.m_Position;
    if (flags & USER_FLAG_CHANNEL_POSITION)
    {
        position = sample.m_Position;
        if (factor != 0.f)
            position.z *= factor;
    }
    SetLocalTransform(position, sample.m_Rotation, sample.m_Scale);
}

void sgNode::BlendChannels(const motMotionPtr& channelA, f32 frameA, const motMotionPtr& channelB, f32 frameB,
                           f32 weight)
{
    const motTransformMotion* a = NodeMotionTransform(channelA);
    const motTransformMotion* b = NodeMotionTransform(channelB);
    // Unless both are transform channels, neither is evaluated and the local transform stays as it
    // was.
    if (!a || !b)
        return;
    channelA->Evaluate(frameA);
    channelB->Evaluate(frameB);
    mmTransform::Lerp(m_Transform, a->GetTransform(), b->GetTransform(), weight);
    // The transform was written directly, so this mark is what gets the local matrix rebuilt. The
    // out-of-date flag is not set, here or on the children.
    m_bLocalMatrixStale = true;
}

// ---- graphic, mesh

void sgGraphic::ApplyChannel(const motMotionPtr& channel, f32 factor)
{
    f32 value = 0.f;
    // The kind is tested as well because NodeMotionFloat also accepts float channels, which must
    // not drive visibility.
    if (channel && channel->GetKind() == motEKind_FACTOR && NodeMotionFloat(channel, value))
    {
        ApplyVisibility(value);
        return;
    }
    sgNode::ApplyChannel(channel, factor);
}

void sgMesh::ApplyChannel(const motMotionPtr& channel, f32 factor)
{
    // This runs first so that a new local transform is already in place when the world matrix is
    // asked for below.
    sgGraphic::ApplyChannel(channel, factor);
    // The mesh's own channel handling has nothing to do in this engine.
    if (!m_pMesh || !IsSkinned() || !m_uFitBoundsToSkin)
        return;
    const mshSkinMdl* model = m_pMesh->GetSkin()->GetSkinMdl();
    if (!model || !model->m_pOutput || model->m_pOutput->m_vPositions.empty())
        return;
    mmMatrix44 inverse;
    // The skinned positions are brought into the node's space: with the node moved to x 10, a
    // vertex at x 12 counts as x 2. A matrix that cannot be inverted leaves the bounds as they
    // were.
    if (!inverse.Invert(GetWorldMatrix()))
        return;
    mmAABB box;
    for (const P3f& p : model->m_pOutput->m_vPositions)
    {
        P3f local;
        mmMatrix44::TransformPoint(local, inverse, p);
        box.AddPoint(local);
    }
    SetBoundingSphere(box.GetCenter(), box.GetRadius());
    Invalidate();
}

// ---- camera, light

void sgCamera::ApplyChannel(const motMotionPtr& channel, f32 factor)
{
    f32 value = 0.f;
    const s32 kind = channel ? channel->GetKind() : -1;
    // A null channel has kind -1, matches nothing here and is ignored by the node's handler. The
    // last else below relies on this list, so a kind added here needs its own branch.
    if ((kind == 1 || kind == 2 || kind == 7 || kind == 8) && NodeMotionFloat(channel, value))
    {
        if (kind == 1)
            m_Camera.m_fRoll = value;
        else if (kind == 2)
            m_Camera.m_fFov = value;
        else if (kind == 7)
            m_Camera.m_fNear = value;
        else
            m_Camera.m_fFar = value;
        return;
    }
    sgNode::ApplyChannel(channel, factor);
}

void sgLight::ApplyChannel(const motMotionPtr& channel, f32 factor)
{
    const s32 kind = channel ? channel->GetKind() : -1;
    f32 value = 0.f;
    if (kind == 1 && NodeMotionFloat(channel, value))
    {
        m_pModel->m_fRoll = value;
        return;
    }
    if (kind == motEKind_COMPOUND)
    {
        const motCompoundMotion& sample = static_cast<const motCompoundMotion&>(*channel);
        // Each bit announces one value, and values without their bit stay unchanged. Mask 9 (1 +
        // 8) sets the range and both colours only. The float index is the bit's position; position
        // 3 is the vector.
        const u32 mask = sample.GetMask();
        if (mask & 1)
            SetRange(sample.GetFloat(0));
        if (mask & 2)
            SetHotspot(sample.GetFloat(1));
        if (mask & 4)
            SetFalloff(sample.GetFloat(2));
        if (mask & 8)
        {
            const P3f& rgb = sample.GetVector();
            m_pModel->m_Color.FromVector3(rgb.x, rgb.y, rgb.z);
            m_pModel->m_SecondColor.FromVector3(rgb.x, rgb.y, rgb.z);
        }
        if (mask & 16)
            SetIntensity(sample.GetFloat(4));
        return;
    }
    sgNode::ApplyChannel(channel, factor);
}
