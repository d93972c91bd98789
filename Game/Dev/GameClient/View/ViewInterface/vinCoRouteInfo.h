#pragma once
// The view-side companion of a transport route: the route panels find the
// routes through the route-info manager's list of these components. It carries
// one mark and stores nothing of its own in a save.
#include "ceComponent.h"

class vinCoRouteInfo : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 67, // VINCOROUTEINFO
    };
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    vinCoRouteInfo();
    ~vinCoRouteInfo() override;

    // A new component is never marked, whatever its prototype.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // An empty chunk; a loaded, enabled component is listed once with the save's
    // objects to finish after loading.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    void SetRouteMark(bool mark) { m_bRouteMark = mark; }
    bool GetRouteMark() const { return m_bRouteMark; }

private:
    bool m_bRouteMark = false;
};
