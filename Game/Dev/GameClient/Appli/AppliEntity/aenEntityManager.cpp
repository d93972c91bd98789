/*
 * Runs the life of the game's entities: it sets up the section pools and entity patterns, creates
 * the entities a scene starts with, and loads, saves and destroys them. Ignite builds the patterns
 * on the component factory's pools, and Stop deletes the patterns before those pools. A load goes
 * through SceneSerialize, which leaves its entities in m_vLoadedEntities for PostLoad to enable
 * and finish. Destruction by message is delayed: the message flags the entity and Update frees it
 * one call later, so pointers in queued messages stay readable meanwhile.
 */
#include "aenEntityManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <boost/signals2/connection.hpp>
#include <lua.hpp>

#include "aenComponentFactory.h"
#include "aenEntitySettings.h"
#include "aenEntityTables.h"
#include "awdDomainController.h"
#include "awdWorldManager.h"
#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "ceSaveTag.h"
#include "cglFrameSlots.h"
#include "cmMessenger.h"
#include "cmNotification.h"
#include "cmNotificationIds.h"
#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "oxFileUtils.h"
#include "oxFileWatcher.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbCoEntityPosition.h"
#include "sbScene.h"
#include "sbSceneManager.h"
#include "sbSimMessenger.h"
#include "sgmCityGemsManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmGemManager.h"
#include "sgmPsCompany.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "stTransportManager.h"

namespace
{
const char* const kEntityManagerModule = "AppliEntity";

// The cache key of a prototype a scene-creation file names: generated ("#...") ones
// are kept under the lower-cased name, as the entity manager makes them.
std::string aenCreationPrototypeKey(const oxString& name)
{
    // Just the ASCII capitals of generated names change: "#House" becomes "#house", while "House"
    // is looked up as written.
    std::string key = name.c_str();
    if (!key.empty() && key[0] == '#')
        for (char& c : key)
            if (c >= 'A' && c <= 'Z')
                c = (char)(c - 'A' + 'a');
    return key;
}

// The type ids repeat row positions of the component catalogue: 1 is STCOTRANSPORTLINE, 2
// STCOTRANSPORTJUNCTION and 26 SBCOBASEPOSITION. They have to follow if those rows move.
enum : s32
{
    E_MESSAGE_ENTITY_DESTROYED = 0,
    E_TYPE_TRANSPORTLINE = 1,
    E_TYPE_TRANSPORTJUNCTION = 2,
    E_TYPE_BASEPOSITION = 26,
    E_SAVE_VERSION_OLD_JUNCTIONS = 20,
};

// The frame slot stores this function, which hands out the real handler. That handler keeps a
// plain pointer to the manager and so must not be run after the manager is gone; without a manager
// it is empty.
cglTimerHandler EntityFrameHandler()
{
    aenEntityManager* manager = aenEntityManager::s_GetAppliInstance();
    if (!manager)
        return cglTimerHandler();
    return [manager](const cglTimeDesc& time) { manager->Update(time); };
}

ceEntityPattern::NameList ToNames(const aenEntityManager::NameList& names)
{
    ceEntityPattern::NameList list;
    for (const std::string& name : names)
        list.push_back(oxFixedString(name.c_str()));
    return list;
}

ceEntityPattern::NameList ToNames(std::initializer_list<const char*> names)
{
    ceEntityPattern::NameList list;
    for (const char* name : names)
        list.push_back(oxFixedString(name));
    return list;
}

awdDomainController* DomainController()
{
    awdWorldManager* world = awdWorldManager::s_FindInstance();
    return world ? world->GetDomainController() : nullptr;
}
} // namespace

aenEntityManager::aenEntityManager()
{
    m_sName = "aenEntityManager";
    cglFrameSlots::s_SetSlot(cglEFrameSlot_ENTITY, &EntityFrameHandler);
}

aenEntityManager::~aenEntityManager()
{
    if (cglFrameSlots::s_GetSlot(cglEFrameSlot_ENTITY) == &EntityFrameHandler)
        cglFrameSlots::s_SetSlot(cglEFrameSlot_ENTITY, nullptr);
    DestroyAllEntities();
    DeletePatternsAndPools();
    m_FileWatchConnection.disconnect();
    delete m_pComponentFactory;
}

aenEntityManager* aenEntityManager::s_GetAppliInstance()
{
    return static_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
}

bool aenEntityManager::Init()
{
    bool result = ceEntityManager::Init();
    if (!m_pComponentFactory)
        m_pComponentFactory = new aenComponentFactory();
    return m_pComponentFactory->Init() && result;
}

bool aenEntityManager::Exit()
{
    bool result = true;
    if (m_pComponentFactory)
    {
        result = m_pComponentFactory->Exit();
        delete m_pComponentFactory;
        m_pComponentFactory = nullptr;
    }
    return ceEntityManager::Exit() && result;
}

