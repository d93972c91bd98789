/*
 * Keeps a group rigid by storing each member's matrix relative to a common frame. Bind takes the
 * frame from the dragged element and derives the offsets, SetFrame replaces the frame, and Apply
 * writes the resulting world matrices. Members are held as plain pointers that Apply dereferences,
 * so they must live until Unbind.
 */
#include "vplEditionTransform.h"

#include "ceEntity.h"
#include "sbCoEditorPosition.h"

namespace
{
sbCoEditorPosition* vcmPositionOf(const ceEntity* entity)
{
    return entity ? static_cast<sbCoEditorPosition*>(entity->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE))
                  : nullptr;
}

// Where the element stood when the edit began: its saved transform, else its current one.
void vcmStartMatrix(const sbCoEditorPosition& position, mmMatrix44& out)
{
    if (position.HasSavedTransform())
        position.GetSavedTransform(out, false);
    else
        position.GetMatrix(out, false);
}
} // namespace

bool vplEditionTransform::Bind(ceEntity* entity, const oxVector<ceEntity*>& followers)
{
    Unbind();
    const sbCoEditorPosition* position = vcmPositionOf(entity);
    if (!position)
        return false;
    vcmStartMatrix(*position, m_Frame);
    mmMatrix44 inverse = m_Frame;
    // Offsets need the inverse. On failure m_pEntity is still null from Unbind, so the group stays
    // unbound.
    if (!inverse.Invert())
    {
        m_Frame.SetIdentity();
        return false;
    }
    m_pEntity = entity;
    // The identity offset makes the dragged element land exactly on the frame.
    m_vMembers.push_back(Member{entity, mmMatrix44(true)});
    for (ceEntity* follower : followers)
    {
        const sbCoEditorPosition* other = follower != entity ? vcmPositionOf(follower) : nullptr;
        if (!other)
            continue;
        Member member;
        member.m_pEntity = follower;
        mmMatrix44 start;
        vcmStartMatrix(*other, start);
        // With unrotated, unscaled matrices, a frame at x = 10 and a follower at 13 give an offset
        // of 3; moving the frame to 20 then puts the follower at 23.
        mmMatrix44::Multiply(member.m_Offset, inverse, start);
        m_vMembers.push_back(member);
    }
    return true;
}

void vplEditionTransform::Unbind()
{
    m_pEntity = nullptr;
    m_vMembers.clear();
}

void vplEditionTransform::Apply()
{
    for (const Member& member : m_vMembers)
        if (sbCoEditorPosition* position = vcmPositionOf(member.m_pEntity))
        {
            mmMatrix44 world;
            mmMatrix44::Multiply(world, m_Frame, member.m_Offset);
            position->SetMatrix(world, false);
        }
}
