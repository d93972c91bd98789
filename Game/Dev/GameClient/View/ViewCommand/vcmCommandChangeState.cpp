/*
 * Stores a state name and a screen text, then on Execute turns the name into a state number, hands
 * the screen to the view receivers and posts a request for the state change. The name is looked up
 * in Execute, not in Init, so an unknown name passes Init and fails later. The screen goes to the
 * receivers ahead of the request message, because that message carries just the state number.
 */
#include "vcmCommandChangeState.h"

#include <string>
#include <vector>

#include "cmeMessage.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxString.h"
#include "vbViewMessenger.h"
#include "vcmCommandText.h"
#include "vcmViewReceivers.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandChangeState, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandChangeState)

void vcmCommandChangeState::s_FillPropertySet(mpPropertySet<vcmCommandChangeState>& set)
{
    set.AddVariable("State", &vcmCommandChangeState::m_State, 0, "");
    set.AddVariable("Screen", &vcmCommandChangeState::m_Screen, 0, "");
}

vcmCommandChangeState::vcmCommandChangeState(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

ccmCommand* vcmCommandChangeState::Clone() { return OX_NEW(E_POOL) vcmCommandChangeState(m_pDesc); }

bool vcmCommandChangeState::Init(const oxString* first, const oxString* second)
{
    if (!first)
        return false;
    m_State = first->c_str();
    // Without a second argument m_Screen keeps what it held.
    if (second)
        m_Screen = second->c_str();
    return true;
}

bool vcmCommandChangeState::Execute()
{
    vcmViewReceivers& receivers = GetReceivers();
    const s32 state = receivers.FindState(m_State.c_str());
    if (state < 0)
    {
        // The name comes from scripts and command files: an error, not the end of the process.
        OX_ERROR("COMMAND", "Can't find state <%s>", m_State.c_str());
        return false;
    }
    if (state == E_STATE_LOADING)
    {
        // Each piece goes out with its index: for "a;b", "a" is sent as 0 and "b" as 1.
        std::vector<std::string> pieces;
        vcmSplitPieces(m_Screen.c_str(), ';', pieces);
        for (size_t i = 0; i < pieces.size(); ++i)
            receivers.SendStateMessage(state, (s32)i, pieces[i].c_str());
    }
    else
        receivers.SetStateScreen(state, m_Screen.c_str());

    cmeMessage message(vbEMessageType_REQUESTSTATECHANGE);
    message.SetParam<s32>(0, state);
    SendViewMessage(message);
    return true;
}