// The factory ignites before the patterns are made, because patterns list component pools by name.
// A failure of the base or the factory is returned, but the remaining steps run anyway.
bool aenEntityManager::Ignite(const cmIgniteContext& context)
{
    bool result = ceEntityManager::Ignite(context);
    if (m_pComponentFactory)
        result = m_pComponentFactory->Ignite(context) && result;
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        messenger->Connect([this](const cmeMessage& message) { OnBuildingDestroyed(message); });
    bool watch = false;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kEntitySettings, "Entity/FileWatch"), watch);
    if (watch && !m_FileWatchConnection.connected())
        if (oxFileWatcher* watcher = oxFileWatcher::GetInstance())
            m_FileWatchConnection =
                watcher->Connect(oxString("*.class"), [this](const oxString& path) { OnClassFileChanged(path); });
    RegisterPrototypeSectionPools();
    CreateEntityPatterns();
    ReadConversionTable();
    return result;
}

// Patterns belong to this manager, including those added by name, and are all deleted. Section
// pools are deleted through m_vpOwnedPools, because m_vpPrototypeSectionPool may also list pools
// that were added from outside and still belong to their maker.
void aenEntityManager::DeletePatternsAndPools()
{
    for (ceEntityPattern* pattern : m_vpEntityPattern)
        if (pattern)
        {
            pattern->Unregister();
            delete pattern;
        }
    m_vpEntityPattern.clear();
    for (cePrototypeSectionPool* pool : m_vpOwnedPools)
    {
        pool->Exit();
        delete pool;
    }
    m_vpOwnedPools.clear();
    m_vpPrototypeSectionPool.clear();
}

void aenEntityManager::OnClassFileChanged(const oxString&) {}

// The order matters: entities, then prototypes, then patterns and section pools, then component
// pools, each going before what it was built from. The handle counter is not reset, so a handle
// kept from before the stop is not soon given to a new entity.
bool aenEntityManager::Stop()
{
    m_FileWatchConnection.disconnect();
    DestroyAllEntities();
    // Entities waiting here have just been destroyed; a pointer left behind would be destroyed a
    // second time by a later Update.
    for (oxVector<ceEntity*>& buffer : m_vDestroyedEntities)
        buffer.clear();
    m_mapHandleEntity.clear();
    m_mapEntityHandle.clear();
    // Prototypes go before the pools that made their sections.
    const bool result = ceEntityManager::Stop();
    DeletePatternsAndPools();
    // Component pools go after the patterns that list them.
    const bool factory = m_pComponentFactory ? m_pComponentFactory->Stop() : true;
    return factory && result;
}

static_assert((u32)aenEntityManager::E_SECTION_POOL_COUNT == (u32)sbEPrototypeSection_COUNT,
              "one pool per section kind");
static_assert((u32)aenEntityManager::E_PATTERN_COUNT == (u32)aenEEntity_COUNT, "one pattern per entity kind");

// Fills the list so that index, type id and section kind are the same number. A row without a
// creator leaves null at its index, and the second loop sorts those gaps: tags in the waiting list
// are collected, the others are logged as Errors.
void aenEntityManager::RegisterPrototypeSectionPools()
{
    m_vpPrototypeSectionPool.assign(E_SECTION_POOL_COUNT, nullptr);
    for (u32 i = 0; i < E_SECTION_POOL_COUNT; ++i)
    {
        const aenSectionPoolRow& row = g_aSectionPoolRows[i];
        if (!row.m_pfnCreate)
            continue;
        cePrototypeSectionPool* pool = row.m_pfnCreate();
        pool->SetElementName(row.m_pElementName);
        pool->SetName(aenSectionTag(i));
        pool->SetTypeId((s32)i);
        pool->Init();
        m_vpPrototypeSectionPool[i] = pool;
        m_vpOwnedPools.push_back(pool);
    }
    m_vMissingWaitingSections.clear();
    const std::vector<std::string>& waiting = aenWaitingSectionTags();
    for (u32 i = 0; i < E_SECTION_POOL_COUNT; ++i)
    {
        if (m_vpPrototypeSectionPool[i])
            continue;
        if (std::find(waiting.begin(), waiting.end(), aenSectionTag(i)) != waiting.end())
            m_vMissingWaitingSections.push_back(aenSectionTag(i));
        else
            OX_ERROR(kEntityManagerModule, "Null pointer, missing prototype section <%s> declaration",
                     aenSectionTag(i));
    }
}

void aenEntityManager::CreateEntityPatterns()
{
    m_vpEntityPattern.assign(E_PATTERN_COUNT, nullptr);
    for (u32 i = 0; i < E_PATTERN_COUNT; ++i)
    {
        const aenPatternRow& row = g_aPatternRows[i];
        auto* pattern = new ceEntityPattern();
        pattern->SetName(aenEntityName(i));
        pattern->SetId((s32)i);
        pattern->SetScene(row.m_iScene);
        pattern->Build(ToNames(row.m_Mandatory), ToNames(row.m_Optional));
        pattern->Register();
        m_vpEntityPattern[i] = pattern;
    }
}

void aenEntityManager::ReadConversionTable()
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (!settings)
    {
        m_vConversions.clear();
        return;
    }
    ReadConversionTable([settings](const char* path) {
        oxString text;
        settings->GetString(path, text);
        return std::string(text.c_str());
    });
}

