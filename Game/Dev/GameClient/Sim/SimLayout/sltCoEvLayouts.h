#pragma once
// The layouts component of an earth-view area entity: its layouts stand where the entity's city
// stands on the globe, so the layout transform it answers is the transform of the entity's CITY
// area, and the identity for an area of any other class or an entity without an area.
#include "mmTransform.h"
#include "sltCoLayouts.h"

class spArea;

class sltCoEvLayouts : public sltCoLayouts
{
public:
    enum : s32
    {
        E_EV_LAYOUTS_TYPE = 23, // SLTCOEVLAYOUTS
        E_AREA_TYPE = 21,       // SPCOAREA
    };

    sltCoEvLayouts();
    ~sltCoEvLayouts() override;

    // The transform of the entity's area when that area is compatible with CITY, else identity.
    mmTransform GetLayoutTransform() const;
    // The same answer for an area (null gives the identity).
    static mmTransform s_AreaLayoutTransform(const spArea* area);
};
