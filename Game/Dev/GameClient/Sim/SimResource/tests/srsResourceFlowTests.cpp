// Resource flows: deals dropped with their mirrors, stock given back to the
// producer, paths released, the checks after a load, and the flow's save chunk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "srsResourceTestWorld.h"
#include "stCoPath.h"
#include "stPath.h"

namespace
{
// Adds reading of golden files to the shared world. The flows under test belong to real agents
// wherever deals are needed, because dropping a deal has to find its mirror on the other agent.
class ResourceFlowTest : public srsResourceTestWorld
{
protected:
    // A file that cannot be read fails the test here but does not stop it, so the caller still
    // gets a vector to compare.
    static std::vector<u8> Golden(const std::string& file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(tfGoldenPath("SimResource", file.c_str()), bytes)) << file;
        return bytes;
    }
};
} // namespace

TEST_F(ResourceFlowTest, StockReturnsToTheProducerUpToItsMaximum)
{
    // The returned quantity is capped by the room left: 2 + 3 = 5 fits in 10, while 4 + 8 = 12 is
    // cut to 10. In the last case 0xFFFFFFF0 + 100 would wrap to 84 in 32 bits, so the cap must be
    // worked out without forming that sum.
    const struct
    {
        const char* what;
        u32 maximum;
        u32 stock; // the producer's stock once the deal is made
        u32 quantity;
        u32 expected;
    } cases[] = {
        {"below the maximum", 10, 2, 3, 5},
        {"capped at the maximum", 10, 4, 8, 10},
        {"no wrap near the top", 0xFFFFFFFFu, 0xFFFFFFF0u, 100, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
    {
        scCoResourceAgent* producer = NewAgent(Building{{{"food", c.maximum}}, {}});
        scCoResourceAgent* client = NewAgent(Building{{}, {{"food", 50}}});
        Deal(producer, 0, client, 0, c.quantity);
        // Set after Deal, since making the deal takes its quantity off the producer's stock and
        // would disturb the figure under test.
        producer->GetProducedFlowById(0)->SetStock(c.stock);
        srsResourceFlow* required = client->GetRequiredFlowById(0);
        // Any value other than the one the deal leaves would do. It shows that dropping the
        // providers does not recompute the client's wanted count.
        required->SetNbWanted(7);
        const u32 clientStock = required->GetStock();
        // One call on the client's side must clear both ends: its own deal and the mirror held by
        // the producer.
        required->RemoveAllProvider(false);
        EXPECT_EQ(producer->GetProducedFlowById(0)->GetStock(), c.expected) << c.what;
        EXPECT_TRUE(producer->GetProducedFlowById(0)->m_vTransactions.empty()) << c.what;
        EXPECT_TRUE(required->m_vTransactions.empty()) << c.what;
        // The client's own figures stay.
        EXPECT_EQ(required->GetStock(), clientStock) << c.what;
        EXPECT_EQ(required->GetNbWanted(), 7u) << c.what;
    }
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
}

TEST_F(ResourceFlowTest, DroppingDealsOnEachSide)
{
    stCoPath paths;
    // Only the client's side gives paths back, and only when asked. Dropping clients from the
    // producer with release set leaves the path in place.
    const struct
    {
        const char* what;
        bool fromClient; // RemoveAllProvider on the client, else RemoveAllClient on the producer
        bool release;
        bool pathGone;
    } cases[] = {
        {"providers dropped, paths released", true, true, true},
        {"providers dropped, paths kept", true, false, false},
        {"clients dropped with release asked", false, true, false},
    };
    for (const auto& c : cases)
    {
        scCoResourceAgent* producer = NewAgent(Building{{{"goods", 10}}, {}});
        scCoResourceAgent* other = NewAgent(Building{{{"goods", 10}}, {}});
        scCoResourceAgent* client = NewAgent(Building{{}, {{"goods", 20}}});
        // The path component owns the path once it is adopted, so it is removed through the
        // component and not deleted here.
        stPath* path = paths.AdoptPath(new stPath(&paths));
        ASSERT_NE(path, nullptr);
        Deal(producer, 0, client, 0, 4, path);
        // The second provider has no path, so the client must report one path but a total quantity
        // of 4 + 3 = 7.
        Deal(other, 0, client, 0, 3);
        oxVector<srsResourceContactPath> found;
        client->GetRequiredFlowById(0)->GetProviderPaths(found);
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(found[0].m_pPath, path) << c.what;
        EXPECT_EQ(found[0].m_pContact, producer) << c.what;
        EXPECT_EQ(client->GetRequiredFlowById(0)->GetTransactionQuantity(), 7u) << c.what;
        // Counted after the path was adopted, so a release shows as exactly one less.
        const u32 before = (u32)paths.GetPaths().size();
        // The same RemoveAll is called on both sides. On a required flow it drops the providers,
        // on a produced flow the clients.
        if (c.fromClient)
            client->GetRequiredFlowById(0)->RemoveAll(c.release);
        else
            producer->GetProducedFlowById(0)->RemoveAll(c.release);
        EXPECT_EQ((u32)paths.GetPaths().size(), c.pathGone ? before - 1 : before) << c.what;
        EXPECT_TRUE(producer->GetProducedFlowById(0)->m_vTransactions.empty()) << c.what;
        // The client keeps only the other producer's deal when the producer dropped its clients.
        EXPECT_EQ(client->GetRequiredFlowById(0)->m_vTransactions.size(), c.fromClient ? 0u : 1u) << c.what;
        // The client dropping its providers ends both deals. The producer dropping its clients
        // ends only its own, and the deal with the other producer stays on both sides.
        EXPECT_EQ(other->GetProducedFlowById(0)->m_vTransactions.size(), c.fromClient ? 0u : 1u) << c.what;
        // The stock comes back only when the client lets go: 6 + 4 = 10. When the producer drops
        // its clients, the 4 units are not returned and it stays at 6.
        EXPECT_EQ(producer->GetProducedFlowById(0)->GetStock(), c.fromClient ? 10u : 6u) << c.what;
        // Clears the deals that the third case leaves, before the path is taken away, so that each
        // round starts with no path and no open deals.
        client->RemoveAllTransactions();
        other->RemoveAllTransactions();
        if (!c.pathGone)
            paths.RemovePath(path);
    }
}

TEST_F(ResourceFlowTest, ChecksAfterLoad)
{
    scCoResourceAgent* producer = NewAgent(Building{{{"food", 10}}, {}});
    scCoResourceAgent* client = NewAgent(Building{{}, {{"food", 9}}});
    // The client's flow has a maximum of 9, so a saved maximum of 8 means that the prototype
    // changed since the save and the deals no longer hold. The other two dropped cases lack a
    // contact or name no flow of it.
    const struct
    {
        const char* what;
        scCoResourceAgent* contact;
        u32 flowId;
        u32 savedMaximum;
        u32 left;
    } cases[] = {
        {"a valid deal stays", producer, 0, 9, 1},
        {"no contact", nullptr, 0, 9, 0},
        {"no partner flow", producer, srsResourceTransaction::E_NO_FLOW, 9, 0},
        {"the maximum changed", producer, 0, 8, 0},
    };
    for (const auto& c : cases)
    {
        srsResourceFlow& flow = *client->GetRequiredFlowById(0);
        flow.m_vTransactions.clear();
        // The deal is put on the client's side only. The valid case still keeps it, so this check
        // looks at the flow's own record and does not ask for a mirror.
        srsResourceTransaction deal;
        deal.m_uQuantity = 2;
        deal.m_pContact = c.contact;
        deal.m_uContactFlowId = c.flowId;
        flow.m_vTransactions.push_back(deal);
        flow.m_uSavedMaxQuantity = c.savedMaximum;
        flow.CheckAfterLoad();
        EXPECT_EQ(flow.m_vTransactions.size(), c.left) << c.what;
    }
    // A flow with no agent and no resource must still answer: nothing dealt, no invalid contact
    // and no paths.
    srsResourceFlow none;
    EXPECT_EQ(none.GetTransactionQuantity(), 0u);
    EXPECT_TRUE(none.AreContactsValid());
    oxVector<srsResourceContactPath> paths;
    none.GetProviderPaths(paths);
    EXPECT_TRUE(paths.empty());
}

TEST_F(ResourceFlowTest, ContactsValidOnlyWhileListed)
{
    scCoResourceAgent* producer = NewAgent(Building{{{"food", 10}}, {}});
    scCoResourceAgent* client = NewAgent(Building{{}, {{"food", 9}}});
    Deal(producer, 0, client, 0, 3);
    EXPECT_TRUE(client->AreContactsValid());
    EXPECT_TRUE(m_pResources->IsRegisteredAgent(producer));
    // Takes the agent off the manager's list only. The object and its deals live on, which makes
    // the client's contact stale without making it dangling.
    m_pResources->RemoveResourceAgent(producer);
    EXPECT_FALSE(m_pResources->IsRegisteredAgent(producer));
    EXPECT_FALSE(client->AreContactsValid());
    // A contact the manager no longer lists is not touched: only this side goes.
    client->GetRequiredFlowById(0)->RemoveAll(true);
    EXPECT_EQ(producer->GetProducedFlowById(0)->m_vTransactions.size(), 1u);
    // Puts the producer back, so that the manager lists it again when the test ends.
    m_pResources->AddResourceAgent(producer);
}

// A load writes the deals' contacts directly: the check after it takes their ids
// again, so that later checks read the ids instead of the contacts.
TEST_F(ResourceFlowTest, CheckAfterLoadStampsTheLoadedDeals)
{
    scCoResourceAgent* producer = NewAgent(Building{{{"food", 10}}, {}});
    scCoResourceAgent* client = NewAgent(Building{{}, {{"food", 9}}});
    Deal(producer, 0, client, 0, 3);
    srsTransactionList& produced = producer->GetProducedFlowById(0)->m_vTransactions;
    srsTransactionList& required = client->GetRequiredFlowById(0)->m_vTransactions;
    // Deals made in the normal way carry the manager's current stamp, which says that their
    // contact ids are up to date.
    for (srsTransactionList* deals : {&produced, &required})
        EXPECT_EQ(deals->GetIdStamp(), m_pResources->GetAgentIdStamp());
    // Asking for the writable slot sets the stamp to 0, even though the contact written here is
    // the one already there. The list cannot know what the caller stores, so it stops trusting its
    // ids.
    produced.ContactSlot(0) = client;
    required.ContactSlot(0) = producer;
    for (srsTransactionList* deals : {&produced, &required})
        EXPECT_EQ(deals->GetIdStamp(), 0u);
    m_pResources->CheckAgentsAfterLoad();
    for (srsTransactionList* deals : {&produced, &required})
    {
        // The contacts are valid, so the check must renew the stamp without dropping the deal on
        // either side.
        EXPECT_EQ(deals->size(), 1u);
        EXPECT_EQ(deals->GetIdStamp(), m_pResources->GetAgentIdStamp());
    }
    EXPECT_TRUE(m_pResources->AreAllContactsValid());
}

// The city-wide check asks for agents ahead of the one it checks: a stale contact
// is found wherever it lies in the list, the last agents included.
TEST_F(ResourceFlowTest, AllContactsCheckedAcrossTheList)
{
    const Building both{{{"food", 10}}, {{"food", 9}}};
    std::vector<scCoResourceAgent*> agents;
    for (u32 i = 0; i < 24; ++i)
        agents.push_back(NewAgent(both));
    // Builds a ring: agent 0 supplies 1, 1 supplies 2, and agent 23 supplies 0 again. Each agent
    // thus has one valid deal on its produced flow and one on its required flow.
    for (u32 i = 0; i < agents.size(); ++i)
        Deal(agents[i], 0, agents[(i + 1) % agents.size()], 0, 1);
    // Built like the others but taken off the list. The object still exists, so its address is a
    // real contact that the manager does not know.
    scCoResourceAgent* stranger = NewAgent(both);
    ASSERT_TRUE(m_pResources->RemoveResourceAgent(stranger));
    EXPECT_TRUE(m_pResources->AreAllContactsValid());
    const struct
    {
        u32 index;
        bool required;
        const char* what;
    } cases[] = {
        {0, false, "first agent, produced flow"},
        {12, true, "middle agent, required flow"},
        {20, false, "within the look-ahead of the end"},
        {23, true, "last agent"},
    };
    for (const auto& c : cases)
    {
        srsResourceFlow* flow =
            c.required ? agents[c.index]->GetRequiredFlowById(0) : agents[c.index]->GetProducedFlowById(0);
        ASSERT_TRUE(flow) << c.what;
        // Pushed on one side only, so that pop_back removes it completely and the ring is
        // unchanged for the next case.
        srsResourceTransaction deal;
        deal.m_pContact = stranger;
        deal.m_uContactFlowId = 0;
        flow->m_vTransactions.push_back(deal);
        EXPECT_FALSE(m_pResources->AreAllContactsValid()) << c.what;
        flow->m_vTransactions.pop_back();
        // The check must pass again once the stale deal is gone, so a failed result is not carried
        // over.
        EXPECT_TRUE(m_pResources->AreAllContactsValid()) << c.what;
    }
    // A null entry of the list (a load not yet resolved) is passed over.
    m_pResources->AddResourceAgent(nullptr);
    EXPECT_TRUE(m_pResources->AreAllContactsValid());
    // Takes the null entry out again before the stranger is put back, so the list ends with real
    // agents only.
    m_pResources->RemoveResourceAgent(nullptr);
    m_pResources->AddResourceAgent(stranger);
}

// The check reads the contacts a list keeps apart from the rest of its deals: a
// contact no longer listed is found however the list came to hold it and wherever
// it lies, past the first cache line of contacts too, and with a hash out of date.
TEST_F(ResourceFlowTest, ContactsCheckedHoweverTheListCameToHoldThem)
{
    scCoResourceAgent* producer = NewAgent(Building{{{"food", 10}}, {}});
    scCoResourceAgent* client = NewAgent(Building{{}, {{"food", 9}}});
    scCoResourceAgent* stranger = NewAgent(Building{{{"food", 10}}, {}});
    ASSERT_TRUE(m_pResources->RemoveResourceAgent(stranger));
    // The valid deal used as filling. It names the client, which stays listed throughout, and its
    // quantity is changed for each copy below.
    srsResourceTransaction listed;
    listed.m_pContact = client;
    listed.m_uContactFlowId = 0;
    srsResourceTransaction gone = listed;
    gone.m_pContact = stranger;
    gone.m_uQuantity = 1; // kept by the partial erase below
    const struct
    {
        const char* what;
        bool stale;
        // A plain function pointer, which a lambda converts to only if it captures nothing. That
        // is why the stale deal is passed in as an argument.
        void (*put)(srsTransactionList& deals, const srsResourceTransaction& gone);
    } cases[] = {
        {"added last", false, [](srsTransactionList& d, const srsResourceTransaction& g) { d.push_back(g); }},
        {"set in the middle", false, [](srsTransactionList& d, const srsResourceTransaction& g) { d.Set(4, g); }},
        {"filled in by a load", false,
         [](srsTransactionList& d, const srsResourceTransaction& g) { d.ContactSlot(8) = g.m_pContact; }},
        {"moved up by an erase", false,
         [](srsTransactionList& d, const srsResourceTransaction& g) {
             // Placed last, at index 9, then shifted to index 8 by the erase. The contacts kept
             // apart must shift together with the deals.
             d.Set(9, g);
             d.erase(0);
         }},
        {"kept by a partial erase", false,
         [](srsTransactionList& d, const srsResourceTransaction& g) {
             // The fill has quantities 0 to 9, and the stale deal with quantity 1 replaces the one
             // at index 7. Erasing the even ones leaves indices 1, 3, 5, 7 and 9, so the stale
             // deal ends up fourth of five.
             d.Set(7, g);
             d.EraseIf([](const srsResourceTransaction& deal) { return deal.m_uQuantity % 2 == 0; });
         }},
        {"in a copy", false,
         [](srsTransactionList& d, const srsResourceTransaction& g) {
             // Goes through a copy and then a move assignment, and the contacts must come along in
             // both.
             d.Set(6, g);
             srsTransactionList copy = d;
             d = std::move(copy);
         }},
        {"hash out of date", true, [](srsTransactionList& d, const srsResourceTransaction& g) { d.Set(9, g); }},
    };
    srsResourceFlow* flow = producer->GetProducedFlowById(0);
    ASSERT_TRUE(flow);
    for (const auto& c : cases)
    {
        flow->m_vTransactions.clear();
        for (u32 i = 0; i < 10; ++i)
        {
            // Distinct quantities give the partial erase both even deals to remove and odd ones to
            // keep.
            listed.m_uQuantity = i;
            flow->m_vTransactions.push_back(listed);
        }
        // With the table out of date the check may not rely on it, yet it must still accept the
        // ten valid deals and then find the stale one.
        if (c.stale)
            m_pResources->InvalidateAgentTable();
        EXPECT_TRUE(flow->AreContactsValid()) << c.what;
        c.put(flow->m_vTransactions, gone);
        EXPECT_FALSE(flow->AreContactsValid()) << c.what;
        // The agent's answer must fail as soon as one of its flows does.
        EXPECT_FALSE(producer->AreContactsValid()) << c.what;
        // Brings the table up to date again, so that only the case marked stale runs without it.
        m_pResources->RebuildAgentTable();
    }
    // These deals have no mirrors on the client, so they are dropped before the stranger is listed
    // again.
    flow->m_vTransactions.clear();
    m_pResources->AddResourceAgent(stranger);
}

TEST_F(ResourceFlowTest, SetResourceByNameOrType)
{
    srsResourceFlow flow;
    flow.SetResource(oxFixedString("food"));
    EXPECT_EQ(flow.GetResourceType(), Type("food"));
    // An unknown name and then a null type are both ignored: the flow keeps food, and the log
    // check at the end shows that neither is reported.
    flow.SetResource(oxFixedString("stone"));
    // The cast picks the overload that takes a type.
    flow.SetResource(static_cast<srsResourceType*>(nullptr));
    EXPECT_STREQ(flow.GetResourceName().c_str(), "food");
    flow.SetResource(Type("goods"));
    EXPECT_STREQ(flow.GetResourceName().c_str(), "goods");
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}

TEST_F(ResourceFlowTest, GoldenChunksDownToVersionZero)
{
    scCoResourceAgent* producer = NewAgent(Building{{{"food", 10}}, {}});
    scCoResourceAgent* client = NewAgent(Building{{}, {{"food", 9}}});
    // Leaves the producer with 10 - 4 = 6 in stock and 4 wanted, the figures that the loaded flow
    // is compared with below.
    Deal(producer, 0, client, 0, 4);
    srsResourceFlow& flow = *producer->GetProducedFlowById(0);
    flow.SetValue(120.5);
    flow.SetHasProblem(true);
    // Registers the client before the flow is written, so the deal's contact is saved as the same
    // id that the reading side gives it.
    const auto write = [&](srsResourceFlow& f, u16 version) {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        save.RegisterObject(client, srsESaveTag_RESOURCEAGENT);
        EXPECT_TRUE(f.Serialize(*out, save, version));
        return BytesOf(*out);
    };
    // Counts down with the decrement inside the condition, so the body sees the current version
    // first and 0 last. A plain test for version >= 0 would never end with an unsigned type.
    for (u16 version = srsResourceFlow::E_CHUNK_VERSION + 1; version-- > 0;)
    {
        const std::string file = "resource_flow_v" + std::to_string(version) + ".bin";
        tfExpectGolden(tfGoldenPath("SimResource", file.c_str()), write(flow, version));
        const std::vector<u8> bytes = Golden(file);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        // No ResolvePointers call follows, so the client must be known before the read for the
        // deal's contact to be set at once.
        save.RegisterObject(client, srsESaveTag_RESOURCEAGENT);
        srsResourceFlow read;
        // The flow starts with a full stock, so the fields an old version lacks can be seen: below
        // version 2 the stock stays at 10 instead of becoming 6.
        read.m_uMaxQuantity = 10;
        read.SetStock(10);
        EXPECT_TRUE(read.Serialize(*in, save)) << file;
        EXPECT_EQ(in->Tell(), in->GetSize()) << file;
        EXPECT_EQ(read.GetResourceType(), Type("food")) << file;
        // Each version adds to the one before: the saved maximum from 1, stock and wanted count
        // from 2, the value from 3 and the problem mark from 4. A field not in the file keeps what
        // the flow had before the read.
        EXPECT_EQ(read.HasProblem(), version >= 4) << file;
        EXPECT_EQ(read.GetValue(), version >= 3 ? 120.5 : 0.0) << file;
        EXPECT_EQ(read.GetStock(), version >= 2 ? 6u : 10u) << file;
        EXPECT_EQ(read.GetNbWanted(), version >= 2 ? 4u : 0u) << file;
        EXPECT_EQ(read.m_uSavedMaxQuantity, version >= 1 ? 10u : 0u) << file;
        ASSERT_EQ(read.m_vTransactions.size(), 1u) << file;
        EXPECT_EQ(read.m_vTransactions[0].m_pContact, client) << file;
        EXPECT_EQ(read.m_vTransactions[0].m_uQuantity, 4u) << file;
        // Byte-exact when written again at the same version.
        EXPECT_EQ(write(read, version), bytes) << file;
        // Version 0 has no saved maximum, so it reads as 0, which differs from the flow's 10, and
        // the check drops the deal. From version 1 the two match and the deal stays.
        read.CheckAfterLoad();
        EXPECT_EQ(read.m_vTransactions.size(), version >= 1 ? 1u : 0u) << file;
    }
}

TEST_F(ResourceFlowTest, DamagedChunksFail)
{
    srsResourceFlow flow;
    // The flow has a resource but no deals, so its chunk ends with a transaction count of 0.
    flow.SetResource(Type("food"));
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        ASSERT_TRUE(flow.Serialize(*out, save));
    }
    std::vector<u8> bytes = BytesOf(*out);
    // The write below goes to the last byte of the count, so a full word has to be there.
    ASSERT_GE(bytes.size(), 4u);
    // The transaction count is the chunk's last word: make it huge.
    bytes[bytes.size() - 1] = 0x7F;
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(in);
    srsResourceFlow read;
    // The count becomes 0x7F000000, as the low byte is stored first. The reader must compare it
    // with the bytes left in the chunk and refuse, leaving the list empty.
    EXPECT_FALSE(read.Serialize(*in, save));
    EXPECT_TRUE(read.m_vTransactions.empty());
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "records cannot fit"));
}
