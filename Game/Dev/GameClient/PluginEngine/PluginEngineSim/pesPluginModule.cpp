/*
 * Answers the plug-in manager from one constant class table, in which the class index is the row
 * number. Class info gives a row's kind and name; the creation entry points then make the object
 * or fill in the pattern, and all but the gem manager one write the row's target as the
 * description's name. Refused input returns before anything is written, so the caller recognises a
 * refusal by its untouched description. pesRegisterStaticModule hands these functions over as
 * pointers.
 */
#include "pesPluginModule.h"

#include "cmBaseManager.h"
#include "oxMem.h"
#include "pesGemBeachManager.h"
#include "pesGemBusManager.h"
#include "pesGemMetroManager.h"
#include "pesGemSkiManager.h"
#include "pesManager.h"
#include "pesPluginClasses.h"

namespace
{
// Kinds as the plug-in manager reads them.
enum : s32
{
    // The values go out unchanged through m_Kind, so they must stay in step with the reader. No
    // row here uses 4.
    E_KIND_MANAGER = 0,
    E_KIND_COMPONENT_POOL = 1,
    E_KIND_COMPONENT_MANAGER = 2,
    E_KIND_ENTITY_PATTERN = 3,
    E_KIND_GEM_MANAGER = 5,
    E_KIND_PROTOTYPE_SECTION_POOL = 6,
};

// One row of the class table: name, kind, and what its creation writes first
// (the owner, the component manager, the section or the pattern name).
struct pesClassRow
{
    // Null in the pattern rows, which makes class info leave the name alone.
    const char* m_pszName;
    s32 m_iKind;
    // Null in the gem manager rows, whose creation hands back a bare pointer and no name.
    const char* m_pszTarget;
};

// Rows must keep the order of pesEPluginClass: index 3, for example, has to land on
// pesSkiLinePool. A surplus row does not compile, but a missing one does: the tail is then
// zero-filled and reads as kind 0 with null names.
const pesClassRow k_PesClasses[pesEPluginClass_COUNT] = {
    {"pesManager", E_KIND_MANAGER, "sbSimManager"},
    {"pesGemSkiManager", E_KIND_GEM_MANAGER, nullptr},
    {"pesSkiTransportManager", E_KIND_COMPONENT_MANAGER, "sbSimManager"},
    {"pesSkiLinePool", E_KIND_COMPONENT_POOL, "pesSkiTransportManager"},
    {"pesPsSkiLinePool", E_KIND_PROTOTYPE_SECTION_POOL, "SkiLine"},
    {nullptr, E_KIND_ENTITY_PATTERN, "SKILINE"},
    {"pesGemBusManager", E_KIND_GEM_MANAGER, nullptr},
    {"pesGemBeachManager", E_KIND_GEM_MANAGER, nullptr},
    {"pesGemMetroManager", E_KIND_GEM_MANAGER, nullptr},
    {"pesGemTourismBuildingPool", E_KIND_COMPONENT_POOL, "pesGemTourismBuildingManager"},
    {"pesPsGemTourismBuildingPool", E_KIND_PROTOTYPE_SECTION_POOL, "GemTourismBuilding"},
    {nullptr, E_KIND_ENTITY_PATTERN, "GEMTOURISMBUILDING"},
    {"pesGemTourismBuildingManager", E_KIND_COMPONENT_MANAGER, "sbSimManager"},
    {nullptr, E_KIND_ENTITY_PATTERN, "GEMTOURIST"},
    {"pesGemTouristPool", E_KIND_COMPONENT_POOL, "pesGemTouristManager"},
    {"pesGemTouristManager", E_KIND_COMPONENT_MANAGER, "sbSimManager"},
    {"pesSkiSlopePool", E_KIND_COMPONENT_POOL, "pesSkiTransportManager"},
    {nullptr, E_KIND_ENTITY_PATTERN, "SKISLOPE"},
};

// The range tests come first so that the table is never read out of bounds. Index 4 asked for as a
// component pool gives false, since row 4 has kind 6.
bool IsIndexOfKind(s32 index, s32 kind)
{
    return index >= 0 && index < pesEPluginClass_COUNT && k_PesClasses[index].m_iKind == kind;
}

// The four patterns' component pools: list A, then list B (the pools entered
// with the pattern's per-pool flag set).
const char* const k_SkiLineA[] = {"STCOTRANSPORTLINE",   "DTCOTRANSPORTLINE", "LSNCOCONTEXT",
                                  "SLTCOSECTIONLAYOUTS", "PESCOSKILINE",      "SGMCOCOMPANYAGENT",
                                  "SACOSIMALERT",        "VINCOSIMINFO",      "LVICOLIVEINFOCONTAINER"};
// The ski line is the one pattern with a list B; it ends up in the optional components.
const char* const k_SkiLineB[] = {"PESCOGEMTOURISMBUILDING"};
const char* const k_GemTourismBuildingA[] = {
    "SBCOENTITYPOSITION",      "SCNCOCONSTRUCTIONSTATE", "LSNCOCONTEXT", "DBCOBUILDINGDISPLAY",
    "PESCOGEMTOURISMBUILDING", "SLTCOLAYOUTS",           "SACOSIMALERT", "VINCOSIMINFO",
    "LVICOLIVEINFOCONTAINER",  "SGMCOCOMPANYAGENT",      "SLACOLAYER"};
const char* const k_GemTouristA[] = {"PESCOGEMTOURIST", "STCOPATH"};
const char* const k_SkiSlopeA[] = {"STCOTRANSPORTLINE", "DTCOTRANSPORTLINE", "LSNCOCONTEXT", "SLTCOSECTIONLAYOUTS",
                                   "PESCOSKISLOPE",     "SGMCOCOMPANYAGENT", "SACOSIMALERT", "VINCOSIMINFO"};

// The array length is deduced, so a list can grow without a count to maintain. Clearing first
// keeps a reused description from gathering names twice.
template <size_t N>
void AssignNames(std::vector<oxFixedString>& out, const char* const (&names)[N])
{
    out.clear();
    for (const char* name : names)
        out.emplace_back(name);
}
} // namespace

