// The resource agent component: its flows from the section, its saves loaded by
// resource name, its answers to messages 6 and 18, its property paths, and the
// manager's list of agents.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "ceSaveTag.h"
#include "cmeMessage.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "smtSpawnRequest.h"
#include "srsResourceTestWorld.h"
#include "stPath.h"

namespace
{
// Stands in for a spawn request and keeps only the name and text pairs given to SetParameter, so a
// test can look at what an agent's answer wrote. The other overrides discard their argument. A
// second call with the same name replaces the first text.
class RecordingRequest : public smtSpawnRequest
{
public:
    void SetFlag(u8) override {}
    void SetParameter(const char* name, const char* text) override { m_Parameters[name] = text; }
    void SetLaneIndex(u32) override {}
    void AttachPathData(stPath*) override {}
    std::map<std::string, std::string> m_Parameters;
};

// Adds a save and load round trip for a lone agent chunk to the shared world, with no component
// record around it. ResourceAgentRecordTest below builds the record form on top of this.
class ResourceAgentTest : public srsResourceTestWorld
{
protected:
    // The version picks the chunk layout to write, so passing a lower number produces a save in an
    // old layout. No other object is registered with the save, so this suits agents whose flows
    // have no deals with contacts.
    std::vector<u8> Save(scCoResourceAgent* agent, u16 version = scCoResourceAgent::E_CHUNK_VERSION)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        EXPECT_TRUE(agent->SerializeAt(*out, &save, version));
        return BytesOf(*out);
    }
    // Runs a load in its full order: read the chunk, resolve the pointers, then PostLoad. The
    // position check proves that the reader consumed the whole chunk even when it skipped saved
    // flows. The result is that of Serialize alone.
    bool Load(scCoResourceAgent* agent, const std::vector<u8>& bytes)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        const bool read = agent->Serialize(*in, &save);
        EXPECT_EQ(in->Tell(), in->GetSize());
        save.ResolvePointers(true);
        agent->PostLoad(&save);
        return read;
    }
    // Gives the stocks in flow order, so one vector comparison checks the number of flows, their
    // order and their stocks together.
    static std::vector<u32> Stocks(oxVector<srsResourceFlow>& flows)
    {
        std::vector<u32> stocks;
        for (const srsResourceFlow& flow : flows)
            stocks.push_back(flow.GetStock());
        return stocks;
    }
};
} // namespace

TEST_F(ResourceAgentTest, FlowsFromTheSection)
{
    // The first list of a Building holds the produced flows and the second the required ones. An
    // entry is a resource name, a maximum and optionally a benefit per unit, which is 0 when left
    // out, as for goods.
    scCoResourceAgent* agent = NewAgent(Building{{{"food", 5, 1.5}, {"goods", 3}}, {{"energy", 4}}});
    ASSERT_EQ(agent->GetProducedFlows().size(), 2u);
    ASSERT_EQ(agent->GetRequiredFlows().size(), 1u);
    // A new produced flow starts full (stock 5 of 5) and a new required flow starts empty (0 of
    // 4). Ids are counted from 0 in each list separately, which is why food and energy both have
    // id 0.
    const struct
    {
        srsResourceFlow* flow;
        u32 id;
        bool required;
        const char* name;
        u32 maximum;
        u32 stock;
        f64 benefit;
    } cases[] = {
        {&agent->GetProducedFlows()[0], 0, false, "food", 5, 5, 1.5},
        {&agent->GetProducedFlows()[1], 1, false, "goods", 3, 3, 0.0},
        {&agent->GetRequiredFlows()[0], 0, true, "energy", 4, 0, 0.0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.flow->m_uId, c.id) << c.name;
        EXPECT_EQ(c.flow->m_bRequired, c.required) << c.name;
        EXPECT_EQ(c.flow->GetResourceType(), Type(c.name)) << c.name;
        EXPECT_EQ(c.flow->m_uMaxQuantity, c.maximum) << c.name;
        EXPECT_EQ(c.flow->GetStock(), c.stock) << c.name;
        EXPECT_EQ(c.flow->GetNbWanted(), 0u) << c.name;
        EXPECT_EQ(c.flow->m_dResourceUnitMinPriceBenef, c.benefit) << c.name;
        EXPECT_EQ(c.flow->m_pResourceAgent, agent) << c.name;
    }
    // A fresh agent has all bits of the reserved word set. The saved chunk starts with these four
    // bytes after its header, and DamagedChunkFails searches for them.
    EXPECT_EQ(agent->GetReserved(), 0xFFFFFFFFu);
    EXPECT_EQ(agent->GetProducedFlowById(1), &agent->GetProducedFlows()[1]);
    // Ids belong to one side: id 1 exists among the produced flows, but the single required flow
    // has id 0, so the required lookup returns null instead of crossing over.
    EXPECT_EQ(agent->GetRequiredFlowById(1), nullptr);
    EXPECT_EQ(agent->FindProducedFlow(oxFixedString("goods")), &agent->GetProducedFlows()[1]);
    // The search by name is bound to one side too: food is produced here, so it is not found among
    // the required flows.
    EXPECT_EQ(agent->FindRequiredFlow(oxFixedString("food")), nullptr);
    agent->GetProducedFlows()[0].SetValue(300.0);
    agent->GetProducedFlows()[1].SetValue(20.0);
    agent->GetRequiredFlows()[0].SetValue(120.0);
    // Each total sums its own side: 300 + 20 = 320 for the produced flows, with the required 120
    // left out.
    EXPECT_EQ(agent->GetProducedValue(), 320.0);
    EXPECT_EQ(agent->GetRequiredValue(), 120.0);
}

