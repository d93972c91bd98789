/*
 * Turns slider values into changes of a skeleton node's local transform. A bone passes each value
 * to one of its constraints, which adds the difference to its last value onto the node, so the
 * node's original pose is kept underneath. The bone then notes the change in its set, gives the
 * mirror bone its mirrored value and calls its listener. Reading from a stream takes the same
 * path, so loaded values have the same effects as edited ones.
 */
#include "ggAvatarHeadBone.h"

#include "ggAvatarHeadRef.h"

#include <cstdio>

#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

ggAvatarHeadBoneConstraint::ggAvatarHeadBoneConstraint(ggEAvatarBoneConstraintKind kind, s32 axisMode,
                                                       const sgNodePtr& bone)
    : m_eKind(kind)
    , m_iAxisMode(axisMode)
    , m_pBone(bone)
{}

void ggAvatarHeadBoneConstraint::Apply(s32 axisMode, f32 d, P3f& v)
{
    switch (axisMode)
    {
    case 0:
        v.x += d;
        break;
    case 1:
        v.y += d;
        break;
    case 2:
        v.z += d;
        break;
    // The combined modes copy one component over the others, whose former values are lost. Mode 3
    // with d = 0.5 turns (1, 2, 5) into (2.5, 2.5, 5).
    case 3:
        v.x = v.y = v.y + d;
        break;
    case 4:
        v.x = v.z = v.z + d;
        break;
    case 5:
        v.y = v.z = v.z + d;
        break;
    case 6:
        v.x = v.y = v.z = v.z + d;
        break;
    default:
        break;
    }
}

void ggAvatarHeadBoneConstraint::SetValue(f32 value)
{
    // Going from 0.2 to 0.5 adds 0.3 to the bone. The stored value starts at 0, so the first call
    // adds the whole value to the bone's present pose.
    const f32 delta = value - m_fValue;
    if (m_pBone)
    {
        const mmTransform& transform = m_pBone->GetLocalTransform();
        switch (m_eKind)
        {
        case ggEAvatarBoneConstraintKind_TRANSLATION:
        {
            P3f position = transform.m_Position;
            Apply(m_iAxisMode, delta, position);
            m_pBone->SetLocalTransform(position, transform.m_Rotation, transform.m_Scale);
            break;
        }
        case ggEAvatarBoneConstraintKind_ROTATION:
        {
            P3f angles = m_pBone->GetRotationAngles();
            Apply(m_iAxisMode, delta, angles);
            m_pBone->SetRotationAngles(angles.x, angles.y, angles.z);
            break;
        }
        case ggEAvatarBoneConstraintKind_SCALE:
        {
            P3f scale = transform.m_Scale;
            Apply(m_iAxisMode, delta, scale);
            m_pBone->SetLocalTransform(transform.m_Position, transform.m_Rotation, scale);
            break;
        }
        }
    }
    // Stored last, since the difference needs the old value, and stored even without a bone.
    m_fValue = value;
}

f32 ggAvatarHeadBoneConstraint::MirrorValue(f32 value) const
{
    // A rotation of 0.3 becomes -0.3 on the mirror, while a scale of 0.3 stays 0.3.
    const bool negated = m_eKind == ggEAvatarBoneConstraintKind_ROTATION ||
                         (m_eKind == ggEAvatarBoneConstraintKind_TRANSLATION && m_iAxisMode == 0);
    return negated ? -value : value;
}

void ggAvatarHeadBoneConstraint::SendLimit(f32 value)
{
    if (!m_EditorControl)
        return;
    char text[64];
    std::snprintf(text, sizeof(text), "%f", (double)value);
    m_EditorControl(text);
}

void ggAvatarHeadBoneConstraint::SetMinimum(f32 value)
{
    m_fMinimum = value;
    SendLimit(value);
}

void ggAvatarHeadBoneConstraint::SetMaximum(f32 value)
{
    m_fMaximum = value;
    SendLimit(value);
}

ggAvatarHeadBone::ggAvatarHeadBone(const oxString& name, const sgNodePtr& headNode)
    : m_Name(name)
    , m_pHeadNode(headNode)
{}

ggAvatarHeadBone::~ggAvatarHeadBone()
{
    // The constraints are owned here; the mirror and the set are not.
    for (ggAvatarHeadBoneConstraint* constraint : m_vpConstraints)
        OX_DELETE(constraint);
}

void ggAvatarHeadBone::AddConstraint(ggAvatarHeadBoneConstraint* constraint)
{
    // Null is dropped here, so the other methods can use the entries unchecked.
    if (constraint)
        m_vpConstraints.push_back(constraint);
}

f32 ggAvatarHeadBone::GetConstraintValue(u32 _idx) const
{
    OX_ASSERT(_idx < m_vpConstraints.size(), "GAMEGRAPHICS", "Wrong index!");
    return _idx < m_vpConstraints.size() ? m_vpConstraints[_idx]->GetValue() : 0.f;
}

void ggAvatarHeadBone::SetConstraintValue(u32 _idx, f32 value)
{
    OX_ASSERT(_idx < m_vpConstraints.size(), "GAMEGRAPHICS", "Wrong index!");
    if (_idx >= m_vpConstraints.size())
        return;
    m_vpConstraints[_idx]->SetValue(value);
    if (m_pRef)
        m_pRef->AddChangedBone(GetBoneName());
    // Constraints are paired by index. The mirror's constraint is set directly, so the mirror's
    // own listener is not called.
    if (m_pMirror && _idx < m_pMirror->m_vpConstraints.size())
    {
        m_pMirror->m_vpConstraints[_idx]->SetValue(m_vpConstraints[_idx]->MirrorValue(value));
        // A mirror without a node has no name to record.
        if (m_pRef && m_pMirror->m_pBoneNode)
            m_pRef->AddChangedBone(m_pMirror->GetBoneName());
    }
    if (m_Listener)
        m_Listener(m_Name);
}

oxString ggAvatarHeadBone::GetBoneName() const { return m_pBoneNode ? m_pBoneNode->GetName() : oxString(); }

// The flag comes first because a mirror may have no node and thus no name to search.
bool ggAvatarHeadBone::IsRightSide() const { return m_bIsMirror || GetBoneName().Find("_R_") >= 0; }

bool ggAvatarHeadBone::Serialize(oxStreamIO& stream)
{
    u32 count = (u32)m_vpConstraints.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        const bool bOk = count == m_vpConstraints.size();
        OX_ASSERT(bOk, "GAMEGRAPHICS", "Corruption!");
        if (!bOk)
            return false;
    }
    for (u32 i = 0; i < (u32)m_vpConstraints.size(); ++i)
    {
        f32 value = m_vpConstraints[i]->GetValue();
        if (stream.SerializeF32(value) != 1)
            return false;
        // Values read before a failure stay applied.
        if (stream.IsLoading())
            SetConstraintValue(i, value);
    }
    return true;
}
