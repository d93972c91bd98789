/*
 * Binds the transport entities of the city to traffic lanes, keeps those lanes running and reports
 * what moves on them. TryBind turns an entity's connector into a binding with lanes,
 * ActivateBinding starts the lanes, FrameUpdate drives the listed bindings and UpdateBinding stops
 * them again. The sampler and the bus and metro helpers are made in Init and freed in Destroy or
 * the destructor, with Start and Shutdown in between. The on/off switches per traffic kind are
 * shared by the whole program, and changing one stops the current bindings. The counting and
 * listing methods at the end read only enabled bindings.
 */
#include "lsnTraficController.h"

#include <set>
#include <string>
#include <unordered_set>

#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "lsnBindingMetaBuilding.h"
#include "lsnBindingMetaJunction.h"
#include "lsnBindingMetaTrack.h"
#include "lsnBusRegistry.h"
#include "lsnBusSpawnController.h"
#include "lsnCoContext.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "lsnLaneCamera.h"
#include "lsnMetaBehaviour.h"
#include "lsnMetaLane.h"
#include "lsnMetroRegistry.h"
#include "lsnTraficSampler.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "psManager.h"
#include "sbCoBasePosition.h"
#include "sltCoLayouts.h"
#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutController.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"
#include "stConnectorBase.h"
#include "stCoTransportBuilding.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"

namespace
{
constexpr s32 kBasePositionType = 26; // SBCOBASEPOSITION

// Indexed by stETrafficBehaviour and shared by the static accessors and the property callbacks, so
// it outlives any one controller.
bool s_abEnabled[stETrafficBehaviour_COUNT] = {true, true, true, true};

// The switch paths in the order the kinds are numbered.
const char* const kSwitchPaths[stETrafficBehaviour_COUNT] = {
    "Live/Trafic/Debug/EnableVehicle",
    "Live/Trafic/Debug/EnablePedestrian",
    "Live/Trafic/Debug/EnableConveyor",
    "Live/Trafic/Debug/EnableSki",
};
} // namespace

lsnTraficController::lsnTraficController()
{
    // A new controller puts every kind back on, so a switch set earlier does not survive
    // construction; RegisterSettings then applies the configured values.
    for (bool& enabled : s_abEnabled)
        enabled = true;
}

lsnTraficController::~lsnTraficController()
{
    if (m_pSampler)
    {
        // The state is read again after Shutdown, so a sampler found in STAGE2 that drops to
        // STAGE1 goes through both steps before it is deleted. After Destroy the pointer is null
        // and the whole block is skipped.
        if (m_pSampler->GetInternalState() == clSimpleton::EState_STAGE2)
            m_pSampler->Shutdown();
        if (m_pSampler->GetInternalState() == clSimpleton::EState_STAGE1)
            m_pSampler->Destroy();
        delete m_pSampler;
    }
    delete m_pBusRegistry;
    delete m_pBusSpawnController;
    delete m_pMetroRegistry;
}

bool lsnTraficController::Init()
{
    lsnContextController::Init();
    // Helpers that already exist are kept, so a repeated Init does not leak them; the sampler's
    // own Init still runs each time.
    if (!m_pSampler)
        m_pSampler = new lsnTraficSampler();
    // Only the sampler decides the result. The bus and metro helpers are made even when it fails.
    const bool result = m_pSampler->Init();
    if (!m_pBusSpawnController)
        m_pBusSpawnController = new lsnBusSpawnController();
    if (!m_pBusRegistry)
        m_pBusRegistry = new lsnBusRegistry();
    if (!m_pMetroRegistry)
        m_pMetroRegistry = new lsnMetroRegistry();
    return result;
}

