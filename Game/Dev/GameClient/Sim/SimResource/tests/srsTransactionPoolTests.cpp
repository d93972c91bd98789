// The room of the flows' deal arrays: arrays built one after another lie one after
// another, their contacts packed apart from the rest of the deals, freed blocks are reused by size, large arrays bypass the pool, the slabs
// go back once no block is in use, and two threads share the pool safely.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "cmNameRegistry.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "srsResourceManager.h"
#include "srsTransactionPool.h"

namespace
{
// The numbers all follow from i, so a deal can be checked later without keeping a copy: i = 7
// gives quantity 7, price -7 and flow id 21. Contact and path keep their defaults.
srsResourceTransaction PoolDeal(u32 i)
{
    srsResourceTransaction deal;
    deal.m_uQuantity = i;
    deal.m_iPrice = -(s32)i;
    deal.m_uContactFlowId = i * 3;
    return deal;
}

// Whether the list holds exactly the given deals, each contact in its place among
// the list's contacts too.
bool ListMatches(const srsTransactionList& list, const std::vector<srsResourceTransaction>& deals)
{
    if (list.size() != deals.size())
        return false;
    for (u32 i = 0; i < list.size(); ++i)
    {
        // The contact is compared twice, once in the deal that the list puts together and once in
        // the packed contacts, so the two views cannot drift apart unnoticed.
        const srsResourceTransaction deal = list[i];
        const srsResourceTransaction& expected = deals[i];
        if (deal.m_uQuantity != expected.m_uQuantity || deal.m_iPrice != expected.m_iPrice ||
            deal.m_uContactFlowId != expected.m_uContactFlowId || deal.m_pContact != expected.m_pContact ||
            deal.m_pPath != expected.m_pPath || list.Contacts()[i] != expected.m_pContact)
            return false;
    }
    return true;
}

// Whether the list holds the deals PoolDeal(first) .. PoolDeal(first + count - 1).
bool PoolHoldsDeals(const srsTransactionList& list, u32 first, u32 count)
{
    // The size is compared first, so the loop never reads past the end of a shorter list.
    if (list.size() != count)
        return false;
    for (u32 i = 0; i < count; ++i)
        if (list[i].m_uQuantity != first + i || list[i].m_iPrice != -(s32)(first + i) ||
            list[i].m_uContactFlowId != (first + i) * 3)
            return false;
    return true;
}
} // namespace

TEST(ResourceFlowDealRoom, ArraysBuiltTogetherLieTogetherAndKeepTheirDeals)
{
    // The pool's counters are shared by the whole process, so the exact counts below hold only if
    // nothing else has a block in use.
    ASSERT_EQ(srsTransactionPool::s_GetLiveBlocks(), 0u);
    const struct
    {
        u32 deals;
        // Traced with numbers: 5 deals take the room of 8, and at 8 bytes each that is 64; 33
        // deals take the room of 64, which is 512.
        uintptr_t stride; // the contacts of the next power of two of deals
    } cases[] = {{1, 8}, {2, 16}, {5, 64}, {8, 64}, {33, 512}, {64, 512}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deals);
        std::vector<std::unique_ptr<srsTransactionList>> lists;
        for (u32 n = 0; n < 6; ++n)
        {
            lists.push_back(std::make_unique<srsTransactionList>());
            // Reserving the full size at once means that a list does not grow through smaller
            // blocks, which would upset the even spacing checked below.
            lists.back()->reserve(c.deals);
            // The largest case has 64 deals, so steps of 100 keep the lists' numbers apart: list 2
            // with 5 deals holds 200 to 204.
            for (u32 i = 0; i < c.deals; ++i)
                lists.back()->push_back(PoolDeal(n * 100 + i));
        }
        for (u32 n = 0; n < lists.size(); ++n)
        {
            EXPECT_TRUE(PoolHoldsDeals(*lists[n], n * 100, c.deals)) << n;
            const uintptr_t at = (uintptr_t)lists[n]->data();
            const uintptr_t terms = (uintptr_t)lists[n]->TermsData();
            // Blocks are aligned to their own size up to 64 bytes: the room of one deal lies on a
            // multiple of 8, and rooms of 8 deals or more lie on a multiple of 64.
            EXPECT_EQ(at % (c.stride < 64 ? c.stride : 64), 0u) << n;
            // The ids of each array follow those of the one before without a gap;
            // the contacts and terms lie apart from all ids, four times their stride.
            if (n > 0)
            {
                EXPECT_EQ((uintptr_t)lists[n - 1]->data() + c.stride, at) << n;
                // For 5 deals the terms of neighbouring lists lie 4 * 64 = 256 bytes apart.
                EXPECT_EQ((uintptr_t)lists[n - 1]->TermsData() + 4 * c.stride, terms) << n;
            }
            // The comparison is with the last list, so the terms of even the first one must lie
            // beyond the data of all six.
            EXPECT_GE(terms, (uintptr_t)lists.back()->data() + c.stride) << n;
        }
        EXPECT_EQ(srsTransactionPool::s_GetLiveBlocks(), lists.size());
        EXPECT_EQ(srsTransactionPool::s_GetSlabCount(), 1u);
    }
    // The lists of the last case ended with the loop body. Once the last block is returned, the
    // slab goes as well.
    EXPECT_EQ(srsTransactionPool::s_GetLiveBlocks(), 0u);
    EXPECT_EQ(srsTransactionPool::s_GetSlabCount(), 0u);
}

