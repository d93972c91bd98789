/*
 * Changes the view's state in two ways: SetState does it at once, while RequestState only queues
 * an index for a later frame. The constructor registers a frame handler that leads to Update,
 * which applies the frame's change messages and then the oldest queued request, both through
 * SetState. Ignite queues the starting state and connects UpdateCurrentState to a frame signal, so
 * changing states and updating the current one run on separate paths. The table of states is
 * indexed by position, and a created state's position equals its id.
 */
#include "vbStateManager.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cglFrameSlots.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cmNotification.h"
#include "cmeMessage.h"
#include "ggRenderFlags.h"
#include "oxLog.h"
#include "oxMem.h"
#include "scCityManager.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "vbState.h"
#include "vbStateAvatarEditor.h"
#include "vbViewMessenger.h"

namespace
{
const char* const kModule = "STATEMANAGER";

// Ignite repeats both defaults in its local strings, which decide when no cbGlobalSettings exists,
// so change them together.
constexpr cbSettingDecl kStateSettings[] = {
    cbSettingDecl::String("StartingState", "PLAY"),
    cbSettingDecl::String("StartingScreen", "S_GAME"),
};

// The scheduler finds the request processing through this at its Ignite. The
// manager is looked up at each frame: it may go before the scheduler's connection.
cglTimerHandler StateFrameHandler()
{
    if (!vbStateManager::s_FindInstance())
        return cglTimerHandler();
    // The handler captures nothing, so it holds no pointer to a manager that may be deleted while
    // the handler is still connected.
    return [](const cglTimeDesc&) {
        if (vbStateManager* manager = vbStateManager::s_FindInstance())
            manager->Update();
    };
}

// One state object of each vbEStateType value, in value order.
vbState* MakeState(s32 type)
{
    // CreateStates uses the result without a null check, so a new value below vbEStateType_COUNT
    // needs its case here.
    switch (type)
    {
    case vbEStateType_PLAY:
        return OX_NEW(E_POOL_VIEW) vbStatePlay();
    case vbEStateType_SCREENGENERIC:
        return OX_NEW(E_POOL_VIEW) vbStateScreenGeneric();
    case vbEStateType_BEQ:
        return OX_NEW(E_POOL_VIEW) vbStateBEQ();
    case vbEStateType_LANDSCAPE:
        return OX_NEW(E_POOL_VIEW) vbStateLandscape();
    case vbEStateType_EARTHVIEW:
        return OX_NEW(E_POOL_VIEW) vbStateEarthView();
    case vbEStateType_PLAYBACK_SAYNETE:
        return OX_NEW(E_POOL_VIEW) vbStatePlaybackSaynete();
    case vbEStateType_PLAYBACK_BEQ:
        return OX_NEW(E_POOL_VIEW) vbStatePlaybackBEQ();
    case vbEStateType_PLANET_EDITOR:
        return OX_NEW(E_POOL_VIEW) vbStatePlanetEditor();
    case vbEStateType_AVATAR:
        return OX_NEW(E_POOL_VIEW) vbStateAvatar();
    case vbEStateType_VISIT:
        return OX_NEW(E_POOL_VIEW) vbStateVisit();
    case vbEStateType_AVATAR_EDITOR:
        return OX_NEW(E_POOL_VIEW) vbStateAvatarEditor();
    case vbEStateType_LOADING:
        return OX_NEW(E_POOL_VIEW) vbStateLoading();
    case vbEStateType_SPACEVIEW:
        return OX_NEW(E_POOL_VIEW) vbStateSpaceView();
    case vbEStateType_MENULOADSAVE:
        return OX_NEW(E_POOL_VIEW) vbStateMenuLoadSave();
    default:
        return nullptr;
    }
}

void Broadcast(s32 type, s32 param, s32 second)
{
    // The second number travels as the pointer's own value, not as an address: -1 is widened with
    // its sign, and a receiver must cast it back and never dereference it.
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, type, param, (void*)(intptr_t)second);
}
} // namespace

cbSettingTable vbStateManager::s_GetSettings() { return cbMakeSettingTable(kStateSettings); }

vbStateManager::vbStateManager()
{
    m_sName = "vbStateManager";
    cglFrameSlots::s_SetSlot(cglEFrameSlot_VIEWSTATE, &StateFrameHandler);
}

vbStateManager::~vbStateManager()
{
    // The connected lambda holds a raw this, so it is cut before the states and the manager go.
    m_Connection.disconnect();
    DeleteStates();
    // Cleared only while the slot still holds this handler, so one set by someone else since then
    // stays.
    if (cglFrameSlots::s_GetSlot(cglEFrameSlot_VIEWSTATE) == &StateFrameHandler)
        cglFrameSlots::s_SetSlot(cglEFrameSlot_VIEWSTATE, nullptr);
}

