/*
 * Turns a folder of XML files into a list of culture configurations and answers queries on it from
 * C++ and Lua. Ignite publishes the script table, loads each file into the slot given by its own
 * index, then copies the slot count to s_uNbCultures, from which value tables take their size when
 * built. Indices may leave gaps, so a slot can be null and each walk over the list tests for it.
 * Stop deletes the configurations but keeps the slots.
 */
#include "scuCultureManager.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "LuaPlus.h"
#include "cbXMLBank.h"
#include "ceComponent.h"
#include "csLuaState.h"
#include "csScriptDispatch.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sbPropertyXML.h"
#include "scuCoCulture.h"
#include "scuConfigCulture.h"
#include "scuCultureValueTable.h"

// Counts slots, not configurations: files with indices 0 and 5 alone give 6.
u32 scuCultureManager::s_uNbCultures = 0;

namespace
{
// These three shared empties let getters that return a reference answer for a missing culture
// without referring to a temporary.
const oxFixedString& scuEmptyName()
{
    static const oxFixedString s_empty;
    return s_empty;
}
const oxVector<f32>& scuEmptyF32Table()
{
    static const oxVector<f32> s_empty;
    return s_empty;
}
const oxVector<u32>& scuEmptyU32List()
{
    static const oxVector<u32> s_empty;
    return s_empty;
}

// Culture index-th configuration of the manager; nothing past the slots or in an empty one.
class scuCultureSlotAccess : public mpAggregationAccessMethod<scuCultureManager, scuConfigCulture>
{
public:
    explicit scuCultureSlotAccess(u32 index) : m_uIndex(index) {}
    scuConfigCulture* GetMember(scuCultureManager* owner) const override
    {
        // The bound is tested at each access because the paths are registered for a fixed number
        // of slots, whatever number of cultures is loaded at that moment.
        if (!owner || m_uIndex >= owner->GetNbCultures())
            return nullptr;
        return owner->GetConfigCultures()[m_uIndex];
    }

private:
    u32 m_uIndex;
};

// The documentation texts of CultureMgr, in registration order.
struct scuScriptEntry
{
    const char* m_pName;
    const char* m_pText;
};
// The names must match those bound in RegisterScript. An entry with an empty text is still added
// to the documentation.
const scuScriptEntry g_aScuScriptEntries[] = {
    {"GetNbCultures", "nCultures = CultureMgr:GetNbCultures()\t Get the total number of cultures in the game"},
    {"GetCultureName", "CultureName = CultureMgr:GetCultureName(index)\t Get the name of a culture given its index"},
    {"GetCultureNameList", ""},
    {"IsCultureName", ""},
    {"IsCultureTourist", ""},
    {"GetCultureValue", ""},
    {"GetImmigrationNbByTurn", ""},
    {"GetCultureIndex",
     "CultureIndex = CultureMgr:GetCultureIndex(CultureName)\t Get the Culture index by the Culture name"},
};
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(scuCultureManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(scuCultureManager)

void scuCultureManager::s_FillPropertySet(mpPropertySet<scuCultureManager>& set)
{
    if (mpPropertySet<scuConfigCulture>* cultures = sbGetClassPropertySet<scuConfigCulture>())
    {
        // Only indices 0 to 19 get a property path; a culture at index 20 or above still loads and
        // answers queries.
        for (u32 i = 0; i < E_PROPERTY_CULTURES; ++i)
        {
            char path[32];
            std::snprintf(path, sizeof(path), "Culture/Culture%u", i);
            set.Aggregate(cultures, mpMakeAccessMethod<scuCultureSlotAccess>(i), path);
        }
    }
    // The setter does nothing, so a write through the property cannot change the count.
    set.AddVariable("Culture/CultureCount", &scuCultureManager::GetCultureCount, &scuCultureManager::IgnoreCultureCount,
                    mpEFlag_READONLY);
}

scuCultureManager::scuCultureManager(sbSimManagerLinks* links) : m_pSimLinks(links), m_sCultureFolder(s_szCultureFolder)
{
    m_sName = "scuCultureManager";
}

scuCultureManager::~scuCultureManager()
{
    // Also puts the static s_uNbCultures back to 0, which clearing the list alone would not do.
    DestroyCultures();
    m_vpConfigCulture.clear();
}

bool scuCultureManager::Init()
{
    const bool result = ceComponentManager::Init();
    // Cleared first so that a second Init does not append the names twice. The order matters:
    // level r is stored at r - 1, so level 3 finds "Executive" at position 2, and
    // GetRichnessNameFromId spells out the same mapping.
    m_vRichnessName.clear();
    for (const char* name : {"UnqualifiedWorker", "QualifiedWorker", "Executive", "VeryRich"})
        m_vRichnessName.push_back(oxFixedString(name));
    return result;
}

bool scuCultureManager::Ignite(const cmIgniteContext& context)
{
    // A false result from the base does not stop the loading; it only makes the final result
    // false.
    const bool result = ceComponentManager::Ignite(context);
    RegisterScript();
    const bool loaded = CreateCultures();
    // Must follow CreateCultures. A value table built before this line takes its size from the
    // earlier count, normally 0.
    s_uNbCultures = GetNbCultures();
    return result && loaded;
}

bool scuCultureManager::Stop()
{
    // From here GetNbCultures still gives the number of slots, while s_uNbCultures is 0.
    DestroyCultures();
    return ceComponentManager::Stop();
}

void scuCultureManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    // The list only refers to the components; this class never deletes them.
    if (component && component->IsKindOf(scuCoCulture::E_COMPONENT_TYPE))
        m_vpCultureComponent.push_back(static_cast<scuCoCulture*>(component));
    ceComponentManager::OnComponentAdded(entity, component);
}

void scuCultureManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    // The reverse of OnComponentAdded: there the base is told last, here it is told first.
    ceComponentManager::OnComponentRemoved(entity, component);
    if (!component || !component->IsKindOf(scuCoCulture::E_COMPONENT_TYPE))
        return;
    // A component that is not in the list is ignored; erasing keeps the order of the others.
    auto it = std::find(m_vpCultureComponent.begin(), m_vpCultureComponent.end(), component);
    if (it != m_vpCultureComponent.end())
        m_vpCultureComponent.erase(it);
}