// 5,000 arrays of 8 deals fill 20 slabs, more than one region holds: each array
// keeps its deals and contacts, and its terms lie in its own slab, past the contacts.
TEST(ResourceFlowDealRoom, ArraysOfManyRegionsKeepTheirDeals)
{
    ASSERT_EQ(srsTransactionPool::s_GetLiveBlocks(), 0u);
    // Only the addresses matter: each cell of 8 bytes gives one distinct, aligned pointer. No
    // agent is constructed here, so these contacts may be compared but not used.
    alignas(8) static char agents[5000][8];
    {
        std::vector<srsTransactionList> lists(5000);
        for (u32 n = 0; n < lists.size(); ++n)
            for (u32 i = 0; i < 8; ++i)
            {
                // The numbers run on from list to list, 0 to 7 in the first and 8 to 15 in the
                // second, so a deal that ended up in a neighbour's room would be recognised.
                srsResourceTransaction deal = PoolDeal(n * 8 + i);
                deal.m_pContact = reinterpret_cast<scCoResourceAgent*>(agents[n]);
                lists[n].push_back(deal);
            }
        EXPECT_GE(srsTransactionPool::s_GetSlabCount(), 17u);
        for (u32 n = 0; n < lists.size(); ++n)
        {
            ASSERT_TRUE(PoolHoldsDeals(lists[n], n * 8, 8)) << n;
            for (u32 i = 0; i < 8; ++i)
                ASSERT_EQ(lists[n].Contacts()[i], reinterpret_cast<scCoResourceAgent*>(agents[n])) << n;
            const uintptr_t at = (uintptr_t)lists[n].data();
            const uintptr_t terms = (uintptr_t)lists[n].TermsData();
            // Clearing the low bits of an address gives the start of its slab. This works only
            // while E_SLAB_BYTES is a power of two and slabs are aligned to their size. With a
            // size of 0x10000, for example, 0x2A0340 would give 0x2A0000.
            const uintptr_t slab = at & ~(uintptr_t)(srsTransactionPool::E_SLAB_BYTES - 1);
            EXPECT_EQ(terms & ~(uintptr_t)(srsTransactionPool::E_SLAB_BYTES - 1), slab) << n;
            // E_HOT_ROOM divides the slab: the arrays behind data() start below it, and the terms
            // start at it or beyond.
            EXPECT_LT(at - slab, srsTransactionPool::E_HOT_ROOM) << n;
            EXPECT_GE(terms - slab, srsTransactionPool::E_HOT_ROOM) << n;
        }
    }
    EXPECT_EQ(srsTransactionPool::s_GetLiveBlocks(), 0u);
    EXPECT_EQ(srsTransactionPool::s_GetSlabCount(), 0u);
}