TEST_F(ResourceAgentTest, FlowsByNameAcceptReplacements)
{
    // The link is put on goods and points at food, meaning that goods is accepted where food is
    // asked for. Its prototype pointer is filled in by hand here.
    srsResourceTypeReplacement link(oxFixedString("food"));
    link.m_pLinkedProto = &Type("food")->GetProto();
    Type("goods")->GetProto().m_vSecondReplacements.push_back(link);
    // Energy has no link to food, so of the three produced flows the query must return the first
    // two, in flow order.
    scCoResourceAgent* agent = NewAgent(Building{{{"food", 1}, {"goods", 2}, {"energy", 3}}, {}});
    oxVector<srsResourceFlow*> out;
    agent->GetProducedFlows(oxFixedString("food"), out);
    EXPECT_EQ(out, (oxVector<srsResourceFlow*>{&agent->GetProducedFlows()[0], &agent->GetProducedFlows()[1]}));
    // The output vector still holds the two flows of the previous call. Finding it empty shows
    // that the query clears it first instead of appending.
    agent->GetRequiredFlows(oxFixedString("food"), out);
    EXPECT_TRUE(out.empty());
}

TEST_F(ResourceAgentTest, SavesLoadByResourceName)
{
    // Food appears twice with goods between, so a name alone does not identify a flow: the first
    // saved food must go to the loader's first food and the second to its second.
    const Building saved{{{"food", 5}, {"goods", 3}, {"food", 7}}, {{"energy", 4}}};
    // The saved stocks are food 1, goods 2, food 6. A loader listing goods, food, food therefore
    // ends with 2, 1, 6. One without goods skips that chunk and gets 1, 6. One with a new energy
    // flow keeps its built stock of 9 and gives its only food flow the first saved food, 1.
    const struct
    {
        const char* what;
        Building loader;
        std::vector<u32> produced; // stocks after the load
    } cases[] = {
        {"same order", saved, {1, 2, 6}},
        {"reversed names", Building{{{"goods", 3}, {"food", 5}, {"food", 7}}, {{"energy", 4}}}, {2, 1, 6}},
        {"a dropped resource is skipped", Building{{{"food", 5}, {"food", 7}}, {{"energy", 4}}}, {1, 6}},
        {"a new resource keeps its build", Building{{{"energy", 9}, {"food", 5}}, {{"energy", 4}}}, {9, 1}},
    };
    // The values differ from the built stocks 5, 3 and 7, so a flow that the load failed to reach
    // would show its maximum instead.
    scCoResourceAgent* source = NewAgent(saved);
    source->GetProducedFlows()[0].SetStock(1);
    source->GetProducedFlows()[1].SetStock(2);
    source->GetProducedFlows()[2].SetStock(6);
    // Only the second food flow is marked, so the twin check at the end can tell the two food
    // states apart.
    source->GetProducedFlows()[2].SetHasProblem(true);
    source->GetRequiredFlows()[0].SetNbWanted(4);
    const std::vector<u8> bytes = Save(source);
    for (const auto& c : cases)
    {
        // A fresh agent for each case, since state left by an earlier load would hide a flow that
        // this one missed.
        scCoResourceAgent* agent = NewAgent(c.loader);
        EXPECT_TRUE(Load(agent, bytes)) << c.what;
        EXPECT_EQ(Stocks(agent->GetProducedFlows()), c.produced) << c.what;
        EXPECT_EQ(agent->GetRequiredFlows()[0].GetNbWanted(), 4u) << c.what;
        // Ids stay those of the prototype's order.
        for (u32 i = 0; i < agent->GetProducedFlows().size(); ++i)
            EXPECT_EQ(agent->GetProducedFlows()[i].m_uId, i) << c.what;
    }
    // Two flows of one resource keep their own states.
    scCoResourceAgent* twin = NewAgent(saved);
    ASSERT_TRUE(Load(twin, bytes));
    EXPECT_FALSE(twin->GetProducedFlows()[0].HasProblem());
    EXPECT_TRUE(twin->GetProducedFlows()[2].HasProblem());
    // Saved resources that the loader lacks, and flows that the save lacks, are normal after a
    // prototype change, so neither may log an error.
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}

