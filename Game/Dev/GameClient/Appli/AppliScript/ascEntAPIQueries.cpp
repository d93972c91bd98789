// The Entity table's prototype records, counts, tag searches and selection.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>

#include "ascEntAPI.h"
#include "cbPools.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "ctTagManager.h"
#include "ctTagContainer.h"
#include "ctTagSearch.h"
#include "dbPsDisplay.h"
#include "mpBaseVariable.h"
#include "oxLog.h"
#include "oxEnumText.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"
#include "scPsResourceAgent.h"
#include "scnConstructionTypes.h"
#include "scnCoConstructionState.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczPsCitizenHome.h"
#include "sczPsJobProvider.h"
#include "scuCultureManager.h"
#include "sgmCoCompany.h"
#include "sgmCompany.h"
#include "slaPsLayer.h"
#include "splPsMenuCondition.h"
#include "stoCoParkEntrance.h"
#include "stoPsTouristActivity.h"
#include "stoPsTouristHotel.h"
#include "srsResourceMaxFlow.h"
#include "stoTouristProfile.h"
#include "v3Cursor.h"
#include "v3CursorManager.h"
#include "vplPSPlacement.h"
#include "vplPsPlacementLayer.h"
#include "vplPsPlacingZone.h"
#include "vplzPsProject.h"

