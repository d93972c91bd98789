/*
 * Keeps the live resource flows of one building's agent, builds them from its prototype section,
 * and saves and restores them with their deals. Creation fills the produced and required lists,
 * and loading then writes saved state into those existing flows by resource name, so the flows
 * must be built before a chunk of version 2 or later is read. Chunks older than that go into two
 * separate holding lists, which PostLoad empties once it has cancelled the pointer fixups aimed at
 * them. The remaining code answers messages, looks up and sums flows, and offers static helpers
 * that begin from an entity and tolerate one without an agent.
 */
#include "scCoResourceAgent.h"

#include <cstdio>
#include <vector>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbEPrototypeSection.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"
#include "scPsResourceAgent.h"
#include "smtSpawnRequest.h"
#include "srsResourceChunk.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

MP_IMPLEMENT_PROPERTY_SET(scCoResourceAgent)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scCoResourceAgent, GetIterator)

void scCoResourceAgent::s_FillPropertySet(mpPropertySet<scCoResourceAgent>& set)
{
    if (mpPropertySet<srsResourceFlow>* flows = srsResourceFlow::s_GetPropertySet())
    {
        // Pairs each path pattern with the member list it reads, so one loop registers both
        // directions.
        const struct
        {
            const char* format;
            oxVector<srsResourceFlow> scCoResourceAgent::*list;
        } lists[] = {{"ResourceComponent/Flow/Required%u", &scCoResourceAgent::m_vRequiredFlows},
                     {"ResourceComponent/Flow/Produced%u", &scCoResourceAgent::m_vProducedFlows}};
        // The list index counts from 0 and the path from 1: i = 0 registers
        // "ResourceComponent/Flow/Required1" for element 0, and i = 199 registers the path ending
        // in 200. Paths are registered for the whole range, whatever number of flows an agent has.
        for (const auto& list : lists)
            for (u32 i = 0; i < E_FLOW_PATHS; ++i)
            {
                // The longest path, "ResourceComponent/Flow/Required200", takes 34 characters and
                // its terminator, so 64 bytes hold it uncut.
                char path[64];
                std::snprintf(path, sizeof(path), list.format, i + 1);
                set.Aggregate(flows,
                              mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<scCoResourceAgent, srsResourceFlow>>(
                                  list.list, i),
                              path);
            }
    }
    if (mpPropertySet<scPsResourceAgent>* section = scPsResourceAgent::s_GetPropertySet())
        set.Aggregate(section,
                      mpMakeAccessMethod<mpMemberPtrAggregation<scCoResourceAgent, scPsResourceAgent>>(
                          &scCoResourceAgent::m_pPrototype),
                      "ResourceComponent/Prototype");
}