TEST_F(ResourceAgentTest, NoSectionSavesTheReservedWordAndTwoZeroCounts)
{
    // Without a section the agent gets no prototype and so no flows, yet it must still write a
    // chunk that can be read back.
    Building none;
    none.section = false;
    scCoResourceAgent* agent = NewAgent(none);
    EXPECT_EQ(agent->GetPrototype(), nullptr);
    EXPECT_TRUE(agent->GetProducedFlows().empty());
    // The chunk alone: its version and size, then the reserved word and the two counts.
    const std::vector<u8> bytes = Save(agent);
    // The first byte is the version. The next three are the size, high byte first, and the size
    // counts itself but not the version byte: 3 + 4 for the reserved word + 4 + 4 for the counts =
    // 15.
    EXPECT_EQ(bytes, (std::vector<u8>{3, 0, 0, 15, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Load(NewAgent(none), bytes));
}

TEST_F(ResourceAgentTest, OldVersionReportsAndKeepsThePrototypeFlows)
{
    const Building b{{{"food", 5}}, {{"goods", 4}}};
    scCoResourceAgent* source = NewAgent(b);
    source->GetProducedFlows()[0].SetStock(1);
    // Writes the version 1 layout. The stock of 1 set above is there to show whether anything of
    // the saved state comes through.
    const std::vector<u8> bytes = Save(source, 1);
    scCoResourceAgent* agent = NewAgent(b);
    // The read succeeds although the flow state is lost: an old save is reported once as an error,
    // but it does not make the load fail. The stock stays at the prototype's 5, not the saved 1.
    EXPECT_TRUE(Load(agent, bytes));
    EXPECT_EQ(
        m_Log.Count(oxLogType_ERROR, "scCoResourceAgent::Serialize: too old save version! resources info are lost!"),
        1u);
    EXPECT_EQ(Stocks(agent->GetProducedFlows()), (std::vector<u32>{5}));
}

// The agent's saved form is its chunk alone, inside the component record that registers it.
// The goldens are laid out from the chunk layouts by resource_agent_goldens.py; the
// "_earlier_id" files are what earlier builds wrote (the client's registration, the agent's
// save id again, then the chunk) and must keep loading.
class ResourceAgentRecordTest : public ResourceAgentTest
{
protected:
    // The deal takes 2 of the producer's 5 food, so the saved state has a stock of 3 and one
    // transaction that points at the client. That pointer is what makes the client's save id
    // matter below.
    void SetUp() override
    {
        ResourceAgentTest::SetUp();
        m_pProducer = NewAgent(Producer());
        m_pClient = NewAgent(Building{{}, {{"food", 9}}});
        Deal(m_pProducer, 0, m_pClient, 0, 2);
    }
    void TearDown() override
    {
        // The chunk-size state is static and may still hold a pointer to a table local to the test
        // body and a callback on its stream. Clearing it keeps later tests from using them once
        // they are gone.
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        ResourceAgentTest::TearDown();
    }
    static Building Producer() { return Building{{{"food", 5}, {"goods", 3}}, {}}; }

    // The client registers first (save id 1); then the agent's component record, as the
    // entity save writes it: from save version 22 a chunk of version 0 around the agent's
    // save id, its flags and its form. earlierId: the form of earlier builds.
    std::vector<u8> WriteRecord(scCoResourceAgent* agent, u16 version, bool earlierId = false)
    {
        auto out = NewWriter();
        // In the table layout the chunk code gets the table and a callback that tells the current
        // stream position. ReadRecord does the same with its own stream, and the table must be the
        // one filled by the write.
        if (m_pTable)
            cbSave::s_SetChunkSizeState(m_pTable, [out] { return out->Tell(); });
        cbSave save(m_iSaveVersion, 0);
        save.SetStream(out);
        // Registering writes the id as a four-byte word. The client must come first here and in
        // ReadRecord, or the contact id inside the deal would name another object.
        save.RegisterObject(m_pClient, srsESaveTag_RESOURCEAGENT);
        {
            // The entity's chunk around its components, another component's word after.
            std::unique_ptr<cbSerializeTag> entity;
            // A chunk closes when its tag object is destroyed. Holding the tags in pointers makes
            // them optional and lets the inner one be closed early.
            if (m_bInEntity)
                entity = std::make_unique<cbSerializeTag>(*out, 0);
            std::unique_ptr<cbSerializeTag> record;
            // Save versions up to 21 have no chunk around a component, so the id, flags and form
            // then follow one another with nothing to mark where they end.
            if (m_iSaveVersion > 21)
                record = std::make_unique<cbSerializeTag>(*out, 0);
            save.RegisterObject(agent, ceSaveTag::E_COMPONENT, scCoResourceAgent::E_COMPONENT_TYPE);
            u32 flags = agent->GetFlags();
            out->SerializeU32(flags);
            // The earlier form repeats the agent's id just before its chunk. The reader has to
            // recognise this extra word and step over it.
            if (earlierId)
                save.RegisterObject(agent, srsESaveTag_RESOURCEAGENT);
            EXPECT_TRUE(agent->SerializeAt(*out, &save, version));
            // The record must be closed before the next component's word is written, so that the
            // word lies outside the agent's record but still inside the entity chunk.
            record.reset();
            u32 next = kNextComponentWord;
            if (m_bInEntity)
                out->SerializeU32(next);
        }
        return BytesOf(*out);
    }
    // Loads a record through the component's own record reader.
    bool ReadRecord(scCoResourceAgent* agent, const std::vector<u8>& bytes)
    {
        // Mirrors WriteRecord step by step, except that SerializeChunk itself reads the record's
        // header, the id, the flags and the form. Only the client's registration and the entity
        // chunk are opened here.
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        if (m_pTable)
            cbSave::s_SetChunkSizeState(m_pTable, [in] { return in->Tell(); });
        cbSave save(m_iSaveVersion, 0);
        save.SetStream(in);
        save.RegisterObject(m_pClient, srsESaveTag_RESOURCEAGENT);
        bool read = false;
        {
            std::unique_ptr<cbSerializeTag> entity;
            if (m_bInEntity)
                entity = std::make_unique<cbSerializeTag>(*in, 0);
            read = agent->SerializeChunk(*in, &save);
            // If the agent's reader took one word too many or too few, this read would not give
            // the marker. That matters most where no record chunk bounds the agent's data.
            u32 next = 0;
            if (m_bInEntity)
            {
                EXPECT_TRUE(in->SerializeU32(next) == 1 && next == kNextComponentWord);
            }
        }
        // Checked after the entity tag has closed, so the whole stream must be used up in each
        // layout.
        EXPECT_EQ(in->Tell(), in->GetSize());
        // The contacts must be resolved before PostLoad and before ExpectProducerState compares
        // them with the client.
        EXPECT_TRUE(save.ResolvePointers(true));
        agent->PostLoad(&save);
        return read;
    }
    // A version-37 record (inline sizes) around a form: client id 1, then agent id 2.
    std::vector<u8> RecordAround(const std::vector<u8>& form) const
    {
        // The size counts its own three bytes, the agent's id and flags (4 + 4) and the form, but
        // not the version byte. A form of 16 bytes gives 3 + 8 + 16 = 27.
        const u32 size = 3 + 8 + (u32)form.size();
        std::vector<u8> bytes = {1, 0, 0, 0, 0, (u8)(size >> 16), (u8)(size >> 8), (u8)size, 2, 0, 0, 0};
        const u32 flags = m_pProducer->GetFlags();
        // Flags and ids are stored low byte first, unlike the chunk size above, which is stored
        // high byte first.
        for (u32 i = 0; i < 4; ++i)
            bytes.push_back((u8)(flags >> (8 * i)));
        bytes.insert(bytes.end(), form.begin(), form.end());
        return bytes;
    }
    // The state the fixture's producer was saved with, when the version keeps it.
    void ExpectProducerState(scCoResourceAgent* agent, bool kept, const std::string& what)
    {
        // When the state is kept, the deal of 2 leaves 5 - 2 = 3 food. Otherwise the flow has its
        // built stock of 5. Goods has no deal, so it is 3 either way.
        EXPECT_EQ(Stocks(agent->GetProducedFlows()), (std::vector<u32>{kept ? 3u : 5u, 3})) << what;
        // An assert, because the code below indexes the first transaction.
        ASSERT_EQ(agent->GetProducedFlows()[0].m_vTransactions.size(), kept ? 1u : 0u) << what;
        if (!kept)
            return;
        const srsResourceTransaction& deal = agent->GetProducedFlows()[0].m_vTransactions[0];
        EXPECT_EQ(deal.m_pContact, m_pClient) << what;
        EXPECT_EQ(deal.m_uQuantity, 2u) << what;
        EXPECT_EQ(deal.m_iPrice, 10) << what;
        EXPECT_EQ(agent->GetProducedFlows()[0].GetNbWanted(), 2u) << what;
    }

    // Marks the place right after the agent's record inside an entity. Writer and reader share it,
    // so a reader that stops at the wrong place finds some other value.
    static constexpr u32 kNextComponentWord = 0x5A5A5A5Au;
    scCoResourceAgent* m_pProducer = nullptr;
    scCoResourceAgent* m_pClient = nullptr;
    // This and the two fields below choose the layout for both WriteRecord and ReadRecord, so they
    // must not change between writing a record and reading it back. The table is borrowed from the
    // test, and null means that sizes are not kept in a table.
    bool m_bInEntity = false;
    s32 m_iSaveVersion = E_SAVE_VERSION;
    cbChunkSizeMap* m_pTable = nullptr;
};

TEST_F(ResourceAgentRecordTest, GoldensOfEachVersionLoadAndWriteBackByteForByte)
{
    // Counts the expected errors as the loop runs. Version 1 is loaded twice, in the present and
    // in the earlier form, and each load reports once, so the count ends at 2.
    u32 versionOneReports = 0;
    for (u16 version = 1; version <= scCoResourceAgent::E_CHUNK_VERSION; ++version)
    {
        const std::string part = "resource_agent_v" + std::to_string(version) + ".bin";
        std::vector<u8> form;
        ASSERT_TRUE(tfReadGolden(tfGoldenPath("SimResource", part.c_str()), form)) << part;
        // The writer gives the laid-out form and nothing else around it.
        EXPECT_EQ(WriteRecord(m_pProducer, version), RecordAround(form)) << part;
        // SerializeChunk takes no version, so its output can be compared only at the current one.
        // The comparison proves that the framing built by hand in WriteRecord and RecordAround is
        // what the component really writes.
        if (version == scCoResourceAgent::E_CHUNK_VERSION)
        {
            auto out = NewWriter();
            cbSave save(E_SAVE_VERSION, 0);
            save.SetStream(out);
            save.RegisterObject(m_pClient, srsESaveTag_RESOURCEAGENT);
            ASSERT_TRUE(m_pProducer->SerializeChunk(*out, &save));
            EXPECT_EQ(BytesOf(*out), RecordAround(form)) << "the component's own record";
        }

        const std::string earlier = "resource_agent_v" + std::to_string(version) + "_earlier_id.bin";
        std::vector<u8> earlierFile;
        ASSERT_TRUE(tfReadGolden(tfGoldenPath("SimResource", earlier.c_str()), earlierFile)) << earlier;
        // Guards the iterator arithmetic below, which would be out of range on a file shorter than
        // the four-byte id.
        ASSERT_GT(earlierFile.size(), 4u);
        // Past the client's registration: the agent's id again, then the chunk.
        const std::vector<u8> earlierForm(earlierFile.begin() + 4, earlierFile.end());
        EXPECT_EQ(RecordAround(earlierForm), WriteRecord(m_pProducer, version, true)) << earlier;

        // Version 1 holds no flow state that survives a load, so its agents are expected to look
        // newly built.
        const bool kept = version >= 2;
        for (const auto& [what, record] :
             {std::make_pair(part, RecordAround(form)), std::make_pair(earlier, RecordAround(earlierForm))})
        {
            scCoResourceAgent* agent = NewAgent(Producer());
            EXPECT_TRUE(ReadRecord(agent, record)) << what;
            ExpectProducerState(agent, kept, what);
            versionOneReports += kept ? 0 : 1;
            // Read, then written again: the laid-out form, for an earlier build's save too.
            if (kept)
            {
                // Left out for version 1, because an agent that lost its deal cannot write the
                // same bytes again. For the earlier form the expected bytes are those without the
                // repeated id, so loading and saving turns an old record into the present form.
                EXPECT_EQ(WriteRecord(agent, version), RecordAround(form)) << what;
            }
        }
    }
    EXPECT_EQ(
        m_Log.Count(oxLogType_ERROR, "scCoResourceAgent::Serialize: too old save version! resources info are lost!"),
        versionOneReports);
    // The total equals the count of the one known message, so no other error was logged on the
    // way.
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), versionOneReports);
}

