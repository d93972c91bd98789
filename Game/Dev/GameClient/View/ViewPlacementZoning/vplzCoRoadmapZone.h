#pragma once
// The zone component of a road-map zone (VPLZCOROADMAPZONE): a zone component bound to its own
// pool, found on its entity as a zone component. It owns the road-map zone settings, filled from
// the entity's prototype when the component is made and emptied of its prototypes at its end.
#include "vplzCoZone.h"
#include "vplzRoadmapZoneParams.h"

class vplzCoRoadmapZone : public vplzCoZone
{
public:
    enum : s32
    {
        E_KIND_TYPE = 49, // VPLZCOROADMAPZONE
    };

    vplzCoRoadmapZone() : vplzCoZone("VPLZCOROADMAPZONE") {}

    // The base's, then the settings from the prototype (a prototype they cannot use leaves them
    // as they are).
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The settings forget their prototypes; then the base's.
    bool OnDestroy() override;

    vplzRoadmapZoneParams& GetParams() { return m_oParams; }
    const vplzRoadmapZoneParams& GetParams() const { return m_oParams; }

private:
    vplzRoadmapZoneParams m_oParams;
};