bool lsnTraficController::Start()
{
    lsnContextController::Start();
    const bool result = m_pSampler ? m_pSampler->Start() : false;
    // Each Start asks for a new check of the sampler's queries, which FrameUpdate carries out.
    m_bQueriesChecked = false;
    m_bCarLights = false;
    // The car lights are optional: without the particle manager, the file or an instance the flag
    // stays false and the result of Start is unchanged.
    if (psManager* particles = psManager::ms_pInstance)
        if (particles->GetParticleSystem(oxString(s_szCarLightsFile)))
            if (psSystemInstancePtr instance = particles->CreateSystemInstance(oxString(s_szCarLightsFile), true))
            {
                particles->BindSystemInstance(oxString(s_szCarLights), instance);
                m_bCarLights = true;
            }
    return result;
}

bool lsnTraficController::Shutdown()
{
    if (m_pSampler && m_pSampler->GetInternalState() == clSimpleton::EState_STAGE2)
        m_pSampler->Shutdown();
    // The flag records that Start bound the name, so nothing is unbound that this controller did
    // not bind.
    if (m_bCarLights && psManager::ms_pInstance)
        psManager::ms_pInstance->UnbindSystemInstance(oxString(s_szCarLights));
    m_bCarLights = false;
    return lsnContextController::Shutdown();
}

bool lsnTraficController::Destroy()
{
    // Steps the sampler down if Shutdown was not called before. Every pointer is nulled after its
    // delete, so the destructor does not free it twice and a later Init makes new helpers.
    if (m_pSampler)
    {
        if (m_pSampler->GetInternalState() == clSimpleton::EState_STAGE2)
            m_pSampler->Shutdown();
        if (m_pSampler->GetInternalState() == clSimpleton::EState_STAGE1)
            m_pSampler->Destroy();
        delete m_pSampler;
        m_pSampler = nullptr;
    }
    delete m_pBusRegistry;
    m_pBusRegistry = nullptr;
    delete m_pBusSpawnController;
    m_pBusSpawnController = nullptr;
    delete m_pMetroRegistry;
    m_pMetroRegistry = nullptr;
    return lsnContextController::Destroy();
}

void lsnTraficController::FrameUpdate(const cglTimeDesc& time)
{
    lsnContextController::FrameUpdate(time);
    // Placed before the early return, so the check also runs while the controller is held or has
    // no binding list.
    if (!m_bQueriesChecked)
        CheckSamplerQueries();
    if (!m_pFreeBindings || m_bHeld)
        return;
    sltLayoutManager* layouts = sltLayoutManager::s_FindInstance();
    sltLayoutController* store = layouts ? layouts->GetController() : nullptr;
    // The lock lives until the function returns and so covers every binding update below. Without
    // a layout manager or its controller it is an empty lock.
    sltLayoutController::StoreLock lock = store ? store->LockStore() : sltLayoutController::StoreLock();
    // The camera is asked once for the lanes of every binding.
    const lsnLaneCamera::FrameScope camera;
    // Index walk: a binding's update does not add or remove bindings, the index stays valid all
    // the same if one ever does.
    for (size_t i = 0; i < m_pFreeBindings->size(); ++i)
        if (auto* meta = dynamic_cast<lsnBindingMeta*>((*m_pFreeBindings)[i]))
            meta->Update(time);
}

// Takes a binding out of service. A traffic binding has its lanes stopped and is disabled but
// stays in the list, so ActivateBinding can start it again; any other binding is left to the base
// class.
void lsnTraficController::UpdateBinding(lsnBinding* binding)
{
    if (!binding)
    {
        OX_ASSERT_TEXT(false, "LIVE", "_pBinding", "NULL pointer!");
        return;
    }
    auto* meta = dynamic_cast<lsnBindingMeta*>(binding);
    if (!meta)
    {
        lsnContextController::UpdateBinding(binding);
        return;
    }
    meta->StopLanes();
    meta->SetEnabled(false);
}

