#pragma once
// The resource agent component (SCCORESOURCEAGENT, type 24): the live resource
// flows of one building, one per entry of its RESOURCEAGENT section, and the
// object that the deals of other buildings name as their contact.
#include <utility>

#include "ceComponent.h"
#include "mpPropertySet.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "sbPrefetch.h"
#include "srsResourceFlow.h"

class cbSerializeTag;
class srsResourceMaxFlow;
class scPsResourceAgent;

class scCoResourceAgent : public ceComponent
{
    MP_DECLARE_PROPERTY_SET(scCoResourceAgent)
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 24, // SCCORESOURCEAGENT
        E_MESSAGE_PATH_INFO = 6,
        E_MESSAGE_BUILDING_KIND = 18,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 3,
        E_EARLIER_ID_BYTES = 4, // the save id that saves of earlier builds wrote before the chunk
    };
    enum : u32
    {
        E_FLOW_PATHS = 200, // "ResourceComponent/Flow/Required1" .. 200, the same for "Produced"
        E_FLAG_PRODUCER = 0x10,
        E_FLAG_CONSUMER = 0x20,
        E_NO_RESERVED = 0xFFFFFFFFu,
    };

    scCoResourceAgent();
    ~scCoResourceAgent() override;

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    // Builds one flow per entry of the prototype's section (none without a section).
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // Drops the deals a load cannot trust.
    void PostLoad(cbSave* save) override;
    // Channel 0: 6 names the resource of the produced flow whose deal holds the path;
    // 18 sets 0x10 and 0x20 for a working building that produces and requires.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // One chunk of version 3, nothing before it; saved flows load into the flows of their
    // name. Chunks older than 2 are reported and dropped. A damaged chunk is reported and
    // fails. The form of earlier builds (the agent's save id, then the chunk) loads too.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // The same written at the given version (below 2: the flows without names).
    bool SerializeAt(oxStreamIO& stream, cbSave* save, u16 writeVersion);
    // Reading: the bytes at the position are the earlier builds' form.
    static bool HasEarlierIdPrefix(oxStreamIO& stream);

    srsResourceFlow* GetProducedFlowById(u32 id);
    srsResourceFlow* GetRequiredFlowById(u32 id);
    srsResourceFlow* FindProducedFlow(const oxFixedString& name);
    srsResourceFlow* FindRequiredFlow(const oxFixedString& name);
    // The flows whose type answers to the name (a replacement too); untyped ones are passed over.
    void GetProducedFlows(const oxFixedString& name, oxVector<srsResourceFlow*>& out);
    void GetRequiredFlows(const oxFixedString& name, oxVector<srsResourceFlow*>& out);
    f64 GetProducedValue() const;
    f64 GetRequiredValue() const;
    bool AreContactsValid() const;
    void RemoveAllTransactions();
    // What a walk reads, for s_PrefetchAhead: wanted(flow, required) takes the flows
    // whose deal arrays it reads; s_bRequired whether it reads the required flows at
    // all, s_bFigures whether it reads the flows' stock and type, s_bEntity whether it
    // reads the agent's entity. This one is the contact check's: every flow's deals,
    // neither stock nor type nor entity.
    struct AnyFlow
    {
        static constexpr bool s_bRequired = true;
        static constexpr bool s_bFigures = false;
        static constexpr bool s_bEntity = false;
        bool operator()(const srsResourceFlow&, bool) const { return true; }
    };
    // A walk over many agents asks for the memory of the agents a few places ahead of
    // the one it works on, in stages: the agent's flow array bounds, its flows, then
    // the deal arrays of the flows wanted takes (each stage reads what the one before
    // has brought), so the scattered blocks arrive while earlier agents are worked on
    // instead of one after the other. Only the lines the walk reads are asked for.
    template <class Wanted = AnyFlow>
    static void s_PrefetchAhead(const oxVector<scCoResourceAgent*>& agents, size_t index, Wanted wanted = Wanted())
    {
        const size_t count = agents.size();
        if (index + E_PREFETCH_AGENT < count && agents[index + E_PREFETCH_AGENT])
            agents[index + E_PREFETCH_AGENT]->PrefetchSelf<Wanted>();
        if (index + E_PREFETCH_FLOWS < count && agents[index + E_PREFETCH_FLOWS])
            agents[index + E_PREFETCH_FLOWS]->PrefetchFlows<Wanted>();
        if (index + E_PREFETCH_DEALS < count && agents[index + E_PREFETCH_DEALS])
            agents[index + E_PREFETCH_DEALS]->PrefetchDeals(wanted);
    }
    // The agent's own lines a walk reads: its flow array bounds, with its entity.
    template <class Wanted = AnyFlow>
    void PrefetchSelf() const
    {
        if constexpr (Wanted::s_bEntity)
            sbPrefetch(this);
        s_PrefetchBlock(&m_vProducedFlows, sizeof(m_vProducedFlows));
        if constexpr (Wanted::s_bRequired)
            s_PrefetchBlock(&m_vRequiredFlows, sizeof(m_vRequiredFlows));
    }
    // Of each flow, what the walk reads: its deal array bounds, with its stock and type.
    template <class Wanted = AnyFlow>
    void PrefetchFlows() const
    {
        for (const srsResourceFlow& flow : m_vProducedFlows)
            flow.Prefetch(Wanted::s_bFigures);
        if constexpr (Wanted::s_bRequired)
            for (const srsResourceFlow& flow : m_vRequiredFlows)
                flow.Prefetch(Wanted::s_bFigures);
    }
    template <class Wanted = AnyFlow>
    void PrefetchDeals(Wanted wanted = Wanted()) const
    {
        for (const srsResourceFlow& flow : m_vProducedFlows)
            if (wanted(flow, false))
                s_PrefetchBlock(flow.m_vTransactions.data(), (1 + flow.m_vTransactions.size()) * sizeof(u32));
        if constexpr (Wanted::s_bRequired)
            for (const srsResourceFlow& flow : m_vRequiredFlows)
                if (wanted(flow, true))
                    s_PrefetchBlock(flow.m_vTransactions.data(), (1 + flow.m_vTransactions.size()) * sizeof(u32));
    }

    scPsResourceAgent* GetPrototype() const { return m_pPrototype; }
    oxVector<srsResourceFlow>& GetProducedFlows() { return m_vProducedFlows; }
    oxVector<srsResourceFlow>& GetRequiredFlows() { return m_vRequiredFlows; }
    const oxVector<srsResourceFlow>& GetProducedFlows() const { return m_vProducedFlows; }
    const oxVector<srsResourceFlow>& GetRequiredFlows() const { return m_vRequiredFlows; }
    u32 GetReserved() const { return m_uReserved; }
    // The saved reserved word is the freight rules' last freight turn: -1 never
    // considered (after create or destroy), E_FREIGHT_EXCLUDED kept out of
    // freight service, else the turn of the last freight path.
    static constexpr s32 E_FREIGHT_EXCLUDED = (s32)0x80000000u;
    s32 GetLastFreightTurn() const { return (s32)m_uReserved; }
    void SetLastFreightTurn(s32 turn) { m_uReserved = (u32)turn; }

    // (resource name, city health of its type) of each flow, in flow order.
    typedef oxVector<std::pair<oxFixedString, s32>> FlowHealths;

    // The entity's resource agent, or null.
    static scCoResourceAgent* s_FindOf(ceEntity* entity);
    // The money value of the produced flows of the entity's resource agent, 0 without one.
    static f64 s_GetProducedValueOf(ceEntity* entity);
    // The health of the resource type of each required and produced flow of the
    // entity's resource agent (a flow without type is left out); false, both empty,
    // without a resource agent.
    static bool s_GetFlowHealthsOf(ceEntity* entity, FlowHealths& required, FlowHealths& produced);
    // The money value of the required flows of the entity's resource agent, 0 without one.
    static f64 s_GetRequiredValueOf(ceEntity* entity);
    // ResourceNumber of the first production entry of that resource in the entity's
    // RESOURCEAGENT section; false without a resource agent or entry.
    static bool s_GetProductionOf(ceEntity* entity, const oxFixedString& resource, u32& number);