namespace
{
constexpr const char* kAgentModule = "SimResource";
// A saved name and its flow chunk take at least 4 bytes each.
constexpr u32 kLeastNamedFlowBytes = 8;
// Flows written without names have only their chunk, hence half the size of the named form. Both
// minimums serve to test a saved count against the chunk before anything is sized from it.
constexpr u32 kLeastFlowBytes = 4;

// The k-th flow (counting from 0) whose resource is the name, or null.
srsResourceFlow* NthFlowNamed(oxVector<srsResourceFlow>& flows, const oxFixedString& name, u32 k)
{
    // The name is tested first, so k drops only on flows of that name. With flows Wood, Iron, Wood
    // and k = 1, the first Wood lowers k to 0, Iron leaves it alone, and the second Wood is
    // returned.
    for (srsResourceFlow& flow : flows)
        if (flow.GetResourceName() == name && k-- == 0)
            return &flow;
    return nullptr;
}

// BuildFlows numbers each list from 0, so a produced and a required flow can carry the same id. An
// id means something only together with its list.
srsResourceFlow* FlowById(oxVector<srsResourceFlow>& flows, u32 id)
{
    for (srsResourceFlow& flow : flows)
        if (flow.m_uId == id)
            return &flow;
    return nullptr;
}

// Asks the prototype of each flow's type whether it matches, where NthFlowNamed compares the
// flow's own name. The results point into the vector and hold only until it is cleared or resized.
void CollectMatching(oxVector<srsResourceFlow>& flows, const oxFixedString& name, oxVector<srsResourceFlow*>& out)
{
    out.clear();
    for (srsResourceFlow& flow : flows)
        if (flow.GetResourceType() && flow.GetResourceType()->GetProto().MatchesResource(name))
            out.push_back(&flow);
}

f64 SumValues(const oxVector<srsResourceFlow>& flows)
{
    f64 total = 0.0;
    for (const srsResourceFlow& flow : flows)
        total += flow.GetValue();
    return total;
}

// The lookup by component type is what makes the downcast valid. A null entity and an entity
// without the component both give null, so callers need a single check.
scCoResourceAgent* AgentOf(ceEntity* entity)
{
    ceComponent* component = entity ? entity->GetComponent(scCoResourceAgent::E_COMPONENT_TYPE) : nullptr;
    return component ? static_cast<scCoResourceAgent*>(component) : nullptr;
}

// Pending pointer fixups into flows about to be freed are dropped.
void CancelPending(cbSave* save, oxVector<srsResourceFlow>& flows)
{
    if (!save)
        return;
    // The save identifies a pending fixup by the address of the slot it will fill. This therefore
    // has to run while the flows still exist; each deal has two such slots, its contact and its
    // path.
    for (srsResourceFlow& flow : flows)
        for (u32 i = 0; i < flow.m_vTransactions.size(); ++i)
        {
            save->CancelPending(&flow.m_vTransactions.ContactSlot(i));
            save->CancelPending(&flow.m_vTransactions.TermsSlot(i).m_pPath);
        }
}
} // namespace

scCoResourceAgent::scCoResourceAgent() { BindPool("SCCORESOURCEAGENT"); }
scCoResourceAgent::~scCoResourceAgent() = default;

// Rebuilds one list from the section entries, in their order, with the position as id. The list
// gets its full size before any flow is filled in, so the flows do not move while this runs.
void scCoResourceAgent::BuildFlows(oxVector<srsResourceFlow>& flows, const oxVector<srsResourceMaxFlow>& entries,
                                   bool required)
{
    // Clearing before the resize makes every element a new flow; a resize alone would keep
    // existing elements along with their old deals.
    flows.clear();
    flows.resize(entries.size());
    for (u32 i = 0; i < entries.size(); ++i)
    {
        const srsResourceMaxFlow& entry = entries[i];
        srsResourceFlow& flow = flows[i];
        flow.SetResource(entry.GetResourceType());
        flow.m_uId = i;
        flow.m_bRequired = required;
        flow.m_pResourceAgent = this;
        flow.m_uMaxQuantity = entry.m_uResourceNumber;
        // Only produced flows start with stock, and it equals their maximum: an entry of 50 gives
        // a maximum of 50 and a stock of 50. The minimum unit price is likewise copied for
        // produced flows alone.
        if (!required)
        {
            flow.SetStock(entry.m_uResourceNumber);
            flow.m_dResourceUnitMinPriceBenef = entry.m_dResourceUnitMinPriceBenef;
        }
    }
}

bool scCoResourceAgent::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    cePrototypeSection* section = prototype ? prototype->GetSection(sbEPrototypeSection_RESOURCEAGENT, false) : nullptr;
    m_pPrototype = static_cast<scPsResourceAgent*>(section);
    // A prototype without the section is no failure: creation succeeds and no flows are built.
    if (!m_pPrototype)
        return true;
    BuildFlows(m_vProducedFlows, m_pPrototype->GetProductions(), false);
    BuildFlows(m_vRequiredFlows, m_pPrototype->GetRequirements(), true);
    m_uReserved = E_NO_RESERVED;
    return true;
}

// Puts the prototype pointer, the live flows and the reserved word back to the values a newly
// constructed agent has.
bool scCoResourceAgent::OnDestroy()
{
    m_vProducedFlows.clear();
    m_vRequiredFlows.clear();
    m_pPrototype = nullptr;
    m_uReserved = E_NO_RESERVED;
    return true;
}

