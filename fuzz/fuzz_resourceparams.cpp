// The resource records' readers. The first byte picks one: 0 the consumption file
// (then updates for a few citizen counts), 1 a resource type state chunk, 2 a deal
// chunk (its pointers name objects that may not exist), 3 the resource list, 4 a
// RESOURCEAGENT element, 5 the section's chunk, 6 a flow chunk, 7 a resource agent
// chunk, 8 the resource manager's chunk. What reads is written again and reads back to
// the same bytes.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "cbSave.h"
#include "cbXMLBank.h"
#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"
#include "scCoResourceAgent.h"
#include "scPsResourceAgent.h"
#include "srsResourceManager.h"
#include "srsResourceParams.h"
#include "srsResourceTransaction.h"
#include "srsResourceType.h"
#include "srsResourceTypeState.h"
#include "tfFuzzSupport.h"

namespace
{
std::shared_ptr<oxStreamBin> ResourceStream(const u8* data, size_t size, bool reading)
{
    auto stream = std::make_shared<oxStreamBin>();
    if (reading)
    {
        if (size)
            stream->CopyFromBuffer(data, (u32)size);
        stream->Seek(0, oxStream::E_SEEK_BEGIN);
    }
    stream->SetSerializeMode(reading ? oxStreamIO::E_IO_READ : oxStreamIO::E_IO_WRITE);
    return stream;
}

// Reads the record, resolving its pointers as a finished load does; false when it did not read.
template <class Record>
bool ResourceRead(Record& record, const u8* data, size_t size)
{
    auto in = ResourceStream(data, size, true);
    cbSave save(37, 0);
    save.SetStream(in);
    const bool read = record.Serialize(*in, save);
    save.ResolvePointers(true);
    return read;
}

template <class Record>
std::vector<u8> ResourceWrite(Record& record)
{
    auto out = ResourceStream(nullptr, 0, false);
    cbSave save(37, 0);
    save.SetStream(out);
    record.Serialize(*out, save);
    const u8* bytes = static_cast<const u8*>(out->GetBuffer());
    return std::vector<u8>(bytes, bytes + out->GetSize());
}

template <class Record>
void ResourceRoundTrip(const u8* data, size_t size)
{
    Record first;
    if (!ResourceRead(first, data, size))
        return;
    const std::vector<u8> written = ResourceWrite(first);
    Record again;
    ResourceRead(again, written.data(), written.size());
    TF_FUZZ_CHECK(ResourceWrite(again) == written);
}

void ConsumptionFile(const u8* data, size_t size)
{
    oxXML document;
    if (!document.Parse(std::string((const char*)data, size).c_str()))
        return;
    srsResourceParams params;
    params.ReadDocument(document);
    const u32 counts[] = {0, 1, 1000, 1001, 3001, 5001, 25000, 0xFFFFFFFFu};
    for (u32 n : counts)
    {
        params.UpdateConsumption(n);
        u32 lower = 0;
        u32 upper = 0;
        if (params.FindRanges(n, lower, upper))
            TF_FUZZ_CHECK(params.GetCurrentTable().m_Resources.m_vEntries.size() ==
                          params.GetRanges()[lower].m_Consumption.m_Resources.m_vEntries.size());
        for (const srsResourceEntry& entry : params.GetCurrentTable().m_Resources.m_vEntries)
        {
            u32 value = 0;
            TF_FUZZ_CHECK(params.GetCurrentConsumption(entry.m_Name, value));
        }
    }
    mpProperty* view = params.GetProperty("ResourceParams/Range1/Resource/resource01/Value");
    if (view)
        view->GetVariable(&params);
}

// The resource world of modes 3 to 7: a resource manager with food, goods and energy,
// the agent's component pool and the section's pool.
struct ResourceWorld
{
    ResourceWorld()
    {
        manager.Init();
        for (const char* name : {"food", "goods", "energy"})
            manager.AddResourceType(name);
        world.AddPool<scCoResourceAgent>("SCCORESOURCEAGENT", scCoResourceAgent::E_COMPONENT_TYPE, 0, nullptr,
                                         &manager);
        ceTestWorld::InitSections(sections, "RESOURCEAGENT", "ResourceComponent", sbEPrototypeSection_RESOURCEAGENT);
    }
    ~ResourceWorld()
    {
        sections.Exit();
        manager.Exit();
    }
    srsResourceType* Type(const char* name) const { return manager.FindResourceByName(oxFixedString(name)); }

