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
    };

    spCoArea();
    ~spCoArea() override;

    // Without a section or an area manager no area is made; creation still succeeds.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;

    spArea* GetArea() const { return m_pArea; }

private:
    spArea* m_pArea = nullptr;
};