void lsnTraficController::DropFreeBindings()
{
    if (!m_pFreeBindings)
        return;
    // Bindings of another kind are dropped as the base drops them; the traffic bindings stay
    // listed, stopped and deactivated.
    std::vector<lsnBinding*> others;
    for (lsnBinding* binding : *m_pFreeBindings)
        if (auto* meta = dynamic_cast<lsnBindingMeta*>(binding))
            UpdateBinding(meta);
        else
            others.push_back(binding);
    // Done after the walk, so that a base drop which takes a binding off m_pFreeBindings cannot
    // invalidate the iteration.
    for (lsnBinding* binding : others)
        UpdateBinding(binding);
}

void lsnTraficController::ActivateBinding(lsnBinding* binding)
{
    if (!binding)
        return;
    auto* meta = dynamic_cast<lsnBindingMeta*>(binding);
    // The enabled flag is read before the base call: lanes start only for a binding that was off,
    // and activating a running one does not start them twice.
    if (meta && !meta->IsEnabled())
        meta->StartLanes();
    lsnContextController::ActivateBinding(binding);
}

void lsnTraficController::RegisterSettings(mpBasePropertySet* settings)
{
    if (!settings)
    {
        OX_ASSERT_TEXT(false, "LIVE", "( _pPropertySet )", "[lsnTraficController] NULL pointer.");
        return;
    }
    cbGlobalSettings* global = cbGlobalSettings::s_GetInstanceIfAny();
    auto* tree = dynamic_cast<mpPropertyTree*>(settings);
    for (u32 kind = 0; kind < stETrafficBehaviour_COUNT; ++kind)
    {
        bool value = true;
        // The table is written directly, not through s_SetEnabled, so reading the settings does
        // not stop any binding. A path without a value keeps the current switch.
        if (global && global->GetBool(kSwitchPaths[kind], value))
            s_abEnabled[kind] = value;
        // The kind is captured by value because the callbacks outlive the loop. The getter reads
        // the table itself, so it also shows changes made through s_SetEnabled, and the setter
        // stops the bindings when the value really changes.
        if (tree)
            tree->AddVariable(
                kSwitchPaths[kind], [kind]() { return s_abEnabled[kind]; },
                [kind](bool enabled) { s_SetEnabled((stETrafficBehaviour)kind, enabled); }, 0);
    }
    if (m_pSampler)
        m_pSampler->RegisterProperties(settings);
}

void lsnTraficController::UnregisterSettings(mpBasePropertySet* settings)
{
    if (m_pSampler)
        m_pSampler->UnregisterProperties(settings);
    if (auto* tree = dynamic_cast<mpPropertyTree*>(settings))
        for (const char* path : kSwitchPaths)
            tree->RemovePath(path);
}

// A position component without a connector does not end the search; the next type is tried. Null
// means that none of the three types gave a connector.
stConnectorBase* lsnTraficController::s_GetConnector(ceEntity* entity)
{
    if (!entity)
        return nullptr;
    // A road or junction is its own base position; the game's base position pool lists it
    // under the base type, a city built without that pool finds it under its own type.
    for (s32 type :
         {kBasePositionType, (s32)stCoTransportLine::E_COMPONENT_TYPE, (s32)stCoTransportJunction::E_COMPONENT_TYPE})
        if (auto* position = dynamic_cast<sbCoBasePosition*>(entity->GetComponent(type)))
            if (stConnectorBase* connector = position->GetConnector())
                return connector;
    return nullptr;
}