void scuCultureManager::RegisterScript()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    // Scripting is optional: without a script manager or Lua state, Ignite still goes on to load
    // the cultures.
    if (!scripts || !scripts->GetLuaState())
        return;
    scripts->RegisterObject(s_szScriptTable, this);
    // The methods are bound on this global table, not on the object. If it is missing, neither
    // methods nor documentation are added.
    LuaPlus::LuaObject meta = scripts->GetLuaState()->GetLuaState()->GetGlobal("MetaCultureMgr");
    if (!meta.IsTable())
        return;
    using csScriptDispatch::RegisterMethod;
    RegisterMethod(meta, "GetNbCultures", &scuCultureManager::GetNbCultures);
    RegisterMethod(meta, "GetCultureName", &scuCultureManager::GetCultureName);
    RegisterMethod(meta, "GetCultureNameList", &scuCultureManager::GetCultureNameList);
    RegisterMethod(meta, "IsCultureName", &scuCultureManager::IsCultureName);
    RegisterMethod(meta, "IsCultureTourist", &scuCultureManager::IsCultureTourist);
    // Bound to the Lua form, which checks the table address a script passes before using it.
    RegisterMethod(meta, "GetCultureValue", &scuCultureManager::LuaGetCultureValue);
    RegisterMethod(meta, "GetImmigrationNbByTurn", &scuCultureManager::GetImmigrationNbByTurn);
    RegisterMethod(meta, "GetCultureIndex", &scuCultureManager::LuaGetCultureIndex);
    csScriptDoc* doc = scripts->GetScriptDoc();
    if (!doc)
        return;
    // Negative while CultureMgr has no documentation. The test in the loop then stops at its first
    // half, so GetTables() is never indexed with a negative number and all the entries are added.
    const s32 table = doc->FindTable(s_szScriptTable);
    for (const scuScriptEntry& entry : g_aScuScriptEntries)
        // A second Ignite finds them documented already.
        if (table < 0 || doc->GetTables()[table]->FindFunction(entry.m_pName) < 0)
            doc->AddFunction(s_szScriptTable, entry.m_pName, entry.m_pText);
}