// Runs the after-load check on the live flows first, then discards the flows of old chunks, and
// last decides whether the agent's deals can stay.
void scCoResourceAgent::PostLoad(cbSave* save)
{
    for (srsResourceFlow& flow : m_vProducedFlows)
        flow.CheckAfterLoad();
    for (srsResourceFlow& flow : m_vRequiredFlows)
        flow.CheckAfterLoad();
    // Both cancellations come before the clears below. Otherwise the save would still hold
    // addresses inside freed flows and could write through them.
    CancelPending(save, m_vOldProducedFlows);
    CancelPending(save, m_vOldRequiredFlows);
    m_vOldProducedFlows.clear();
    m_vOldRequiredFlows.clear();
    // A single flow without a type, in either list, costs the agent all its deals, including those
    // of its typed flows.
    bool untyped = false;
    for (const oxVector<srsResourceFlow>* flows : {&m_vProducedFlows, &m_vRequiredFlows})
        for (const srsResourceFlow& flow : *flows)
            untyped = untyped || !flow.GetResourceType();
    if (untyped)
        RemoveAllTransactions();
}

void scCoResourceAgent::OnMessage(s32 code, const cmeMessage& message)
{
    if (code != 0)
        return;
    // Paths are compared by pointer, and only in the deals of produced flows. The first match sets
    // the parameter; without a match the request is left as it was.
    if (message.GetType() == E_MESSAGE_PATH_INFO)
    {
        const smtSpawnMessage* data = message.GetParam<smtSpawnMessage*>(0);
        if (!data || !data->m_pPath || !data->m_pRequest)
            return;
        for (const srsResourceFlow& flow : m_vProducedFlows)
            for (const srsResourceTransaction& deal : flow.m_vTransactions)
                if (deal.m_pPath == data->m_pPath)
                {
                    data->m_pRequest->SetParameter("resource", flow.GetResourceName().c_str());
                    return;
                }
        return;
    }
    if (message.GetType() != E_MESSAGE_BUILDING_KIND)
        return;
    u32* flags = message.GetParam<u32*>(0);
    ceEntity* entity = GetEntity();
    ceComponent* component = entity ? entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE) : nullptr;
    const scCoBudgetAgent* budget = component ? static_cast<scCoBudgetAgent*>(component) : nullptr;
    // Flags are given only to a building with a budget agent that is not bankrupt and has a
    // prototype that is not a city link. In all other cases the caller's flags stay unchanged.
    if (!flags || !budget || budget->IsBankrupt() || !budget->GetProto() || budget->GetProto()->IsCityLinkBuilding())
        return;
    // The bits are added to what the caller passed in. A building with flows in both lists gets
    // 0x10 and 0x20, together 0x30.
    if (!m_vProducedFlows.empty())
        *flags |= E_FLAG_PRODUCER;
    if (!m_vRequiredFlows.empty())
        *flags |= E_FLAG_CONSUMER;
}

srsResourceFlow* scCoResourceAgent::GetProducedFlowById(u32 id) { return FlowById(m_vProducedFlows, id); }
srsResourceFlow* scCoResourceAgent::GetRequiredFlowById(u32 id) { return FlowById(m_vRequiredFlows, id); }
// Returns the first flow with exactly this name; later flows of the same name are reached through
// GetProducedFlows or by id.
srsResourceFlow* scCoResourceAgent::FindProducedFlow(const oxFixedString& name)
{
    return NthFlowNamed(m_vProducedFlows, name, 0);
}
srsResourceFlow* scCoResourceAgent::FindRequiredFlow(const oxFixedString& name)
{
    return NthFlowNamed(m_vRequiredFlows, name, 0);
}

void scCoResourceAgent::GetProducedFlows(const oxFixedString& name, oxVector<srsResourceFlow*>& out)
{
    CollectMatching(m_vProducedFlows, name, out);
}

