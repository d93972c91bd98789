#pragma once
// The city bonus component of a building: points to the building's CITYBONUS
// section and gives its bonuses while the building is in service (construction
// state NORMAL).
#include "ceComponent.h"
#include "mpPropertySet.h"
#include "oxString.h"

class scPsBonus;
class scBonusTable;
class mpIterator;
class mpProperty;
struct lua_State;

class scCoBonus : public ceComponent
{
    MP_DECLARE_PROPERTY_SET(scCoBonus)
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 72, // SCCOBONUS
    };
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };

    scCoBonus();
    ~scCoBonus() override;

    // "CityBonus/Proto": the section's property set.
    mpIterator& GetIterator(mpIterator& out);
    mpProperty* GetProperty(const char* path);

    // The prototype's own CITYBONUS section (not the pool's default); without one
    // the component stays, gives nothing, and the prototype is reported. True.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // An empty chunk of version 1.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The entity's construction state (or a derived one) is NORMAL.
    bool IsActive() const;
    // 0 unless active with a section that has the value.
    f32 GetGlobalSat(u32 cultureIndex) const;
    f32 GetServiceSat(const char* service) const;
    // The section's tables (null without a section).
    const scBonusTable* GetTokens() const;
    const scBonusTable* GetFirmProduction() const;
    const scBonusTable* GetFirmConsumption() const;
    const scBonusTable* GetFirmBuyPrice() const;
    const scBonusTable* GetFirmSellPrice() const;
    const scBonusTable* GetCityConsumption() const;

    // Makes the table "Bonus" in the Lua table at tableIndex and fills it with the
    // section's values, active or not; nothing without a section.
    void FillLuaTable(lua_State* state, s32 tableIndex) const;

    scPsBonus* GetSection() const { return m_pSection; }

private:
    scPsBonus* m_pSection = nullptr;
    oxString m_sKey;
};