// Reads numbered pairs from 0 and stops at the first one whose From or To is empty. With Convert0,
// Convert1 and Convert3 set, two pairs are kept and Convert3 is not reached.
void aenEntityManager::ReadConversionTable(const std::function<std::string(const char*)>& read)
{
    m_vConversions.clear();
    for (int k = 0;; ++k)
    {
        char from[96], to[96];
        std::snprintf(from, sizeof(from), "PrototypeConversionTool/Convert%d/From", k);
        std::snprintf(to, sizeof(to), "PrototypeConversionTool/Convert%d/To", k);
        const std::string fromText = read(from);
        const std::string toText = read(to);
        if (fromText.empty() || toText.empty())
            break;
        m_vConversions.emplace_back(fromText, toText);
    }
}

// Applies the first pair whose From text occurs anywhere in the path, once, and stops there, so
// table order decides and results are not converted again. With Old/ to New/, Data/Old/a.xml is
// split at 5 into Data/ and a.xml and becomes Data/New/a.xml. ReadConversionTable keeps no pair
// with an empty From, which would match every path.
std::string aenEntityManager::ConvertPath(const std::string& path) const
{
    for (const auto& conversion : m_vConversions)
    {
        const size_t at = path.find(conversion.first);
        if (at != std::string::npos)
            return path.substr(0, at) + conversion.second + path.substr(at + conversion.first.size());
    }
    return path;
}

ceEntityPattern* aenEntityManager::FindEntityPattern(const char* name) const
{
    const oxFixedString key(name ? name : "");
    for (ceEntityPattern* pattern : m_vpEntityPattern)
        if (pattern && pattern->GetName() == key)
            return pattern;
    return nullptr;
}

// Refuses an empty name or one already in use. The new pattern's id is its index; with just the
// built-in patterns listed, the first one gets 37, which is above the range RemoveEntityPattern
// protects.
bool aenEntityManager::AddEntityPattern(const char* name, const NameList& mandatory, const NameList& optional)
{
    if (!name || !name[0] || FindEntityPattern(name))
        return false;
    auto* pattern = new ceEntityPattern();
    pattern->SetName(name);
    pattern->SetId((s32)m_vpEntityPattern.size());
    pattern->Build(ToNames(mandatory), ToNames(optional));
    pattern->Register();
    m_vpEntityPattern.push_back(pattern);
    return true;
}

bool aenEntityManager::ExtendEntityPattern(const char* name, const NameList& mandatory, const NameList& optional)
{
    ceEntityPattern* pattern = (name && name[0]) ? FindEntityPattern(name) : nullptr;
    if (!pattern)
        return false;
    pattern->AddPools(ToNames(mandatory), ToNames(optional));
    return true;
}

bool aenEntityManager::ReduceEntityPattern(const char* name, const NameList& mandatory, const NameList& optional)
{
    ceEntityPattern* pattern = (name && name[0]) ? FindEntityPattern(name) : nullptr;
    if (!pattern)
        return false;
    pattern->RemovePools(ToNames(mandatory), ToNames(optional));
    return true;
}

bool aenEntityManager::RemoveEntityPattern(const char* name)
{
    ceEntityPattern* pattern = FindEntityPattern(name);
    // Built-in patterns, ids 0 to 36, cannot be removed: their index is tied to the enum.
    if (!pattern || pattern->GetId() < (s32)E_PATTERN_COUNT)
        return false;
    m_vpEntityPattern.erase(std::find(m_vpEntityPattern.begin(), m_vpEntityPattern.end(), pattern));
    pattern->Unregister();
    delete pattern;
    return true;
}

// Refuses a pool that is already listed or whose element name is taken. The pool is not put in
// m_vpOwnedPools: it stays the caller's and is not deleted here, so the caller must keep it alive
// while it is listed.
bool aenEntityManager::AddPrototypeSectionPool(cePrototypeSectionPool* pool, const char* name)
{
    if (!pool || std::find(m_vpPrototypeSectionPool.begin(), m_vpPrototypeSectionPool.end(), pool) !=
                     m_vpPrototypeSectionPool.end())
        return false;
    const oxFixedString key(name ? name : "");
    for (cePrototypeSectionPool* listed : m_vpPrototypeSectionPool)
        if (listed && listed->GetElementName() == key)
            return false;
    pool->SetTypeId((s32)m_vpPrototypeSectionPool.size());
    pool->SetElementName(key.c_str());
    m_vpPrototypeSectionPool.push_back(pool);
    return true;
}

bool aenEntityManager::RemovePrototypeSectionPool(cePrototypeSectionPool* pool)
{
    auto it = std::find(m_vpPrototypeSectionPool.begin(), m_vpPrototypeSectionPool.end(), pool);
    if (!pool || it == m_vpPrototypeSectionPool.end())
        return false;
    m_vpPrototypeSectionPool.erase(it);
    return true;
}

