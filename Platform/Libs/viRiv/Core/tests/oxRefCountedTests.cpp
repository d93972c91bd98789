#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "oxMem.h"
#include "oxRefCounted.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
// Records what happened to each object: destructions, and whether the block was
// still the memory manager's while the destructor ran.
struct Journal
{
    std::vector<int> destroyed;
    std::vector<bool> blockLiveInDestructor;
};

class Node : public oxRefCounted
{
public:
    Node(Journal& journal, int id) : m_Journal(journal), m_iId(id) {}
    ~Node() override
    {
        m_Journal.destroyed.push_back(m_iId);
        m_Journal.blockLiveInDestructor.push_back(oxMem::IsAllocated(this, __FILE__, __LINE__));
    }
    int GetId() const { return m_iId; }

private:
    Journal& m_Journal;
    int m_iId;
};

class Leaf : public Node
{
public:
    using Node::Node;
};

// The counted base is not the first one: the complete object starts before it.
struct Payload
{
    virtual ~Payload() = default;
    char bytes[40] = {};
};
class Mixed : public Payload, public oxRefCounted
{
public:
    Mixed(Journal& journal) : m_Journal(journal) {}
    ~Mixed() override
    {
        m_Journal.destroyed.push_back(99);
        m_Journal.blockLiveInDestructor.push_back(oxMem::IsAllocated(static_cast<void*>(this), __FILE__, __LINE__));
    }

private:
    Journal& m_Journal;
};

class RefCountedTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR)) << "the memory manager refused a free";
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
    }
    Node* NewNode(int id) { return OX_NEW(0) Node(m_Journal, id); }
    // Blocks of the allocator the counted objects come from.
    static u32 LiveBlocks() { return oxMem::s_GetInstance()->GetAllocatorLiveBlocks(0); }

    tfRecordingLog m_Log;
    Journal m_Journal;
};
} // namespace

TEST_F(RefCountedTest, NullHandlesCountNothing)
{
    const oxRefPtr<Node> none;
    const oxRefPtr<Node> copy(none);
    oxRefPtr<Node> assigned(NewNode(1));
    assigned = copy;
    EXPECT_TRUE(copy.IsNull());
    EXPECT_FALSE((bool)copy);
    EXPECT_TRUE(assigned.IsNull());
    EXPECT_EQ(std::vector<int>{1}, m_Journal.destroyed); // the assignment dropped the only reference
}

TEST_F(RefCountedTest, LastReleaseDestroysOnceThenFreesTheBlock)
{
    const u32 blocksBefore = LiveBlocks();
    Node* raw = NewNode(7);
    EXPECT_EQ(0, raw->GetRefCount()); // nobody holds it until it is wrapped
    EXPECT_EQ(blocksBefore + 1, LiveBlocks());
    {
        oxRefPtr<Node> first(raw);
        EXPECT_EQ(1, raw->GetRefCount());
        {
            oxRefPtr<Node> second = first;
            EXPECT_EQ(2, raw->GetRefCount());
            EXPECT_TRUE(second == first);
        }
        EXPECT_EQ(1, raw->GetRefCount());
        EXPECT_TRUE(m_Journal.destroyed.empty());
    }
    EXPECT_EQ(std::vector<int>{7}, m_Journal.destroyed);
    EXPECT_EQ(std::vector<bool>{true}, m_Journal.blockLiveInDestructor);
    EXPECT_EQ(blocksBefore, LiveBlocks());
}

TEST_F(RefCountedTest, AssignmentsKeepTheCountExact)
{
    oxRefPtr<Node> a(NewNode(1));
    oxRefPtr<Node> b(NewNode(2));
    Node* one = a.Get();

    struct Step
    {
        const char* what;
        void (*run)(oxRefPtr<Node>& a, oxRefPtr<Node>& b);
        s32 countOfA; // count of the object a holds afterwards
    };
    const Step steps[] = {
        {"self assign", [](oxRefPtr<Node>& a, oxRefPtr<Node>&) { a.Assign(a); }, 1},
        {"self operator=", [](oxRefPtr<Node>& a, oxRefPtr<Node>&) { a = *&a; }, 1},
        {"self raw", [](oxRefPtr<Node>& a, oxRefPtr<Node>&) { a.AssignRaw(a.Get()); }, 1},
        {"self move", [](oxRefPtr<Node>& a, oxRefPtr<Node>&) { a.MoveAssign(a); }, 1},
        {"copy from", [](oxRefPtr<Node>& a, oxRefPtr<Node>& b) { b.CopyFrom(a); }, 2},
    };
    for (const Step& s : steps)
    {
        s.run(a, b);
        ASSERT_EQ(one, a.Get()) << s.what;
        EXPECT_EQ(s.countOfA, one->GetRefCount()) << s.what;
    }
    // b dropped node 2 when it copied a.
    EXPECT_EQ(std::vector<int>{2}, m_Journal.destroyed);

    // Moves take the pointer without counting and release what the target held.
    oxRefPtr<Node> c(NewNode(3));
    c.MoveAssign(b);
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(one, c.Get());
    EXPECT_EQ(2, one->GetRefCount());
    EXPECT_EQ((std::vector<int>{2, 3}), m_Journal.destroyed);

    oxRefPtr<Node> d;
    d.AssignTemporary(oxRefPtr<Node>(NewNode(4)));
    EXPECT_EQ(1, d->GetRefCount());
    d = std::move(c);
    EXPECT_TRUE(c.IsNull());
    EXPECT_EQ(2, one->GetRefCount());
    EXPECT_EQ((std::vector<int>{2, 3, 4}), m_Journal.destroyed);

    a.Reset();
    d = nullptr;
    EXPECT_EQ((std::vector<int>{2, 3, 4, 1}), m_Journal.destroyed);
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), m_Journal.blockLiveInDestructor);
}