// The current state gets no Leave and no broadcast goes out here; code that needs them must call
// SetState(-1) first.
void vbStateManager::DeleteStates()
{
    for (vbState*& state : m_vpState)
    {
        if (!state)
            continue;
        state->Shutdown();
        OX_DELETE(state);
        state = nullptr;
    }
    m_vpState.clear();
    m_viRequest.clear();
    m_iCurrentState = -1;
}

bool vbStateManager::Init()
{
    const bool result = cmBaseManager::Init();
    // A table that already holds states, from an earlier Init or from AddState, is kept and the
    // standard set is not made.
    if (m_vpState.empty())
        CreateStates();
    return result;
}

bool vbStateManager::Exit()
{
    m_Connection.disconnect();
    DeleteStates();
    return cmBaseManager::Exit();
}

void vbStateManager::CreateStates()
{
    const oxEnumText<vbEStateType>* names = oxEnumText<vbEStateType>::s_GetInstance();
    m_vpState.assign(vbEStateType_COUNT, nullptr);
    for (s32 type = 0; type < vbEStateType_COUNT; ++type)
    {
        vbState* state = MakeState(type);
        const oxFixedString* name = names->GetText(type);
        state->SetName(name ? name->c_str() : "");
        state->SetId(type);
        m_vpState[type] = state;
        // A failed Init is only logged: the state stays in the table and can still be reached by
        // index.
        if (!state->Init())
            OX_ERROR(kModule, "vbStateManager::CreateStates: the state <%s> is already registered",
                     state->GetName().c_str());
    }
}

// The position and the id of an added state can differ. Added after the fourteen created ones, a
// state named "Play" sits at index 14 but carries the id of PLAY; SetState takes the index,
// GetState returns the id.
void vbStateManager::AddState(vbState* state)
{
    if (!state)
        return;
    std::string name(state->GetName().c_str());
    // The cast to unsigned char is needed because toupper is undefined for negative char values
    // other than EOF.
    for (char& c : name)
        c = (char)std::toupper((unsigned char)c);
    s32 id = vbEStateType_UNKNOWN;
    if (name.empty() || !oxEnumText<vbEStateType>::s_GetInstance()->FromText(name.c_str(), id) || id < 0 ||
        id >= vbEStateType_COUNT)
        id = vbEStateType_UNKNOWN;
    state->SetId(id);
    state->Init();
    m_vpState.push_back(state);
    if (m_iCurrentState < 0 && m_vpState.size() == 1)
        SetState(0);
}

bool vbStateManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    if (m_vpState.empty())
        return result;
    // Set directly, so nothing is entered or broadcast yet. The request queued below then leaves
    // state 0 on the first Update, even when the starting state is 0 itself: that gives a Leave
    // and an Enter of the same state.
    m_iCurrentState = 0;
    oxString startingState("PLAY");
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (settings)
        settings->Read(cbDeclared(kStateSettings, "StartingState"), startingState);
    s32 starting = 0;
    if (vbState* state = vbState::s_FindRegistered(startingState.c_str()); state && IsValidIndex(state->GetId()))
    {
        oxString screen("S_GAME");
        if (settings)
            settings->Read(cbDeclared(kStateSettings, "StartingScreen"), screen);
        // The screen is set before the queued change runs, so it is in place when the state is
        // entered.
        state->SetScreen(screen.c_str());
        starting = state->GetId();
    }
    RequestState(starting);
    // The connected test keeps a repeated Ignite from updating the current state twice a frame.
    if (context.m_pFirstSignal && !m_Connection.connected())
        m_Connection =
            cglTimer::Connect(context.m_pFirstSignal, [this](const cglTimeDesc& time) { UpdateCurrentState(time); });
    return result;
}

bool vbStateManager::Stop()
{
    // Only the current state's frame update ends; the states, the queue and the frame slot remain.
    m_Connection.disconnect();
    return cmBaseManager::Stop();
}

// The reporting counterpart of IsValidIndex, which GetStateAt uses because -1 is an ordinary value
// there.
bool vbStateManager::CheckIndex(s32 _iState) const
{
    // Negative indices too: the index comes from scripts and messages.
    const bool inside = _iState >= 0 && _iState < (s32)m_vpState.size();
    OX_ASSERT_TEXT(inside, kModule, "_iState < m_vpState.size()", "State index out of range");
    return inside;
}

bool vbStateManager::RequestState(s32 index)
{
    if (!CheckIndex(index))
        return false;
    // Duplicates are kept: the same index queued twice is left and entered again on a later frame.
    m_viRequest.push_back(index);
    return true;
}

