#pragma once
// The marker of a car-dealer building (MKTCOBUILDING): no data of its own. The vehicle manager
// counts the brands of the entities that carry it.
#include "ceComponent.h"

class mktCoBuilding : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 74, // MKTCOBUILDING
    };
    static constexpr u16 E_CHUNK_VERSION = 0;

    mktCoBuilding();
    ~mktCoBuilding() override;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // One empty chunk of version 0; loaded while enabled, the component is added once to the
    // save's list of objects handled after loading.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
};