namespace
{
// Answers script questions about prototypes, building counts, tagged entities and the selection.
// Tag searches go through GetTagRequest, which runs a text once and keeps the result in
// m_mapTagSearch until ClearTagSearches. Prototypes can be released in the meantime, so the search
// functions drop those the manager no longer holds before reading them. Prototype records are
// built section by section in EntQueryFillProtoRecord. Lists reach the script as light userdata or
// file names in a table it passes in, and entity handles it passes back go through s_CheckEntity
// before use.
const char* const kEntQueryChannel = "AppliScript";
const char* const kEntQueryRecordChannel = "SCRIPTAPI";
// Room for the one-tag search text and its tag, as the search functions format it.
constexpr size_t kEntQueryOneTagBuffer = 8192;
// The longest two tags together that the two-tag text takes.
constexpr size_t kEntQueryTwoTagMax = 8005;

// A format string with one %s for the script's tag. The search then asks for that tag together
// with GemCity and leaves out what is tagged Zone.
const char* const kEntQueryOneTagText = "<TagSearch Verbose=\"1\"><Request Type=\"INCLUDE\" >%s</Request><Request "
                                        "Type=\"INCLUDE\">GemCity</Request><Request Type=\"EXCLUDE\" "
                                        ">Zone</Request></TagSearch>";
const char* const kEntQueryTwoTagText =
    "<TagSearch Verbose=\"1\"><Request Type=\"INCLUDE\" >%s</Request><Request Type=\"INCLUDE\" >%s</Request><Request "
    "Type=\"INCLUDE\" >GemCity</Request><Request Type=\"EXCLUDE\" >Zone</Request></TagSearch>";

// Changes only the ASCII letters A to Z, whatever the locale, and leaves other bytes alone. Null
// becomes empty text.
std::string EntQueryLowered(const char* text)
{
    std::string out(text ? text : "");
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// Null and empty text compare equal here, so callers that must tell them apart test for null
// first.
bool EntQueryEqualNoCase(const char* a, const char* b) { return EntQueryLowered(a) == EntQueryLowered(b); }

// A tag goes into the search text as it stands: one that could change the text's
// markup is refused.
bool EntQueryTagIsPlain(const char* tag, const char* function)
{
    // Null is refused as well, which lets the callers hand the tag to snprintf and strlen
    // afterwards without another test.
    if (tag && !std::strpbrk(tag, "<>&\""))
        return true;
    OX_ERROR(kEntQueryChannel, "Entity::%s : tag \"%s\" refused (it holds '<', '>', '&' or '\"')", function,
             tag ? tag : "");
    return false;
}

// The prototypes the entity manager holds now: a cached search may name prototypes
// released since it ran.
std::unordered_set<const ceEntityPrototype*> EntQueryLivePrototypes(const ceEntityManager& entities)
{
    // The set is used to compare addresses: a cached pointer is looked up in it before anything is
    // read through it.
    std::unordered_set<const ceEntityPrototype*> live;
    for (const auto& entry : entities.GetPrototypes())
        live.insert(entry.second);
    return live;
}

void EntQueryAppendLight(LuaPlus::LuaObject& table, void* value) { table.SetLightUserData(table.GetN() + 1, value); }

sczCoCitizenHome* EntQueryHome(ceEntity* entity)
{
    return entity ? static_cast<sczCoCitizenHome*>(entity->GetComponentExact(sczCoCitizenHome::E_COMPONENT_TYPE))
                  : nullptr;
}

u32 EntQueryResidentCount(const sczCoCitizenHome& home)
{
    // The resident list can hold null entries, which don't count.
    u32 count = 0;
    for (const sczCoCitizen* citizen : home.GetResidents())
        count += citizen ? 1 : 0;
    return count;
}

// Sort key of SearchPrototypes: the cost the menus show, plus 1e8 when unlocked.
f64 EntQuerySortKey(ceEntityPrototype* prototype)
{
    // The 1e8 puts unlocked prototypes ahead of locked ones while costs stay well below it. An
    // unlocked one costing 5000 gets 100005000 and sorts before a locked one costing 90000, whose
    // key is just 90000.
    auto* conditions =
        static_cast<splPsMenuCondition*>(prototype->GetSection(splPsMenuCondition::E_SECTION_TYPE, false));
    f64 key = 0.0;
    if (conditions)
    {
        // A virtual cost above zero replaces the construction cost; zero or less means the real
        // one is used.
        const f64 virtualCost = conditions->GetCurrentEntry().m_dVirtualConstructionCost;
        key = virtualCost > 0.0 ? virtualCost : conditions->GetConstructionCost();
    }
    // The zone's cost is added to either of them, and counts alone when the prototype has no menu
    // conditions.
    if (auto* zone = static_cast<vplPsPlacingZone*>(prototype->GetSection(sbEPrototypeSection_PLACINGZONE, false)))
        key += zone->GetExplicitConstructionCost();
    if (conditions && conditions->m_bUnlocked)
        key += 1e8;
    return key;
}

v3Cursor* EntQueryCursor()
{
    v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    return cursors ? cursors->GetCursorState() : nullptr;
}

// The prototype record's texts read as properties, each kept only when not empty.
void EntQueryViewRecord(LuaPlus::LuaObject& info, ceEntityPrototype& prototype)
{
    // The first text of a pair is the key a script reads, the second the property path. The texts
    // array and both loops use a literal 5, so a new row means changing those too.
    static const char* const s_aKeys[][2] = {{"NameKey", "View/NameKey"},
                                             {"KeySim", "View/NameKeySim"},
                                             {"DesctriptionKey", "View/DescriptionKey"},
                                             {"Thumb", "Display/Thumb"},
                                             {"Model", "Display/Model"}};
    oxString texts[5];
    bool any = false;
    for (u32 i = 0; i < 5; ++i)
    {
        mpBaseVariable* variable = prototype.GetProperty(s_aKeys[i][1]);
        if (!variable || !variable->ToString(texts[i]))
            texts[i].Clear();
        // All the texts are read before the table is made, so a prototype with none of them gets
        // no View entry instead of an empty one.
        any = any || !texts[i].IsEmpty();
    }
    if (!any)
        return;
    LuaPlus::LuaObject view = info.CreateTable("View");
    for (u32 i = 0; i < 5; ++i)
        if (!texts[i].IsEmpty())
            view.SetString(s_aKeys[i][0], texts[i].c_str());
}

// An empty list adds no key at all, so a script has to expect nil there. Entries are numbered from
// 1.
void EntQueryFlowList(LuaPlus::LuaObject& record, const char* key, const oxVector<srsResourceMaxFlow>& flows)
{
    if (flows.empty())
        return;
    LuaPlus::LuaObject list = record.CreateTable(key);
    s32 index = 0;
    for (const srsResourceMaxFlow& flow : flows)
    {
        LuaPlus::LuaObject entry = list.CreateTable(++index);
        entry.SetString("Name", flow.GetResourceName().c_str());
        entry.SetNumber("Number", flow.m_uResourceNumber);
    }
}

void EntQueryFirmRecord(LuaPlus::LuaObject& info, const scPsBudgetAgent& firm)
{
    LuaPlus::LuaObject record = info.CreateTable("Firm");
    record.SetNumber("UpkeepCost", firm.GetUpkeepCost());
    record.SetBoolean("PublicBuilding", firm.m_bIsPublicBuilding);
    record.SetBoolean("CitizenProvider", firm.m_bCitizenProvider);
    // A link that isn't set, or whose value has no text, is reported as "no", so CityLink is
    // present in each Firm record.
    const oxFixedString* link =
        firm.GetIsCityLink().IsValid()
            ? oxEnumText<scETransportInterCity>::s_GetInstance()->GetText(firm.GetIsCityLink().GetValue())
            : nullptr;
    record.SetString("CityLink", link ? link->c_str() : "no");
}

// The result says that there was a prototype to describe, not that anything was written: when info
// isn't a table, nothing is filled in and the answer is still true.
bool EntQueryFillProtoRecord(ceEntityPrototype& prototype, LuaPlus::LuaObject& info)
{
    if (!info.IsTable())
        return true;
    info.SetString("File", prototype.GetFilename().c_str());
    info.SetString("Type", prototype.GetPattern() ? prototype.GetPattern()->GetName().c_str() : "");
    if (ctTagContainer* tags = prototype.GetTagContainer())
    {
        LuaPlus::LuaObject list = info.CreateTable("Tags");
        s32 index = 0;
        // The index moves only for a tag that exists, so null entries leave no holes in the list.
        for (const ctTag* tag : tags->GetTags())
            if (tag)
                list.SetString(++index, tag->GetName().c_str());
    }
    if (auto* home = static_cast<sczPsCitizenHome*>(prototype.GetSection(sbEPrototypeSection_CITIZENHOME, false)))
    {
        LuaPlus::LuaObject record = info.CreateTable("CitizenHome");
        record.SetNumber("MaxCitizen", home->GetMaxCitizen());
        record.SetNumber("Richness", home->GetRichness());
    }
    // With dynamic_cast, a section of another class under this number gives null and the record
    // goes without the entry. The static_cast used for some other sections has no such check and
    // relies on the section number alone.
    if (auto* hotel = dynamic_cast<stoPsTouristHotel*>(prototype.GetSection(sbEPrototypeSection_TOURISTHOTEL, false)))
    {
        LuaPlus::LuaObject record = info.CreateTable("TouristHotel");
        record.SetNumber("MaxTourist", hotel->GetMaxTourist());
        record.SetNumber("Richness", hotel->GetRichness());
    }
    if (auto* activity =
            dynamic_cast<stoPsTouristActivity*>(prototype.GetSection(sbEPrototypeSection_TOURISTACTIVITY, false)))
    {
        LuaPlus::LuaObject record = info.CreateTable("TouristActivity");
        record.SetNumber("AttractivenessAthletic", activity->GetAttractiveness(stoETouristAttractiveness_Athletic));
        record.SetNumber("AttractivenessSociability",
                         activity->GetAttractiveness(stoETouristAttractiveness_Sociability));
        record.SetNumber("AttractivenessGluttony", activity->GetAttractiveness(stoETouristAttractiveness_Gluttony));
        record.SetNumber("AttractivenessConsumer", activity->GetAttractiveness(stoETouristAttractiveness_Consumer));
        record.SetNumber("AttractivenessRichness", activity->GetAttractiveness(stoETouristAttractiveness_Richness));
    }
    EntQueryViewRecord(info, prototype);
    auto* layers = dynamic_cast<slaPsLayer*>(prototype.GetSection(sbEPrototypeSection_LAYER, false));
    if (layers && !layers->m_vpSection.empty())
    {
        LuaPlus::LuaObject list = info.CreateTable("Layers");
        for (u32 k = 0; k < layers->m_vpSection.size(); ++k)
        {
            // Layers are numbered by their slot, not by how many were written: with slots A,
            // unnamed, B the list has keys 1 and 3. A script should walk it with pairs rather than
            // count on an unbroken sequence.
            const slaPsLayerSection* entry = layers->m_vpSection[k];
            if (!entry || entry->m_LayerName.IsEmpty())
                continue;
            LuaPlus::LuaObject record = list.CreateTable(s32(k + 1));
            record.SetString("Name", entry->m_LayerName.c_str());
            record.SetNumber("Radius", entry->m_fRadius);
            record.SetNumber("InfluenceMax", entry->m_fInfluenceMax);
        }
    }
    if (auto* display = dynamic_cast<dbPsDisplay*>(prototype.GetSection(sbEPrototypeSection_DISPLAY, false)))
    {
        LuaPlus::LuaObject record = info.CreateTable("Display");
        record.SetString("Model", display->GetModel()->c_str());
        record.SetString("SelectionLayer", display->GetSelectionLayer()->c_str());
    }
    if (auto* jobs = dynamic_cast<sczPsJobProvider*>(prototype.GetSection(sbEPrototypeSection_JOBPROVIDER, false)))
    {
        LuaPlus::LuaObject record = info.CreateTable("JobProvider");
        record.SetNumber("MaxJob", jobs->GetMaxJob());
        scuCultureManager* cultures = scuCultureManager::s_FindInstance();
        // Without a culture manager there are no richness levels to ask about, so NumberByRichness
        // is left out and MaxJob stands alone.
        const u32 levels = cultures ? cultures->GetNbRichness() : 0;
        if (levels)
        {
            LuaPlus::LuaObject byRichness = record.CreateTable("NumberByRichness");
            // Richness counts from 1, which also makes it the table key: entry 2 holds the jobs
            // for richness 2.
            for (u32 richness = 1; richness <= levels; ++richness)
                byRichness.SetNumber(s32(richness), jobs->GetMaxJobByRichness(richness));
        }
    }
    if (auto* project = dynamic_cast<vplzPsProject*>(prototype.GetSection(sbEPrototypeSection_PROJECT, false)))
    {
        LuaPlus::LuaObject record = info.CreateTable("Project");
        record.SetString("Name", project->GetName().c_str());
        record.SetString("Table", project->GetTableName().c_str());
    }
    if (auto* conditions =
            static_cast<splPsMenuCondition*>(prototype.GetSection(splPsMenuCondition::E_SECTION_TYPE, false)))
    {
        LuaPlus::LuaObject record = info.CreateTable("Condition");
        record.SetNumber("ConstructionCost", conditions->GetConstructionCost());
        record.SetNumber("DestructionCost", conditions->GetDestructionCost());
    }
    if (auto* resources =
            dynamic_cast<scPsResourceAgent*>(prototype.GetSection(sbEPrototypeSection_RESOURCEAGENT, false)))
    {
        // Made even when both flow lists are empty; Requirement and Production appear in it only
        // when they have entries.
        LuaPlus::LuaObject record = info.CreateTable("Resource");
        EntQueryFlowList(record, "Requirement", resources->GetRequirements());
        EntQueryFlowList(record, "Production", resources->GetProductions());
    }
    if (auto* firm = dynamic_cast<scPsBudgetAgent*>(prototype.GetSection(sbEPrototypeSection_BUDGETAGENT, false)))
        EntQueryFirmRecord(info, *firm);
    if (auto* placement = dynamic_cast<vplPSPlacement*>(prototype.GetSection(sbEPrototypeSection_PLACEMENT, false)))
    {
        LuaPlus::LuaObject record = info.CreateTable("Placement");
        if (const oxFixedString* type = oxEnumText<vplEPlacementType>::s_GetInstance()->GetText(placement->GetType()))
            record.SetString("Type", type->c_str());
        record.SetString("Prototype", placement->GetDelegatePrototypeName().c_str());
        // The section keeps a fixed number of slots; only those naming a layer constrain.
        s32 index = 0;
        LuaPlus::LuaObject list;
        for (const vplLayerConstraint& constraint : placement->GetLayerConstraints().GetConstraints())
        {
            if (constraint.m_LayerName.IsEmpty())
                continue;
            // The subtable is made at the first slot that names a layer, so a placement with no
            // constraint has no Constraint key. Unlike Layers, entries are numbered without holes:
            // slots unnamed, A, unnamed, B give 1 and 2.
            if (index == 0)
                list = record.CreateTable("Constraint");
            LuaPlus::LuaObject entry = list.CreateTable(++index);
            entry.SetString("Layer", constraint.m_LayerName.c_str());
            entry.SetNumber("Value", constraint.m_fMinValue);
        }
        record.SetString("DisplayLayer", placement->GetLayerDisplay().c_str());
    }
    return true;
}
} // namespace

// The lowered text is the cache key, so texts that differ only in letter case share one search,
// built from whichever came first. m_mapTagSearch owns the search; callers borrow the pointer and
// must not keep it past ClearTagSearches.
ctTagSearch* ascEntAPI::GetTagRequest(const char* text)
{
    if (!text)
        return nullptr;
    const std::string key = EntQueryLowered(text);
    auto found = m_mapTagSearch.find(key);
    if (found != m_mapTagSearch.end())
        return found->second;
    auto* search = OX_NEW(E_POOL_APPLI) ctTagSearch();
    oxXML document;
    // The request is read from the document's first child, or from the document itself when it has
    // none. A text that can't be decoded is logged but still cached, so the same text isn't parsed
    // and logged again on the next call.
    if (!document.Parse(text) ||
        !search->ReadXML(document.GetFirstChild() ? document.GetFirstChild() : &document, true))
        OX_ERROR(kEntQueryChannel, "Entity::SearchTagsLuaToCpp : can't decode \"%s\"", text);
    if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
        entities->SearchPrototypeVector(*search);
    search->m_SourceText = text;
    m_mapTagSearch.emplace(key, search);
    return search;
}

// Deletes the searches the map owns, then empties it so that no freed pointer can be found again.
// The next call for a text runs its search anew, which is also how newer prototypes get into the
// results.
void ascEntAPI::ClearTagSearches()
{
    for (auto& entry : m_mapTagSearch)
        OX_DELETE(entry.second);
    m_mapTagSearch.clear();
}

bool ascEntAPI::GetProtoInfoFromEnt(void* handle, LuaPlus::LuaObject info)
{
    ceEntity* entity = s_CheckEntity(handle);
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    if (!prototype)
    {
        OX_ERROR(kEntQueryRecordChannel, "UpdateLuaEntProtoInfo: invalid Entity");
        return false;
    }
    return EntQueryFillProtoRecord(*prototype, info);
}

bool ascEntAPI::GetProtoInfoFromName(const char* path, LuaPlus::LuaObject info)
{
    // The path is normalised before the lookup, so the script need not spell it exactly as the
    // manager does. This works in m_sScratch, and so overwrites any text an earlier call returned
    // from there.
    m_sScratch = path ? path : "";
    m_sScratch = ceEntityManager::s_NormalisePath(m_sScratch.c_str()).c_str();
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntityPrototype* prototype = entities ? entities->FindPrototype(m_sScratch.c_str()) : nullptr;
    if (!prototype)
    {
        OX_ERROR(kEntQueryRecordChannel, "UpdateLuaNameProtoInfo: invalid Entity");
        return false;
    }
    EntQueryFillProtoRecord(*prototype, info);
    return true;
}

// Cuts the folders, then the last extension: "Data/House.Big.xml" gives "House.Big". The dot is
// looked for only after the folders are gone, so one in a folder name does no harm, and
// "v1.2/House" gives "House".
const char* ascEntAPI::GetProtoName(void* handle)
{
    m_sScratch.Clear();
    ceEntity* entity = s_CheckEntity(handle);
    if (ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr)
    {
        const std::string path = prototype->GetFilename().c_str();
        const size_t slash = path.find_last_of("/\\");
        std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t dot = title.find_last_of('.');
        if (dot != std::string::npos)
            title.erase(dot);
        m_sScratch = title.c_str();
    }
    return m_sScratch.c_str();
}

const char* ascEntAPI::GetProtoPath(void* handle)
{
    m_sScratch.Clear();
    ceEntity* entity = s_CheckEntity(handle);
    if (ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr)
        m_sScratch = prototype->GetFilename();
    return m_sScratch.c_str();
}

u32 ascEntAPI::GetBuildingNbCitizens(void* handle)
{
    sczCoCitizenHome* home = EntQueryHome(s_CheckEntity(handle));
    return home ? EntQueryResidentCount(*home) : 0;
}

// A whole percentage, rounded down: 7 jobless of 9 residents gives 700 / 9 = 77. The product is
// taken in 64 bits because 32 would overflow above 42949672 jobless. No home or no residents gives
// 0, which also keeps the division from a zero.
u32 ascEntAPI::GetBuildingPercentJobless(void* handle)
{
    sczCoCitizenHome* home = EntQueryHome(s_CheckEntity(handle));
    const u32 residents = home ? EntQueryResidentCount(*home) : 0;
    if (!residents)
        return 0;
    return u32(u64(home->GetJoblessResidentCount()) * 100 / residents);
}

// Negative answers stand for missing data: -1 for no home or no residents, -2 when no resident has
// job state 2. Otherwise it is the lowest value among those residents, not an average, so a single
// unhappy one sets the result.
float ascEntAPI::GetBuildingWorkersTravelTimeSatisfaction(void* handle)
{
    sczCoCitizenHome* home = EntQueryHome(s_CheckEntity(handle));
    if (!home || !EntQueryResidentCount(*home))
        return -1.0f;
    // The citizen's state is its job state; its travel-time satisfaction the job part
    // of its satisfaction, which weighs the journey to work.
    f32 lowest = FLT_MAX;
    bool any = false;
    for (const sczCoCitizen* citizen : home->GetResidents())
    {
        if (!citizen || citizen->GetJobState() != 2)
            continue;
        any = true;
        // A NaN compares false and is passed over. If no value is below FLT_MAX, lowest keeps that
        // start value and ends in the out-of-range branch below.
        const f32 value = citizen->GetSatisfaction().Job;
        if (value < lowest)
            lowest = value;
    }
    if (!any)
        return -2.0f;
    // A value out of the integers' range (or NaN) keeps the largest float's integer.
    if (!(lowest > -2147483648.0f && lowest < 2147483648.0f))
        return lowest < 0.0f ? -2147483648.0f : 2147483647.0f;
    // The cast cuts toward zero, so 63.8 comes back as 63. It has to stay behind the range test,
    // because converting a float that doesn't fit the integer is undefined.
    return f32(s32(lowest));
}

// Only sets the construction state to DESTROYING; what follows is up to that component. False
// means nothing was changed: a bad handle, a flagged entity or one with no construction state.
bool ascEntAPI::TransformBuildingToZac(void* handle, bool)
{
    ceEntity* entity = s_CheckEntity(handle);
    if (!entity || entity->IsFlagged())
        return false;
    auto* state = static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    if (!state)
        return false;
    state->SetState(scnEConstructionState_DESTROYING);
    return true;
}

u32 ascEntAPI::GetEntityCount(const char* pattern)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntityPattern* found = entities && pattern ? entities->GetPattern(pattern) : nullptr;
    // A negative count is raised to 0 first, as the cast to u32 would turn -1 into 4294967295.
    return found ? u32(std::max(0, found->GetEntityCount())) : 0;
}