void pesGetPluginDllInfo(apPluginDllInfo* info)
{
    if (!info)
        return;
    info->m_Name = "PluginEngine";
    info->m_Description = "PluginEngine for Simulation computing";
    info->m_Author = "Townforge simulation team";
    // Valid class indexes run from 0 to one less than this count, that is 0 to 17.
    info->m_ClassCount = pesEPluginClass_COUNT;
}

void pesGetPluginClassInfo(apPluginClassInfo* info, s32 classIndex)
{
    if (!info || classIndex < 0 || classIndex >= pesEPluginClass_COUNT)
        return;
    const pesClassRow& row = k_PesClasses[classIndex];
    // The kind is written for patterns too, so the caller can choose the right creation entry
    // point even when the name stays as it was.
    info->m_Kind = row.m_iKind;
    // A pattern's name is written by its creation entry point only.
    if (row.m_pszName)
        info->m_Name = row.m_pszName;
}

void pesCreatePluginClassManager(apPluginClassObject* desc, s32 classIndex, s32 allocator)
{
    (void)classIndex;
    if (!desc)
        return;
    // The index plays no part here: row 0 supplies the name whatever the caller passed.
    desc->m_Name = k_PesClasses[pesEPluginClass_MANAGER].m_pszTarget;
    // The conversion to cmBaseManager comes before the store, so the address kept is the one of
    // that base.
    desc->m_pObject = static_cast<cmBaseManager*>(OX_NEW(allocator) pesManager());
}

// Unlike its siblings this writes straight to the caller's pointer, and the switch does the work
// of the kind test. Any index other than 1, 6, 7 or 8 leaves the pointer as it was, so a caller
// must set it to null beforehand to notice.
void pesCreatePluginClassGemManager(sgmGemManager** desc, s32 classIndex, s32 allocator)
{
    if (!desc)
        return;
    switch (classIndex)
    {
    case pesEPluginClass_GEM_SKI:
        *desc = OX_NEW(allocator) pesGemSkiManager();
        break;
    case pesEPluginClass_GEM_BUS:
        *desc = OX_NEW(allocator) pesGemBusManager();
        break;
    case pesEPluginClass_GEM_BEACH:
        *desc = OX_NEW(allocator) pesGemBeachManager();
        break;
    case pesEPluginClass_GEM_METRO:
        *desc = OX_NEW(allocator) pesGemMetroManager();
        break;
    default:
        break;
    }
}

