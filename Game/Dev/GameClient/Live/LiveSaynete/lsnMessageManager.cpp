/*
 * Chooses at most one waiting message per time-out and passes it to the controller of its kind.
 * FrameUpdate runs the timer and calls Select, which fills the candidate list through Collect,
 * sorts it by priority and draws from the top group. The controllers exist from Init until Exit,
 * or until the destructor if Exit did not delete them, and their slots are null outside that span.
 */
#include "lsnMessageManager.h"

#include <algorithm>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "lmdLiveRandom.h"
#include "lsnBalloonManager.h"
#include "lsnCoContext.h"
#include "lsnMessageController.h"
#include "lviCoLiveInfoContainer.h"
#include "lviLiveInfo.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"

namespace
{
// The same defaults stand in Ignite and in the member initialisers, so a new default has to be
// entered in all three places.
constexpr cbSettingDecl kMessageSettings[] = {
    cbSettingDecl::F32(lsnMessageManager::s_szTimeOutSetting, "1"),
    cbSettingDecl::S32(lsnMessageManager::s_szMaxSaynetesSetting, "10"),
    cbSettingDecl::S32(lsnMessageManager::s_szMaxBubblesSetting, "20"),
    cbSettingDecl::S32(lsnMessageManager::s_szMaxAnimationsSetting, "10"),
    cbSettingDecl::F32(lsnMessageManager::s_szDistanceIconSetting, "500"),
};
} // namespace

lsnMessageManager* lsnMessageManager::ms_pInstance = nullptr;

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lsnMessageManager, ceComponentManager)

void lsnMessageManager::s_FillPropertySet(mpPropertySet<lsnMessageManager>&) {}

CM_IMPLEMENT_MANAGER_PROPERTIES(lsnMessageManager)

cbSettingTable lsnMessageManager::s_GetSettings() { return cbMakeSettingTable(kMessageSettings); }

lsnMessageManager::lsnMessageManager(lsnContextManager* contexts) : m_pContexts(contexts)
{
    // The first manager made stays the instance; a later one neither replaces it nor clears it
    // when destroyed.
    if (!ms_pInstance)
        ms_pInstance = this;
}

lsnMessageManager::~lsnMessageManager()
{
    for (lsnMessageController*& controller : m_apControllers)
    {
        delete controller;
        controller = nullptr;
    }
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

lsnMessageManager* lsnMessageManager::s_GetInstance()
{
    OX_ASSERT_TEXT(ms_pInstance, "UNKNOWN", "ms_pInstance", "NULL pointer!");
    return ms_pInstance;
}

bool lsnMessageManager::Init()
{
    if (!ceComponentManager::Init())
        return false;
    bool result = true;
    m_apControllers[E_KIND_BALLOON] = new lsnBalloonManager();
    // Init stands to the left of && so that it runs even when an earlier controller failed; the
    // other way round, a false result would skip it.
    result = m_apControllers[E_KIND_BALLOON]->Init() && result;
    m_apControllers[E_KIND_SAYNETE] = new lsnMessageController_SAYNETE();
    result = m_apControllers[E_KIND_SAYNETE]->Init() && result;
    m_apControllers[E_KIND_ANIMATION] = new lsnMessageController_ANIMATION();
    result = m_apControllers[E_KIND_ANIMATION]->Init() && result;
    m_apControllers[E_KIND_NONE] = new lsnMessageController_NONE();
    result = m_apControllers[E_KIND_NONE]->Init() && result;
    return result;
}

bool lsnMessageManager::Exit()
{
    // When the base refuses, the controllers stay in place and are left for the destructor to
    // delete.
    if (!ceComponentManager::Exit())
        return false;
    for (lsnMessageController*& controller : m_apControllers)
    {
        if (!controller)
            continue;
        controller->Exit();
        delete controller;
        controller = nullptr;
    }
    m_vCandidates.clear();
    return true;
}

bool lsnMessageManager::Ignite(const cmIgniteContext& context)
{
    if (!ceComponentManager::Ignite(context))
        return false;
    // Written before the settings are read, so a second Ignite does not start from values changed
    // through the setters.
    m_fMessageTimeOut = 1.0f;
    m_fDistanceIcon = 500.0f;
    m_iMaxSaynetes = 10;
    m_iMaxBubbles = 20;
    m_iMaxAnimations = 10;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kMessageSettings, s_szTimeOutSetting), m_fMessageTimeOut);
        settings->Read(cbDeclared(kMessageSettings, s_szMaxSaynetesSetting), m_iMaxSaynetes);
        settings->Read(cbDeclared(kMessageSettings, s_szMaxBubblesSetting), m_iMaxBubbles);
        settings->Read(cbDeclared(kMessageSettings, s_szMaxAnimationsSetting), m_iMaxAnimations);
        settings->Read(cbDeclared(kMessageSettings, s_szDistanceIconSetting), m_fDistanceIcon);
    }
    return true;
}

bool lsnMessageManager::Reset(s32)
{
    for (u32 kind : {E_KIND_BALLOON, E_KIND_SAYNETE, E_KIND_ANIMATION, E_KIND_NONE})
        if (m_apControllers[kind])
            m_apControllers[kind]->Clear();
    return true;
}

void lsnMessageManager::RemoveEntity(ceEntity* entity)
{
    for (lsnMessageController* controller : m_apControllers)
        if (controller)
            controller->RemoveEntity(entity);
}