TEST_F(ResourceAgentRecordTest, TheEarlierFormIsToldApartInEveryChunkLayout)
{
    cbChunkSizeMap table;
    // The chunk file version decides how a chunk states its size, and the save version decides
    // whether a record chunk exists at all. With both entity settings, both forms and versions 2
    // and 3, the four layouts give 4 * 2 * 2 * 2 = 32 round trips.
    const struct
    {
        const char* what;
        u32 chunkFileVersion;
        s32 saveVersion;
        bool table;
    } cases[] = {
        {"inline sizes inside the record", 21, 37, false},
        {"sizes in the chunk-size table", 37, 37, true},
        {"tagged chunks, no record chunk", 20, 20, false},
        {"inline sizes, no record chunk", 21, 21, false},
    };
    for (const auto& c : cases)
        for (const bool inEntity : {false, true})
        {
            // The chunk layout is a static setting of cbSave, so it has to be set before the first
            // WriteRecord of the case.
            cbSave::s_uCurrentVersion = c.chunkFileVersion;
            m_iSaveVersion = c.saveVersion;
            m_pTable = c.table ? &table : nullptr;
            m_bInEntity = inEntity;
            for (const bool earlierId : {false, true})
                for (u16 version = 2; version <= scCoResourceAgent::E_CHUNK_VERSION; ++version)
                {
                    const std::string what = std::string(c.what) + (inEntity ? ", inside an entity" : "") +
                                             (earlierId ? ", earlier form" : "") + ", version " +
                                             std::to_string(version);
                    // The table is emptied before each write, so that sizes from another record do
                    // not mix in. It is not emptied between this write and the read after it,
                    // because the reader needs the sizes just recorded.
                    table.clear();
                    const std::vector<u8> written = WriteRecord(m_pProducer, version, earlierId);
                    scCoResourceAgent* agent = NewAgent(Producer());
                    EXPECT_TRUE(ReadRecord(agent, written)) << what;
                    ExpectProducerState(agent, true, what);
                    table.clear();
                    // Written without the repeated id even when the agent was loaded from the
                    // earlier form. The result must equal what the original producer writes in the
                    // present form.
                    const std::vector<u8> again = WriteRecord(agent, version);
                    table.clear();
                    EXPECT_EQ(again, WriteRecord(m_pProducer, version)) << what;
                }
        }
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}