TEST(ResourceFlowDealRoom, FreedBlocksAreReusedBySizeAndLargeArraysBypassThePool)
{
    // Without a block that stays in use, the slab would go back as soon as the list in the inner
    // scope ends, and there would be no freed block to reuse.
    srsTransactionList keep(3, PoolDeal(7)); // holds the slab
    const void* freed = nullptr;
    {
        srsTransactionList list;
        // Room for 5 is rounded up to 8, and so is the 6 reserved later, which is why that list
        // gets this block back. Room for 2 is a size of its own and must not take it.
        list.reserve(5);
        // The address is kept only for comparison; the block is already freed when it is used.
        freed = list.data();
    }
    srsTransactionList small;
    small.reserve(2);
    EXPECT_NE((const void*)small.data(), freed) << "another size takes another block";
    srsTransactionList same;
    same.reserve(6);
    EXPECT_EQ((const void*)same.data(), freed) << "the same size takes the freed block";
    // The three blocks belong to keep, small and same. The first list has returned its own, which
    // same now holds.
    EXPECT_EQ(srsTransactionPool::s_GetLiveBlocks(), 3u);

    srsTransactionList large;
    // Nothing is reserved here, so the list grows step by step. The unchanged count of 3
    // afterwards shows that no pool block taken on the way is still held.
    for (u32 i = 0; i < 500; ++i)
        large.push_back(PoolDeal(i));
    EXPECT_TRUE(PoolHoldsDeals(large, 0, 500));
    EXPECT_EQ(srsTransactionPool::s_GetLiveBlocks(), 3u) << "16 KB come from the container allocator";
    // Copies and moves between lists.
    srsTransactionList copy = large;
    srsTransactionList moved = std::move(copy);
    EXPECT_TRUE(PoolHoldsDeals(moved, 0, 500));
    // Assigns over a list that already holds deals in a pool block, so its 3 old deals must give
    // way to the 500 new ones.
    keep = moved;
    EXPECT_TRUE(PoolHoldsDeals(keep, 0, 500));
}

TEST(ResourceFlowDealRoom, ManySlabsAndTwoThreadsAtOnce)
{
    ASSERT_EQ(srsTransactionPool::s_GetLiveBlocks(), 0u);
    // 2 x 400 arrays of 8 deals fill more than one 64 KB slab each.
    auto build = [](u32 seed, bool& sound) {
        // Each thread has lists of its own, so the pool is the only thing the two of them share.
        std::vector<srsTransactionList> lists(400);
        for (u32 round = 0; round < 3; ++round)
        {
            // Every round starts with empty lists, because the end of the round before has
            // released them. That is why the same expected numbers hold in all three rounds.
            for (u32 n = 0; n < lists.size(); ++n)
                for (u32 i = 0; i < 8; ++i)
                    lists[n].push_back(PoolDeal(seed + n * 8 + i));
            // The call stands before the flag, so each list is still checked after a failure. The
            // flag belongs to one thread and is read only after the join.
            for (u32 n = 0; n < lists.size(); ++n)
                sound = PoolHoldsDeals(lists[n], seed + n * 8, 8) && sound;
            sound = srsTransactionPool::s_GetSlabCount() >= 2 && sound;
            // Swapping with a temporary releases the list's room at the end of the statement. The
            // even lists are released while full and the odd ones only after a clear, so blocks
            // return in a different order from the one they were taken in.
            for (u32 n = 0; n < lists.size(); n += 2)
                srsTransactionList().swap(lists[n]);
            for (u32 n = 1; n < lists.size(); n += 2)
                lists[n].clear();
            for (u32 n = 1; n < lists.size(); n += 2)
                srsTransactionList().swap(lists[n]);
        }
    };
    bool soundA = true;
    bool soundB = true;
    // The seeds keep the threads' deals apart: from seed 0 the highest number is 399 * 8 + 7 =
    // 3199, far below 1000000, so a deal written by the other thread would be noticed.
    std::thread other([&] { build(1000000, soundB); });
    build(0, soundA);
    // The flags and the pool's counters are final only after this; reading them earlier would race
    // with the other thread.
    other.join();
    EXPECT_TRUE(soundA);
    EXPECT_TRUE(soundB);
    EXPECT_EQ(srsTransactionPool::s_GetLiveBlocks(), 0u);
    EXPECT_EQ(srsTransactionPool::s_GetSlabCount(), 0u);
}

