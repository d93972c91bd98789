/*
 * Holds the tourists admitted through one park entrance and the link to the gem domain the
 * entrance belongs to. The prototype names that domain, and the link decides where the capacity
 * comes from: the prototype's own maximum, or the entity's activity. AddTourist checks against
 * that capacity. After a load, PostLoad calls Refresh, which goes through the tourist manager for
 * the list and looks up the domain again.
 */
#include "stoCoParkEntrance.h"

#include <algorithm>

#include <lua.h>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "stoCoGemDomain.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoPsParkEntrance.h"
#include "stoRecordChunk.h"
#include "stoTouristManager.h"

MP_IMPLEMENT_PROPERTY_SET(stoCoParkEntrance)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoCoParkEntrance, GetProperties)

void stoCoParkEntrance::s_FillPropertySet(mpPropertySet<stoCoParkEntrance>& set)
{
    using P = stoCoParkEntrance;
    set.AddVariable("ParkEntrance/TouristCount", &P::GetTouristCount, &P::IgnoreCount, mpEFlag_READONLY);
    set.AddVariable("ParkEntrance/TouristCountPerCulture", &P::GetTouristCountPerCultureValue, &P::IgnoreSigned,
                    mpEFlag_READONLY | mpEFlag_DEBUG);
}

stoCoParkEntrance::stoCoParkEntrance() { BindPool("STOCOPARKENTRANCE"); }

stoCoParkEntrance::~stoCoParkEntrance() = default;

// The manager has to forget this entrance while the component is still whole, hence before the
// base class call.
bool stoCoParkEntrance::OnDestroy()
{
    stoTouristManager::s_ForgetDestroyed(this);
    return ceComponent::OnDestroy();
}

bool stoCoParkEntrance::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    ceComponent::OnCreate(entity, prototype);
    cePrototypeSection* section = prototype ? prototype->GetSection(stoPsParkEntrance::E_SECTION_TYPE, true) : nullptr;
    m_pPrototype = dynamic_cast<stoPsParkEntrance*>(section);
    // Cleared first because ResolveParentDomain leaves the pointer alone when the domain is not
    // enabled.
    m_pParentDomain = nullptr;
    ResolveParentDomain();
    return true;
}

bool stoCoParkEntrance::IsDomainEnabled() const { return m_pPrototype && m_pPrototype->IsDomainEnabled(); }

void stoCoParkEntrance::ResolveParentDomain()
{
    // This test also covers a null m_pPrototype, which the lookup below dereferences.
    if (!IsDomainEnabled())
        return;
    const stoTouristManager* manager = stoTouristManager::s_FindInstance();
    // The lookup by name overwrites any earlier link, including one read from a save, and gives
    // null when there is no manager.
    m_pParentDomain = manager ? manager->GetGemDomainByName(m_pPrototype->GetParentDomain()) : nullptr;
}

void stoCoParkEntrance::PostLoad(cbSave* save)
{
    ceComponent::PostLoad(save);
    Refresh();
}

void stoCoParkEntrance::Refresh()
{
    if (stoTouristManager* manager = stoTouristManager::s_FindInstance())
        manager->TakeParkEntranceTourists(*this, m_vpTourists);
    ResolveParentDomain();
}

void stoCoParkEntrance::OnMessage(s32 code, const cmeMessage& message)
{
    // Only a type 13 message with code 0 is answered, and the table to fill must be on top of the
    // Lua stack. The company's gem manager does the filling.
    if (code != 0 || message.GetType() != 13)
        return;
    lua_State* L = message.GetParam<lua_State*>(0);
    ceEntity* entity = GetEntity();
    if (!L || !lua_istable(L, -1) || !entity)
        return;
    auto* agent = static_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
    sgmCompany* company = agent ? agent->GetCompany() : nullptr;
    if (sgmGemManager* gem = company ? company->GetGemManager() : nullptr)
        gem->GetLuaInfo(L, -1, this);
}

// Without a parent domain the prototype's maximum applies; with one, the daily capacity of the
// activity on the same entity. If that activity is missing the result is 0 and AddTourist turns
// everyone away.
u32 stoCoParkEntrance::GetTouristCapacity() const
{
    if (!m_pParentDomain)
        return m_pPrototype ? m_pPrototype->GetMaxTourist() : 0;
    const ceEntity* entity = GetEntity();
    const auto* activity =
        entity ? static_cast<const stoCoTouristActivity*>(entity->GetComponent(stoCoTouristActivity::E_COMPONENT_TYPE))
               : nullptr;
    OX_ASSERT_TEXT((nullptr != activity), kstoRecordModule, "( NULL != pCoTouristActivity )",
                   "stoCoParkEntrance::GetTouristCapacity : park entrance component has no tourist activity component "
                   "associated with");
    return activity ? activity->GetTouristCapacityPerDay() : 0;
}

bool stoCoParkEntrance::HasTourist(const stoCoTourist* tourist) const
{
    return std::find(m_vpTourists.begin(), m_vpTourists.end(), tourist) != m_vpTourists.end();
}

// False means either already listed or full, and the caller cannot tell which. With a capacity of
// 20, a new tourist is taken at a count of 19 and refused at 20.
bool stoCoParkEntrance::AddTourist(stoCoTourist* tourist)
{
    if (HasTourist(tourist) || GetTouristCount() >= GetTouristCapacity())
        return false;
    m_vpTourists.push_back(tourist);
    return true;
}

void stoCoParkEntrance::RemoveTourist(stoCoTourist* tourist)
{
    // Removing a tourist that is not listed changes nothing; the order of the others is kept.
    m_vpTourists.erase(std::remove(m_vpTourists.begin(), m_vpTourists.end(), tourist), m_vpTourists.end());
}

bool stoCoParkEntrance::Serialize(oxStreamIO& stream, cbSave* save)
{
    // Saves from before this chunk existed hold nothing to read, so the stream is left untouched
    // and the call still succeeds.
    if (!save || save->GetVersion() < E_FIRST_SAVED_FILE_VERSION)
        return true;
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoCoParkEntrance::Serialize");
    const u16 version = io.GetVersion();
    if (version >= 3)
        stoFieldBlock().F32(m_fConnectedLineLength, 0.0f).Transfer(io);
    if (version >= 2)
        stoFieldBlock().Add(m_uConnectedLineCount).Transfer(io);
    // The tourists are part of every chunk version, between the later blocks above and the domain
    // below, so this order must stay as it is.
    io.Entries(m_vpTourists, 4, "tourists", stoChunkIO::ListDamage::E_LEAVE, nullptr, [&](stoCoTourist*& tourist) {
        return io.Reference(save, tourist, (u32)stoCoTourist::E_COMPONENT_TYPE);
    });
    if (version >= 1)
        io.Reference(save, m_pParentDomain, (u32)stoCoGemDomain::E_COMPONENT_TYPE);
    return io.IsOk();
}
