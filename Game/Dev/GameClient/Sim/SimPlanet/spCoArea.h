#pragma once
// The component of an area entity: it holds the area object that the area
// manager made for the class its EARTHVIEWAREA section names.
#include "ceComponent.h"

class spArea;

class spCoArea : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 21, // SPCOAREA
        E_CHUNK_VERSION = 0,
    };

    spCoArea();
    ~spCoArea() override;

    // Without a section no area is made; without an area manager that is reported
    // and nothing is asked of it. Creation still succeeds.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // A chunk of version 0 holding the area's own chunk (nothing without an area).
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    spArea* GetArea() const { return m_pArea; }

private:
    spArea* m_pArea = nullptr;
};