bool scuCultureManager::CreateCultures()
{
    oxVString files;
    oxFileFunc::ListFilesToVector(files, m_sCultureFolder, oxString("*.xml"), false, true);
    if (files.empty())
        OX_ERROR("SIMCULTURE", "scuCultureManager::CreateCultures : no culture found");
    // The result of each file is ignored on purpose of the loop: an unreadable or out-of-range
    // file is reported by LoadCultureFile and the rest still load.
    for (const oxString& path : files)
        LoadCultureFile(path);
    // A gap is reported but is no failure: with indices 0 and 2 loaded, slot 1 is named here and
    // the function still returns true.
    for (u32 i = 0; i < (u32)m_vpConfigCulture.size(); ++i)
        OX_ASSERT_TEXT(m_vpConfigCulture[i], "SimCulture", "m_vpConfigCulture[i]", "Missing culture index %d", (s32)i);
    // Testing the size would not do, because slots kept from an earlier run may all be null.
    return std::any_of(m_vpConfigCulture.begin(), m_vpConfigCulture.end(),
                       [](const scuConfigCulture* c) { return c != nullptr; });
}

bool scuCultureManager::LoadCultureFile(const oxString& path)
{
    oxXMLPtr document;
    // The shared XML bank is used when it exists; otherwise the file is parsed here. Either way
    // the local shared pointer must outlive root, which points into the document.
    if (cbXMLBank* bank = cbXMLBank::s_HasInstance() ? cbXMLBank::s_GetInstance() : nullptr)
        document = bank->GetXML(path.c_str(), false);
    else
    {
        document = std::make_shared<oxXML>();
        if (!document->LoadFromFile(path.c_str()))
            document.reset();
    }
    oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
    if (!root)
    {
        OX_ERROR("SimCulture", "scuCultureManager::CreateCultures : unreadable culture file <%s> skipped",
                 path.c_str());
        return false;
    }
    scuConfigCulture config;
    config.ReadXML(root, path.c_str());
    // Set after ReadXML so that the file's title replaces any name read from the properties.
    config.m_Name = oxFileFunc::GetFileTitle(path).c_str();
    // AddConfigCulture grows the list up to the index, so this limit bounds the list at 256 slots:
    // 255 is accepted, 256 is refused.
    if (config.m_uIndex > E_MAX_CULTURE_INDEX)
    {
        OX_ERROR("SimCulture", "Culture index %d for %s out of range", (s32)config.m_uIndex, config.m_Name.c_str());
        return false;
    }
    AddConfigCulture(config);
    return true;
}

// Callers must keep the index small, as LoadCultureFile does, because the list is resized to reach
// it.
void scuCultureManager::AddConfigCulture(const scuConfigCulture& config)
{
    const u32 index = config.m_uIndex;
    // Index 5 on a list of two slots gives six, with slots 2 to 4 null until their own files
    // arrive.
    if (index >= m_vpConfigCulture.size())
        m_vpConfigCulture.resize(index + 1, nullptr);
    // Taken after the resize, which may move the elements and would leave an earlier reference
    // dangling.
    scuConfigCulture*& slot = m_vpConfigCulture[index];
    // Has to run before the delete below, since the message reads the name of the configuration
    // being replaced. The last one added wins.
    OX_ASSERT_TEXT(slot == nullptr, "SimCulture", "m_vpConfigCulture[_oConfigCulture.m_uIndex]==NULL",
                   "Culture index %d for %s already defined in %s", (s32)index, config.m_Name.c_str(),
                   slot ? slot->m_Name.c_str() : "");
    if (slot)
        OX_DELETE(slot);
    slot = OX_NEW(7) scuConfigCulture(config);
    // Rebuilt in full rather than appended to, because a replaced configuration may have been the
    // last one with its level.
    BuildRichnessList();
}

// Collects each level once, in ascending order: cultures with 3, 1 and 3 give 1, 3. The levels of
// tourist cultures count too.
void scuCultureManager::BuildRichnessList()
{
    m_vRichness.clear();
    for (const scuConfigCulture* culture : m_vpConfigCulture)
        if (culture && std::find(m_vRichness.begin(), m_vRichness.end(), culture->m_uRichness) == m_vRichness.end())
            m_vRichness.push_back(culture->m_uRichness);
    std::sort(m_vRichness.begin(), m_vRichness.end());
}