    cmRegistrySet registries;
    srsResourceManager manager;
    ceTestWorld world;
    ceTypedPrototypeSectionPool<scPsResourceAgent> sections;
};

// The list file as the manager loads it, beside fixed price levels. Every loaded type
// is found by its name and every replacement search ends; a failing list keeps food.
void ResourceList(ResourceWorld& world, const u8* data, size_t size)
{
    static const char kLevels[] =
        "<resources><consumption><citizenrange min=\"0\" max=\"1000\"><resources><food>100</food></resources>"
        "<threshold/></citizenrange></consumption><pricelevels><verylow><percent>200</percent></verylow>"
        "<low><percent>125</percent></low><medium><percent>100</percent></medium><high><percent>80</percent>"
        "</high><veryhigh><percent>50</percent></veryhigh></pricelevels></resources>";
    tfFuzzWriteFile("resource_levels.xml", kLevels, sizeof(kLevels) - 1);
    tfFuzzWriteFile("resource_list.xml", data, size);
    cbXMLBank::Create();
    const bool loaded = world.manager.LoadResourceFiles("resource_levels.xml", "resource_list.xml");
    cbXMLBank::Destroy();
    const oxVector<srsResourceType*>& types = world.manager.GetResourceTypes();
    if (!loaded)
        TF_FUZZ_CHECK(types.size() == 3 && world.Type("food"));
    for (u32 i = 0; i < types.size(); ++i)
    {
        const s32 index = world.manager.GetResourceIndexByName(types[i]->GetName());
        TF_FUZZ_CHECK(index >= 0 && (u32)index <= i);
        TF_FUZZ_CHECK(world.manager.FindResourceByName(types[i]->GetName()) == types[(u32)index]);
    }
    // Links between the first types, a cycle among them, then every search.
    const u32 linked = types.size() < 8 ? (u32)types.size() : 8u;
    for (u32 i = 0; i < linked; ++i)
    {
        srsResourceTypeReplacement link(types[(i + 1) % linked]->GetName());
        link.m_pLinkedProto = &types[(i + 1) % linked]->GetProto();
        ((i & 1) ? types[i]->GetProto().m_vSecondReplacements : types[i]->GetProto().m_vFirstReplacements)
            .push_back(link);
    }
    for (u32 i = 0; i < linked; ++i)
    {
        TF_FUZZ_CHECK(types[i]->GetProto().MatchesResource(types[i]->GetName()));
        types[i]->GetProto().MatchesResource(oxFixedString("absent"));
    }
}

// Each entry of a list of at most 200 is bound to a type of its name or to none.
void CheckEntries(const ResourceWorld& world, const oxVector<srsResourceMaxFlow>& entries)
{
    TF_FUZZ_CHECK(entries.size() <= scPsResourceAgent::E_MAX_ENTRIES * 2);
    for (const srsResourceMaxFlow& entry : entries)
        TF_FUZZ_CHECK(
            entry.GetResourceType() ==
            (entry.GetResourceName().IsEmpty() ? nullptr : world.manager.FindResourceByName(entry.GetResourceName())));
}

// The section read from an element, then its chunk written and read back.
void SectionElement(const ResourceWorld& world, const u8* data, size_t size)
{
    oxXML document;
    if (!document.Parse(std::string((const char*)data, size).c_str()))
        return;
    scPsResourceAgent section;
    TF_FUZZ_CHECK(section.Create(&document, document.GetFirstChild()));
    TF_FUZZ_CHECK(section.GetRequirements().size() <= scPsResourceAgent::E_MAX_ENTRIES);
    TF_FUZZ_CHECK(section.GetProductions().size() <= scPsResourceAgent::E_MAX_ENTRIES);
    CheckEntries(world, section.GetRequirements());
    CheckEntries(world, section.GetProductions());
    oxStreamBin first;
    first.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(section.Serialize(first));
    scPsResourceAgent again;
    auto in = tfFuzzReadStream(first.GetBuffer(), first.GetSize());
    TF_FUZZ_CHECK(again.Serialize(*in));
    TF_FUZZ_CHECK(again.GetRequirements().size() == section.GetRequirements().size());
    TF_FUZZ_CHECK(again.GetProductions().size() == section.GetProductions().size());
}

std::vector<u8> SectionBytes(scPsResourceAgent& section)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(section.Serialize(out));
    const u8* bytes = static_cast<const u8*>(out.GetBuffer());
    return std::vector<u8>(bytes, bytes + out.GetSize());
}

