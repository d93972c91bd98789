/*
 * Ties a building to the bonus section of its prototype and passes on what the section holds.
 * OnCreate looks the section up once and keeps a bare pointer, which the other methods read
 * through until OnDestroy drops it, so the component has no bonus figures of its own to save. The
 * two satisfaction getters give 0 while the building is out of service; the table getters and
 * FillLuaTable do not look at that, so a caller that cares has to ask IsActive.
 */
#include "scCoBonus.h"

#include <lua.h>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "cbSave.h"
#include "sbPropertyXML.h"
#include "scBonusLua.h"
#include "scPsBonus.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"

namespace
{
// The component's section seen as a prototype section.
class scBonusSectionAccess : public mpAggregationAccessMethod<scCoBonus, cePrototypeSection>
{
public:
    cePrototypeSection* GetMember(scCoBonus* owner) const override { return owner ? owner->GetSection() : nullptr; }
};
} // namespace

MP_IMPLEMENT_PROPERTY_SET(scCoBonus)

void scCoBonus::s_FillPropertySet(mpPropertySet<scCoBonus>& set)
{
    const mpAccessMethodPtr access = mpMakeAccessMethod<scBonusSectionAccess>();
    set.ResolveAggregatedPath("CityBonus/Proto", access);
    if (mpPropertySet<cePrototypeSection>* section = sbGetClassPropertySet<cePrototypeSection>())
        set.Aggregate(section, access, "CityBonus/Proto");
}

mpIterator& scCoBonus::GetIterator(mpIterator& out)
{
    // Without a property set the iterator goes back as it came in.
    if (mpPropertySet<scCoBonus>* set = sbGetClassPropertySet<scCoBonus>())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* scCoBonus::GetProperty(const char* path)
{
    mpPropertySet<scCoBonus>* set = sbGetClassPropertySet<scCoBonus>();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    // The node comes from the class's set, which all components of this class share, so it is
    // given this component before it is handed out.
    if (node)
        node->GetVariable(this);
    return node;
}

scCoBonus::scCoBonus() { BindPool("SCCOBONUS"); }

scCoBonus::~scCoBonus() = default;

bool scCoBonus::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    cePrototypeSection* section = prototype ? prototype->GetSection(scPsBonus::E_SECTION_TYPE, false) : nullptr;
    // The cast gives null both for a missing section and for one of another class, so both cases
    // end in the same log line and a component without bonuses.
    m_pSection = dynamic_cast<scPsBonus*>(section);
    if (!m_pSection)
        OX_ERROR("SIM", "scCoBonus::Create : invalid CityBonus in proto <%s>",
                 prototype ? prototype->GetFilename().c_str() : "");
    return true;
}

bool scCoBonus::OnDestroy()
{
    // The section was obtained from the prototype and is only let go here, not deleted.
    m_pSection = nullptr;
    return true;
}

bool scCoBonus::Serialize(oxStreamIO& stream, cbSave*)
{
    // Constructing the tag is what puts the chunk in the stream or reads it, so it has to stay
    // although nothing uses it afterwards.
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    return true;
}

bool scCoBonus::IsActive() const
{
    const ceEntity* entity = GetEntity();
    const ceComponent* state = entity ? entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE) : nullptr;
    // No entity, no state component or one of another class all end in a null pointer here, and
    // the building counts as out of service.
    const auto* construction = dynamic_cast<const scnCoConstructionState*>(state);
    return construction && construction->GetState() == scnEConstructionState_NORMAL;
}

f32 scCoBonus::GetGlobalSat(u32 cultureIndex) const
{
    // The index counts from 0 and is checked before the list is read: with four values, index 4
    // gives 0. IsActive comes last because it has to look up a component.
    if (!m_pSection || cultureIndex >= m_pSection->GetGlobal().size() || !IsActive())
        return 0.0f;
    return m_pSection->GetGlobal()[cultureIndex];
}

f32 scCoBonus::GetServiceSat(const char* service) const
{
    const f32* value = m_pSection ? m_pSection->GetServices().Find(service) : nullptr;
    return (value && IsActive()) ? *value : 0.0f;
}

// This and the getters below give the address of the section's own table, not a copy, so it must
// not be kept beyond the section's life.
const scBonusTable* scCoBonus::GetTokens() const { return m_pSection ? &m_pSection->GetTokens() : nullptr; }
const scBonusTable* scCoBonus::GetFirmProduction() const
{
    return m_pSection ? &m_pSection->GetFirmProduction() : nullptr;
}
const scBonusTable* scCoBonus::GetFirmConsumption() const
{
    return m_pSection ? &m_pSection->GetFirmConsumption() : nullptr;
}
const scBonusTable* scCoBonus::GetFirmBuyPrice() const { return m_pSection ? &m_pSection->GetFirmBuyPrice() : nullptr; }
const scBonusTable* scCoBonus::GetFirmSellPrice() const
{
    return m_pSection ? &m_pSection->GetFirmSellPrice() : nullptr;
}
const scBonusTable* scCoBonus::GetCityConsumption() const
{
    return m_pSection ? &m_pSection->GetCityConsumption() : nullptr;
}

void scCoBonus::FillLuaTable(lua_State* state, s32 tableIndex) const
{
    if (!state || !m_pSection)
        return;
    // A relative index is made absolute before anything is pushed, as it would name another slot
    // afterwards: with 5 values on the stack, -1 becomes 5 - 1 + 1 = 5. Pseudo-indices, from
    // LUA_REGISTRYINDEX down, do not move with the stack and stay as they are.
    if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX)
        tableIndex = lua_gettop(state) + tableIndex + 1;
    lua_newtable(state);
    // lua_setfield takes this copy off the stack, so the new table itself stays on top to be
    // filled, until the final pop restores the height.
    lua_pushvalue(state, -1);
    lua_setfield(state, tableIndex, "Bonus");
    scBonusLuaValues values;
    values.m_pTokens = &m_pSection->GetTokens();
    values.m_bTokensAlways = false;
    values.m_pGlobal = &m_pSection->GetGlobal();
    values.m_pServices = &m_pSection->GetServices();
    values.m_pFirmBuyPrice = &m_pSection->GetFirmBuyPrice();
    values.m_pFirmSellPrice = &m_pSection->GetFirmSellPrice();
    values.m_pCityConsumption = &m_pSection->GetCityConsumption();
    values.m_pFirmProduction = &m_pSection->GetFirmProduction();
    values.m_pFirmConsumption = &m_pSection->GetFirmConsumption();
    scFillBonusLua(state, lua_gettop(state), values);
    lua_pop(state, 1);
}