// Pointers and references into a configuration, such as those from GetCultureIdFromRichness or
// GetMaxTimeSearchByVehicle, are invalid afterwards. Slots are set to null so that later walks
// skip them and a second call deletes nothing.
bool scuCultureManager::DestroyCultures()
{
    for (scuConfigCulture*& culture : m_vpConfigCulture)
        if (culture)
        {
            OX_DELETE(culture);
            culture = nullptr;
        }
    m_vRichness.clear();
    s_uNbCultures = 0;
    return true;
}

const char* scuCultureManager::GetCultureName(u32 culture) const { return GetCultureFixedName(culture).c_str(); }

const oxFixedString& scuCultureManager::GetCultureFixedName(u32 culture) const
{
    // With three slots, index 7 answers with the name of culture 0, whereas an index whose slot is
    // empty gives the empty name.
    const scuConfigCulture* config = Culture(culture);
    return config ? config->m_Name : scuEmptyName();
}

u32 scuCultureManager::GetCultureRichness(u32 culture) const
{
    const scuConfigCulture* config = Culture(culture);
    return config ? config->m_uRichness : 0;
}

u32 scuCultureManager::GetImmigrationNbByTurn(u32 culture) const
{
    const scuConfigCulture* config = Culture(culture);
    return config ? config->m_uImmigrationNbByTurn : 0;
}

const oxVector<f32>& scuCultureManager::GetMaxTimeSearchByVehicle(u32 culture) const
{
    const scuConfigCulture* config = Culture(culture);
    return config ? config->m_vMaxTimeSearchByVehicle : scuEmptyF32Table();
}

const oxVector<u32>& scuCultureManager::GetAllowedStartVehicles(u32 culture) const
{
    // Repeats the fallback made in Culture(), so the assertion below can fail only when the list
    // has no slots at all.
    if (culture >= m_vpConfigCulture.size())
        culture = 0;
    OX_ASSERT_TEXT(culture < m_vpConfigCulture.size(), "SimCulture", "_uCulture < m_vpConfigCulture.size()",
                   "Invalid Culture number = %d", (s32)culture);
    const scuConfigCulture* config = Culture(culture);
    return config ? config->m_vAllowedStartVehicle : scuEmptyU32List();
}

mgColor scuCultureManager::GetCultureDebugColor(u32 culture) const
{
    const scuConfigCulture* config = Culture(culture);
    return config ? config->m_DebugColor : mgColor(255, 0, 255, 255);
}

// Compares without case and takes the first match in slot order. A null name matches nothing and
// ends in the error and -1.
s32 scuCultureManager::GetCultureIndex(const char* name) const
{
    for (u32 i = 0; i < (u32)m_vpConfigCulture.size(); ++i)
    {
        const scuConfigCulture* config = m_vpConfigCulture[i];
        if (!config || !name || strcasecmp(config->m_Name.c_str(), name) != 0)
            continue;
        // AddConfigCulture files each configuration under its own index, so the two differ only if
        // one was changed afterwards.
        OX_ASSERT_TEXT(i == config->m_uIndex, "SimCulture", "i==m_vpConfigCulture[i]->m_uIndex",
                       "GetCultureIndex: invalid Culture %s index: %d", name, (s32)config->m_uIndex);
        return (s32)config->m_uIndex;
    }
    OX_ERROR("SIMCULTURE", "Unknown culture name = %s", name ? name : "");
    return -1;
}

// Unlike the form above, this one compares with the fixed string's own equality and gives -1
// without a report.
s32 scuCultureManager::GetCultureIndex(const oxFixedString& name) const
{
    for (const scuConfigCulture* config : m_vpConfigCulture)
        if (config && config->m_Name == name)
            return (s32)config->m_uIndex;
    return -1;
}

// Same comparison as GetCultureIndex, but silent, so it suits testing a name that may be unknown.
bool scuCultureManager::IsCultureName(const char* name) const
{
    for (const scuConfigCulture* config : m_vpConfigCulture)
        if (config && name && strcasecmp(config->m_Name.c_str(), name) == 0)
            return true;
    return false;
}

bool scuCultureManager::IsCultureTourist(u32) const { return false; }