TEST_F(ResourceAgentTest, DamagedChunkFails)
{
    scCoResourceAgent* source = NewAgent(Building{{{"food", 5}}, {}});
    std::vector<u8> bytes = Save(source);
    // The produced count follows the reserved word, right after the chunk header.
    const std::vector<u8> reserved = {0xFF, 0xFF, 0xFF, 0xFF};
    // The first match is the reserved word, which a fresh agent saves with all bits set.
    auto at = std::search(bytes.begin(), bytes.end(), reserved.begin(), reserved.end());
    ASSERT_NE(at, bytes.end());
    // Bytes 0 to 3 are the reserved word and 4 to 7 the produced count, low byte first. Changing
    // the highest byte turns a count of 1 into 0x7F000001, far more flows than the chunk can hold.
    at[7] = 0x7F;
    scCoResourceAgent* agent = NewAgent(Building{{{"food", 5}}, {}});
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(in);
    // Serialize is called directly instead of through Load, which expects the stream to be read to
    // its end. A refused chunk must leave the flows as built, so the stock is still 5 below.
    EXPECT_FALSE(agent->Serialize(*in, &save));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "scCoResourceAgent::Serialize: the chunk of version 3 is damaged"));
    EXPECT_EQ(Stocks(agent->GetProducedFlows()), (std::vector<u32>{5}));
}