// The early return keeps an enabled entity from being reported to the controller twice. The
// controller hears of the entity after Enable; DisableEntity mirrors this by telling it before
// Disable runs.
void aenEntityManager::EnableEntity(ceEntity* entity)
{
    if (!entity || entity->IsEnabled())
        return;
    entity->Enable();
    if (awdDomainController* controller = DomainController())
        controller->OnEntityAdded(entity);
}

void aenEntityManager::DisableEntity(ceEntity* entity)
{
    if (!entity)
        return;
    if (awdDomainController* controller = DomainController())
        controller->OnEntityRemoved(entity);
    entity->Disable();
}

bool aenEntityManager::Reset(s32 scene)
{
    // From the last to the first; enabled components are taken from their managers
    // before the entity goes, without the whole-entity notice. The roads go last, so
    // the others clear their paths on a whole network; of the roads the junctions go
    // first: they let the lines' plugs go before any line is freed (a loaded city
    // lists its junctions before its lines).
    const auto pass = [](const ceEntity* entity) {
        // With a line, a house and a junction listed, pass 0 takes the house, pass 1 the junction
        // and pass 2 the line. An entity holding both components counts as a junction.
        if (entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
            return 1;
        return entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE) ? 2 : 0;
    };
    for (int current = 0; current < 3; ++current)
        for (size_t i = m_vpListedEntity.size(); i-- > 0;)
        {
            ceEntity* entity = m_vpListedEntity[i];
            if (entity->GetScene() != scene || pass(entity) != current)
                continue;
            // Walking down from the end means this erase shifts just the entries the pass has
            // already looked at.
            m_vpListedEntity.erase(m_vpListedEntity.begin() + (std::ptrdiff_t)i);
            UnlistEntity(entity);
            DestroyEntity(entity, false);
        }
    return true;
}

// Creates the entities that the scene's creation settings list, then links the transport stops. It
// returns true on each path; trouble is logged and counted in m_uCreationFailures, which starts
// from the entries the reader refused. A scene without settings leaves the counter untouched.
// Names, documents and placements are parallel lists, and the last two may be shorter than the
// first.
bool aenEntityManager::CanSave(s32 scene)
{
    sbSceneManager* scenes = sbSceneManager::s_FindInstance();
    const sbSceneCreationSettings* settings = scenes ? scenes->GetSceneCreationSettings(scene) : nullptr;
    if (!settings)
        return true;
    const std::vector<oxString>& names = settings->GetEntityNames();
    const auto& documents = settings->GetEntityDocuments();
    const std::vector<sbScenePlacement>& placements = settings->GetEntityPlacements();
    // Entries the reader left out count as objects not made.
    m_uCreationFailures = settings->GetRefusedEntries();
    // One slot per name, so the stop links can refer to entities by index; null marks one that was
    // not made or is a road.
    std::vector<ceEntity*> made(names.size(), nullptr);
    for (size_t i = 0; i < names.size(); ++i)
    {
        // A name given twice makes two entities of one prototype, which is not rebuilt
        // (and its sections freed) under the first one.
        ceEntityPrototype* prototype = FindPrototype(aenCreationPrototypeKey(names[i]).c_str());
        if (!prototype)
            prototype = CreatePrototypeFromXML(names[i].c_str(), i < documents.size() ? documents[i].get() : nullptr);
        ceEntity* entity = prototype ? CreateEntity(prototype, true) : nullptr;
        if (!entity)
        {
            // The scene goes on without it; the count tells a headless run.
            OX_ERROR(kEntityManagerModule,
                     "Scene creation: the entity <%s> could not be made (missing or damaged file)", names[i].c_str());
            ++m_uCreationFailures;
            continue;
        }
        JoinSceneCompany(entity);
        const sbScenePlacement* placement = i < placements.size() ? &placements[i] : nullptr;
        // A road's first entity may be destroyed with a piece that cannot be placed:
        // roads are never kept as stops.
        if (!placement || placement->m_uKind != sbScenePlacement::E_POINTS)
            made[i] = entity;
        if (placement && placement->m_uKind == sbScenePlacement::E_POINTS)
        {
            m_uCreationFailures += PlaceSceneRoad(*prototype, entity, *placement, names[i]);
            continue;
        }
        if (placement && placement->m_uKind == sbScenePlacement::E_POINT)
        {
            // Uses the first point of the placement, so a point placement must hold at least one.
            // The position is set before Enable, so the entity is already in its place when it is
            // enabled.
            auto* position =
                dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
            if (position)
                position->SetPositionAndDirection(placement->m_vPoints[0], placement->m_vFacing);
            else
                OX_ERROR(kEntityManagerModule,
                         "Scene creation: the entity <%s> has no position, its Position is ignored", names[i].c_str());
        }
        entity->Enable();
    }
    // Done after the loop because a line may name a stop that comes later in the list.
    m_uCreationFailures += LinkSceneStops(*settings, made);
    return true;
}

