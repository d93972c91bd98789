#include "lsnBloc_V.h"

#include <memory>

#include "lenBloc_Switch.h"
#include "lsnBehaviour.h"
#include "lsnTrackAttachement.h"
#include "oxLog.h"

namespace
{
// The first live attachment at the head's exit end that accepts a behaviour.
lsnBehaviour::AttachementPtr lsnFirstAcceptingNeighbour(const lsnTrackAttachement& head)
{
    for (const lsnTrackAttachementWeakPtr& weak : head.GetNeighbours(1))
        if (lsnBehaviour::AttachementPtr neighbour = weak.lock())
            if (neighbour->AcceptsBehaviour())
                return neighbour;
    return lsnBehaviour::AttachementPtr();
}
} // namespace

const lsnBlocDefinition_V_Stop* lsnBloc_V_Stop::GetDefinition() const
{
    OX_ASSERT_TEXT(m_pDefinition && m_pDefinition->IsKindOf(lenEBlocType_V_STOP), "LIVE",
                   "( m_pDefinition->IsKindOf( lenEBlocType_V_STOP ) )",
                   "[lsnBloc_V_Stop] GetDefinition : Corruption!");
    return dynamic_cast<const lsnBlocDefinition_V_Stop*>(m_pDefinition);
}

bool lsnBloc_V_Stop::OnStart()
{
    if (!lsnBloc_V::OnStart())
        return false;
    auto* behaviour = dynamic_cast<lsnBehaviour_V*>(GetBehaviour());
    if (!behaviour)
        return false;
    const lsnBlocDefinition_V_Stop* definition = GetDefinition();
    m_fTimeLeft = definition ? definition->GetTimeout() : 8.0f;
    behaviour->Flags() |= lsnBehaviour_V::E_FLAG_STOPPED;
    return true;
}

bool lsnBloc_V_Stop::OnExecute(cglTimeDesc time)
{
    auto* behaviour = dynamic_cast<lsnBehaviour_V*>(GetBehaviour());
    if (!behaviour)
        return false;
    m_fTimeLeft -= time.m_fRasterDelta[0];
    if (m_fTimeLeft < 0.0f)
        return false;
    m_fAccumulator += time.m_fRasterDelta[0];
    if (m_fAccumulator < 0.5f)
        return true;
    m_fAccumulator -= 0.5f;
    return Check(*behaviour);
}

bool lsnBloc_V_Stop::Check(lsnBehaviour_V& behaviour)
{
    const u32 flags = behaviour.GetFlags();
    if (flags & lsnBehaviour_V::E_FLAG_PATH_END)
    {
        const lsnBehaviour::AttachementPtr head = behaviour.m_ptrHead.lock();
        if (!head)
            return false;
        lsnBehaviour::AttachementPtr next;
        if (behaviour.FindNextAttachement(next))
        {
            if (!next)
                return true;
            if (!next->AcceptsBehaviour())
            {
                m_fTimeLeft += 0.5f;
                return true;
            }
        }
        else
            next = lsnFirstAcceptingNeighbour(*head);
        if (!next)
            return true;
        lenBloc_Switch::s_SwitchCase("v_drive");
        return false;
    }
    if (flags & lsnBehaviour_V::E_FLAG_BLOCKED)
    {
        const lsnBehaviour::AttachementPtr head = behaviour.m_ptrHead.lock();
        if (!head)
            return false;
        const std::vector<lsnBehaviourPtr>& running = head->GetBehaviours();
        const lsnBehaviour_V* ahead = nullptr;
        for (auto it = running.rbegin(); it != running.rend() && !ahead; ++it)
        {
            const auto* other = dynamic_cast<const lsnBehaviour_V*>(it->get());
            if (other && other->m_kPosition.m_fDistance > behaviour.m_kPosition.m_fDistance)
                ahead = other;
        }
        // The gap between the two vehicles' ends, counted from this vehicle's own position.
        if (!ahead || ahead->m_kPosition.m_fDistance - ahead->m_kPosition.m_fHalfLength -
                              behaviour.m_kPosition.m_fHalfLength - behaviour.m_kPosition.m_fDistance >
                          0.0f)
        {
            lenBloc_Switch::s_SwitchCase("v_drive");
            return false;
        }
        // Overlapped by the vehicle ahead: the program ends.
        return false;
    }
    return true;
}

bool lsnBloc_V_Stop::OnStop()
{
    if (auto* behaviour = dynamic_cast<lsnBehaviour_V*>(GetBehaviour()))
        behaviour->Flags() &= ~lsnBehaviour_V::E_FLAG_STOPPED;
    return lsnBloc_V::OnStop();
}