TEST_F(ResourceAgentTest, BuildingKindMessage)
{
    // The flags come in as 0x1. Of the answers, 0x10 appears with a produced flow and 0x20 with a
    // required one, so a farm with both gives 0x1 | 0x10 | 0x20 = 0x31. A bankrupt firm, a city
    // link or a building without a budget agent adds nothing.
    const struct
    {
        const char* what;
        Building building;
        bool bankrupt;
        u32 flags;
    } cases[] = {
        {"a working farm", Building{{{"food", 5}}, {{"energy", 1}}, true, true}, false, 0x31},
        {"a producer only", Building{{{"food", 5}}, {}, true, true}, false, 0x11},
        {"a bankrupt firm", Building{{{"food", 5}}, {{"energy", 1}}, true, true}, true, 0x1},
        {"a city link", Building{{{"food", 5}}, {}, true, true, scETransportInterCity_road}, false, 0x1},
        {"no budget agent", Building{{{"food", 5}}, {{"energy", 1}}}, false, 0x1},
    };
    for (const auto& c : cases)
    {
        scCoResourceAgent* agent = NewAgent(c.building);
        if (c.bankrupt)
            BudgetOf(agent)->SetBankrupt(true);
        // Starts with a bit already set, to show that the agent adds its own bits to the caller's
        // word and does not overwrite it.
        u32 flags = 0x1;
        cmeMessage message(scCoResourceAgent::E_MESSAGE_BUILDING_KIND, agent->GetEntity());
        message.SetParam<u32*>(0, &flags);
        // Sent on channel 1 first, while the word is untouched. The same message on channel 0 is
        // then the only thing that can have changed it.
        agent->OnMessage(1, message);
        EXPECT_EQ(flags, 0x1u) << c.what << " (another channel)";
        agent->OnMessage(0, message);
        EXPECT_EQ(flags, c.flags) << c.what;
    }
}