bool vbStateManager::RequestStateByName(const char* name)
{
    const vbState* state = vbState::s_FindRegistered(name);
    // The registry is looked up by name alone, so the pointer comparison makes sure the state sits
    // in this table at its own id. An added state at index 14 with id 0 is refused.
    if (!state || !IsValidIndex(state->GetId()) || m_vpState[state->GetId()] != state)
        return false;
    return RequestState(state->GetId());
}

vbState* vbStateManager::FindState(const char* name) const
{
    if (!name)
        return nullptr;
    for (vbState* state : m_vpState)
        if (state && std::strcmp(state->GetName().c_str(), name) == 0)
            return state;
    return nullptr;
}

vbState* vbStateManager::GetStateAt(s32 index) const { return IsValidIndex(index) ? m_vpState[index] : nullptr; }

void vbStateManager::SetCurrentState(vbState* state)
{
    if (!state)
    {
        SetState(-1);
        return;
    }
    // Matched by pointer, because an added state's id need not be its index; a state outside the
    // table changes nothing.
    for (size_t i = 0; i < m_vpState.size(); ++i)
        if (m_vpState[i] == state)
            SetState((s32)i);
}

// Going from 0 to 4 broadcasts LEAVE (0, 4), calls Leave and Enter, then broadcasts ENTER (4, 0)
// and CHANGED (4, 0). Going from 2 to -1 gives only LEAVE (2, -1), Leave and CHANGED (-1, 2). The
// current index is not filtered out: setting it again leaves and re-enters the state.
void vbStateManager::SetState(s32 index)
{
    if (index != -1 && !CheckIndex(index))
        return;
    const s32 old = m_iCurrentState;
    // Stored before Leave runs, so GetCurrentState already answers with the new state during the
    // leave broadcast and Leave.
    m_iCurrentState = index;
    if (vbState* leaving = GetStateAt(old))
    {
        Broadcast(E_NOTIFY_STATE_LEAVE, old, index);
        leaving->Leave();
    }
    if (vbState* entering = GetStateAt(index))
    {
        entering->Enter();
        Broadcast(E_NOTIFY_STATE_ENTER, index, old);
    }
    Broadcast(E_NOTIFY_STATE_CHANGED, index, old);
}

s32 vbStateManager::GetState() const
{
    const vbState* state = GetCurrentState();
    return state ? state->GetId() : vbEStateType_UNKNOWN;
}

s32 vbStateManager::s_GetCurrentStateType()
{
    const vbStateManager* manager = s_FindInstance();
    // No manager reads as PLAY, whereas a manager without a current state reads as UNKNOWN.
    return manager ? manager->GetState() : vbEStateType_PLAY;
}

void vbStateManager::SetFlag(bool flag)
{
    // The flag is stored and the city reset before the broadcast, so receivers see both done.
    // Setting true again resets again; clearing resets nothing.
    m_bSimulationHold = flag;
    if (flag)
        s_ResetHeldCity();
    Broadcast(E_NOTIFY_SIMULATION_HOLD, flag ? 1 : 0, 0);
}

void vbStateManager::s_ResetHeldCity()
{
    scCityManager* city = scCityManager::s_FindInstance();
    if (!city)
        return;
    if (scTimeManager* clock = city->GetTimeManager())
        clock->ResetTimers();
    if (scHistoryManager* history = city->GetHistoryManager())
        history->ResetForSceneStart();
}

// With messages for 3 and 5 and a queue of 0, 2, one frame enters 3, then 5, then 0; the 2 waits
// for the next frame.
void vbStateManager::Update()
{
    // The messages visible this frame first, in their order; a change may post
    // messages, which become visible only next frame.
    if (const vbViewMessenger* messenger = vbViewMessenger::s_FindInstance())
    {
        // Collected before any change, so the walk through the messages is over when Enter or
        // Leave sends new ones.
        std::vector<s32> changes;
        u32 cursor = messenger->GetFirstMessageIndex();
        while (const cmeMessage* message = messenger->GetNextMessage(cursor))
            if (message->GetType() == vbEMessageType_REQUESTSTATECHANGE)
                changes.push_back(message->GetParam<s32>(0));
        // The parameter is raw: -1 here is no request to leave every state.
        for (s32 index : changes)
            if (CheckIndex(index))
                SetState(index);
    }
    if (!m_viRequest.empty())
    {
        const s32 index = m_viRequest.front();
        // Removed before the change runs, so a request made during Enter or Leave joins the end of
        // the queue and is not the one erased.
        m_viRequest.erase(m_viRequest.begin());
        SetState(index);
    }
}

void vbStateManager::UpdateCurrentState(const cglTimeDesc& time)
{
    // Only the state's own update pauses with this switch; Update does not test it, so changes of
    // state go on.
    if (const ggRenderFlags* flags = ggGetRenderFlags(); flags && !flags->Get(ggERenderFlag_ViewState))
        return;
    if (vbState* state = GetCurrentState())
        state->Update(time);
}