void SectionChunk(const ResourceWorld& world, const u8* data, size_t size)
{
    scPsResourceAgent section;
    auto in = tfFuzzReadStream(data, size);
    if (!section.Serialize(*in))
        return;
    CheckEntries(world, section.GetRequirements());
    CheckEntries(world, section.GetProductions());
    const std::vector<u8> written = SectionBytes(section);
    scPsResourceAgent again;
    auto back = tfFuzzReadStream(written.data(), written.size());
    TF_FUZZ_CHECK(again.Serialize(*back));
    TF_FUZZ_CHECK(SectionBytes(again) == written);
}

// A flow chunk read into a produced flow of food bound to an agent of the manager.
void FlowChunk(ResourceWorld& world, const u8* data, size_t size)
{
    scCoResourceAgent agent;
    world.manager.AddResourceAgent(&agent);
    const auto load = [&](srsResourceFlow& flow, const u8* bytes, size_t length) {
        flow.m_bRequired = false;
        flow.m_pResourceAgent = &agent;
        flow.m_uMaxQuantity = 10;
        auto in = tfFuzzReadStream(bytes, length);
        cbSave save(37, 0);
        save.SetStream(in);
        save.RegisterObject(&agent, srsESaveTag_RESOURCEAGENT);
        const bool read = flow.Serialize(*in, save);
        save.ResolvePointers(true);
        return read;
    };
    const auto write = [&](srsResourceFlow& flow) {
        auto out = ResourceStream(nullptr, 0, false);
        cbSave save(37, 0);
        save.SetStream(out);
        save.RegisterObject(&agent, srsESaveTag_RESOURCEAGENT);
        flow.Serialize(*out, save);
        const u8* bytes = static_cast<const u8*>(out->GetBuffer());
        return std::vector<u8>(bytes, bytes + out->GetSize());
    };
    srsResourceFlow first;
    if (load(first, data, size))
    {
        TF_FUZZ_CHECK(first.GetResourceType() == world.manager.FindResourceByName(first.GetResourceName()));
        const std::vector<u8> written = write(first);
        srsResourceFlow again;
        load(again, written.data(), written.size());
        TF_FUZZ_CHECK(write(again) == written);
        // What is left names this listed agent (which has no flows) or nothing.
        first.CheckAfterLoad();
        TF_FUZZ_CHECK(first.AreContactsValid());
    }
    world.manager.RemoveResourceAgent(&agent);
}

// An agent with flows food and goods produced and food required, listed by the manager
// (so deals that name it find their partner flows when they are dropped).
struct FuzzAgent
{
    explicit FuzzAgent(ResourceWorld& owner) : world(owner)
    {
        const struct
        {
            oxVector<srsResourceFlow>& flows;
            const char* name;
            bool required;
        } flows[] = {{agent.GetProducedFlows(), "food", false},
                     {agent.GetProducedFlows(), "goods", false},
                     {agent.GetProducedFlows(), "food", false},
                     {agent.GetRequiredFlows(), "food", true}};
        for (const auto& f : flows)
        {
            srsResourceFlow flow;
            flow.SetResource(world.Type(f.name));
            flow.m_uId = (u32)f.flows.size();
            flow.m_bRequired = f.required;
            flow.m_pResourceAgent = &agent;
            flow.m_uMaxQuantity = 20;
            f.flows.push_back(flow);
        }
        world.manager.AddResourceAgent(&agent);
    }
    ~FuzzAgent() { world.manager.RemoveResourceAgent(&agent); }
    bool Load(const u8* bytes, size_t length)
    {
        auto in = tfFuzzReadStream(bytes, length);
        cbSave save(37, 0);
        save.SetStream(in);
        const bool read = agent.Serialize(*in, &save);
        save.ResolvePointers(true);
        agent.PostLoad(&save);
        return read;
    }
    std::vector<u8> Write()
    {
        auto out = ResourceStream(nullptr, 0, false);
        cbSave save(37, 0);
        save.SetStream(out);
        TF_FUZZ_CHECK(agent.Serialize(*out, &save));
        const u8* bytes = static_cast<const u8*>(out->GetBuffer());
        return std::vector<u8>(bytes, bytes + out->GetSize());
    }