u32 ascEntAPI::GetEntityGlobalCount()
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    return entities ? u32(entities->GetListedEntities().size()) : 0;
}

// Counts from 0, unlike the tables filled here, so valid indices run up to GetEntityGlobalCount()
// - 1. The index is a place in the manager's current list and may mean another entity once that
// list changes.
void* ascEntAPI::GetEntityByIndex(s32 index)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!entities || index < 0 || size_t(index) >= entities->GetListedEntities().size())
        return nullptr;
    return entities->GetListedEntities()[size_t(index)];
}

// Counts enabled entities only, so it can be lower than what SearchEntitiesByPrototype returns for
// the same prototype.
u32 ascEntAPI::GetNbEntityWithProtoName(const char* path)
{
    if (!path || !*path)
        return 0;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntityPrototype* prototype =
        entities ? entities->FindPrototype(ceEntityManager::s_NormalisePath(path).c_str()) : nullptr;
    return prototype ? prototype->CountEnabledEntities() : 0;
}

void* ascEntAPI::ConvertNumberToUserData(s32 number) { return s_FindEntity(u32(number)); }

// Writes from key 1 and overwrites what is there without clearing the rest: two results put into a
// table of five leave entries 3 to 5 as they were. Scripts should pass an empty table.
void ascEntAPI::SetSearchResult(LuaPlus::LuaObject& result, const oxVector<ceEntity*>& entities)
{
    s32 index = 0;
    for (ceEntity* entity : entities)
        result.SetLightUserData(++index, entity);
}