void scCoResourceAgent::GetRequiredFlows(const oxFixedString& name, oxVector<srsResourceFlow*>& out)
{
    CollectMatching(m_vRequiredFlows, name, out);
}

f64 scCoResourceAgent::GetProducedValue() const { return SumValues(m_vProducedFlows); }
f64 scCoResourceAgent::GetRequiredValue() const { return SumValues(m_vRequiredFlows); }

bool scCoResourceAgent::AreContactsValid() const
{
    // The flows' deal arrays lie apart in memory: asked for all at once, they arrive
    // together instead of one after the other.
    for (const srsResourceFlow& flow : m_vProducedFlows)
        sbPrefetch(flow.m_vTransactions.data());
    for (const srsResourceFlow& flow : m_vRequiredFlows)
        sbPrefetch(flow.m_vTransactions.data());
    // One manager lookup serves all the flows. The first flow that fails ends the check, and an
    // agent without flows passes.
    const srsResourceManager* manager = srsResourceManager::s_FindInstance();
    for (const srsResourceFlow& flow : m_vProducedFlows)
        if (!flow.AreContactsListed(manager))
            return false;
    for (const srsResourceFlow& flow : m_vRequiredFlows)
        if (!flow.AreContactsListed(manager))
            return false;
    return true;
}

void scCoResourceAgent::RemoveAllTransactions()
{
    for (srsResourceFlow& flow : m_vRequiredFlows)
        flow.RemoveAll(true);
    for (srsResourceFlow& flow : m_vProducedFlows)
        flow.RemoveAll(true);
}

// The layout is the count, then all names, then all flow chunks in the same order. Loading never
// resizes the list: the flows come from the prototype, and the saved data only fills those whose
// names match.
bool scCoResourceAgent::SerializeNamedFlows(oxStreamIO& stream, cbSerializeTag& tag, cbSave& save,
                                            oxVector<srsResourceFlow>& flows)
{
    // When loading, this initial value is overwritten by the saved count, which may differ from
    // the number of live flows.
    u32 count = (u32)flows.size();
    if (stream.SerializeU32(count) != 1 ||
        !srsCountFits(tag, stream, count, kLeastNamedFlowBytes, "scCoResourceAgent::Serialize", kAgentModule))
        return false;
    if (!stream.IsLoading())
    {
        bool result = true;
        // The call stands left of && so that it still runs after an earlier failure. Every name
        // and chunk is attempted, and the failure is only remembered in the result.
        for (srsResourceFlow& flow : flows)
        {
            oxFixedString name = flow.GetResourceName();
            result = name.Serialize(stream) && result;
        }
        for (srsResourceFlow& flow : flows)
            result = flow.Serialize(stream, save) && result;
        return result;
    }
    // Sized from the stream's count, which is why the count is tested above before this
    // allocation.
    std::vector<oxFixedString> names(count);
    for (oxFixedString& name : names)
        if (!name.Serialize(stream))
            return false;
    // The k-th chunk of a name goes to the k-th flow of that name; the others are skipped.
    std::vector<oxFixedString> seen;
    for (const oxFixedString& name : names)
    {
        // k is the number of times this name came earlier in the saved list. Saved names Wood,
        // Iron, Wood give k = 0, 0, 1, so the two Wood chunks reach two different flows instead of
        // both loading into the first.
        u32 k = 0;
        for (const oxFixedString& earlier : seen)
            k += earlier == name ? 1 : 0;
        seen.push_back(name);
        // An empty name is never matched to a flow, so its chunk is passed over like that of a
        // resource the building no longer has.
        srsResourceFlow* flow = name.IsEmpty() ? nullptr : NthFlowNamed(flows, name, k);
        if (flow)
        {
            // A damaged flow chunk is reported and skipped by the flow itself. A chunk naming
            // another resource does not move the flow to it: the flow stays the one its name was
            // listed under, which is what a later save lists again.
            srsResourceType* const type = flow->GetResourceType();
            flow->Serialize(stream, save);
            if (flow->GetResourceName() != name)
            {
                OX_ERROR(kAgentModule,
                         "scCoResourceAgent::Serialize: the flow chunk listed as %s names %s; the flow stays %s",
                         name.c_str(), flow->GetResourceName().c_str(), name.c_str());
                // The type remembered before the read is put back directly; a flow that had none
                // is set again from the listed name.
                if (type)
                    flow->SetResource(type);
                else
                    flow->SetResource(name);
            }
            continue;
        }
        // The chunks follow each other without an index, so an unwanted one must still be opened
        // and skipped to reach the next. If its header is invalid, the next position is unknown
        // and the load stops.
        cbSerializeTag skipped(stream, srsResourceFlow::E_CHUNK_VERSION);
        if (!skipped.IsValid())
            return false;
        skipped.Skip();
    }
    return true;
}

