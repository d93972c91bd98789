/*
 * Keeps the city's resource types, loaded from two XML design files, beside an ordered list of its
 * resource agents, and calls the resource scripts. Ignite loads types, price thresholds and
 * parameters; Stop and the destructor delete the types and parameters. Agents are listed and
 * dropped as their components come and go. The ordered list is the reference: a pointer set, a
 * count of repeat listings and one bit per agent id are derived from it, and must change with it
 * or be marked stale until RebuildAgentTable runs. After a load, notification 14 checks the agents
 * and their deals, and 17 runs the scripts around a recount.
 */
#include "srsResourceManager.h"

#include <algorithm>
#include <atomic>

#include <cstdio>
#include <string>

#include "cbXMLBank.h"
#include "ceComponent.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sbConfigXML.h"
#include "sbPropertyXML.h"
#include "scCoResourceAgent.h"
#include "srsResourceParams.h"
#include "srsResourceType.h"

namespace
{
constexpr const char* kManagerLoadModule = "AppliMain";

oxXMLPtr OpenDesign(const char* path)
{
    oxXMLPtr document;
    // Without a bank instance the document stays null and ends in the same error report as a file
    // that fails to load.
    if (cbXMLBank::s_HasInstance())
        document = cbXMLBank::s_GetInstance()->GetXML(path, true);
    if (!document)
        OX_ERROR(kManagerLoadModule, "Can't load <%s>", path);
    return document;
}

// The named child, or null with the message naming the node and the file.
const oxXMLElement* Child(const oxXMLElement* parent, const char* name, const char* path)
{
    // A null parent gives a null child, so calls can be nested without a test between them. A
    // missing outer node is then reported twice: once for itself and once for the child sought in
    // it.
    const oxXMLElement* child = parent ? parent->FindPath(name) : nullptr;
    if (!child)
        OX_ERROR(kManagerLoadModule, "Can't find <%s> node in file <%s>", name, path);
    return child;
}

// The index-th resource type of the manager; null while the list is shorter.
class srsResourceTypeAccess : public mpAggregationAccessMethod<srsResourceManager, srsResourceType>
{
public:
    explicit srsResourceTypeAccess(u32 index) : m_uIndex(index) {}
    srsResourceType* GetMember(srsResourceManager* owner) const override
    {
        if (!owner)
            return nullptr;
        const oxVector<srsResourceType*>& types = owner->GetResourceTypes();
        // The bound is tested at each access, because the property entries are built once while
        // the type list can be emptied or reloaded to another length afterwards.
        return m_uIndex < types.size() ? types[m_uIndex] : nullptr;
    }

private:
    u32 m_uIndex;
};

// The script table and function of each call, in the order of srsELuaCall.
const struct
{
    const char* table;
    const char* function;
} kLuaCalls[srsResourceManager::E_LUA_CALL_COUNT] = {
    {"Resources", "OnResourcesInit"},
    {"Resources", "OnEndPostLoad"},
    {"Resources", "OnPostSimUpdate"},
    {"Resources", "NotifyRessourceHealthStateChange"},
    {"Resources", "OnResourceProblem"},
    {"Resources", "OnSetHasProblemPrivateFirm"},
    {"Citizens", "UpdateCitizenBonusMalusSatisRes"},
};
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(srsResourceManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(srsResourceManager)

// Built once: entry i is named after the i-th type listed at that moment, else numbered.
void srsResourceManager::s_FillPropertySet(mpPropertySet<srsResourceManager>& set)
{
    if (mpPropertySet<srsResourceType>* types = sbGetClassPropertySet<srsResourceType>())
    {
        const srsResourceManager* manager = s_FindInstance();
        // With no manager yet, the count is 0 and every entry gets a numbered name.
        const u32 named = manager ? manager->GetResourceTypeCount() : 0u;
        for (u32 i = 0; i < E_PROPERTY_TYPES; ++i)
        {
            // With 20 types listed, entry 19 takes the name of the last type and entry 20 becomes
            // "Resources/Resource21". A null slot in the list is numbered too.
            const srsResourceType* type = i < named ? manager->GetResourceTypes()[i] : nullptr;
            std::string path = "Resources/";
            if (type)
                path += type->GetName().c_str();
            else
                path += "Resource" + std::to_string(i + 1);
            set.Aggregate(types, mpMakeAccessMethod<srsResourceTypeAccess>(i), path.c_str());
        }
    }
    if (mpPropertySet<srsResourceParams>* params = sbGetClassPropertySet<srsResourceParams>())
        set.Aggregate(params,
                      mpMakeAccessMethod<mpMemberPtrAggregation<srsResourceManager, srsResourceParams>>(
                          &srsResourceManager::m_psrsResourceParams),
                      "ResourceParams");
    // LoadPriceLevels writes these same five fields, so a value changed through the properties
    // lasts only until the design files are loaded again.
    set.AddVariable("ResourceRateThresholdVeryLow", &srsResourceManager::m_fResourceRateThresholdVeryLow, 0);
    set.AddVariable("ResourceRateThresholdLow", &srsResourceManager::m_fResourceRateThresholdLow, 0);
    set.AddVariable("ResourceRateThresholdMedium", &srsResourceManager::m_fResourceRateThresholdMedium, 0);
    set.AddVariable("ResourceRateThresholdHigh", &srsResourceManager::m_fResourceRateThresholdHigh, 0);
    set.AddVariable("ResourceRateThresholdVeryHigh", &srsResourceManager::m_fResourceRateThresholdVeryHigh, 0);
}

namespace
{
// The last stamp given to a manager's agent ids.
std::atomic<u32> g_uLastAgentIdStamp{0};
} // namespace

srsResourceManager::srsResourceManager()
{
    // The stamp member has no initial value of its own; this call gives it the first one.
    TakeNewAgentIds();
    m_sName = "srsResourceManager";
    m_sLuaCall.Reserve(E_RESERVED_LUA_CALL);
    for (u32 i = 0; i < E_LUA_CALL_COUNT; ++i)
    {
        m_aLuaFunctions[i].SetScriptTable(kLuaCalls[i].table);
        m_aLuaFunctions[i].SetFunctionName(kLuaCalls[i].function);
    }
}

void srsResourceManager::SetResourceParams(srsResourceParams* params)
{
    // Handing in the object already held must not delete it, hence the comparison. Null is
    // accepted: it destroys the old object and leaves the manager without parameters.
    if (m_psrsResourceParams && m_psrsResourceParams != params)
        OX_DELETE(m_psrsResourceParams);
    m_psrsResourceParams = params;
}

// The call's text is kept for the log; the values reach the script as they are.
void srsResourceManager::CallLua(srsELuaCall call, const csScriptValue* values, u32 count)
{
    std::string text = std::string(kLuaCalls[call].table) + ":" + kLuaCalls[call].function + "(";
    for (u32 i = 0; i < count; ++i)
    {
        if (i)
            text += ",";
        // Only the log text is simplified: a number is cut to its integer part, so 2.7 is logged
        // as 2, while the script still receives 2.7.
        if (values[i].m_bText)
            text += std::string("\"") + values[i].m_sText.c_str() + "\"";
        else
            text += std::to_string((s64)values[i].m_dNumber);
    }
    text += ")";
    // Stored before the call, so GetLuaCall already names this call while the script is running.
    m_sLuaCall = text.c_str();
    m_aLuaFunctions[call].Call(values, count);
}

srsResourceManager::~srsResourceManager()
{
    DestroyTypes();
    if (m_psrsResourceParams)
        OX_DELETE(m_psrsResourceParams);
    m_psrsResourceParams = nullptr;
}

bool srsResourceManager::Ignite(const cmIgniteContext& context)
{
    // The return value is the base class's alone; a design file that fails to load is reported in
    // the log and does not change it.
    const bool result = ceComponentManager::Ignite(context);
    LoadResources();
    // Runs after the load because it walks the type list that the load has just filled.
    ResetCityImportExport();
    return result;
}

bool srsResourceManager::Stop()
{
    ceComponentManager::Stop();
    DestroyTypes();
    if (m_psrsResourceParams)
        OX_DELETE(m_psrsResourceParams);
    // The destructor repeats these steps, so the pointer has to be null by then or the object
    // would be deleted twice.
    m_psrsResourceParams = nullptr;
    return true;
}

bool srsResourceManager::CanSave(s32) { return true; }

bool srsResourceManager::Reset(s32)
{
    ResetCityImportExport();
    // Only the listings go: the agents themselves are not deleted here, and the types and
    // parameters stay loaded.
    ClearAgents();
    return true;
}

// Pointers given out earlier by the find methods are dangling after this call. Clearing the list
// lets it be called again without harm, as happens when the destructor follows Stop.
void srsResourceManager::DestroyTypes()
{
    for (srsResourceType* type : m_vpResourceTypes)
        if (type)
            OX_DELETE(type);
    m_vpResourceTypes.clear();
}

void srsResourceManager::ClearAgents()
{
    m_vpResourceAgents.clear();
    ClearAgentSet();
    // An empty list and an empty set agree again, so look-ups can go back to the set.
    m_bAgentTableStale = false;
    // The ids start again under a new stamp, so the table does not grow from city
    // to city; lists stamped before are checked through the pointer hash.
    TakeNewAgentIds();
}

void srsResourceManager::TakeNewAgentIds()
{
    // Ids and bits are dropped together with the old stamp. A deal list still carrying that stamp
    // no longer matches, so its old ids are never read against the new bits.
    m_AgentIds.Clear();
    m_vAgentIdBits.clear();
    // The counter is shared by all managers, and its atomic increment keeps two of them from
    // drawing the same value. When it wraps from 4294967295 to 0, the loop runs once more and
    // takes 1.
    do
        m_uAgentIdStamp = ++g_uLastAgentIdStamp;
    while (m_uAgentIdStamp == 0);
}

void srsResourceManager::ClearAgentSet()
{
    m_AgentSet.Clear();
    m_AgentExtraListings.Clear();
    // The bits are zeroed but ids and stamp are kept, so deal lists stamped earlier stay readable:
    // an agent counted again gets its bit back under the same id.
    std::fill(m_vAgentIdBits.begin(), m_vAgentIdBits.end(), 0);
}

void srsResourceManager::MarkAgentId(const scCoResourceAgent* agent, bool listed)
{
    u32 id = 0;
    if (const u32* found = m_AgentIds.Find(agent))
        id = *found;
    else
    {
        // The table's size before the insertion is the new id, giving 0, 1, 2 and so on. This
        // stays unique only because single entries are never erased, even when an agent leaves the
        // list.
        id = m_AgentIds.Size();
        m_AgentIds.Insert(agent, id);
    }
    // Each word holds 64 ids. Id 70 lies in word 1 (70 >> 6) at bit 6 (70 & 63).
    const size_t word = id >> 6;
    if (word >= m_vAgentIdBits.size())
        m_vAgentIdBits.resize(word + 1, 0);
    const u64 bit = (u64)1 << (id & 63);
    m_vAgentIdBits[word] = listed ? m_vAgentIdBits[word] | bit : m_vAgentIdBits[word] & ~bit;
}

bool srsResourceManager::IsAgentInList(const scCoResourceAgent* agent) const
{
    // Null is never reported as listed, although the ordered list itself can hold null entries.
    return agent && std::find(m_vpResourceAgents.begin(), m_vpResourceAgents.end(), agent) != m_vpResourceAgents.end();
}

void srsResourceManager::RebuildAgentTable()
{
    // Starting from an empty set matters: counting on top of the old content would turn each agent
    // already there into a repeat listing.
    ClearAgentSet();
    m_bAgentTableStale = false;
    for (const scCoResourceAgent* agent : m_vpResourceAgents)
        if (agent)
            CountAgent(agent);
}

bool srsResourceManager::LoadResources() { return LoadResourceFiles(s_szConsumptionFile, s_szListFile); }

bool srsResourceManager::LoadResourceFiles(const char* consumptionPath, const char* listPath)
{
    // The price levels come first, and LoadList deletes the old types only once its own file and
    // node are found, so a failure in either leaves the type list as it was.
    if (!LoadPriceLevels(consumptionPath) || !LoadList(listPath, consumptionPath))
        return false;
    // The old parameters are given up only after both files have been read.
    if (m_psrsResourceParams)
        OX_DELETE(m_psrsResourceParams);
    m_psrsResourceParams = OX_NEW(E_TYPE_POOL) srsResourceParams();
    m_psrsResourceParams->IgniteFile(consumptionPath);
    return true;
}

bool srsResourceManager::LoadPriceLevels(const char* path)
{
    oxXMLPtr document = OpenDesign(path);
    if (!document)
        return false;
    const oxXMLElement* levels = Child(Child(document.get(), "resources", path), "pricelevels", path);
    if (!levels)
        return false;
    // Each node name is paired with the address of its member, so the loop below writes straight
    // into the manager.
    const struct
    {
        const char* name;
        f32* threshold;
    } nodes[] = {{"verylow", &m_fResourceRateThresholdVeryLow},
                 {"low", &m_fResourceRateThresholdLow},
                 {"medium", &m_fResourceRateThresholdMedium},
                 {"high", &m_fResourceRateThresholdHigh},
                 {"veryhigh", &m_fResourceRateThresholdVeryHigh}};
    for (const auto& node : nodes)
    {
        // A missing level ends the load at once; the levels before it in the table have already
        // been stored.
        const oxXMLElement* level = Child(levels, node.name, path);
        if (!level)
            return false;
        // A level without its percent keeps the threshold.
        sbReadXMLValue(level, "percent", *node.threshold);
    }
    return true;
}

bool srsResourceManager::LoadList(const char* path, const char*)
{
    oxXMLPtr document = OpenDesign(path);
    if (!document)
        return false;
    const oxXMLElement* list = Child(Child(document.get(), "resources", path), "list", path);
    if (!list)
        return false;
    m_vpResourceTypes.reserve(E_RESERVED_TYPES);
    // From here on the load cannot fail as a whole, so the old types can go.
    DestroyTypes();
    for (const oxXMLElement* node = list->GetFirstChild(); node; node = node->GetNextSibling())
    {
        srsResourceType* type = OX_NEW(E_TYPE_POOL) srsResourceType();
        OX_ASSERT_TEXT(type, kManagerLoadModule, "pResource", "NULL pointer!");
        if (!type)
            continue;
        type->GetProto().SetSourceName(node->GetName());
        // A type that fails to load is reported and deleted, and the loop goes on with the next
        // node. The list can therefore be shorter than the file, and the result is still true.
        if (type->Load(*node))
            m_vpResourceTypes.push_back(type);
        else
        {
            OX_ERROR(kManagerLoadModule, "Can't load resource <%s> in file <%s>", node->GetName(), path);
            OX_DELETE(type);
        }
    }
    return true;
}

void srsResourceManager::GetAgentProblemCounts(const scCoResourceAgent* agent, u32& overProduced, u32& underSupplied,
                                               u32& flagged) const
{
    // Zeroed before the null test, so the caller gets three zeros for a null agent too.
    overProduced = underSupplied = flagged = 0;
    OX_ASSERT_TEXT(agent, "SimResource", "_pCoResourceAgent", "NULL pointer!");
    if (!agent)
        return;
    // Each side pairs its flows with the one health state that counts for it; the count is a
    // reference, so the loop adds directly to the caller's variable.
    const struct
    {
        const oxVector<srsResourceFlow>& flows;
        srsERessourceHealth heavy;
        u32& count;
    } sides[] = {{agent->GetProducedFlows(), srsERessourceHealth_HeavyOverProduction, overProduced},
                 {agent->GetRequiredFlows(), srsERessourceHealth_HeavyUnderProduction, underSupplied}};
    for (const auto& side : sides)
        for (const srsResourceFlow& flow : side.flows)
        {
            // Independent of the type's health: one produced flow that is flagged and whose type
            // is heavily over-produced adds 1 to both flagged and overProduced. A flow whose type
            // is not found can still be flagged.
            flagged += flow.HasProblem() ? 1 : 0;
            const srsResourceType* type = FindResourceByName(flow.GetResourceName());
            side.count += type && type->GetState().m_eHealthState == side.heavy ? 1 : 0;
        }
}

u32 srsResourceManager::ResetCityImportExport()
{
    for (srsResourceType* type : m_vpResourceTypes)
        if (type)
            type->GetState().m_iCityImport = type->GetState().m_iCityExport = 0;
    // The length of the list, null slots included.
    return (u32)m_vpResourceTypes.size();
}

srsResourceType* srsResourceManager::FindResourceByName(const oxFixedString& name) const
{
    // A linear scan in list order, so the first of two types with the same name wins.
    for (srsResourceType* type : m_vpResourceTypes)
        if (type && type->GetName() == name)
            return type;
    return nullptr;
}

s32 srsResourceManager::GetResourceIndexByName(const oxFixedString& name) const
{
    // Null slots are passed over but keep their place, so the result can be used directly on
    // GetResourceTypes. Reloading the types makes a stored index meaningless.
    for (u32 i = 0; i < m_vpResourceTypes.size(); ++i)
        if (m_vpResourceTypes[i] && m_vpResourceTypes[i]->GetName() == name)
            return (s32)i;
    return -1;
}

srsResourceType* srsResourceManager::FindResourceType(const char* name) const
{
    const oxFixedString key = srsResourceType::s_MakeName(name);
    // A name that gives an empty key matches nothing and skips the scan.
    return key.IsEmpty() ? nullptr : FindResourceByName(key);
}

srsResourceType* srsResourceManager::AddResourceType(const char* name)
{
    // Looking first keeps a second call with the same name from adding a duplicate.
    if (srsResourceType* type = FindResourceType(name))
        return type;
    if (srsResourceType::s_MakeName(name).IsEmpty())
        return nullptr;
    // The manager owns the new type: DestroyTypes deletes it with the loaded ones.
    m_vpResourceTypes.push_back(OX_NEW(E_TYPE_POOL) srsResourceType(name));
    return m_vpResourceTypes.back();
}

void srsResourceManager::AddResourceAgent(scCoResourceAgent* agent)
{
    // The list takes null and repeated agents as they come. Null is not counted, and while the
    // table is stale nothing is counted, since the rebuild will count the whole list.
    m_vpResourceAgents.push_back(agent);
    if (agent && !m_bAgentTableStale)
        CountAgent(agent);
}

bool srsResourceManager::RemoveResourceAgent(scCoResourceAgent* agent)
{
    auto it = std::find(m_vpResourceAgents.begin(), m_vpResourceAgents.end(), agent);
    if (it == m_vpResourceAgents.end())
        return false;
    m_vpResourceAgents.erase(it);
    // Uncounting takes away one listing only, matching the single entry erased above.
    if (agent && !m_bAgentTableStale)
        UncountAgent(agent);
    return true;
}

void srsResourceManager::CountAgent(const scCoResourceAgent* agent)
{
    // The first listing enters the set and sets the agent's bit; later ones only raise the extra
    // count. An agent listed three times is in the set once with an extra count of 2.
    if (m_AgentSet.Insert(agent))
    {
        MarkAgentId(agent, true);
        return;
    }
    if (u32* extra = m_AgentExtraListings.Find(agent))
        ++*extra;
    else
        m_AgentExtraListings.Insert(agent, 1);
}

void srsResourceManager::UncountAgent(const scCoResourceAgent* agent)
{
    // Extra listings are used up first, so the agent stays in the set while the list still holds
    // it. With three listings the extra count goes from 2 to 1, then its entry is erased, and the
    // third removal clears set and bit.
    if (u32* extra = m_AgentExtraListings.Find(agent))
    {
        // An entry left at 0 would be found by the next removal and wrap to 4294967295, and the
        // agent would stay in the set after its last listing had gone.
        if (--*extra == 0)
            m_AgentExtraListings.Erase(agent);
    }
    else if (m_AgentSet.Erase(agent))
        MarkAgentId(agent, false);
}

void srsResourceManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    // The kind test is what makes the static cast valid; components of other kinds go to the base
    // class only.
    if (component && component->IsKindOf(E_AGENT_COMPONENT))
        AddResourceAgent(static_cast<scCoResourceAgent*>(component));
    ceComponentManager::OnComponentAdded(entity, component);
}

void srsResourceManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    if (!component || !component->IsKindOf(E_AGENT_COMPONENT))
        return;
    scCoResourceAgent* agent = static_cast<scCoResourceAgent*>(component);
    // An agent that is not listed, for instance after Reset has emptied the list, is left alone
    // with its transactions untouched.
    if (!IsRegisteredAgent(agent))
        return;
    // The deals are dropped while the agent is still listed; its listing goes last.
    agent->RemoveAllTransactions();
    RemoveResourceAgent(agent);
}

void srsResourceManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type == E_LOAD_FINISHED_NOTIFICATION)
        CheckAgentsAfterLoad();
    else if (type == E_FIGURES_NOTIFICATION)
    {
        // The two scripts enclose the recount: the first runs before the figures are updated, the
        // second after.
        CallLua(E_LUA_RESOURCES_INIT);
        Update(false);
        CallLua(E_LUA_END_POST_LOAD);
    }
}

void srsResourceManager::CheckAgentsAfterLoad()
{
    // Null entries must go first, because the loops below use each agent without a test.
    m_vpResourceAgents.erase(std::remove(m_vpResourceAgents.begin(), m_vpResourceAgents.end(), nullptr),
                             m_vpResourceAgents.end());
    // The load has resolved the list's pointers by now.
    RebuildAgentTable();
    // The deals' contacts were filled in by the load: their ids are taken again.
    for (scCoResourceAgent* agent : m_vpResourceAgents)
    {
        for (srsResourceFlow& flow : agent->GetProducedFlows())
            flow.m_vTransactions.RefreshIds();
        for (srsResourceFlow& flow : agent->GetRequiredFlows())
            flow.m_vTransactions.RefreshIds();
    }
    // A single unlisted contact anywhere makes every agent drop its deals, not just the agent that
    // names it. This relies on the table and the ids having been renewed above.
    if (!AreAllContactsValid())
        for (scCoResourceAgent* each : m_vpResourceAgents)
            each->RemoveAllTransactions();
}

bool srsResourceManager::AreAllContactsValid() const
{
    for (size_t i = 0; i < m_vpResourceAgents.size(); ++i)
    {
        // Only a memory hint for agents further on; the result does not depend on it.
        scCoResourceAgent::s_PrefetchAhead(m_vpResourceAgents, i);
        const scCoResourceAgent* agent = m_vpResourceAgents[i];
        if (agent && !agent->AreContactsValid())
            return false;
    }
    // An empty list counts as valid.
    return true;
}