// Gives a company agent the top-level company of the gem its section names. An agent that has a
// company already keeps it, and where the section, the manager or the gem is lacking the entity is
// left as it is.
void aenEntityManager::JoinSceneCompany(ceEntity* entity)
{
    auto* agent =
        entity ? dynamic_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE)) : nullptr;
    const sgmPsCompany* section = agent ? agent->GetSection() : nullptr;
    const sgmCityGemsManager* gems = sgmCityGemsManager::s_FindInstance();
    if (!section || agent->GetCompany() || !gems)
        return;
    if (const sgmGemManager* gem = gems->FindGemManagerByGemName(section->GetGemType()))
        agent->SetCompany(gem->GetTopLevelCompany());
}

// Checks the stops of each line, then adds them in listed order. A line with a bad stop adds one
// to the result, however many of its stops are wrong; entries whose slot is null are passed over
// without counting.
u32 aenEntityManager::LinkSceneStops(const sbSceneCreationSettings& settings, const std::vector<ceEntity*>& made)
{
    const std::vector<oxString>& names = settings.GetEntityNames();
    const std::vector<sbSceneLinks>& links = settings.GetEntityLinks();
    stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    u32 failures = 0;
    for (size_t i = 0; i < links.size() && i < made.size(); ++i)
    {
        if (links[i].m_vuStops.empty() || !made[i])
            continue;
        auto* line = dynamic_cast<stCoTransportRoute*>(made[i]->GetComponent(stCoTransportRoute::E_COMPONENT_TYPE));
        if (!line || !routes)
        {
            OX_ERROR(kEntityManagerModule,
                     "Scene creation: the entity <%s> is no transport line, its Stops are ignored", names[i].c_str());
            ++failures;
            continue;
        }
        // The stops are checked first, so a line takes all of them or none.
        std::vector<stCoTransportRouteBuilding*> buildings;
        for (u32 index : links[i].m_vuStops)
        {
            ceEntity* stop = index < made.size() ? made[index] : nullptr;
            auto* building = stop ? dynamic_cast<stCoTransportRouteBuilding*>(
                                        stop->GetComponent(stCoTransportRouteBuilding::E_COMPONENT_TYPE))
                                  : nullptr;
            if (!building)
            {
                const std::vector<sbScenePlacement>& placements = settings.GetEntityPlacements();
                const bool road = index < placements.size() && placements[index].m_uKind == sbScenePlacement::E_POINTS;
                OX_ERROR(kEntityManagerModule, "Scene creation: the line <%s> cannot stop at <%s> (%s)",
                         names[i].c_str(), index < names.size() ? names[index].c_str() : "",
                         road ? "a road" : (stop ? "no stop building" : "not made"));
                // Emptying the list turns one bad stop into a failure of the entire line, which
                // the test below counts.
                buildings.clear();
                break;
            }
            buildings.push_back(building);
        }
        if (buildings.empty())
        {
            ++failures;
            continue;
        }
        for (stCoTransportRouteBuilding* building : buildings)
            if (stRouteStop* stop = routes->GetOrCreateRoute(building))
                line->AddStop(stop);
    }
    return failures;
}

// Builds a road from consecutive point pairs: 4 points give the pieces 0-1, 1-2 and 2-3. The
// entity passed in becomes the first piece and each further piece is a new entity of the same
// prototype. A piece that fails is destroyed and counted, and the next pair is still tried, so a
// road may end up with a gap.
u32 aenEntityManager::PlaceSceneRoad(ceEntityPrototype& prototype, ceEntity* first, const sbScenePlacement& placement,
                                     const oxString& name)
{
    stTransportManager* transport = stTransportManager::s_FindInstance();
    u32 failures = 0;
    ceEntity* road = first;
    // Written as k + 1 < size, because size - 1 would wrap round to a huge number for an empty
    // list.
    for (size_t k = 0; k + 1 < placement.m_vPoints.size(); ++k)
    {
        if (!road)
            road = CreateEntity(&prototype, true);
        if (!road || !transport ||
            !transport->PlaceStraightLine(road, placement.m_vPoints[k], placement.m_vPoints[k + 1]))
        {
            OX_ERROR(kEntityManagerModule, "Scene creation: the road piece %u of <%s> could not be placed", (u32)k,
                     name.c_str());
            ++failures;
            // The entity passed in may be destroyed here, so the caller must not use it
            // afterwards.
            if (road)
                DestroyEntity(road, false);
        }
        road = nullptr;
    }
    return failures;
}