TEST_F(ResourceAgentTest, PathMessageNamesTheResource)
{
    // Goods is the producer's second flow and food the first, so an answer that merely named the
    // first flow would fail.
    scCoResourceAgent* producer = NewAgent(Building{{{"food", 5}, {"goods", 5}}, {}});
    scCoResourceAgent* client = NewAgent(Building{{}, {{"goods", 5}}});
    stPath carried, other;
    Deal(producer, 1, client, 0, 2, &carried);
    const struct
    {
        const char* what;
        scCoResourceAgent* agent;
        stPath* path;
        const char* resource; // null: nothing set
    } cases[] = {
        {"the carried path", producer, &carried, "goods"},
        {"a path of no deal", producer, &other, nullptr},
        {"a client's deals hold no paths", client, &carried, nullptr},
    };
    for (const auto& c : cases)
    {
        // A new request for each case, so a parameter set in one cannot satisfy the next.
        RecordingRequest request;
        smtSpawnMessage data{c.path, &request};
        cmeMessage message(scCoResourceAgent::E_MESSAGE_PATH_INFO, c.agent->GetEntity());
        message.SetParam<smtSpawnMessage*>(0, &data);
        c.agent->OnMessage(0, message);
        // Indexing the map adds an empty text when the name is missing, so a missing answer shows
        // up as a failed comparison. The other branch checks for an empty map and so must not
        // index it.
        if (c.resource)
            EXPECT_EQ(request.m_Parameters["resource"], c.resource) << c.what;
        else
            EXPECT_TRUE(request.m_Parameters.empty()) << c.what;
    }
}

TEST_F(ResourceAgentTest, PropertyPaths)
{
    scCoResourceAgent* agent = NewAgent(Building{{{"food", 5}, {"goods", 3}}, {{"energy", 4}}});
    // Flow numbers in a path count from 1: Produced2 is the flow with id 1, goods, with a stock of
    // 3. A number past the last flow gives no variable. The Prototype path reads the section's own
    // figure, here the 5 of food.
    ExpectPaths({{"ResourceComponent/Flow/Produced2/ResourceStock", "3"},
                 {"ResourceComponent/Flow/Produced3/ResourceStock", nullptr},
                 {"ResourceComponent/Flow/Required1/ResourceName", "energy"},
                 {"ResourceComponent/Flow/Required2/ResourceName", nullptr},
                 {"ResourceComponent/Prototype/ResourceComponent/MaxProduction/Production1/ResourceNumber", "5"}},
                [&](const char* path) -> mpBaseVariable* {
                    // A path can fail at the node or at the variable. Both end as null here, which
                    // is what the null entries in the list expect.
                    mpProperty* node = agent->GetProperty(path);
                    return node ? node->GetVariable(agent) : nullptr;
                });
}

TEST_F(ResourceAgentTest, ManagerListAndRemoval)
{
    scCoResourceAgent* producer = NewAgent(Building{{{"food", 10}}, {}});
    scCoResourceAgent* client = NewAgent(Building{{}, {{"food", 9}}});
    // The list keeps the agents in the order in which they were added.
    EXPECT_EQ(m_pResources->GetResourceAgents(), (oxVector<scCoResourceAgent*>{producer, client}));
    // Takes 4 of the 10 food, which leaves the 6 checked below.
    Deal(producer, 0, client, 0, 4);
    // The notification-14 check keeps deals whose contacts are listed.
    m_pResources->OnNotify(srsResourceManager::E_LOAD_FINISHED_NOTIFICATION, 0, nullptr);
    EXPECT_EQ(client->GetRequiredFlowById(0)->m_vTransactions.size(), 1u);
    // Removing the client's component drops its deals and their mirrors; the quantity
    // returns to the producer's stock.
    EXPECT_EQ(producer->GetProducedFlowById(0)->GetStock(), 6u);
    // The entity is fetched before it is disabled. After that the client pointer serves only as an
    // address to compare or to store in a stale deal.
    ceEntity* entity = client->GetEntity();
    entity->Disable();
    EXPECT_FALSE(m_pResources->IsRegisteredAgent(client));
    EXPECT_TRUE(producer->GetProducedFlowById(0)->m_vTransactions.empty());
    // The 4 units of the dropped deal come back: 6 + 4 = 10.
    EXPECT_EQ(producer->GetProducedFlowById(0)->GetStock(), 10u);
    // A deal naming an agent no longer listed: every agent drops its deals.
    scCoResourceAgent* other = NewAgent(Building{{}, {{"food", 9}}});
    // A valid deal between two listed agents. It exists to show that one stale contact elsewhere
    // costs this pair its deal too.
    Deal(producer, 0, other, 0, 1);
    // Pushed straight into the list with no mirror on the other side, as a broken save could leave
    // it.
    srsResourceTransaction stale;
    stale.m_pContact = client;
    stale.m_uContactFlowId = 0;
    producer->GetProducedFlowById(0)->m_vTransactions.push_back(stale);
    m_pResources->OnNotify(srsResourceManager::E_LOAD_FINISHED_NOTIFICATION, 0, nullptr);
    EXPECT_TRUE(producer->GetProducedFlowById(0)->m_vTransactions.empty());
    EXPECT_TRUE(other->GetRequiredFlowById(0)->m_vTransactions.empty());
    // Reset must empty both the list and the lookup behind IsRegisteredAgent.
    m_pResources->Reset(0);
    EXPECT_TRUE(m_pResources->GetResourceAgents().empty());
    EXPECT_FALSE(m_pResources->IsRegisteredAgent(producer));
}

