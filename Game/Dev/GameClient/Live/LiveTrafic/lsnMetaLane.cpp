#include "lsnMetaLane.h"

#include "ceComponent.h"
#include "ceEntity.h"
#include "lsnBusSpawnController.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stPath.h"

const std::string& lsnTransportBinding::GetParameter(const std::string& name) const
{
    static const std::string s_Empty;
    const auto found = m_Parameters.find(name);
    return found != m_Parameters.end() ? found->second : s_Empty;
}

bool lsnTransportBinding::HasPath() const { return m_spPath && m_spPath->GetPath(); }

stCoTransportRoute* lsnTransportBinding::GetRoute() const { return s_RouteOf(m_spPath.get()); }

stCoTransportRoute* lsnTransportBinding::s_RouteOf(const stPathVector* path)
{
    const stPath* line = path ? path->GetPath() : nullptr;
    const stCoPath* owner = line ? line->GetOwner() : nullptr;
    const ceEntity* entity = owner ? owner->GetEntity() : nullptr;
    return entity ? dynamic_cast<stCoTransportRoute*>(entity->GetComponentExact(stCoTransportRoute::E_COMPONENT_TYPE))
                  : nullptr;
}

lsnMetaLane::lsnMetaLane(u32 laneId, f32 laneWeight) : m_uLaneId(laneId), m_fLaneWeight(laneWeight) {}

lsnMetaLane::~lsnMetaLane()
{
    if (lsnBusSpawnController* controller = lsnBusSpawnController::s_GetInstance())
        controller->Unregister(this);
}

lsnEActorClass lsnMetaLane::GetSpawnClass() const { return lsnEActorClass_VEHICLE; }

void lsnMetaLane::SetTransportBindings(const std::vector<std::shared_ptr<lsnTransportBinding>>& bindings)
{
    m_vBindings = bindings;
    if (lsnBusSpawnController* controller = lsnBusSpawnController::s_GetInstance())
        controller->Register(this);
}