TEST_F(RefCountedTest, DerivedHandlesAndSecondaryBasesFreeTheWholeObject)
{
    {
        oxRefPtr<Leaf> leaf(OX_NEW(0) Leaf(m_Journal, 5));
        oxRefPtr<Node> asNode(leaf); // converting copy
        EXPECT_EQ(2, leaf->GetRefCount());
    }
    EXPECT_EQ(std::vector<int>{5}, m_Journal.destroyed);

    const u32 blocksBefore = LiveBlocks();
    Mixed* mixed = OX_NEW(0) Mixed(m_Journal);
    void* block = static_cast<void*>(mixed);
    ASSERT_NE(block, static_cast<void*>(static_cast<oxRefCounted*>(mixed)));
    {
        oxRefPtr<Mixed> handle(mixed);
    }
    EXPECT_EQ((std::vector<int>{5, 99}), m_Journal.destroyed);
    EXPECT_EQ((std::vector<bool>{true, true}), m_Journal.blockLiveInDestructor);
    EXPECT_EQ(blocksBefore, LiveBlocks());
}

TEST_F(RefCountedTest, ReleasingMoreThanCountedIsRefused)
{
    Node* raw = NewNode(8);
    raw->Release(); // never counted
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT));
    EXPECT_TRUE(m_Journal.destroyed.empty());
    EXPECT_EQ(0, raw->GetRefCount());
    m_Log.Clear();
    oxRefPtr<Node> owner(raw); // still usable, and released normally
    owner.Reset();
    EXPECT_EQ(std::vector<int>{8}, m_Journal.destroyed);
}

TEST_F(RefCountedTest, HandlesCopiedOnManyThreadsDestroyOnce)
{
    oxRefPtr<Node> shared(NewNode(11));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([source = shared] {
            for (int i = 0; i < 20000; ++i)
            {
                oxRefPtr<Node> copy(source);
                oxRefPtr<Node> another;
                another = copy;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(1, shared->GetRefCount());
    EXPECT_TRUE(m_Journal.destroyed.empty());
    shared.Reset();
    EXPECT_EQ(std::vector<int>{11}, m_Journal.destroyed);
}

TEST_F(RefCountedTest, ArrayHandsOutHandlesThatOutliveRemoval)
{
    oxRefPtrArray<Node> children;
    for (int id = 1; id <= 3; ++id)
        children.Add(oxRefPtr<Node>(NewNode(id)));
    EXPECT_EQ(3u, children.GetCount());

    oxRefPtr<Node> kept = children.GetAt(1);
    ASSERT_FALSE(kept.IsNull());
    EXPECT_EQ(2, kept->GetId());
    EXPECT_EQ(2, kept->GetRefCount());
    EXPECT_TRUE(children.Remove(kept.Get()));
    EXPECT_EQ(2u, children.GetCount());
    EXPECT_TRUE(m_Journal.destroyed.empty());
    EXPECT_EQ(1, kept->GetRefCount());
    EXPECT_FALSE(children.Remove(kept.Get()));

    // Outside the array: a null handle after the assertion.
    EXPECT_TRUE(children.GetAt(2).IsNull());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT));
    m_Log.Clear();

    EXPECT_TRUE(children.RemoveAt(0));
    EXPECT_FALSE(children.RemoveAt(5));
    EXPECT_EQ(std::vector<int>{1}, m_Journal.destroyed);
    children.Clear();
    EXPECT_EQ((std::vector<int>{1, 3}), m_Journal.destroyed);
    kept.Reset();
    EXPECT_EQ((std::vector<int>{1, 3, 2}), m_Journal.destroyed);
}

TEST_F(RefCountedTest, VectorHolderReleasesEveryElementInOrder)
{
    oxRefPtr<Node> shared(NewNode(10));
    {
        oxRefPtrVector<Node> holder;
        for (int id = 20; id < 23; ++id)
            holder.GetItems().push_back(oxRefPtr<Node>(NewNode(id)));
        holder.GetItems().push_back(shared);
        EXPECT_EQ(2, shared->GetRefCount());
    }
    EXPECT_EQ((std::vector<int>{20, 21, 22}), m_Journal.destroyed);
    EXPECT_EQ(1, shared->GetRefCount());
}