TEST_F(ResourceAgentTest, RegisteredAgentsFollowTheList)
{
    // Agents only compared, never used: addresses of a plain array stand for them.
    static char storage[3000];
    std::vector<scCoResourceAgent*> agents;
    // The addresses lie three bytes apart, so their low bits vary, and 1000 of them exactly fill
    // the 3000 bytes. None of them may be dereferenced.
    for (u32 i = 0; i < 1000; ++i)
        agents.push_back(reinterpret_cast<scCoResourceAgent*>(storage + i * 3));
    // A fixed seed makes each run go through the same sequence, so a failure can be repeated.
    std::mt19937 random(11);
    // Holds a count and not a yes or no, because the same agent may be added several times. An
    // agent added twice and removed once is still registered.
    std::map<scCoResourceAgent*, u32> expected;
    for (u32 step = 0; step < 20000; ++step)
    {
        scCoResourceAgent* agent = agents[random() % agents.size()];
        // Adds about twice as often as it removes. With 20000 steps over 1000 agents, duplicates
        // build up while removals of absent agents, which must return false, still occur.
        if (random() % 3 != 0)
        {
            m_pResources->AddResourceAgent(agent);
            ++expected[agent];
        }
        else if (expected[agent] > 0)
        {
            EXPECT_TRUE(m_pResources->RemoveResourceAgent(agent));
            --expected[agent];
        }
        else
            EXPECT_FALSE(m_pResources->RemoveResourceAgent(agent));
    }
    for (scCoResourceAgent* agent : agents)
        EXPECT_EQ(m_pResources->IsRegisteredAgent(agent), expected[agent] > 0);
    EXPECT_FALSE(m_pResources->IsRegisteredAgent(nullptr));
    // Agents that were added several times must be gone after a single Reset.
    m_pResources->Reset(0);
    for (scCoResourceAgent* agent : agents)
        EXPECT_FALSE(m_pResources->IsRegisteredAgent(agent));
}

// A damaged agent chunk found by fuzzing, whose flow chunk listed under one resource names
// another, read into an agent of two food flows and a goods flow produced and one food flow
// required: each flow keeps its resource (the chunk's name moved the first food flow to goods,
// and what the agent wrote then read back as other bytes); what the agent writes reads back
// into a fresh one that writes the same bytes again.
TEST_F(ResourceAgentTest, ADamagedChunkThatReadsIsWrittenBackToBytesThatReadTheSame)
{
    std::vector<u8> finding;
    ASSERT_TRUE(tfReadGolden(tfGoldenPath("SimResource", "resource_agent_damaged_rewrite.bin"), finding));
    const Building building{{{"food", 20}, {"goods", 20}, {"food", 20}}, {{"food", 20}}};
    scCoResourceAgent* first = NewAgent(building);
    auto in = ReaderOf(finding.data(), (u32)finding.size());
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        ASSERT_TRUE(first->Serialize(*in, &save));
        save.ResolvePointers(true);
        first->PostLoad(&save);
    }
    // The chunk listed under food names goods: the flow stays food, with one Error.
    EXPECT_TRUE(
        m_Log.Has(oxLogType_ERROR,
                  "scCoResourceAgent::Serialize: the flow chunk listed as food names goods; the flow stays food"));
    const std::vector<std::string> names = {"food", "goods", "food"};
    for (u32 i = 0; i < names.size(); ++i)
        EXPECT_EQ(std::string(first->GetProducedFlows()[i].GetResourceName().c_str()), names[i]) << i;
    // These bytes need not equal the damaged input. What must hold is that they are stable from
    // here on: loading them and saving again gives the same bytes.
    const std::vector<u8> written = Save(first);
    scCoResourceAgent* again = NewAgent(building);
    // Drops the error expected from the damaged chunk, so the final count covers only the load of
    // the rewritten bytes.
    m_Log.Clear();
    EXPECT_TRUE(Load(again, written));
    EXPECT_EQ(Save(again), written);
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}
