/*
 * Answers script questions about placing zones and about the placement in progress. A zone arrives
 * as an entity handle or as a design file name; EntityZone and FileZone turn either into a
 * prototype, and CountOf, NameOf and AppendFiles then serve both tables alike. File lists come
 * from GetResultList, which fills a list once per zone file and keeps it until a placement closes.
 * The GetCurrent methods keep nothing and read the placement manager at each call.
 */
#include "ascPlacementAPI.h"

#include "ascEntAPI.h"
#include "cbPools.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxVector.h"
#include "sbEPrototypeSection.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurface.h"
#include "vplPSPlacement.h"
#include "vplPlacementFeedbackSummary.h"
#include "vplPlacementManager.h"
#include "vplPlacementState.h"
#include "vplPsPlacingZone.h"

ascPlacementAPI* ascPlacementAPI::ms_pInstance = nullptr;

// The latest object built becomes the instance.
ascPlacementAPI::ascPlacementAPI() { ms_pInstance = this; }

ascPlacementAPI::~ascPlacementAPI()
{
    // Tested because a newer object may have taken the pointer over; destroying the older one must
    // not clear it.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

ascScriptBaseAPI* ascPlacementAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascPlacementAPI(); }

bool ascPlacementAPI::Register()
{
    const char* const p = "Placement";
    const char* const z = "PlacingZone";
    // Both tables are made before any function is added, since a function can only go into a table
    // that exists. The Zone methods appear in PlacingZone under the same script names as their
    // Placement counterparts.
    RegisterTable(p);
    RegisterTable(z);
    RegisterFunction(p, "GetCategoriesCount", &ascPlacementAPI::GetCategoriesCount);
    RegisterFunction(p, "GetCategoryName", &ascPlacementAPI::GetCategoryName);
    RegisterFunction(p, "GetPrototypeFilesOfCategory", &ascPlacementAPI::GetPrototypeFilesOfCategory);
    RegisterFunction(z, "GetCategoriesCount", &ascPlacementAPI::ZoneGetCategoriesCount);
    RegisterFunction(z, "GetCategoryName", &ascPlacementAPI::ZoneGetCategoryName);
    RegisterFunction(z, "GetPrototypeFilesOfCategory", &ascPlacementAPI::ZoneGetPrototypeFilesOfCategory);
    RegisterFunction(z, "FillInfo", &ascPlacementAPI::FillInfo);
    RegisterFunction(p, "GetCurrentFullCost", &ascPlacementAPI::GetCurrentFullCost);
    RegisterFunction(p, "GetCurrentPrototypeName", &ascPlacementAPI::GetCurrentPrototypeName);
    RegisterFunction(p, "GetCurrentPlacementName", &ascPlacementAPI::GetCurrentPlacementName);
    RegisterFunction(p, "GetCurrentClickCount", &ascPlacementAPI::GetCurrentClickCount);
    RegisterFunction(p, "GetCurrentText", &ascPlacementAPI::GetCurrentText);
    RegisterFunction(p, "GetCurrentFullText", &ascPlacementAPI::GetCurrentFullText);
    RegisterFunction(p, "GetCurrentPlacementState", &ascPlacementAPI::GetCurrentPlacementState);
    RegisterFunction(p, "GetCurrentLocKey", &ascPlacementAPI::GetCurrentLocKey);
    RegisterFunction(p, "GetCurrentShortText", &ascPlacementAPI::GetCurrentShortText);
    return ascScriptBaseAPI::Register();
}

bool ascPlacementAPI::Unregister()
{
    // The lists refer to prototypes by pointer, so none is carried over into the next
    // registration.
    m_mResultLists.clear();
    return ascScriptBaseAPI::Unregister();
}

// --- zones

vplPsPlacingZone* ascPlacementAPI::SectionOf(const ceEntityPrototype* prototype)
{
    // A prototype without the section, or with one of another type, gives null just as a null
    // prototype does, so callers need a single test.
    return prototype ? dynamic_cast<vplPsPlacingZone*>(prototype->GetSection(sbEPrototypeSection_PLACINGZONE, false))
                     : nullptr;
}