// Reads the form without names into a holding list, because nothing there tells which live flow a
// chunk belongs to. The live flows keep what creation gave them.
bool scCoResourceAgent::SerializeOldFlows(oxStreamIO& stream, cbSerializeTag& tag, cbSave& save,
                                          oxVector<srsResourceFlow>& flows)
{
    u32 count = 0;
    if (stream.SerializeU32(count) != 1 ||
        !srsCountFits(tag, stream, count, kLeastFlowBytes, "scCoResourceAgent::Serialize", kAgentModule))
        return false;
    flows.clear();
    // All flows exist before the first is read, since the save may keep addresses of slots inside
    // them and growing the list during the loop would move them.
    flows.resize(count);
    for (srsResourceFlow& flow : flows)
        flow.Serialize(stream, save);
    return true;
}

// Writes the count and the bare flow chunks, the layout SerializeOldFlows reads. A failed flow
// does not stop the ones after it.
bool scCoResourceAgent::WriteOldFlows(oxStreamIO& stream, cbSave& save, oxVector<srsResourceFlow>& flows)
{
    u32 count = (u32)flows.size();
    bool result = stream.SerializeU32(count) == 1;
    for (srsResourceFlow& flow : flows)
        result = flow.Serialize(stream, save) && result;
    return result;
}

static_assert((u32)srsESaveTag_RESOURCEAGENT == (u32)scCoResourceAgent::E_COMPONENT_TYPE,
              "deals find an agent by its component record's kind tag");

// Both conditions are needed: no chunk begins here, and one begins four bytes on. If neither place
// holds a chunk the answer is false, and SerializeAt then meets the bad header itself.
bool scCoResourceAgent::HasEarlierIdPrefix(oxStreamIO& stream)
{
    // The chunk begins either here or four bytes on. Where the other form's bytes stand,
    // no chunk can begin: the chunk-size table lists none there, and read as a chunk header
    // a save id or the agent's first word gives a size below its own field or past the
    // record (or, with tagged chunks, no tag).
    return !cbSerializeTag::s_IsChunkAhead(stream, 0, E_CHUNK_VERSION) &&
           cbSerializeTag::s_IsChunkAhead(stream, E_EARLIER_ID_BYTES, E_CHUNK_VERSION);
}

bool scCoResourceAgent::Serialize(oxStreamIO& stream, cbSave* save)
{
    return SerializeAt(stream, save, E_CHUNK_VERSION);
}

