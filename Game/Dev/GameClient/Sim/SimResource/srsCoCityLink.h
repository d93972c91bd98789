#pragma once
// The city link component of a building: its presence makes the building one of
// the city's links to other cities (kept by the import and export manager).
#include "ceComponent.h"

class srsPsCityLink;

class srsCoCityLink : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 53, // SRSCOCITYLINK
    };
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    srsCoCityLink();
    ~srsCoCityLink() override;

    // Keeps the prototype's CITYLINK section, null when it has none. True.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // True; changes nothing.
    bool OnDestroy() override;
    // An empty chunk of version 0; true.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    srsPsCityLink* GetPrototypeSection() const { return m_pPrototype; }

private:
    srsPsCityLink* m_pPrototype = nullptr;
};