    ResourceWorld& world;
    scCoResourceAgent agent;
};

void AgentChunk(ResourceWorld& world, const u8* data, size_t size)
{
    FuzzAgent first(world);
    if (!first.Load(data, size))
        return;
    // Every deal left after the load names a listed agent's flow that exists.
    TF_FUZZ_CHECK(first.agent.AreContactsValid());
    const std::vector<u8> written = first.Write();
    first.agent.RemoveAllTransactions();
    FuzzAgent again(world);
    again.Load(written.data(), written.size());
    TF_FUZZ_CHECK(again.Write() == written);
    again.agent.RemoveAllTransactions();
}
// The manager's chunk read over food, goods and energy with two agents registered
// before it; a chunk that reads is written again and reads back to the same bytes.
struct FuzzManagerChunk
{
    explicit FuzzManagerChunk(ResourceWorld& owner) : world(owner) {}
    bool Load(const u8* bytes, size_t length)
    {
        auto in = tfFuzzReadStream(bytes, length);
        cbSave save(37, 0);
        save.SetStream(in);
        for (scCoResourceAgent& agent : agents)
            save.RegisterObject(&agent, srsESaveTag_RESOURCEAGENT);
        const bool read = world.manager.SceneSerialize(*in, save);
        save.ResolvePointers(true);
        return read;
    }
    std::vector<u8> Write()
    {
        auto out = ResourceStream(nullptr, 0, false);
        cbSave save(37, 0);
        save.SetStream(out);
        for (scCoResourceAgent& agent : agents)
            save.RegisterObject(&agent, srsESaveTag_RESOURCEAGENT);
        TF_FUZZ_CHECK(world.manager.SceneSerialize(*out, save));
        const u8* bytes = static_cast<const u8*>(out->GetBuffer());
        return std::vector<u8>(bytes, bytes + out->GetSize());
    }

    ResourceWorld& world;
    scCoResourceAgent agents[2];
};

void ManagerChunk(ResourceWorld& world, const u8* data, size_t size)
{
    FuzzManagerChunk chunk(world);
    if (chunk.Load(data, size))
    {
        // Every listed agent is one of the two registered, or null.
        for (const scCoResourceAgent* agent : world.manager.GetResourceAgents())
            TF_FUZZ_CHECK(!agent || agent == &chunk.agents[0] || agent == &chunk.agents[1]);
        TF_FUZZ_CHECK(world.manager.GetResourceTypeCount() == 3);
        const std::vector<u8> written = chunk.Write();
        TF_FUZZ_CHECK(chunk.Load(written.data(), written.size()));
        TF_FUZZ_CHECK(chunk.Write() == written);
        world.manager.OnNotify(srsResourceManager::E_LOAD_FINISHED_NOTIFICATION, 0, nullptr);
        for (const scCoResourceAgent* agent : world.manager.GetResourceAgents())
            TF_FUZZ_CHECK(agent && world.manager.IsRegisteredAgent(agent));
    }
    // The agents go before the list that names them.
    world.manager.Reset(0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size < 1)
        return 0;
    if (!mpPropertyManager::s_GetInstance())
    {
        mpPropertyManager::Create(false);
        // Gone, with the class sets it keeps, before the leak check at the end of the run.
        std::atexit([] { mpPropertyManager::Destroy(); });
        // The class sets are built once and kept: made here, they are no leak of an input.
        srsResourceParams::s_GetPropertySet();
        srsResourceTypeState::s_GetPropertySet();
        srsResourceMaxFlow::s_GetPropertySet();
        srsResourceFlow::s_GetPropertySet();
        srsResourceType::s_GetPropertySet();
    }
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    const u8 reader = data[0] % 9;
    ++data;
    --size;
    if (reader == 0)
        ConsumptionFile(data, size);
    else if (reader == 1)
        ResourceRoundTrip<srsResourceTypeState>(data, size);
    else if (reader == 2)
        ResourceRoundTrip<srsResourceTransaction>(data, size);
    else
    {
        ResourceWorld world;
        if (reader == 3)
            ResourceList(world, data, size);
        else if (reader == 4)
            SectionElement(world, data, size);
        else if (reader == 5)
            SectionChunk(world, data, size);
        else if (reader == 6)
            FlowChunk(world, data, size);
        else if (reader == 7)
            AgentChunk(world, data, size);
        else
            ManagerChunk(world, data, size);
    }
    return 0;
}