const ceEntityPrototype* ascPlacementAPI::EntityZone(void* handle)
{
    // A handle that yields no entity ends as a null prototype, which the callers treat as a zone
    // without categories.
    ceEntity* entity = ascEntAPI::s_CheckEntity(handle);
    return entity ? entity->GetPrototype() : nullptr;
}

const ceEntityPrototype* ascPlacementAPI::FileZone(const char* file)
{
    if (!file || !file[0])
        return nullptr;
    // A design file named by a script stays inside the install folder.
    if (!oxIsConfinedPath(file))
    {
        OX_ERROR("SCRIPT", "PlacingZone: the zone file <%s> is not a relative path inside the install folder", file);
        return nullptr;
    }
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    return entities ? entities->GetPrototype(file) : nullptr;
}

u32 ascPlacementAPI::CountOf(const ceEntityPrototype* zone)
{
    const vplPsPlacingZone* section = SectionOf(zone);
    return section ? section->GetCategories().GetCount() : 0u;
}

// The index starts at 0, unlike the usual Lua array: with three categories, 0 to 2 give names,
// while 3 and -1 give the empty text.
const char* ascPlacementAPI::NameOf(const ceEntityPrototype* zone, s32 index)
{
    const vplPsPlacingZone* section = SectionOf(zone);
    // A negative index counts as too large.
    if (!section || index < 0 || (u32)index >= section->GetCategories().GetCount())
        return "";
    return section->GetCategories()[(u32)index].GetCategory().c_str();
}

void ascPlacementAPI::ForgetClosedPlacements()
{
    const vplPlacementManager* placement = vplPlacementManager::s_FindInstance();
    const u32 closed = placement ? placement->GetCloseCount() : 0u;
    // Compared for inequality, not for growth, because the count reads 0 once the placement
    // manager is gone. Lists built at count 4 stay while it reads 4; at 5, or back at 0, all are
    // dropped and the new count is stored.
    if (closed != m_uClosedCount)
    {
        m_mResultLists.clear();
        m_uClosedCount = closed;
    }
}

vplzResultList& ascPlacementAPI::GetResultList(const ceEntityPrototype& zone, vplPsPlacingZone& section)
{
    // Must come before the search, or a list from a closed placement could be found and returned.
    // The reference returned below survives later insertions into the map but not the next
    // clearing, so callers use it at once and do not keep it.
    ForgetClosedPlacements();
    // Keyed by file name, so a zone asked for by entity and by file shares one list.
    const std::string key = zone.GetFilename().c_str();
    auto found = m_mResultLists.find(key);
    if (found != m_mResultLists.end())
        return found->second;
    // The entry is created empty and filled in place, so a zone without any result is cached too
    // and not searched again.
    vplzResultList& list = m_mResultLists[key];
    section.FillAllResults(list);
    return list;
}

void ascPlacementAPI::AppendFiles(LuaPlus::LuaObject& list, const ceEntityPrototype* zone, const char* category)
{
    vplPsPlacingZone* section = SectionOf(zone);
    if (!section || !list.IsTable())
        return;
    // A section implies a prototype, so the zone can be dereferenced here.
    vplzResultList& results = GetResultList(*zone, *section);
    // A null category is looked up as the empty name. Null prototypes are skipped without leaving
    // a gap, because the next index is taken from the list's length at each append; files already
    // in the list stay in front.
    for (const ceEntityPrototype* prototype : results.GetPrototypes(category ? category : "", false))
        if (prototype)
            list.SetString(list.GetN() + 1, prototype->GetFilename().c_str());
}

u32 ascPlacementAPI::GetCategoriesCount(void* zone) { return CountOf(EntityZone(zone)); }

const char* ascPlacementAPI::GetCategoryName(void* zone, s32 index) { return NameOf(EntityZone(zone), index); }

void ascPlacementAPI::GetPrototypeFilesOfCategory(LuaPlus::LuaObject list, void* zone, const char* category)
{
    AppendFiles(list, EntityZone(zone), category);
}

u32 ascPlacementAPI::ZoneGetCategoriesCount(const char* zone) { return CountOf(FileZone(zone)); }

const char* ascPlacementAPI::ZoneGetCategoryName(const char* zone, s32 index) { return NameOf(FileZone(zone), index); }

void ascPlacementAPI::ZoneGetPrototypeFilesOfCategory(LuaPlus::LuaObject list, const char* zone, const char* category)
{
    AppendFiles(list, FileZone(zone), category);
}

