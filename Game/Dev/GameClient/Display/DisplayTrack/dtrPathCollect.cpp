// Which paths the path renderer shows for an entity.
#include "ceEntity.h"
#include "dtrPathRenderer.h"
#include "scuCultureManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sgmCoCompany.h"
#include "sgmCompany.h"
#include "stCoTransportLine.h"
#include "stConnectorBase.h"
#include "stCoPath.h"
#include "stPath.h"
#include "stoCoParkEntrance.h"
#include "stoCoTourist.h"
#include "stoCoTouristHotel.h"
#include "strTrackManager.h"

namespace
{
// The entity component types the collection reads.
constexpr s32 kPathCollectLine = 1;        // STCOTRANSPORTLINE
constexpr s32 kPathCollectPath = 3;        // STCOPATH
constexpr s32 kPathCollectHome = 4;        // SCZCOCITIZENHOME
constexpr s32 kPathCollectJobProvider = 5; // SCZCOJOBPROVIDER
constexpr s32 kPathCollectHotel = 47;      // STOCOTOURISTHOTEL
constexpr s32 kPathCollectPark = 48;       // STOCOPARKENTRANCE
constexpr s32 kPathCollectCompany = 58;    // SGMCOCOMPANY

// A null entity, a missing component or a component of another class all come back as null, so
// callers need only one test.
const stCoPath* PathCollectPaths(const ceEntity* entity)
{
    return entity ? dynamic_cast<const stCoPath*>(entity->GetComponentExact(kPathCollectPath)) : nullptr;
}
} // namespace

// For a company's entity the result is the company's most relevant entity. Without a company
// component, a company behind it or a relevant entity, the argument itself comes back, so null is
// returned only for a null argument.
const ceEntity* dtrPathRenderer::s_ShownEntity(const ceEntity* entity)
{
    const auto* company =
        entity ? dynamic_cast<const sgmCoCompany*>(entity->GetComponentExact(kPathCollectCompany)) : nullptr;
    const ceEntity* relevant =
        company && company->GetCompany() ? company->GetCompany()->GetMostRelevantEntity() : nullptr;
    return relevant ? relevant : entity;
}

void dtrPathRenderer::CollectEntity(const ceEntity* selected)
{
    const ceEntity* entity = s_ShownEntity(selected);
    if (!entity)
        return;
    // Workers win over residents: the home is looked up only when there is no job provider, so an
    // entity with both components shows its workers alone.
    const oxVector<sczCoCitizen*>* people = nullptr;
    if (auto* jobs = dynamic_cast<const sczCoJobProvider*>(entity->GetComponentExact(kPathCollectJobProvider)))
        people = &jobs->GetWorkers();
    else if (auto* home = dynamic_cast<const sczCoCitizenHome*>(entity->GetComponentExact(kPathCollectHome)))
        people = &home->GetResidents();
    // May be null, in which case people and tourists alike are drawn in opaque white.
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    if (people)
        for (const sczCoCitizen* person : *people)
        {
            // The paths hang on the person's own entity, not on the building. An empty slot or a
            // person without a path component is skipped.
            const stCoPath* paths = person ? PathCollectPaths(person->GetEntity()) : nullptr;
            if (!paths)
                continue;
            const mgColor color =
                cultures ? cultures->GetRichnessColor(person->GetRichnessId()) : mgColor(255, 255, 255, 255);
            for (const stPath* path : paths->GetPaths())
                AddPath(path, color);
        }
    // This choice is independent of the one for people, so an entity can add both groups. Between
    // the two tourist sources the park entrance comes first and the hotel is the fallback.
    const oxVector<stoCoTourist*>* tourists = nullptr;
    if (auto* park = dynamic_cast<const stoCoParkEntrance*>(entity->GetComponentExact(kPathCollectPark)))
        tourists = &park->GetTourists();
    else if (auto* hotel = dynamic_cast<const stoCoTouristHotel*>(entity->GetComponentExact(kPathCollectHotel)))
        tourists = &hotel->GetTourists();
    if (tourists)
    {
        // Tourists draw in the colour of richness 0.
        const mgColor color = cultures ? cultures->GetRichnessColor(0) : mgColor(255, 255, 255, 255);
        for (const stoCoTourist* tourist : *tourists)
            if (const stCoPath* paths = tourist ? PathCollectPaths(tourist->GetEntity()) : nullptr)
                for (const stPath* path : paths->GetPaths())
                    AddPath(path, color);
    }
    // The entity's own paths come on top of those of its people and tourists. VehicleColor takes a
    // reference, so a null entry has to be dropped before the call.
    if (const stCoPath* own = PathCollectPaths(entity))
        for (const stPath* path : own->GetPaths())
            if (path)
                AddPath(path, VehicleColor(*path));
    // A transport line: the paths that use it, as paths and as flows.
    if (auto* line = dynamic_cast<stCoTransportLine*>(entity->GetComponent(kPathCollectLine)))
        if (const stConnectorBase* connector = line->GetConnector())
        {
            // CollectPaths fills a vector of mutable pointers, which does not convert to a vector
            // of const ones, hence the element by element copy for CollectLine.
            oxVector<stPath*> users;
            connector->CollectPaths(users);
            CollectLine(oxVector<const stPath*>(users.begin(), users.end()));
        }
}

// The colour follows the vehicle type the path starts with, even if the path changes vehicle
// later. Without a track manager the default vehicle colour is used.
mgColor dtrPathRenderer::VehicleColor(const stPath& path)
{
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    return tracks ? tracks->GetVehicleColor(path.GetStartVehicleType()) : strTrackManager::s_DefaultVehicleColor;
}

void dtrPathRenderer::CollectLine(const oxVector<const stPath*>& paths)
{
    // The flag governs only the single paths; the flows below are added whether it is set or not.
    if (m_bLineFlowPath)
        for (const stPath* path : paths)
            if (path)
                AddPath(path, VehicleColor(*path));
    AddFlows(paths);
}