void lsnMessageManager::Collect(const lsnContextSet::Contexts& contexts)
{
    struct Kind
    {
        u32 m_uKind;
        s32 m_iLimit;
    };
    const Kind kinds[] = {
        {E_KIND_BALLOON, m_iMaxBubbles}, {E_KIND_SAYNETE, m_iMaxSaynetes}, {E_KIND_ANIMATION, m_iMaxAnimations}};
    // A copy: nothing here changes the set, but the walk must not depend on it staying put.
    const std::vector<lsnCoContext*> copy(contexts.begin(), contexts.end());
    for (lsnCoContext* context : copy)
    {
        if (!context || !context->IsInRange())
            continue;
        ceEntity* entity = context->GetEntity();
        auto* container = entity ? dynamic_cast<lviCoLiveInfoContainer*>(
                                       entity->GetComponentExact(lviCoLiveInfoContainer::E_COMPONENT_TYPE))
                                 : nullptr;
        if (!container)
            continue;
        for (const Kind& kind : kinds)
        {
            const lsnMessageController* controller = m_apControllers[kind.m_uKind];
            // A limit of 20 still lets candidates in at 19 records and none at 20. The comparison
            // is made in s64 because a limit of -1 converted to u32 would become 4294967295; as it
            // stands, zero or less shuts the kind off.
            if (!controller || (s64)controller->GetRecordCount() >= (s64)kind.m_iLimit)
                continue;
            for (lviLiveInfo* message : container->GetInfos((s32)kind.m_uKind))
                if (!controller->Contains(entity, message))
                    m_vCandidates.emplace_back(entity, message);
        }
    }
}

void lsnMessageManager::Select()
{
    m_vCandidates.clear();
    if (m_pContexts)
    {
        // Buildings are collected first, which matters on a tie: without a random generator the
        // first candidate of the top group is taken.
        Collect(m_pContexts->GetContexts(lsnContextRegistry::E_BUILDING));
        Collect(m_pContexts->GetContexts(lsnContextRegistry::E_NETWORK));
    }
    // Stable: among equal priorities the collection order stays, so a seeded run repeats its picks.
    std::stable_sort(m_vCandidates.begin(), m_vCandidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.second->m_uOrder > b.second->m_uOrder; });
    if (m_vCandidates.empty())
        return;
    // Orders 3, 5, 5, 1 have been sorted to 5, 5, 3, 1, so top is 5, count becomes 2 and pick can
    // be 0 or 1. The front entry matches itself, so count is at least 1 and count - 1 cannot wrap.
    const u32 top = m_vCandidates.front().second->m_uOrder;
    u32 count = 0;
    while (count < m_vCandidates.size() && m_vCandidates[count].second->m_uOrder == top)
        ++count;
    u32 pick = 0;
    // The cap keeps the index inside the top group even if the draw returned count itself.
    if (lmdLiveRandom::s_HasInstance())
        pick = std::min(lmdLiveRandom::s_GetInstance()->RandomInt(count), count - 1);
    const Candidate chosen = m_vCandidates[pick];
    const s32 kind = chosen.second->m_eInfoType;
    if (kind >= 0 && kind < (s32)E_KIND_COUNT && m_apControllers[kind])
        m_apControllers[kind]->AddMessage(chosen.second, chosen.first);
    // Done whatever the controller did: the saynete and animation controllers ignore the message,
    // so for them these two fields are the only trace of the pick.
    chosen.second->m_fElapsed = 0.f;
    chosen.second->m_bHeld = true;
}

void lsnMessageManager::FrameUpdate(const cglTimeDesc& time)
{
    m_fSelectionTimer -= time.m_fRasterDelta[0];
    // The timer starts at 0, so the first frame with a positive delta already selects. It is set
    // to the full time-out, not increased by it, so a long frame selects just once: from 0.2, a
    // delta of 3.5 gives -3.3 and then 1 with the default time-out.
    if (m_fSelectionTimer < 0.f)
    {
        m_fSelectionTimer = m_fMessageTimeOut;
        Select();
    }
    for (lsnMessageController* controller : m_apControllers)
        if (controller)
            controller->FrameUpdate(time);
}

void lsnMessageManager::RegisterSettings(mpBasePropertySet* settings)
{
    auto* tree = dynamic_cast<mpPropertyTree*>(settings);
    if (!tree)
        return;
    // The variables work through this object's getters and setters, so an edited time-out counts
    // from the next timer reset and an edited limit from the next selection.
    tree->AddObjectVariable(this, "Live/MessageManager/Message Timeout", &lsnMessageManager::GetMessageTimeOut,
                            &lsnMessageManager::SetMessageTimeOut, 0u, "");
    tree->AddObjectVariable(this, "Live/MessageManager/Max Saynetes", &lsnMessageManager::GetMaxSaynetes,
                            &lsnMessageManager::SetMaxSaynetes, 0u, "");
    tree->AddObjectVariable(this, "Live/MessageManager/Max Bubbles", &lsnMessageManager::GetMaxBubbles,
                            &lsnMessageManager::SetMaxBubbles, 0u, "");
    tree->AddObjectVariable(this, "Live/MessageManager/Max Animations", &lsnMessageManager::GetMaxAnimations,
                            &lsnMessageManager::SetMaxAnimations, 0u, "");
    tree->AddObjectVariable(this, "Live/MessageManager/Distance Icon", &lsnMessageManager::GetDistanceIcon,
                            &lsnMessageManager::SetDistanceIcon, 0u, "");
}

void lsnMessageManager::UnregisterSettings(mpBasePropertySet*) {}