private:
    // How many places ahead each stage of s_PrefetchAhead works, and the most bytes of
    // one array it asks for.
    enum : size_t
    {
        E_PREFETCH_AGENT = 16,
        E_PREFETCH_FLOWS = 10,
        E_PREFETCH_DEALS = 5,
        E_PREFETCH_MAX_BYTES = 512,
        E_CACHE_LINE = 64,
    };
    static void s_PrefetchBlock(const void* data, size_t bytes)
    {
        const char* begin = static_cast<const char*>(data);
        if (bytes > E_PREFETCH_MAX_BYTES)
            bytes = E_PREFETCH_MAX_BYTES;
        for (size_t offset = 0; offset < bytes; offset += E_CACHE_LINE)
            sbPrefetch(begin + offset);
        if (bytes != 0)
            sbPrefetch(begin + bytes - 1);
    }

    bool SerializeNamedFlows(oxStreamIO& stream, cbSerializeTag& tag, cbSave& save, oxVector<srsResourceFlow>& flows);
    bool SerializeOldFlows(oxStreamIO& stream, cbSerializeTag& tag, cbSave& save, oxVector<srsResourceFlow>& flows);
    bool WriteOldFlows(oxStreamIO& stream, cbSave& save, oxVector<srsResourceFlow>& flows);
    void BuildFlows(oxVector<srsResourceFlow>& flows, const oxVector<srsResourceMaxFlow>& entries, bool required);

    scPsResourceAgent* m_pPrototype = nullptr;
    oxVector<srsResourceFlow> m_vProducedFlows;
    oxVector<srsResourceFlow> m_vRequiredFlows;
    oxVector<srsResourceFlow> m_vOldProducedFlows;
    oxVector<srsResourceFlow> m_vOldRequiredFlows;
    u32 m_uReserved = E_NO_RESERVED;
};