// The table is tested first, so a call that has nowhere to put its results neither runs a search
// nor adds one to the cache.
void ascEntAPI::SearchEntities(const char* text, LuaPlus::LuaObject result)
{
    if (!result.IsTable())
    {
        OX_ERROR(kEntQueryChannel, "Entity::SearchEntities Result object is not a table");
        return;
    }
    ctTagSearch* search = GetTagRequest(text);
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!search || !entities)
        return;
    const std::unordered_set<const ceEntityPrototype*> live = EntQueryLivePrototypes(*entities);
    oxVector<ceEntity*> found;
    // The results may be older than the manager's list, so a prototype is read only after its
    // address is found among the live ones.
    for (ceEntityPrototype* prototype : search->GetResults())
        if (live.count(prototype))
            prototype->GetEnabledEntities(found);
    SetSearchResult(result, found);
}

// A result that isn't a table is logged, but the call still goes through the prototypes and
// refreshes their rights before it returns.
void ascEntAPI::SearchPrototypes(const char* text, LuaPlus::LuaObject result)
{
    ctTagSearch* search = GetTagRequest(text);
    const bool table = result.IsTable();
    if (!table)
        OX_ERROR(kEntQueryChannel, "Entity::SearchPrototypes Result object is not a table");
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!search || !entities || search->GetResults().empty())
        return;
    const std::unordered_set<const ceEntityPrototype*> live = EntQueryLivePrototypes(*entities);
    std::vector<std::pair<f64, ceEntityPrototype*>> keyed;
    for (ceEntityPrototype* prototype : search->GetResults())
    {
        if (!live.count(prototype))
            continue;
        // Rights are refreshed before the key is taken, because EntQuerySortKey reads m_bUnlocked.
        if (auto* conditions =
                static_cast<splPsMenuCondition*>(prototype->GetSection(splPsMenuCondition::E_SECTION_TYPE, false)))
            conditions->UpdateRights(false);
        keyed.emplace_back(EntQuerySortKey(prototype), prototype);
    }
    // Highest key first, so the dearest unlocked prototype leads. std::sort keeps no order between
    // equal keys, so prototypes of the same cost may change places.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (!table)
        return;
    for (const auto& entry : keyed)
        result.SetString(result.GetN() + 1, entry.second->GetFilename().c_str());
}

