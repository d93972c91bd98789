#pragma once
// Marks a building that is itself part of the transport network, joined to
// roads through its own plugs: its default plugs are not attached beside
// nearby roads. It holds and saves nothing.
#include "ceComponent.h"

class stCoTransportBuilding : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 71, // STCOTRANSPORTBUILDING
    };

    stCoTransportBuilding() { BindPool("STCOTRANSPORTBUILDING"); }
    ~stCoTransportBuilding() override = default;

    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    bool OnDestroy() override { return true; }
    void OnEnable(bool) override {}
    // Nothing is written or read: the prototype alone restores it.
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }
};