void scuCultureManager::GetCultureNameList(LuaPlus::LuaObject table) const
{
    if (!table.IsTable())
        return;
    // Empty slots are skipped, so a position in the Lua table is not a culture index: with slots 0
    // and 2 filled, culture 2 becomes the second name appended.
    for (const scuConfigCulture* config : m_vpConfigCulture)
        if (config)
            table.SetString(table.GetN() + 1, config->m_Name.c_str());
}

f32 scuCultureManager::GetCultureValue(const scuCultureValueTable* table, u32 culture) const
{
    if (!table)
        return 0.0f;
    // The fallback uses the manager's slot count, not the table's size. A table shorter than the
    // culture list still answers 0.0 through its own bound check.
    if (culture >= m_vpConfigCulture.size())
        culture = 0;
    return table->GetValue(culture);
}

mgColor scuCultureManager::GetRichnessColor(u32 richness) const
{
    // Level 0 looks only at the tourist flag; any other level excludes tourists, so a tourist
    // culture with richness 2 is never chosen for level 2.
    for (const scuConfigCulture* config : m_vpConfigCulture)
        if (config && (richness == 0 ? config->m_bTourist : !config->m_bTourist && config->m_uRichness == richness))
            return config->m_DebugColor;
    return mgColor(255, 0, 255, 255);
}

// Gives the configuration itself, not an index: the first non-tourist one of that level in slot
// order, or null. The manager keeps ownership.
const scuConfigCulture* scuCultureManager::GetCultureIdFromRichness(u32 richness) const
{
    OX_ASSERT_TEXT((0 < richness) && (richness <= E_RICHNESS_COUNT), "SIM", "(0<_uRichnessId) && (_uRichnessId<=4)",
                   "scuCultureManager::GetCultureIdFromRichness: invalid richness id");
    for (const scuConfigCulture* config : m_vpConfigCulture)
        if (config && !config->m_bTourist && config->m_uRichness == richness)
            return config;
    return nullptr;
}

const oxFixedString& scuCultureManager::GetRichnessName(u32 richness) const
{
    // Levels start at 1 and positions at 0. Until Init has filled the names, no level is valid.
    const bool valid = (0 < richness) && (richness <= m_vRichnessName.size());
    OX_ASSERT_TEXT(valid, "SIM", "(0<_uRichnessId) && (_uRichnessId<=4)",
                   "scuCultureManager::GetRichnessName: invalid richness id");
    return valid ? m_vRichnessName[richness - 1] : scuEmptyName();
}

// Static, so it needs neither an instance nor Init. Level 1 and unknown levels alike fall to the
// default without a report, whereas GetRichnessName reports 0 or 5 and gives an empty name.
void scuCultureManager::GetRichnessNameFromId(u32 richness, oxString& out)
{
    switch (richness)
    {
    case 2:
        out = "QualifiedWorker";
        break;
    case 3:
        out = "Executive";
        break;
    case 4:
        out = "VeryRich";
        break;
    default:
        out = "UnqualifiedWorker";
        break;
    }
}

const oxVString& scuCultureManager::GetAllSatisfactionCategories() const
{
    OX_ASSERT_TEXT(0, "CORE", "0", "scuCultureManager::GetAllSatisfactionCategories: osbolete function");
    return m_vSatisfactionCategories;
}

void scuCultureManager::ComputeAllPossibleSatisfactionCategories()
{
    OX_ASSERT_TEXT(0, "CORE", "0", "scuCultureManager::ComputeAllPossibleSatisfactionCategories: Obsolete function");
}

// An unknown name gives -1, which becomes 4294967295 here. Passed back to an index query, that
// lies past the slots and so means culture 0.
u32 scuCultureManager::LuaGetCultureIndex(const char* name) { return (u32)GetCultureIndex(name); }

f32 scuCultureManager::LuaGetCultureValue(void* table, u32 culture)
{
    // The address comes from a script, so it is looked up among the live tables before anything is
    // read through it. A failed lookup is raised as a Lua exception.
    const scuCultureValueTable* live = scuCultureValueTable::s_Find(table);
    if (!live)
        throw LuaPlus::LuaException("bad argument #2 to 'GetCultureValue' (bad argument)");
    return GetCultureValue(live, culture);
}