// The count is returned even when result isn't a table, so a script can ask for the number alone.
// The path is looked up as given, without the normalising done in GetNbEntityWithProtoName.
u32 ascEntAPI::SearchEntitiesByPrototype(const char* path, bool onlyNormal, LuaPlus::LuaObject result)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntityPrototype* prototype = entities && path ? entities->FindPrototype(path) : nullptr;
    if (!prototype)
        return 0;
    const bool table = result.IsTable();
    u32 count = 0;
    for (ceEntity* entity : prototype->GetEntities())
    {
        if (!entity)
            continue;
        if (onlyNormal)
        {
            auto* state = static_cast<scnCoConstructionState*>(
                entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE));
            // With onlyNormal set, an entity that has no construction state at all is left out
            // too, not taken as normal.
            if (!state || state->GetState() != scnEConstructionState_NORMAL)
                continue;
        }
        ++count;
        if (table)
            result.SetLightUserData(s32(count), entity);
    }
    return count;
}

void ascEntAPI::GetCityEntitiesOneTag(LuaPlus::LuaObject result, const char* tag)
{
    // "Residence", in any letter case, is answered from the citizen manager's homes with no tag
    // search, so the GemCity and Zone conditions of the search text don't apply to it.
    if (tag && EntQueryEqualNoCase(tag, "Residence"))
    {
        sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
        if (!citizens || !result.IsTable())
            return;
        oxVector<ceEntity*> homes;
        for (sczCoCitizenHome* home : citizens->GetHomes())
            if (home && home->GetEntity())
                homes.push_back(home->GetEntity());
        SetSearchResult(result, homes);
        return;
    }
    if (!EntQueryTagIsPlain(tag, "GetCityEntitiesOneTag"))
        return;
    char text[kEntQueryOneTagBuffer];
    const int length = std::snprintf(text, sizeof(text), kEntQueryOneTagText, tag);
    // snprintf returns the length the full text needs, so a value of 8192 or more means it was cut
    // to fit. Cut markup must not go on to the search, where it would be cached as well.
    if (length < 0 || size_t(length) >= sizeof(text))
    {
        OX_ERROR(kEntQueryChannel, "Entity::GetCityEntitiesOneTag : tag of %u bytes too long", u32(std::strlen(tag)));
        return;
    }
    SearchEntities(text, result);
}