// Every change of a list, against a standard vector of the same deals: the contacts,
// held apart from the rest of each deal, stay in step with their deals through growth,
// erasing, copies, moves and writes into the stored fields.
TEST(ResourceFlowDealRoom, ContactsStayInStepWithTheirDeals)
{
    alignas(8) static char agents[16][8];
    alignas(8) static char paths[16][8];
    // The fixed seed makes a run repeatable, so the step number in a failure message leads back to
    // the same operation.
    std::mt19937 random(11);
    // Gives a number from 0 to count - 1, so count must be at least 1. This is why the position
    // below is not drawn while the model is empty.
    auto pick = [&](u32 count) { return std::uniform_int_distribution<u32>(0, count - 1)(random); };
    auto newDeal = [&] {
        srsResourceTransaction deal;
        deal.m_uQuantity = pick(1000);
        deal.m_iPrice = (s32)pick(1000) - 500;
        deal.m_uContactFlowId = pick(4);
        // About one contact in five is null, and so is about half of the paths, so missing
        // pointers pass through the operations too.
        deal.m_pContact = pick(5) == 0 ? nullptr : reinterpret_cast<scCoResourceAgent*>(agents[pick(16)]);
        deal.m_pPath = pick(2) == 0 ? nullptr : reinterpret_cast<stPath*>(paths[pick(16)]);
        return deal;
    };
    srsTransactionList list;
    std::vector<srsResourceTransaction> model;
    for (u32 step = 0; step < 3000; ++step)
    {
        // Three of the ten values append a deal, and 9 falls to the default case.
        const u32 operation = pick(10);
        const u32 at = model.empty() ? 0 : pick((u32)model.size());
        switch (operation)
        {
        case 0:
        case 1:
        case 2:
        {
            const srsResourceTransaction deal = newDeal();
            list.push_back(deal);
            model.push_back(deal);
            break;
        }
        case 3:
            if (!model.empty())
            {
                list.erase(at);
                model.erase(model.begin() + at);
            }
            break;
        case 4:
            if (!model.empty())
            {
                const srsResourceTransaction deal = newDeal();
                list.Set(at, deal);
                model[at] = deal;
            }
            break;
        case 5:
            if (!model.empty())
            {
                // As a load fills pointers in after the deal was read.
                const srsResourceTransaction deal = newDeal();
                list.ContactSlot(at) = deal.m_pContact;
                list.TermsSlot(at).m_pPath = deal.m_pPath;
                model[at].m_pContact = deal.m_pContact;
                model[at].m_pPath = deal.m_pPath;
            }
            break;
        case 6:
        {
            const u32 flow = pick(4);
            // The flow ids run from 0 to 3, so this removes about a quarter of the deals, often
            // several at once. Those that stay must keep their order, as they do in the vector.
            list.EraseIf([&](const srsResourceTransaction& deal) { return deal.m_uContactFlowId == flow; });
            std::erase_if(model, [&](const srsResourceTransaction& deal) { return deal.m_uContactFlowId == flow; });
            break;
        }
        case 7:
        {
            const u32 count = pick(40);
            // The count may lie below or above the present size. Deals added by growing must equal
            // a default-constructed deal, because that is what the vector adds.
            list.resize(count);
            model.resize(count);
            break;
        }
        case 8:
        {
            // The list is emptied between the copy and the move back, so its deals survive only if
            // the copy has room of its own.
            srsTransactionList copy = list;
            list = srsTransactionList();
            list = std::move(copy);
            break;
        }
        default:
        {
            // The first swap leaves the two new deals in the list, and the second brings the real
            // ones back. Removing the last deal afterwards shows that the restored list can still
            // be changed.
            srsTransactionList other(2, newDeal());
            other.swap(list);
            list.swap(other);
            if (!model.empty())
            {
                list.pop_back();
                model.pop_back();
            }
            break;
        }
        }
        // Comparing after each step names the operation that broke the list, rather than a later
        // one that merely ran into the damage.
        ASSERT_TRUE(ListMatches(list, model)) << "step " << step << ", operation " << operation;
    }
}