void pesCreatePluginClassComponentManager(apPluginClassObject* desc, s32 classIndex, s32 allocator)
{
    if (!desc || !IsIndexOfKind(classIndex, E_KIND_COMPONENT_MANAGER))
        return;
    // The object is made before the description is touched, so a null from the factory leaves no
    // name without an object.
    ceComponentManager* made = pesMakeComponentManager(classIndex, allocator);
    if (!made)
        return;
    desc->m_Name = k_PesClasses[classIndex].m_pszTarget;
    desc->m_pObject = made;
}

void pesCreatePluginClassComponentPool(apPluginClassObject* desc, s32 classIndex, s32 allocator)
{
    // A valid index of another kind is refused as well: 2 is in range, but its row is a component
    // manager.
    if (!desc || !IsIndexOfKind(classIndex, E_KIND_COMPONENT_POOL))
        return;
    ceComponentPool* made = pesMakeComponentPool(classIndex, allocator);
    if (!made)
        return;
    desc->m_Name = k_PesClasses[classIndex].m_pszTarget;
    desc->m_pObject = made;
}

void pesCreatePluginClassPrototypeSectionPool(apPluginClassObject* desc, s32 classIndex, s32 allocator)
{
    if (!desc)
        return;
    // Any index but the ski line's makes the gem tourism building's section pool.
    const s32 index = classIndex == pesEPluginClass_PS_SKI_LINE_POOL ? pesEPluginClass_PS_SKI_LINE_POOL
                                                                     : pesEPluginClass_PS_GEM_TOURISM_BUILDING_POOL;
    // From here on only the remapped index may be used, so that pool and name agree: class index 7
    // becomes 10 and yields the name "GemTourismBuilding".
    cePrototypeSectionPool* made = pesMakeSectionPool(index, allocator);
    if (!made)
        return;
    desc->m_Name = k_PesClasses[index].m_pszTarget;
    desc->m_pObject = made;
}

void pesCreatePluginClassEntityPattern(apPluginEntityPatternDesc* desc, s32 classIndex, s32 allocator)
{
    (void)allocator;
    if (!desc || !IsIndexOfKind(classIndex, E_KIND_ENTITY_PATTERN))
        return;
    desc->m_Name = k_PesClasses[classIndex].m_pszTarget;
    desc->m_bExtend = 0;
    // Only the ski line case fills this list, so it is emptied here for the other patterns in case
    // the description is reused.
    desc->m_vOptionalComponents.clear();
    switch (classIndex)
    {
    case pesEPluginClass_SKILINE_PATTERN:
        AssignNames(desc->m_vComponents, k_SkiLineA);
        AssignNames(desc->m_vOptionalComponents, k_SkiLineB);
        break;
    case pesEPluginClass_GEMTOURISMBUILDING_PATTERN:
        AssignNames(desc->m_vComponents, k_GemTourismBuildingA);
        break;
    case pesEPluginClass_GEMTOURIST_PATTERN:
        AssignNames(desc->m_vComponents, k_GemTouristA);
        break;
    // Only index 17, the ski slope, gets this far, because the kind test lets through 5, 11, 13
    // and 17 alone. A new pattern row needs its own case, or it would receive the ski slope's
    // components.
    default:
        AssignNames(desc->m_vComponents, k_SkiSlopeA);
        break;
    }
}

void pesRegisterStaticModule(apPluginStaticModule& module)
{
    module.m_pszName = k_szPesStaticModuleName;
    module.m_pGetPluginDllInfo = &pesGetPluginDllInfo;
    module.m_pGetPluginClassInfo = &pesGetPluginClassInfo;
    module.m_pCreatePluginClassManager = &pesCreatePluginClassManager;
    module.m_pCreatePluginClassGemManager = &pesCreatePluginClassGemManager;
    module.m_pCreatePluginClassComponentManager = &pesCreatePluginClassComponentManager;
    module.m_pCreatePluginClassComponentPool = &pesCreatePluginClassComponentPool;
    module.m_pCreatePluginClassPrototypeSectionPool = &pesCreatePluginClassPrototypeSectionPool;
    module.m_pCreatePluginClassEntityPattern = &pesCreatePluginClassEntityPattern;
}
