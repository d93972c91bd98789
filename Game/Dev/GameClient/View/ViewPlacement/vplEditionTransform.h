#pragma once
// Moves a group of editor elements as one rigid body: the dragged element and the
// elements that follow it. Bound to the group, it takes the dragged element's world
// matrix as the group frame and keeps every member's place relative to it; a new
// frame moves them all. An element with a saved transform is taken at that saved
// place, so a drag always starts from where the edit began.
#include <vector>

#include "mmMatrix44.h"
#include "oxVector.h"

class ceEntity;

class vplEditionTransform
{
public:
    // False (and unbound) when the entity is null or has no editor position; the
    // followers without one are left out.
    bool Bind(ceEntity* entity, const oxVector<ceEntity*>& followers);
    void Unbind();
    bool IsBound() const { return m_pEntity != nullptr; }
    ceEntity* GetEntity() const { return m_pEntity; }
    const mmMatrix44& GetFrame() const { return m_Frame; }
    void SetFrame(const mmMatrix44& frame) { m_Frame = frame; }
    // Every bound element's world matrix follows the frame.
    void Apply();
    // The members, the dragged element first.
    u32 GetMemberCount() const { return (u32)m_vMembers.size(); }

private:
    struct Member
    {
        ceEntity* m_pEntity = nullptr;
        mmMatrix44 m_Offset{true}; // relative to the frame
    };
    ceEntity* m_pEntity = nullptr;
    mmMatrix44 m_Frame{true};
    std::vector<Member> m_vMembers;
};
