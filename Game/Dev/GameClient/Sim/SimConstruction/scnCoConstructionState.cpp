/*
 * Runs a building's construction cycle as a state with a countdown. SetState leads to ApplyState,
 * which checks and stores the state, restarts the countdown and then informs the display, the
 * messenger, the layouts and the job provider in that order. Update counts down and, on reaching
 * zero, either opens a finished site through SetState or reports the end of a demolition. While a
 * manager lists a state with a plain countdown, the time lives in the manager's m_vCountdowns, so
 * it must be reached through RemainingTime or GetRemainingTime. ForceAlterEntity swaps the
 * prototype and sends the building back to the start of a site.
 */
#include "scnCoConstructionState.h"

#include <algorithm>
#include <limits>
#include <strings.h>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "ctTagManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "sbCoEntityPosition.h"
#include "sbSimLinks.h"
#include "sbSimMessenger.h"
#include "scTimeManager.h"
#include "scnConstructionManager.h"
#include "sczCoJobProvider.h"
#include "scnPsConstruction.h"
#include "sltCoLayouts.h"
#include "splPsMenuCondition.h"

namespace
{
constexpr const char* kStateModule = "SimConstruction";
// These steps apply when no section is bound. ApplyState starts the countdown from them and
// GetProgress divides by them, so both must use the same values for progress to start at 0.
constexpr f32 kDefaultConstructingTimeStep = 5.0f;
constexpr f32 kDefaultDestroyingTimeStep = 2.0f;
// The design files a writable text may name.
constexpr const char* kDesignRoot = "data/design/";

bool IsStateValue(s32 state) { return state >= 0 && state < scnEConstructionState_COUNT; }
// Both ends are valid here, whereas scnEConstructionState_COUNT above is excluded.
bool IsDeteriorationValue(s32 state)
{
    return state >= scnEDeteriorationState_Clean && state <= scnEDeteriorationState_Deserted;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(scnCoConstructionState)

void scnCoConstructionState::s_FillPropertySet(mpPropertySet<scnCoConstructionState>& set)
{
    using C = scnCoConstructionState;
    set.AddVariable("ConstructionState/State", &C::m_eState, mpEFlag_READONLY);
    set.AddVariable("ConstructionState/FromZoneConstruction", &C::m_bFromZoneConstruction, mpEFlag_READONLY);
    set.AddVariable("ConstructionState/DeteriorationState", &C::m_eDeteriorationState, mpEFlag_READONLY);
    set.AddVariable("ConstructionState/ZacFirmChecked", &C::m_bZacFirmChecked, mpEFlag_READONLY);
    set.AddVariable("ConstructionState/ZacNbClassPossible", &C::m_iZacNbClassPossible, mpEFlag_READONLY);
    set.AddVariable("ConstructionState/ZacFirmNbSimConditionOk", &C::m_iZacFirmNbSimConditionOk, mpEFlag_READONLY);
    set.AddVariable("ConstructionState/ZacNbClassPossibleNotOverProd", &C::m_iZacNbClassPossibleNotOverProd,
                    mpEFlag_READONLY);
    set.AddVariable("ConstructionState/ZacSatisfFirmImmigrMinOk", &C::m_bZacSatisfFirmImmigrMinOk, mpEFlag_READONLY);
    // The one entry that can be written. Writing it runs ForceAlterEntity at once, and reading it
    // gives an empty text.
    set.AddVariable("ConstructionState/ForceAlterEntity", &C::GetForceAlterText, &C::SetForceAlterText, 0);
}

scnCoConstructionState::scnCoConstructionState() { BindPool("SCNCOCONSTRUCTIONSTATE"); }

scnCoConstructionState::~scnCoConstructionState() = default;

MP_IMPLEMENT_PROPERTY_ACCESSORS(scnCoConstructionState, GetIterator)

void scnCoConstructionState::BindSection(ceEntityPrototype* prototype)
{
    // Without a prototype there is no section, and the default time steps and permissions take
    // over.
    m_pSection = prototype
                     ? static_cast<scnPsConstruction*>(prototype->GetSection(scnPsConstruction::E_SECTION_TYPE, true))
                     : nullptr;
}

bool scnCoConstructionState::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    // Written directly and not through SetState, so the countdown is not touched either.
    m_eState = scnEConstructionState_EMPTY;
    BindSection(prototype);
    return true;
}

// The getter turns an out-of-range value into Clean first, so the setter does not refuse it.
void scnCoConstructionState::PostLoad(cbSave*) { SetDeteriorationState(GetDeteriorationState()); }

void scnCoConstructionState::OnPrototypeChanged(ceEntityPrototype* prototype)
{
    // The section is bound first because SetState takes the new countdown from it. Setting the
    // same state again gives the building its full time once more.
    BindSection(prototype);
    SetState(GetState());
}

// Only the answer is corrected: a stored -1 reads as EMPTY while m_eState keeps the -1.
s32 scnCoConstructionState::GetState() const
{
    const s32 state = m_eState.GetValue();
    return IsStateValue(state) ? state : (s32)scnEConstructionState_EMPTY;
}

s32 scnCoConstructionState::GetDeteriorationState() const
{
    const s32 state = m_eDeteriorationState.GetValue();
    return IsDeteriorationValue(state) ? state : (s32)scnEDeteriorationState_Clean;
}

// Without a section a building can be destroyed, and no question is required.
bool scnCoConstructionState::IsDestroyable() const { return !m_pSection || m_pSection->IsDestroyable(); }

bool scnCoConstructionState::IsAskForDestroyRequired() const
{
    return m_pSection && m_pSection->IsAskForDestroyRequired();
}

// Meaningful for the state the building is in, since the countdown belongs to that one. With a
// step of 8 and 2 left, a site is at 1 - 2/8 = 0.75, while a demolition gives 2/8 = 0.25 and so
// falls from 1 to 0.
f32 scnCoConstructionState::GetProgress(s32 state) const
{
    f32 step = 0.0f;
    if (m_pSection)
        step = m_pSection->GetTimeStep(state);
    else if (state == scnEConstructionState_CONSTRUCTING || state == scnEConstructionState_UPGRADING)
        step = kDefaultConstructingTimeStep;
    else if (state == scnEConstructionState_DESTROYING)
        step = kDefaultDestroyingTimeStep;
    // A step of 0 counts as nothing left: progress is 1, or 0 for a demolition.
    const f32 ratio = step != 0.0f ? GetRemainingTime() / step : 0.0f;
    const f32 value = state == scnEConstructionState_DESTROYING ? ratio : 1.0f - ratio;
    // SetRemainingTime may exceed the step: 10 left of 5 gives 1 - 2 = -1, which becomes 0.
    return std::clamp(value, 0.0f, 1.0f);
}

// m_iManagerIndex must be a valid place whenever m_pListOwner is set. The reference may point into
// the manager's array, so don't hold it across a change of the list or of the plain flag.
f32& scnCoConstructionState::RemainingTime()
{
    return m_pListOwner && m_bPlainCountdown ? m_pListOwner->m_vCountdowns[(u32)m_iManagerIndex] : m_fRemainingTime;
}

// Has to pick the same place as RemainingTime, or reads and writes would part.
f32 scnCoConstructionState::GetRemainingTime() const
{
    return m_pListOwner && m_bPlainCountdown ? m_pListOwner->m_vCountdowns[(u32)m_iManagerIndex] : m_fRemainingTime;
}

void scnCoConstructionState::SetPlainCountdown(bool plain)
{
    // Without this return, a repeated call with true would overwrite the running countdown with
    // the old m_fRemainingTime. An unlisted state only changes its flag, as its time is already in
    // the member.
    if (plain == m_bPlainCountdown)
        return;
    // The countdown moves between the listing manager and the state.
    if (m_pListOwner)
    {
        f32& place = m_pListOwner->m_vCountdowns[(u32)m_iManagerIndex];
        if (plain)
            place = m_fRemainingTime;
        else
        {
            m_fRemainingTime = place;
            // NaN stays NaN when a delta is subtracted and is neither equal to nor below 0, so the
            // slot does not look like a countdown that ran out.
            place = std::numeric_limits<f32>::quiet_NaN();
        }
    }
    m_bPlainCountdown = plain;
}

bool scnCoConstructionState::Update(f32 dt)
{
    f32& remaining = RemainingTime();
    // Zero means that nothing is being timed. A demolition already over also returns true here, so
    // its false is given only once.
    if (remaining == 0.0f)
        return true;
    remaining -= dt;
    if (remaining > 0.0f)
        return true;
    // The overshoot is dropped: 0.3 left and a delta of 0.5 end at 0, not -0.2. The reference is
    // not used after SetState, which writes the next countdown itself.
    remaining = 0.0f;
    const s32 state = GetState();
    if (state == scnEConstructionState_CONSTRUCTING || state == scnEConstructionState_UPGRADING)
    {
        SetState(scnEConstructionState_NORMAL);
        return true;
    }
    // Any other state whose time runs out stays as it is and returns true.
    return state != scnEConstructionState_DESTROYING;
}

void scnCoConstructionState::SetState(s32 state) { ApplyState(state); }

void scnCoConstructionState::ApplyState(s32 state)
{
    // A refused value leaves state, countdown and listeners untouched.
    if (!IsStateValue(state))
    {
        OX_ERROR(kStateModule, "scnCoConstructionState::SetState : %d is no construction state", state);
        return;
    }
    ceEntity* entity = GetEntity();
    // Read before m_eState is overwritten, because the steps below compare the old state with the
    // new one.
    const s32 old = GetState();
    // True only on entering the state, so restarting a site does not clear the menu condition
    // again.
    const bool building = state == scnEConstructionState_CONSTRUCTING && old != state;
    const bool opening = state == scnEConstructionState_NORMAL && old != state;
    if ((building || opening) && entity && entity->GetPrototype())
        if (auto* conditions =
                static_cast<splPsMenuCondition*>(entity->GetPrototype()->GetSection(E_CONDITIONS_SECTION, false)))
            conditions->ClearNeverBuilt();
    // Only a finished site is stamped. Going to NORMAL from UPGRADING or EMPTY keeps the earlier
    // turn and step, as does a missing time manager.
    if (old == scnEConstructionState_CONSTRUCTING && state == scnEConstructionState_NORMAL)
        if (const scTimeManager* time = scTimeManager::s_FindInstance())
        {
            m_uCompletionTurn = time->GetActiveTurn();
            m_uCompletionStep = time->GetActiveStep();
        }
    m_eState = (scnEConstructionState)state;
    // Untimed states get 0 by default, which Update takes as nothing to count.
    if (m_pSection)
        RemainingTime() = m_pSection->GetTimeStep(state);
    else
        RemainingTime() = state == scnEConstructionState_DESTROYING ? kDefaultDestroyingTimeStep
                          : (state == scnEConstructionState_CONSTRUCTING || state == scnEConstructionState_UPGRADING)
                              ? kDefaultConstructingTimeStep
                              : 0.0f;
    // Told after the state and the countdown are stored, so the display can read the new values.
    ceComponent* display = entity ? entity->GetComponent(E_DISPLAY_COMPONENT) : nullptr;
    if (display && sbSimLinks::s_Get().m_pfnBuildingDisplayRefresh)
        sbSimLinks::s_Get().m_pfnBuildingDisplayRefresh(display);
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        messenger->Send(cmeMessage(E_MESSAGE_STATE_CHANGED, entity));
    UpdateLayouts(old, state);
    // The deterioration look reaches the display only in NORMAL, so a value set during
    // construction is applied when the building opens.
    SetDeteriorationState(GetDeteriorationState());
    // The job provider opens its jobs on NORMAL and closes them on any other state.
    if (ceEntity* owner = GetEntity())
        if (auto* jobs = dynamic_cast<sczCoJobProvider*>(owner->GetComponent(E_JOB_PROVIDER_COMPONENT)))
            jobs->OnConstructionStateChanged(old, state);
}

void scnCoConstructionState::UpdateLayouts(s32 oldState, s32 newState)
{
    ceEntity* entity = GetEntity();
    auto* layouts = entity ? static_cast<sltCoLayouts*>(entity->GetComponent(E_LAYOUTS_COMPONENT)) : nullptr;
    // Restarting a state leaves the layouts alone, except for EMPTY, which is always laid out
    // again.
    if (!layouts || (newState == oldState && newState != scnEConstructionState_EMPTY))
        return;
    ctTagContainer tags;
    const scnConstructionManager* manager = scnConstructionManager::s_FindInstance();
    // Without a manager or a tag for the state, the layouts are given an empty container.
    if (ctTag* tag = manager ? manager->GetStateTag(newState) : nullptr)
        tags.AddTag(tag);
    layouts->SetTags(tags, false, true);
    // The tags are set before this, so the Update calls run with those of the new state. UPGRADING
    // takes the default branch.
    switch (newState)
    {
    case scnEConstructionState_EMPTY:
        layouts->SetEmptyPlot(true);
        layouts->Update(false);
        break;
    case scnEConstructionState_CONSTRUCTING:
    case scnEConstructionState_DESTROYING:
        layouts->ResetDefinition();
        break;
    case scnEConstructionState_NORMAL:
        layouts->SetEmptyPlot(false);
        layouts->Update(false);
        layouts->Update(false);
        break;
    default:
        layouts->Update(false);
        break;
    }
}

void scnCoConstructionState::SetDeteriorationState(s32 state)
{
    if (!IsDeteriorationValue(state))
    {
        OX_ERROR(kStateModule, "scnCoConstructionState::SetDeteriorationState : %d is no deterioration state", state);
        return;
    }
    // Kept in any state, even when the display is not told; ApplyState calls again later. The
    // display only learns whether the value differs from Clean.
    m_eDeteriorationState = (scnEDeteriorationState)state;
    if (GetState() != scnEConstructionState_NORMAL || !GetEntity())
        return;
    ceComponent* display = GetEntity()->GetComponent(E_DISPLAY_COMPONENT);
    if (display && sbSimLinks::s_Get().m_pfnBuildingDeteriorated)
        sbSimLinks::s_Get().m_pfnBuildingDeteriorated(display, state != scnEDeteriorationState_Clean);
}

void scnCoConstructionState::SetFromZoneConstruction(const oxVector<ctTag*>& tags, ceEntityPrototype* zonePrototype)
{
    m_bFromZoneConstruction = true;
    m_oZoneTags.SetTags(tags);
    m_pZonePrototype = zonePrototype;
}

// m_pZonePrototype keeps its value, so the flag and not the pointer tells whether the building
// came from a zone.
void scnCoConstructionState::ClearZoneConstruction()
{
    m_bFromZoneConstruction = false;
    m_oZoneTags.SetTags(oxVector<ctTag*>());
}

void scnCoConstructionState::ForceAlterEntity(const oxString& text)
{
    ceEntity* entity = GetEntity();
    if (text.IsEmpty() || !entity)
        return;
    ceEntityPrototype* target = nullptr;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    // The forced prototype is set in code, so it skips the path check that other texts must pass.
    if (strcasecmp(text.c_str(), "FORCED") == 0)
        target = m_pForcedPrototype;
    else
    {
        // A writable property: only design files, through the confined lookup.
        bool unsafe = false;
        const std::string key = ceEntityManager::s_NormalisePath(text.c_str(), &unsafe);
        // The normalised key is compared, not the raw text. The closing slash in kDesignRoot
        // matters: a key starting with data/designer/ is refused.
        if (unsafe || key.compare(0, std::char_traits<char>::length(kDesignRoot), kDesignRoot) != 0)
        {
            OX_ERROR(kStateModule, "scnCoConstructionState::ForceAlterEntity : <%s> is not a design file",
                     text.c_str());
            return;
        }
        // Without an entity manager the target stays null and the error below reports it.
        target = entities ? entities->GetPrototype(key.c_str()) : nullptr;
    }
    if (!target)
    {
        OX_ERROR(kStateModule, "scnCoConstructionState::ForceAlterEntity : no prototype for <%s>", text.c_str());
        return;
    }
    // Tags, former prototype and plug point are all read before the change, since afterwards the
    // entity answers for its new prototype.
    oxVector<ctTag*> tags;
    if (auto* layouts = static_cast<sltCoLayouts*>(entity->GetComponent(E_LAYOUTS_COMPONENT)))
        tags = layouts->GetTagFilter().GetTags();
    ceEntityPrototype* former = entity->GetPrototype();
    P2f plug(0.0f, 0.0f);
    if (auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
        plug = position->GetPlugPoint();
    // A failed change returns before the state, the zone data or the orientation is touched.
    const bool moved = entities ? entities->ChangePrototype(entity, target) : entity->SetPrototype(target);
    if (!moved)
        return;
    SetState(scnEConstructionState_CONSTRUCTING);
    // The former prototype becomes the zone plot, with the tags its layouts had.
    SetFromZoneConstruction(tags, former);
    // Uses the plug point from before the change, or (0, 0) when the entity has no position
    // component.
    scnConstructionManager::ReorientEntity(entity, plug);
}