// True means the context has a binding of this controller, whether made now or found, so repeated
// calls do not add a second one. The bool parameter is not used.
bool lsnTraficController::TryBind(lsnCoContext* context, bool)
{
    if (!context)
    {
        OX_ASSERT_TEXT(false, "LIVE", "_pContext", "[lsnTraficController] NULL pointer.");
        return false;
    }
    for (lsnBinding* binding = context->GetFirstBinding(); binding; binding = binding->m_pNextBinding)
        if (binding->m_pController == this)
            return true;
    ceEntity* entity = context->GetEntity();
    stConnectorBase* connector = s_GetConnector(entity);
    if (!connector)
        return false;
    lsnBindingMeta* binding = nullptr;
    // The order decides for an entity with several of these components: one with both a line and a
    // junction component gets the track binding.
    if (entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
        binding = new lsnBindingMetaTrack();
    else if (entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
        binding = new lsnBindingMetaJunction();
    else if (entity->GetComponent(stCoTransportBuilding::E_COMPONENT_TYPE))
        binding = new lsnBindingMetaBuilding();
    if (!binding)
        return false;
    // The binding is still owned here, since the context has not been given it yet, so on failure
    // it is released and deleted on the spot.
    if (!binding->ExtractLanes(entity, connector))
    {
        binding->Release();
        delete binding;
        return false;
    }
    // The furniture goes last because it is handed to lanes found through the metatracks'
    // bindings, and those lanes must have been extracted first.
    AddBinding(context, binding);
    HandOverFurniture(entity, connector);
    return true;
}

// Collects the placed furniture and trees of the entity's layout and gives the same list to each
// pedestrian lane on the connector's metatracks. With no layout or nothing usable in it, the lanes
// are left untouched.
void lsnTraficController::HandOverFurniture(ceEntity* entity, stConnectorBase* connector)
{
    if (!connector || !entity)
        return;
    ceComponent* component = entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE);
    // The kind is checked before the static_cast; a component that fails the check counts as no
    // layout.
    const sltLayoutInstance* layout = component && component->IsKindOf(sltCoLayouts::E_COMPONENT_TYPE)
                                          ? static_cast<sltCoLayouts*>(component)->GetLayoutInstance()
                                          : nullptr;
    if (!layout)
        return;
    oxVector<lsnFurnitureRecord> furniture;
    for (const sltLayoutEntryBinding* entry : layout->GetBindings())
    {
        const sltLayoutEntry* definition = entry ? entry->GetEntry() : nullptr;
        if (!definition || (definition->GetType() != sltELayoutEntryType_FURNITURE &&
                            definition->GetType() != sltELayoutEntryType_TREE))
            continue;
        bool valid = false;
        const mmTransform placement = entry->GetPRS(entity, &valid, nullptr, nullptr, 0);
        // An entry whose placement cannot be worked out is skipped, as its position would mean
        // nothing to the lanes.
        if (!valid)
            continue;
        lsnFurnitureRecord record;
        record.m_oTransform = placement;
        record.m_vPosition = placement.m_Position;
        record.m_pEntry = definition;
        // An entry without a collision box is still recorded, with the record's default minimum
        // and maximum.
        if (const sltLayoutCollisionBoxInfo* box = sltLayoutCollisionBoxInfo::Get(definition))
        {
            record.m_vMin = box->GetBox().GetMin();
            record.m_vMax = box->GetBox().GetMax();
        }
        furniture.push_back(record);
    }
    if (furniture.empty())
        return;
    for (smtMetaTrack* track : connector->GetMetaTracks())
    {
        lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(track);
        // Only bindings of kind 1 receive furniture. In the loop below the behaviour type is what
        // justifies the cast to lsnMetaLane_P, so the two must stay in step.
        if (!binding || binding->GetKind() != 1)
            continue;
        for (const lsnMetaLanePtr& lane : binding->m_vLanes)
            if (lane && lane->GetBehaviourType() == stETrafficBehaviour_PEDESTRIAN)
                static_cast<lsnMetaLane_P&>(*lane).SetFurniture(furniture);
    }
}

void lsnTraficController::RemoveAllBindings()
{
    if (!m_pFreeBindings)
        return;
    // Junctions share the roads' lanes, so their bindings (kind 2) go first, while the road
    // bindings still exist. They are gathered in a separate vector because RemoveBinding may
    // change the list being walked.
    std::vector<lsnBinding*> junctions;
    for (lsnBinding* binding : *m_pFreeBindings)
        if (auto* meta = dynamic_cast<lsnBindingMeta*>(binding); meta && meta->GetKind() == 2)
            junctions.push_back(binding);
    for (lsnBinding* binding : junctions)
        RemoveBinding(binding);
    lsnContextController::RemoveAllBindings();
}

void lsnTraficController::ClearBindings()
{
    if (!m_pFreeBindings)
        return;
    // Only the links are cleared; the bindings themselves stay in the list.
    for (lsnBinding* binding : *m_pFreeBindings)
        if (auto* meta = dynamic_cast<lsnBindingMeta*>(binding))
            meta->ClearLinks();
}

void lsnTraficController::SetGroomer(ceEntity* entity, bool groomer)
{
    const stConnectorBase* connector = s_GetConnector(entity);
    if (!connector)
        return;
    // Metatracks without a binding are passed over. The SKI behaviour type is the only guard for
    // the cast to lsnMetaLane_S.
    for (smtMetaTrack* track : connector->GetMetaTracks())
        if (lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(track))
            for (const lsnMetaLanePtr& lane : binding->m_vLanes)
                if (lane && lane->GetBehaviourType() == stETrafficBehaviour_SKI)
                    static_cast<lsnMetaLane_S&>(*lane).SetGroomer(groomer);
}

// Deliberately empty body: a rebuild request leaves the context's bindings and lanes as they are.
void lsnTraficController::RebuildContext(lsnCoContext*) {}

bool lsnTraficController::s_IsEnabled(stETrafficBehaviour kind)
{
    // The unsigned cast lets one comparison reject both ends of the range: -1 becomes 4294967295,
    // which is not below the count, so the table is not read.
    return (u32)kind < stETrafficBehaviour_COUNT && s_abEnabled[kind];
}

void lsnTraficController::s_SetEnabled(stETrafficBehaviour kind, bool enabled)
{
    // Setting the value a switch already has ends here, so the bindings are stopped only on a real
    // change.
    if ((u32)kind >= stETrafficBehaviour_COUNT || s_abEnabled[kind] == enabled)
        return;
    // Written before the drop, so code run while the bindings stop already sees the new value. The
    // drop covers every traffic binding, not just those with lanes of this kind.
    s_abEnabled[kind] = enabled;
    if (s_HasInstance())
        s_GetInstance()->DropFreeBindings();
}

bool lsnTraficController::s_IsVehicleClass(lsnEActorClass actorClass)
{
    switch (actorClass)
    {
    case lsnEActorClass_VEHICLE:
    case lsnEActorClass_VEHICLE_TUGGING:
    case lsnEActorClass_VEHICLE_BUS:
    case lsnEActorClass_VEHICLE_GHOST:
    case lsnEActorClass_VEHICLE_METRO:
        return true;
    default:
        return false;
    }
}

namespace
{
// Each lane of the enabled traffic bindings of the list once (junctions share the roads' lanes),
// in list and lane order.
std::vector<const lsnMetaLane*> EnabledLanes(const std::vector<lsnBinding*>& bindings)
{
    std::vector<const lsnMetaLane*> lanes;
    // The set only detects repeats; the vector keeps the order. A road with lanes A and B followed
    // by a junction with B and C gives A, B, C. Lanes of a disabled binding are not marked as
    // seen, so an enabled binding sharing one still lists it.
    std::unordered_set<const lsnMetaLane*> seen;
    for (const lsnBinding* binding : bindings)
        if (const auto* meta = dynamic_cast<const lsnBindingMeta*>(binding); meta && meta->IsEnabled())
            for (const lsnMetaLanePtr& lane : meta->m_vLanes)
                if (lane && seen.insert(lane.get()).second)
                    lanes.push_back(lane.get());
    return lanes;
}
} // namespace

lsnTraficCount lsnTraficController::CountByActorClass() const
{
    lsnTraficCount count;
    if (!m_pFreeBindings)
        return count;
    for (const lsnMetaLane* lane : EnabledLanes(*m_pFreeBindings))
    {
        // Counted before its behaviours are looked at, so an empty lane counts too.
        ++count.m_uLanes;
        for (const lsnMetaBehaviourPtr& behaviour : lane->GetBehaviours())
        {
            if (!behaviour)
                continue;
            const lsnEActorClass actorClass = behaviour->GetActorClass();
            // The tests are independent, so a bus counts twice over: two cars and one bus give 3
            // vehicles and 1 bus.
            if (s_IsVehicleClass(actorClass))
                ++count.m_uVehicles;
            if (actorClass == lsnEActorClass_VEHICLE_BUS)
                ++count.m_uBuses;
            if (actorClass == lsnEActorClass_PEDESTRIAN)
                ++count.m_uPedestrians;
        }
    }
    return count;
}

// The pointers carry no ownership and hold only while the lanes keep those behaviours, so the list
// should be used at once and not stored across updates.
std::vector<const lsnMetaBehaviour*> lsnTraficController::ListVehicles() const
{
    std::vector<const lsnMetaBehaviour*> vehicles;
    if (!m_pFreeBindings)
        return vehicles;
    for (const lsnMetaLane* lane : EnabledLanes(*m_pFreeBindings))
        for (const lsnMetaBehaviourPtr& behaviour : lane->GetBehaviours())
            if (behaviour && s_IsVehicleClass(behaviour->GetActorClass()))
                vehicles.push_back(behaviour.get());
    return vehicles;
}

std::vector<const lsnMetaLane*> lsnTraficController::ListVehicleLanes() const
{
    std::vector<const lsnMetaLane*> lanes;
    if (!m_pFreeBindings)
        return lanes;
    // Chosen by the lane's own kind, not by what is on it, so a vehicle lane with no traffic is
    // listed as well.
    for (const lsnMetaLane* lane : EnabledLanes(*m_pFreeBindings))
        if (lane->GetBehaviourType() == stETrafficBehaviour_VEHICLE)
            lanes.push_back(lane);
    return lanes;
}

void lsnTraficController::CheckSamplerQueries()
{
    lsnDBPrototype* prototypes = lsnDBPrototype::s_HasInstance() ? lsnDBPrototype::s_GetInstance() : nullptr;
    const std::vector<lsnTraficSamplingLayer>* layers = m_pSampler ? m_pSampler->GetLayers() : nullptr;
    // Leaving before the flag is set makes FrameUpdate try again next frame, until the prototypes
    // are loaded and the sampler has layers.
    if (!prototypes || !prototypes->IsLoaded() || !layers)
        return;
    m_bQueriesChecked = true;
    // The class each kind's lanes spawn; the other kinds take any class.
    const lsnEActorClass classes[stETrafficBehaviour_COUNT] = {lsnEActorClass_VEHICLE, lsnEActorClass_PEDESTRIAN,
                                                               lsnEActorClass_UNDEFINED, lsnEActorClass_UNDEFINED};
    // Keyed by kind and text together: the same query in two layers is checked once per kind, but
    // shared by vehicles and pedestrians it is checked for each, because the class asked for
    // differs.
    std::set<std::pair<u32, std::string>> seen;
    for (const lsnTraficSamplingLayer& layer : *layers)
        for (u32 kind = 0; kind < stETrafficBehaviour_COUNT; ++kind)
        {
            const oxFixedString& query = layer.m_afsQueries[kind];
            if (query.IsEmpty() || !seen.insert({kind, std::string(query.c_str())}).second)
                continue;
            // The country filter goes on a copy, so the error below quotes the query as the
            // sampler holds it.
            oxString asked(query.c_str());
            lsnFactory::AddCountryFilter(asked);
            if (prototypes->Query(asked.c_str(), classes[kind]).empty())
                OX_ERROR("LIVE",
                         "[lsnTraficController] the sampler's query \"%s\" names no actor prototype: its lanes "
                         "spawn nothing for it",
                         query.c_str());
        }
}