// The check reads a list's ids while they are stamped for the manager it asks, and
// the contacts themselves otherwise: the ids follow every listing and removal of their
// agents, lose their stamp when a load writes a contact directly, and never answer for
// another manager, whose ids name other agents.
TEST(ResourceFlowDealRoom, ContactIdsAnswerOnlyForTheManagerThatStampedThem)
{
    // Another test may already have registered the name table, so one is created only if none is
    // there.
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    auto registries = std::make_unique<cmRegistrySet>();
    alignas(8) static char agents[4][8];
    // Being static, the lambda can be used in the table below without a capture. Only lambdas
    // without captures convert to the plain function pointers stored there.
    static constexpr auto agent = [](u32 i) { return reinterpret_cast<scCoResourceAgent*>(agents[i]); };
    srsTransactionList deals;
    srsResourceTransaction deal;
    deal.m_uContactFlowId = 0;
    {
        auto first = std::make_unique<srsResourceManager>();
        // The list is never handed a manager, so it has to find the current one by itself. The
        // stamps compared below make sense only if that is the manager just created.
        ASSERT_EQ(srsResourceManager::s_FindInstance(), first.get());
        first->AddResourceAgent(agent(0));
        first->AddResourceAgent(agent(1));
        deal.m_pContact = agent(1);
        deals.push_back(deal);
        // The second deal has no contact. It must not count as unlisted, or the first case would
        // already fail.
        deal.m_pContact = nullptr;
        deals.push_back(deal);
        const struct
        {
            const char* what;
            void (*change)(srsResourceManager& manager, srsTransactionList& deals, scCoResourceAgent* contact);
            // The two answers are independent. After a load writes a contact, the list is
            // unstamped and yet its contacts can still be found listed, because they are then
            // looked up themselves.
            bool stamped;
            bool listed;
        } cases[] = {
            {"written through the list", [](srsResourceManager&, srsTransactionList&, scCoResourceAgent*) {}, true,
             true},
            {"contact removed",
             [](srsResourceManager& m, srsTransactionList&, scCoResourceAgent* c) { m.RemoveResourceAgent(c); }, true,
             false},
            {"contact listed again",
             [](srsResourceManager& m, srsTransactionList&, scCoResourceAgent* c) { m.AddResourceAgent(c); }, true,
             true},
            {"contact listed twice, removed once",
             [](srsResourceManager& m, srsTransactionList&, scCoResourceAgent* c) {
                 // The case before has already listed this agent, so it is now listed twice, and
                 // one removal leaves it listed once. The single removal two cases further on is
                 // then enough to unlist it.
                 m.AddResourceAgent(c);
                 m.RemoveResourceAgent(c);
             },
             true, true},
            {"filled in by a load",
             [](srsResourceManager&, srsTransactionList& d, scCoResourceAgent* c) { d.ContactSlot(0) = c; }, false,
             true},
            {"unlisted contact filled in by a load",
             [](srsResourceManager& m, srsTransactionList& d, scCoResourceAgent* c) {
                 // The case before left the list without a stamp. Taking the ids again first makes
                 // sure that it is the direct write below that removes it.
                 d.RefreshIds();
                 m.RemoveResourceAgent(c);
                 d.ContactSlot(0) = c;
             },
             false, false},
            {"ids taken again",
             [](srsResourceManager& m, srsTransactionList& d, scCoResourceAgent* c) {
                 m.AddResourceAgent(c);
                 d.RefreshIds();
             },
             true, true},
            {"a contact the manager never listed",
             [](srsResourceManager&, srsTransactionList& d, scCoResourceAgent*) {
                 srsResourceTransaction stranger;
                 stranger.m_pContact = agent(3);
                 // The stranger becomes the third deal, at index 2, which is the one the next case
                 // erases. Erasing it does not bring the stamp back; only RefreshIds does so
                 // afterwards.
                 d.push_back(stranger);
             },
             false, false},
            {"the stranger gone", [](srsResourceManager&, srsTransactionList& d, scCoResourceAgent*) { d.erase(2); },
             false, true},
            {"ids taken before a reset",
             [](srsResourceManager&, srsTransactionList& d, scCoResourceAgent*) { d.RefreshIds(); }, true, true},
            // A reset gives the ids out again from 0 under a new stamp.
            {"the manager reset, another agent listed first",
             [](srsResourceManager& m, srsTransactionList&, scCoResourceAgent*) {
                 m.Reset(0);
                 m.AddResourceAgent(agent(2));
             },
             false, false},
            {"listed again after the reset",
             [](srsResourceManager& m, srsTransactionList&, scCoResourceAgent* c) {
                 // Agent 2 received id 0 after the reset, so agent 0 now gets 1 and agent 1 gets
                 // 2. The list still remembers 1 for agent 1, which now names agent 0, so its old
                 // ids must not be used.
                 m.AddResourceAgent(agent(0));
                 m.AddResourceAgent(c);
             },
             false, true},
            {"ids taken again after the reset",
             [](srsResourceManager&, srsTransactionList& d, scCoResourceAgent*) { d.RefreshIds(); }, true, true},
        };
        // The cases run on the same manager and list, each from the state left by the one before,
        // so they cannot be reordered or run singly.
        for (const auto& c : cases)
        {
            c.change(*first, deals, agent(1));
            EXPECT_EQ(deals.GetIdStamp() == first->GetAgentIdStamp(), c.stamped) << c.what;
            EXPECT_EQ(first->AreContactsRegistered(deals), c.listed) << c.what;
        }
        // The list takes the first manager's stamp once more and then outlives that manager, so
        // the next one meets a list with foreign ids.
        deals.RefreshIds();
        ASSERT_EQ(deals.GetIdStamp(), first->GetAgentIdStamp());
        first->RemoveResourceAgent(agent(0));
        first->RemoveResourceAgent(agent(1));
        first->RemoveResourceAgent(agent(2));
    }
    // The next manager gives agents 2 and 3 the ids 0 and 1 that agents 0 and 1 had.
    auto second = std::make_unique<srsResourceManager>();
    second->AddResourceAgent(agent(2));
    second->AddResourceAgent(agent(3));
    // If the stamps were equal, the id 1 that the list holds for agent 1 would be read as agent 3,
    // which is listed here, and the next check would wrongly succeed.
    EXPECT_NE(deals.GetIdStamp(), second->GetAgentIdStamp());
    EXPECT_FALSE(second->AreContactsRegistered(deals)) << "agent 1 is not listed here";
    // Once emptied, the list takes the stamp of the current manager with the next deal, without a
    // call to RefreshIds.
    deals.clear();
    deal.m_pContact = agent(3);
    deals.push_back(deal);
    EXPECT_EQ(deals.GetIdStamp(), second->GetAgentIdStamp());
    EXPECT_TRUE(second->AreContactsRegistered(deals));
    // The list itself is not touched, so the changed answer comes from the manager's side alone.
    second->RemoveResourceAgent(agent(3));
    EXPECT_FALSE(second->AreContactsRegistered(deals));
    second->RemoveResourceAgent(agent(2));
    // Lets the deals go while the manager still exists. Left to the end of the scope, the list
    // would be destroyed after the manager, which is declared later.
    deals = srsTransactionList();
}