// Finishes a load in a set order: enable the components, call PostLoad on them, announce the
// loaded scene, rework the junctions of old saves, announce the end. Components are enabled in a
// pass of their own, so each PostLoad finds the other loaded components already enabled.
bool aenEntityManager::PostLoad(cbSave& save)
{
    // The components the load read and that their entities keep enabled.
    const std::vector<void*> components = save.GetUniqueList();
    const size_t componentCount = components.size();
    for (size_t i = 0; i < componentCount; ++i)
    {
        if (auto* component = static_cast<ceComponent*>(components[i]))
        {
            // The manager learns of the component between OnPreEnable and SetEnabled, so its own
            // setup runs before this call marks the component enabled.
            component->OnPreEnable();
            ceComponentPool* pool = component->GetPool();
            if (ceComponentManager* owner = pool ? pool->GetManager() : nullptr)
                owner->OnComponentAdded(component->GetEntity(), component);
            component->SetEnabled(true);
        }
        // Reports in about ten steps: with 100 components the step is 10, and i = 0, 10 and so on
        // up to 90 adds 5 percent ten times. Below 10 components the step would be 0 and the
        // remainder a division by zero, hence the size test.
        if (componentCount >= 10 && i % (componentCount / 10) == 0)
            save.AddPercent(5.0f);
    }
    // Entities of generated prototypes first.
    std::stable_sort(m_vLoadedEntities.begin(), m_vLoadedEntities.end(), [](ceEntity* a, ceEntity* b) {
        const bool first = a->GetPrototype() && a->GetPrototype()->IsGenerated();
        const bool second = b->GetPrototype() && b->GetPrototype()->IsGenerated();
        return first && !second;
    });
    const size_t entityCount = m_vLoadedEntities.size();
    for (size_t i = 0; i < entityCount; ++i)
    {
        ceEntity* entity = m_vLoadedEntities[i];
        if (entity->IsEnabled())
        {
            oxVector<ceComponent*> parts;
            entity->GatherComponents(parts);
            for (ceComponent* component : parts)
                if (component->IsEnabled())
                    component->PostLoad(&save);
        }
        if (entityCount >= 10 && i % (entityCount / 10) == 0)
            save.AddPercent(5.0f);
    }
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_SCENE_LOADED, 0, &save);
    if (save.GetVersion() < E_SAVE_VERSION_OLD_JUNCTIONS)
    {
        // The order puts junctions first and lines last; among equals the higher address comes
        // first. std::greater gives a total order for pointers, which the plain operator does not
        // guarantee for unrelated ones.
        std::vector<void*>& sortable = save.GetSortableList();
        sortable.assign(m_vLoadedEntities.begin(), m_vLoadedEntities.end());
        save.Sort([](void* a, void* b) {
            const s32 first = s_GetPositionRank(static_cast<ceEntity*>(a));
            const s32 second = s_GetPositionRank(static_cast<ceEntity*>(b));
            if (first != second)
                return first < second;
            return std::greater<void*>()(a, b);
        });
        std::vector<ceEntity*> ordered;
        ordered.reserve(sortable.size());
        for (void* entity : sortable)
            ordered.push_back(static_cast<ceEntity*>(entity));
        FixOldJunctions(ordered);
    }
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_SCENE_LOAD_DONE, 0, &save);
    return true;
}

s32 aenEntityManager::s_GetPositionRank(const ceEntity* entity)
{
    const ceComponent* position = entity ? entity->GetComponent(E_TYPE_BASEPOSITION) : nullptr;
    const s32 type = (position && position->GetPool()) ? position->GetPool()->GetTypeId() : 0;
    switch (type)
    {
    case E_TYPE_TRANSPORTJUNCTION:
        return 0;
    case 0:
        return 1;
    case E_TYPE_TRANSPORTLINE:
        return 3;
    default:
        return 2;
    }
}

// Expects the list sorted by s_GetPositionRank. All junctions are then disabled before the first
// other entity is given its own prototype again, lines last, and the junctions come back in
// reverse order once that is done. With an unsorted list some entities would change while
// junctions are still enabled.
void aenEntityManager::FixOldJunctions(const std::vector<ceEntity*>& entities)
{
    for (ceEntity* entity : entities)
    {
        if (s_GetPositionRank(entity) == 0)
            DisableEntity(entity);
        else
            ChangePrototype(entity, entity->GetPrototype());
    }
    for (size_t i = entities.size(); i-- > 0;)
        if (s_GetPositionRank(entities[i]) == 0)
            EnableEntity(entities[i]);
}

// Two buffers delay destruction by one call. With buffer 0 active, a message read now goes into 0,
// the index flips to 1 and buffer 1 is emptied; at the next call new entries go into 1, the index
// flips back and the entities in 0 are destroyed.
void aenEntityManager::Update(const cglTimeDesc&)
{
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
    {
        u32 cursor = messenger->GetFirstMessageIndex();
        while (const cmeMessage* message = messenger->GetNextMessage(cursor))
        {
            if (message->GetType() != E_MESSAGE_ENTITY_DESTROYED || !message->GetData())
                continue;
            auto* entity = static_cast<ceEntity*>(message->GetData());
            auto has = [entity](const oxVector<ceEntity*>& v) {
                return std::find(v.begin(), v.end(), entity) != v.end();
            };
            // The same entity can be reported more than once; being in either buffer is enough to
            // skip it, since a second destroy would use freed memory.
            if (!has(m_vDestroyedEntities[0]) && !has(m_vDestroyedEntities[1]))
                m_vDestroyedEntities[m_iDestroyBuffer].push_back(entity);
        }
    }
    m_iDestroyBuffer = 1 - m_iDestroyBuffer;
    oxVector<ceEntity*> batch;
    batch.swap(m_vDestroyedEntities[m_iDestroyBuffer]);
    for (ceEntity* entity : batch)
        DestroyEntity(entity, true);
}

