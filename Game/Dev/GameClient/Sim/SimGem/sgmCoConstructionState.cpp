/*
 * Makes the construction state of a company's entity follow its member entities: a new state is
 * passed down to them, progress is read back as the highest among them, and Update returns false
 * once none of them has a state left. The members are looked up through the company component on
 * each call, so no list is kept that could go stale. Companies nested in companies work through
 * the same calls, with a flag that stops a cycle in SetState.
 */
#include "sgmCoConstructionState.h"

#include <algorithm>

#include "cbSave.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "oxLog.h"
#include "sbSimMessenger.h"
#include "sgmCompany.h"

namespace
{
void PostRemoval(ceEntity* entity)
{
    if (!entity || entity->IsFlagged())
        return;
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        messenger->Send(cmeMessage(scnCoConstructionState::E_MESSAGE_REMOVE, entity));
}
} // namespace

sgmCoConstructionState::sgmCoConstructionState()
{
    BindPool("SGMCOCONSTRUCTIONSTATE");
    // Each frame looks at the members: the manager calls Update.
    SetPlainCountdown(false);
}

sgmCoConstructionState::~sgmCoConstructionState() = default;

bool sgmCoConstructionState::GetMembers(oxVector<ceEntity*>& members) const
{
    ceEntity* entity = GetEntity();
    ceComponent* company = entity ? entity->GetComponent(E_COMPANY_COMPONENT) : nullptr;
    // Entries can be null, for an agent without an entity, hence the null checks on each member.
    return sgmCompany::s_GetMemberEntities(company, members);
}

const scnCoConstructionState* sgmCoConstructionState::MemberState(ceEntity* member) const
{
    const auto* state =
        member ? static_cast<const scnCoConstructionState*>(member->GetComponent(E_COMPONENT_TYPE)) : nullptr;
    // The entity can be a member of its own company. Leaving itself out keeps GetProgress from
    // calling itself without end and lets Update finish.
    return state == this ? nullptr : state;
}

void sgmCoConstructionState::SetState(s32 state)
{
    // A company reached again through nested companies ends the forwarding.
    if (m_bForwarding)
        return;
    m_bForwarding = true;
    oxVector<ceEntity*> members;
    if (GetMembers(members))
        for (ceEntity* member : members)
        {
            if (!member || member == GetEntity())
                continue;
            // A member without a construction state has nothing to run a demolition with, so its
            // removal is requested at once; other states pass it by.
            if (auto* memberState = const_cast<scnCoConstructionState*>(MemberState(member)))
                memberState->SetState(state);
            else if (state == scnEConstructionState_DESTROYING)
                PostRemoval(member);
        }
    ApplyState(state);
    m_bForwarding = false;
}

bool sgmCoConstructionState::Update(f32 dt)
{
    oxVector<ceEntity*> members;
    if (!GetMembers(members))
        return scnCoConstructionState::Update(dt);
    // One member with a state keeps the base update going. An empty company falls through to
    // false.
    for (ceEntity* member : members)
        if (MemberState(member))
            return scnCoConstructionState::Update(dt);
    for (ceEntity* member : members)
        if (member != GetEntity())
            PostRemoval(member);
    return false;
}

f32 sgmCoConstructionState::GetProgress(s32 state) const
{
    oxVector<ceEntity*> members;
    if (!GetMembers(members))
        return 0.0f;
    // Members at 0.25 and 0.75 give 0.75; without any member state the result is 0.
    f32 best = 0.0f;
    for (ceEntity* member : members)
        if (const scnCoConstructionState* memberState = MemberState(member))
            best = std::max(best, memberState->GetProgress(state));
    return best;
}

bool sgmCoConstructionState::Serialize(oxStreamIO& stream, cbSave* save)
{
    if (save && save->GetVersion() < E_FIRST_WRAPPED_FILE_VERSION)
    {
        const bool ok = SerializeChunkBody(stream, save);
        if (ok && stream.IsLoading())
            ApplyState(scnEConstructionState_NORMAL);
        return ok;
    }
    cbSerializeTag wrapper(stream, E_WRAPPER_VERSION);
    if (!wrapper.IsValid())
        return false;
    if (stream.IsLoading() && wrapper.GetVersion() > E_WRAPPER_VERSION)
    {
        OX_ERROR("SimGem", "sgmCoConstructionState::Serialize : version %u is newer than %u", wrapper.GetVersion(),
                 (u32)E_WRAPPER_VERSION);
        wrapper.Skip();
        return false;
    }
    const bool ok = SerializeChunkBody(stream, save);
    // A failed body leaves the stream somewhere inside the wrapper; skipping the rest lets the
    // caller read on behind it.
    if (!ok && stream.IsLoading())
        wrapper.Skip();
    return ok;
}