void ascEntAPI::GetCityEntitiesTwoTag(LuaPlus::LuaObject result, const char* tag1, const char* tag2)
{
    static const char* const s_aRichness[] = {"UnqualifiedWorker", "QualifiedWorker", "Executive", "VeryRich"};
    // The second tag's place in s_aRichness, plus one, is the richness asked for: "Executive" is
    // at index 2 and gives 3. A second tag outside the list falls through to the ordinary search,
    // with Residence as a plain tag.
    if (tag1 && tag2 && EntQueryEqualNoCase(tag1, "Residence"))
        for (u32 richness = 1; richness <= 4; ++richness)
        {
            if (!EntQueryEqualNoCase(tag2, s_aRichness[richness - 1]))
                continue;
            sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
            if (!citizens || !result.IsTable())
                return;
            oxVector<ceEntity*> homes;
            for (sczCoCitizenHome* home : citizens->GetHomesOfRichness(richness))
                if (home && home->GetEntity())
                    homes.push_back(home->GetEntity());
            SetSearchResult(result, homes);
            return;
        }
    if (!EntQueryTagIsPlain(tag1, "GetCityEntitiesTwoTag") || !EntQueryTagIsPlain(tag2, "GetCityEntitiesTwoTag"))
        return;
    // strlen is allowed here only because EntQueryTagIsPlain has already refused null tags.
    if (std::strlen(tag1) + std::strlen(tag2) > kEntQueryTwoTagMax)
    {
        OX_ERROR(kEntQueryChannel, "Entity::GetCityEntitiesTwoTag : tags of %u bytes too long",
                 u32(std::strlen(tag1) + std::strlen(tag2)));
        return;
    }
    oxString text;
    text.Format(kEntQueryTwoTagText, tag1, tag2);
    SearchEntities(text.c_str(), result);
}