void aenEntityManager::DestroyEntity(ceEntity* entity, bool disable)
{
    // A freed entity's handle never resolves again, whichever way it was destroyed.
    auto handle = m_mapEntityHandle.find(entity);
    if (handle != m_mapEntityHandle.end())
    {
        m_mapHandleEntity.erase(handle->second);
        m_mapEntityHandle.erase(handle);
    }
    ceEntityManager::DestroyEntity(entity, disable);
}

void aenEntityManager::ReleaseEntity(ceEntity* entity)
{
    // Freeing it now would leave its pointer in the queued message, which Update
    // reads to destroy it.
    if (entity && entity->IsFlagged())
        return;
    ceEntityManager::ReleaseEntity(entity);
}

// Hands out a number that stands for the entity, so scripts need no pointer. Repeated calls give
// the same number until the entity is destroyed, and null gives 0.
u32 aenEntityManager::GetEntityHandle(ceEntity* entity)
{
    if (!entity)
        return 0;
    auto known = m_mapEntityHandle.find(entity);
    if (known != m_mapEntityHandle.end())
        return known->second;
    if (m_uNextHandle == 0) // 0 stands for no entity
        m_uNextHandle = 1;
    const u32 handle = m_uNextHandle++;
    m_mapEntityHandle.emplace(entity, handle);
    m_mapHandleEntity.emplace(handle, entity);
    return handle;
}

ceEntity* aenEntityManager::FindEntityByHandle(u32 handle) const
{
    auto entry = m_mapHandleEntity.find(handle);
    return entry == m_mapHandleEntity.end() ? nullptr : entry->second;
}

// Flags the entity first, even when no script will run, since ReleaseEntity depends on the flag.
// The script function of the same name is then called with the entity's handle and its company
// name; a disabled entity, a lacking Lua state or a lacking function ends it quietly.
void aenEntityManager::OnBuildingDestroyed(const cmeMessage& message)
{
    if (message.GetType() != E_MESSAGE_ENTITY_DESTROYED || !message.GetData())
        return;
    auto* entity = static_cast<ceEntity*>(message.GetData());
    entity->SetFlagged();
    if (!entity->IsEnabled())
        return;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    lua_State* state = lua ? lua->GetCState() : nullptr;
    if (!state)
        return;
    const std::string company = GetCompanyName(entity);
    // Values are pushed, never formatted into code.
    const int top = lua_gettop(state);
    lua_getglobal(state, "OnBuildingDestroyed");
    if (!lua_isfunction(state, -1))
    {
        // Puts the stack back to its height at entry, as each path after the first push must, or
        // it would grow with each message.
        lua_settop(state, top);
        return;
    }
    lua_pushnumber(state, (lua_Number)GetEntityHandle(entity));
    lua_pushlstring(state, company.data(), company.size());
    const int status = csScriptGuard::s_ProtectedCall(state, 2, 0, 0);
    if (status != 0)
        lua->ReportError(status);
    lua_settop(state, top);
}

// Chooses the layout by save version. Up to 20 a tag wraps the entities and its version is the
// body; 21 to 23 have no tag and use body 3; 24 and 25 have a tag around the entities and use body
// 4 whatever it says. From 26 the tag goes out of scope once its version is read, and the entities
// follow it.
bool aenEntityManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const s32 version = save.GetVersion();
    if (version <= 20)
    {
        cbSerializeTag tag(stream, 3);
        return SerializeEntities(stream, save, tag.GetVersion());
    }
    if (version <= 23)
        return SerializeEntities(stream, save, 3);
    if (version <= 25)
    {
        cbSerializeTag tag(stream, 4);
        return SerializeEntities(stream, save, 4);
    }
    u32 body = 4;
    {
        cbSerializeTag tag(stream, 4);
        body = tag.GetVersion();
    }
    return SerializeEntities(stream, save, body);
}

bool aenEntityManager::HasPrototypeFile(const char* path) const
{
    bool unsafe = false;
    const std::string key = s_NormalisePath(path, &unsafe);
    if (unsafe || key.empty())
        return false;
    return FindPrototype(key.c_str()) || oxFileFunc::FileExist(oxString(GetDiskPath(key).c_str()));
}