bool ascPlacementAPI::FillInfo(const char* file, LuaPlus::LuaObject info)
{
    const ceEntityPrototype* zone = FileZone(file);
    vplPsPlacingZone* section = SectionOf(zone);
    if (!section || !info.IsTable())
        return false;
    // From here on the answer is true, even for a zone without categories, which leaves the table
    // as it was.
    const vplzResultList& results = GetResultList(*zone, *section);
    for (const vplzCoZonePrototypeResult& category : results.GetCategories())
    {
        // A later category of the same name replaces the table an earlier one made.
        LuaPlus::LuaObject files = info.CreateTable(category.GetCategory().c_str());
        for (const ceEntityPrototype* prototype : category.GetPrototypes())
            if (prototype)
                files.SetString(files.GetN() + 1, prototype->GetFilename().c_str());
    }
    return true;
}

// --- the current placement

namespace
{
// Looked up anew by each getter, so no pointer is held after the placement manager is gone.
vplPlacementManager* PlacementManager() { return vplPlacementManager::s_FindInstance(); }
} // namespace

u32 ascPlacementAPI::GetCurrentFullCost()
{
    vplPlacementManager* placement = PlacementManager();
    // The price is read without asking whether a placement is active, whereas the two name getters
    // below do ask.
    return placement ? placement->GetState().m_uPrice : 0u;
}

const char* ascPlacementAPI::GetCurrentPrototypeName()
{
    vplPlacementManager* placement = PlacementManager();
    if (!placement || !placement->IsActive() || !placement->GetState().m_pPrototype)
        return nullptr;
    return placement->GetState().m_pPrototype->GetFilename().c_str();
}

const char* ascPlacementAPI::GetCurrentPlacementName()
{
    vplPlacementManager* placement = PlacementManager();
    if (!placement || !placement->IsActive() || placement->GetCurrentPlacementType() == vplEPlacementType_NONE)
        return nullptr;
    const oxFixedString* name =
        oxEnumText<vplEPlacementType>::s_GetInstance()->GetText(placement->GetCurrentPlacementType());
    // A placement type that has no text gives null, the same answer as no tool at all.
    return name ? name->c_str() : nullptr;
}

u32 ascPlacementAPI::GetCurrentClickCount()
{
    vplPlacementManager* placement = PlacementManager();
    ceEntity* entity = placement ? placement->GetState().GetEntity() : nullptr;
    if (!entity)
        return 0u;
    const s32 tool = placement->GetCurrentPlacementType();
    // A surface counts the vertices it has so far, so an outline of four points gives 4. With any
    // other tool the entity's presence alone counts as 1.
    if (tool == vplEPlacementType_SURFACE)
    {
        auto* position =
            dynamic_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
        // An entity without the component, or whose component has no surface yet, counts as 0.
        ssfSurface* surface = position ? position->GetSurface() : nullptr;
        return surface ? (u32)surface->GetVertices().size() : 0u;
    }
    return tool != vplEPlacementType_NONE ? 1u : 0u;
}

const char16_t* ascPlacementAPI::GetCurrentText()
{
    vplPlacementManager* placement = PlacementManager();
    // Without a placement manager this and the full text are empty and the state is "NONE", but
    // the key and the short text below are null, so a script has to expect both forms.
    return placement ? placement->GetFeedbackSummary().GetStatusText().c_str() : u"";
}

const char16_t* ascPlacementAPI::GetCurrentFullText()
{
    vplPlacementManager* placement = PlacementManager();
    return placement ? placement->GetFeedbackSummary().GetCostText().c_str() : u"";
}

const char* ascPlacementAPI::GetCurrentPlacementState()
{
    vplPlacementManager* placement = PlacementManager();
    return placement ? placement->GetFeedbackSummary().GetStatusName() : "NONE";
}

const char* ascPlacementAPI::GetCurrentLocKey()
{
    vplPlacementManager* placement = PlacementManager();
    return placement ? placement->GetFeedbackSummary().GetKey().GetBuffer() : nullptr;
}

const char* ascPlacementAPI::GetCurrentShortText()
{
    vplPlacementManager* placement = PlacementManager();
    return placement ? placement->GetFeedbackSummary().GetDetail().GetBuffer() : nullptr;
}