// With several entities selected, the first one that passes s_CheckEntity is the answer.
void* ascEntAPI::GetSingleEntSelected()
{
    v3Cursor* cursor = EntQueryCursor();
    if (!cursor)
        return nullptr;
    for (ceEntity* entity : cursor->GetSelection())
        if (s_CheckEntity(entity))
            return entity;
    return nullptr;
}

void ascEntAPI::GetVectorEntSelected(LuaPlus::LuaObject result)
{
    v3Cursor* cursor = EntQueryCursor();
    if (!cursor || !result.IsTable())
        return;
    // Appends after the table's present entries, while SetSearchResult writes from key 1.
    for (ceEntity* entity : cursor->GetSelection())
        if (s_CheckEntity(entity))
            EntQueryAppendLight(result, entity);
}

// The handle is checked before the cursor is touched, so an invalid one is logged and leaves the
// selection as it was.
void ascEntAPI::SetSingleEntSelected(void* handle)
{
    v3Cursor* cursor = EntQueryCursor();
    ceEntity* entity = s_CheckEntity(handle);
    if (!entity)
    {
        OX_ERROR(kEntQueryChannel, "Entity::SetSingleEntSelected : invalid Entity");
        return;
    }
    if (cursor)
        cursor->SelectOnly(entity);
}