// Saves or loads one scene in two blocks: first a header per prototype (path, generated flag from
// body 2, source text if generated, entity count), then the data of the entities in the same
// order. Loading makes all entities from the headers before it reads the first one's data. A new
// field must go into both branches at the same place and behind a body test, or older saves become
// unreadable.
bool aenEntityManager::SerializeEntities(oxStreamIO& stream, cbSave& save, u32 body)
{
    m_vLoadedEntities.clear();
    m_vLoadedEntities.reserve(8192);
    const s32 scene = save.GetHeaderId();
    if (!stream.IsLoading())
    {
        std::vector<std::pair<std::string, ceEntityPrototype*>> written;
        for (const auto& entry : GetPrototypes())
            if (entry.second->GetPattern() && entry.second->GetPattern()->GetScene() == scene)
                written.emplace_back(entry.first, entry.second);
        // A stable order: the cache is a hash map.
        std::sort(written.begin(), written.end());
        u32 count = (u32)written.size();
        stream.SerializeU32(count);
        for (auto& [key, prototype] : written)
        {
            oxString path(key.c_str());
            path.SerializeStr(stream);
            u8 generated = prototype->IsGenerated() ? 1 : 0;
            if (body >= 2)
                stream.SerializeU8(generated);
            if (body >= 2 && generated)
            {
                oxString text(prototype->GetSourceText().c_str());
                text.SerializeStr(stream);
            }
            u32 enabled = 0;
            // Disabled entities are left out of the save. Counting and collecting happen in one
            // loop, so the count written here agrees with the data block.
            for (ceEntity* entity : prototype->GetEntities())
                if (entity->IsEnabled())
                {
                    m_vLoadedEntities.push_back(entity);
                    ++enabled;
                }
            stream.SerializeU32(enabled);
            if (body >= 4)
                save.RegisterObject(prototype, ceSaveTag::E_PROTOTYPE);
        }
        bool result = true;
        for (ceEntity* entity : m_vLoadedEntities)
            result = entity->Serialize(stream, &save) && result;
        return result;
    }

    bool result = true;
    u32 count = 0;
    // With 8 bytes as the least per entry, a count of 1000 needs 8000 bytes left. The test stops a
    // damaged count before the loop starts making prototypes.
    stream.SerializeU32(count);
    // Each entry takes at least its path's length word and its entity count.
    if ((u64)count * 8u > stream.GetBytesLeft())
    {
        OX_ERROR("LOAD", "aenEntityManager: %u prototype entries cannot fit in the save", count);
        return false;
    }
    for (u32 i = 0; i < count; ++i)
    {
        oxString read;
        if (!read.SerializeStr(stream))
            return false;
        const std::string path = ConvertPath(read.c_str());
        u8 generated = 0;
        ceEntityPrototype* prototype = nullptr;
        if (body >= 2)
        {
            stream.SerializeU8(generated);
            if (generated)
            {
                oxString text;
                if (!text.SerializeStr(stream))
                    return false;
                // Text that does not parse leaves the prototype null; if the entry has entities,
                // it is reported below as a missing prototype.
                oxXML document;
                if (document.Parse(text.c_str()))
                    prototype = CreatePrototypeFromXML(path.c_str(), &document);
            }
        }
        u32 entities = 0;
        stream.SerializeU32(entities);
        // At least 4 bytes per entity. The product is 64-bit because in 32 bits 1073741824
        // entities times 4 would wrap to 0 and pass the test.
        if ((u64)entities * 4u > stream.GetBytesLeft())
        {
            OX_ERROR("LOAD", "aenEntityManager: %u entities cannot fit in the save", entities);
            result = false;
            break;
        }
        // A listed prototype without entities is loaded too, so that the next save
        // lists the same prototypes as the one read; a missing one is then no fault.
        if (!generated && (entities || HasPrototypeFile(path.c_str())))
            prototype = GetPrototype(path.c_str());
        // The loop goes on after a missing prototype, so the log can name several of them, but the
        // load as a whole fails.
        if (!prototype && entities)
        {
            OX_ERROR("LOAD", "Missing prototype file <%s>", path.c_str());
            result = false;
        }
        // A null prototype is registered as well, which keeps the sequence of registrations the
        // same as when the save was written.
        if (body >= 4)
            save.RegisterObject(prototype, ceSaveTag::E_PROTOTYPE);
        // The flag is false here, unlike in scene creation; these entities enter the manager's
        // list through ListEntity once all data is read.
        for (u32 n = 0; n < entities; ++n)
            m_vLoadedEntities.push_back(prototype ? CreateEntity(prototype, false) : nullptr);
        if (count >= 10 && i % (count / 10) == 0)
            save.AddPercent(10.0f);
    }
    if (result)
        for (ceEntity*& entity : m_vLoadedEntities)
        {
            if (entity)
            {
                // An entity that fails leaves the ones after it unreadable: they are not read.
                if (!entity->Serialize(stream, &save))
                {
                    result = false;
                    break;
                }
            }
            else
            {
                // An entity that could not be made still has its data in the stream; skipping the
                // tag moves on to the next entity.
                cbSerializeTag skipped(stream, 0xFFFF);
                skipped.Skip();
            }
        }
    m_vLoadedEntities.erase(std::remove(m_vLoadedEntities.begin(), m_vLoadedEntities.end(), nullptr),
                            m_vLoadedEntities.end());
    save.ResolvePointers(false);
    if (result)
    {
        for (ceEntity* entity : m_vLoadedEntities)
            ListEntity(entity);
        return true;
    }
    // After a failed load these entities have not been passed to ListEntity, so they are destroyed
    // and deleted directly instead of through DestroyEntity, and PostLoad finds an empty list.
    for (ceEntity* entity : m_vLoadedEntities)
    {
        entity->Destroy();
        delete entity;
    }
    m_vLoadedEntities.clear();
    return false;
}
