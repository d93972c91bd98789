#include "vplzCoRoadmapZone.h"

bool vplzCoRoadmapZone::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    const bool created = vplzCoZone::OnCreate(entity, prototype);
    m_oParams.ReadEntity(prototype);
    return created;
}

bool vplzCoRoadmapZone::OnDestroy()
{
    m_oParams.Reset();
    return vplzCoZone::OnDestroy();
}