// The requested version matters only for writing. Below 2 the chunk holds two lists without names,
// version 2 adds the names, and version 3 also puts the reserved word in front of them.
bool scCoResourceAgent::SerializeAt(oxStreamIO& stream, cbSave* save, u16 writeVersion)
{
    if (!save)
        return false;
    // The saved form is the chunk alone: the component record before it registered this
    // agent (kind tag E_COMPONENT_TYPE), which is how deals and the manager's list name it.
    // Saves of earlier builds repeated that save id before the chunk; such a save is told
    // apart by where its chunk stands and the id is passed over.
    if (stream.IsLoading() && HasEarlierIdPrefix(stream))
    {
        // Read only to move the stream past it; the value is not used.
        u32 repeatedId = 0;
        stream.SerializeU32(repeatedId);
    }
    cbSerializeTag tag(stream, writeVersion);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    bool result = true;
    if (!stream.IsLoading() && version < 2)
        result = WriteOldFlows(stream, *save, m_vProducedFlows) && WriteOldFlows(stream, *save, m_vRequiredFlows);
    else if (stream.IsLoading() && version < 2)
    {
        OX_ERROR(kAgentModule, "scCoResourceAgent::Serialize: too old save version! resources info are lost!");
        // Produced flows come first, as in writing. If they fail, the required ones are not read,
        // because the stream position can no longer be relied on. If both succeed the load counts
        // as successful, although their contents are dropped later.
        result = SerializeOldFlows(stream, tag, *save, m_vOldProducedFlows) &&
                 SerializeOldFlows(stream, tag, *save, m_vOldRequiredFlows);
    }
    else
    {
        // A version 2 chunk has no such word, so the member keeps the value it had before the
        // load.
        if (version >= 3)
            result = stream.SerializeU32(m_uReserved) == 1;
        result = result && SerializeNamedFlows(stream, tag, *save, m_vProducedFlows) &&
                 SerializeNamedFlows(stream, tag, *save, m_vRequiredFlows);
    }
    // Skipping the rest of a damaged chunk lets the data after it be read from the right place.
    // The function still returns false.
    if (!result && stream.IsLoading())
    {
        OX_ERROR(kAgentModule, "scCoResourceAgent::Serialize: the chunk of version %u is damaged", (u32)version);
        tag.Skip();
    }
    return result;
}

scCoResourceAgent* scCoResourceAgent::s_FindOf(ceEntity* entity) { return AgentOf(entity); }

f64 scCoResourceAgent::s_GetProducedValueOf(ceEntity* entity)
{
    const scCoResourceAgent* agent = AgentOf(entity);
    return agent ? agent->GetProducedValue() : 0.0;
}

// Both outputs are emptied before the lookup, so a failed call leaves no old entries behind. Flows
// without a type are left out, so a position in an output need not equal the position in the flow
// list.
bool scCoResourceAgent::s_GetFlowHealthsOf(ceEntity* entity, FlowHealths& required, FlowHealths& produced)
{
    required.clear();
    produced.clear();
    const scCoResourceAgent* agent = AgentOf(entity);
    if (!agent)
        return false;
    for (const srsResourceFlow& flow : agent->GetRequiredFlows())
        if (const srsResourceType* type = flow.GetResourceType())
            required.push_back(std::make_pair(flow.GetResourceName(), (s32)type->GetState().m_eHealthState));
    for (const srsResourceFlow& flow : agent->GetProducedFlows())
        if (const srsResourceType* type = flow.GetResourceType())
            produced.push_back(std::make_pair(flow.GetResourceName(), (s32)type->GetState().m_eHealthState));
    return true;
}

f64 scCoResourceAgent::s_GetRequiredValueOf(ceEntity* entity)
{
    const scCoResourceAgent* agent = AgentOf(entity);
    return agent ? agent->GetRequiredValue() : 0.0;
}

// Reads the prototype's entries and not the live flows, so the number is the configured amount and
// does not follow the current stock. When false is returned, number is left untouched.
bool scCoResourceAgent::s_GetProductionOf(ceEntity* entity, const oxFixedString& resource, u32& number)
{
    const scCoResourceAgent* agent = AgentOf(entity);
    const scPsResourceAgent* section = agent ? agent->GetPrototype() : nullptr;
    if (!section)
        return false;
    // The requested name goes through s_MakeName once, before the loop, so that the comparison
    // uses the form it produces.
    const oxFixedString name = srsResourceType::s_MakeName(resource.c_str());
    // The first entry wins: with Wood 50 followed by Wood 30, the result is 50 and not their sum.
    for (const srsResourceMaxFlow& entry : section->GetProductions())
        if (entry.GetResourceName() == name)
        {
            number = entry.m_uResourceNumber;
            return true;
        }
    return false;
}