// Walks the table with the Lua stack calls. Values that aren't light userdata are passed over, and
// handles that fail the check are logged and skipped. lua_next follows no set order, so the
// selection need not come in the order of the list.
void ascEntAPI::SetVectorEntSelected(LuaPlus::LuaObject list)
{
    v3Cursor* cursor = EntQueryCursor();
    if (!list.IsTable() || !cursor)
        return;
    lua_State* L = list.GetCState();
    v3Cursor::EntityList entities;
    const int top = lua_gettop(L);
    list.Push(L);
    const int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        if (lua_islightuserdata(L, -1))
        {
            if (ceEntity* entity = s_CheckEntity(lua_touserdata(L, -1)))
                entities.push_back(entity);
            else
                OX_ERROR(kEntQueryChannel, "Entity::SetVectorEntSelected : invalid Entity skipped");
        }
        // Pops the value and leaves the key, which the next lua_next call needs to go on from.
        lua_pop(L, 1);
    }
    // Removes the pushed table, so the stack is back to the height the caller left it at.
    lua_settop(L, top);
    cursor->SetSelection(entities);
}

// True means the entity's budget section names a blueprint, whether or not info is a table to
// fill. Past the test below, agent can't be null, since section came from it.
bool ascEntAPI::GetEntityBluePrintInfo(void* handle, LuaPlus::LuaObject info)
{
    ceEntity* entity = s_CheckEntity(handle);
    auto* agent =
        entity ? static_cast<scCoBudgetAgent*>(entity->GetComponentExact(scCoBudgetAgent::E_COMPONENT_TYPE)) : nullptr;
    const scPsBudgetAgent* section = agent ? agent->GetProto() : nullptr;
    if (!section || section->GetBlueprint().IsEmpty())
        return false;
    if (info.IsTable())
    {
        info.SetInteger("Id", s32(agent->GetBlueprintSerial()));
        info.SetInteger("Step", s32(section->GetBlueprintStep()));
        info.SetString("Blueprint", section->GetBlueprint().c_str());
        info.SetString("NextStepClass", section->GetBlueprintFileNextStep().c_str());
    }
    return true;
}

void* ascEntAPI::GetBlueprintProjectEntity(const char* blueprint, s32 id)
{
    scBudgetManager* budgets = scBudgetManager::s_FindInstance();
    // A negative id is refused before the cast, where -1 would become 4294967295 and be looked up
    // as a serial.
    if (!budgets || !blueprint || id < 0)
        return nullptr;
    scCoBudgetAgent* agent = budgets->FindBlueprintAgent(oxFixedString(blueprint), u32(id));
    return agent ? s_CheckEntity(agent->GetEntity()) : nullptr;
}

// Returns the first fitting member in the order s_GetMemberEntities lists them, without weighing
// one against another. A member fits if it has a nonzero worker maximum, a park entrance component
// or the named tourism building component; if none does, the answer is null.
void* ascEntAPI::GetCompanyMostRelevantEntity(void* handle)
{
    ceEntity* entity = s_CheckEntity(handle);
    ceComponent* company = entity ? entity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE) : nullptr;
    oxVector<ceEntity*> members;
    if (!company || !sgmCompany::s_GetMemberEntities(company, members))
        return nullptr;
    for (ceEntity* member : members)
    {
        if (!s_CheckEntity(member))
            continue;
        auto* jobs = static_cast<sczCoJobProvider*>(member->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE));
        if ((jobs && jobs->GetMaxWorkerCount() != 0) || member->GetComponent(stoCoParkEntrance::E_COMPONENT_TYPE) ||
            member->GetComponentByName("PESCOGEMTOURISMBUILDING"))
            return member;
    }
    return nullptr;
}
