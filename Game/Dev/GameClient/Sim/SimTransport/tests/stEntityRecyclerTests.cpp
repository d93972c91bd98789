/*
 * Checks stEntityRecycler by what Acquire returns, by its entry list and by the messages it sends.
 * The fixture listens on a messenger created for each test and stores the recycling messages in
 * m_vSent, so a test can compare their exact order.
 */
#include <boost/signals2/connection.hpp>
#include <memory>
#include <vector>

#include "sbSimMessenger.h"
#include "stConnectorTestKit.h"
#include "stEntityRecycler.h"

namespace
{
class EntityRecycler : public stConnectorTest
{
protected:
    void SetUp() override
    {
        stConnectorTest::SetUp();
        m_pMessenger = std::make_unique<sbSimMessenger>();
        // Two prototypes of the same pattern; the entities made here stay free.
        m_pFirst = NewPieceEntity()->GetPrototype();
        m_pSecond = NewPieceEntity()->GetPrototype();
        // The slot captures this and filters by type, so other messages never reach m_vSent.
        m_Connection = m_pMessenger->Connect([this](const cmeMessage& m) {
            if (m.GetType() == stEntityRecycler::E_MESSAGE_RECYCLED)
                m_vSent.push_back(Sent{m.GetData(), m.GetParam<u8>(0), m.GetParam<u8>(1)});
        });
    }
    void TearDown() override
    {
        // Cut first, so nothing sent during the rest of the teardown can call back into the
        // fixture.
        m_Connection.disconnect();
        m_pMessenger.reset();
        stConnectorTest::TearDown();
    }
    // A recycling message: entity and both flag bytes.
    struct Sent
    {
        const void* m_pEntity;
        // 1 when Acquire hands the entity out, 0 when Release gives it back.
        u8 m_uTaken;
        u8 m_uOther;
        // Needed by EXPECT_EQ to compare whole vectors of messages.
        bool operator==(const Sent& o) const
        {
            return m_pEntity == o.m_pEntity && m_uTaken == o.m_uTaken && m_uOther == o.m_uOther;
        }
    };
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    boost::signals2::connection m_Connection;
    std::vector<Sent> m_vSent;
    ceEntityPrototype* m_pFirst = nullptr;
    ceEntityPrototype* m_pSecond = nullptr;
    stEntityRecycler m_Recycler;
};
} // namespace

TEST_F(EntityRecycler, FreeEntitiesOfThePrototypeAreTakenAgain)
{
    ceEntity* a = m_Recycler.Acquire(m_pFirst);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(m_pFirst, a->GetPrototype());
    // In use: a second one is made; another prototype gets its own.
    ceEntity* b = m_Recycler.Acquire(m_pFirst);
    ceEntity* c = m_Recycler.Acquire(m_pSecond);
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, c);
    EXPECT_NE(a, b);
    EXPECT_EQ(m_pSecond, c->GetPrototype());
    EXPECT_EQ(3u, m_Recycler.GetEntries().size());

    m_Recycler.Release(b);
    // Releasing an already free entity still sends a message but adds no entry: the next Acquire
    // returns b and the count stays at 3.
    m_Recycler.Release(b);
    EXPECT_EQ(b, m_Recycler.Acquire(m_pFirst));
    EXPECT_EQ(3u, m_Recycler.GetEntries().size());

    // Three acquires, the two releases of b, then b taken again.
    const std::vector<Sent> expected = {{a, 1, 0}, {b, 1, 0}, {c, 1, 0}, {b, 0, 0}, {b, 0, 0}, {b, 1, 0}};
    EXPECT_EQ(expected, m_vSent);
}

TEST_F(EntityRecycler, UnlistedEntitiesAndMissingPrototypesChangeNothing)
{
    // Made by the kit and not by Acquire, so the recycler has no entry for it.
    ceEntity* stranger = NewPieceEntity();
    m_Recycler.Release(stranger);
    m_Recycler.Release(nullptr);
    EXPECT_EQ(nullptr, m_Recycler.Acquire(nullptr));
    EXPECT_TRUE(m_Recycler.GetEntries().empty());
    EXPECT_TRUE(m_vSent.empty());
}

TEST_F(EntityRecycler, ClearForgetsWithoutDestroying)
{
    ceEntity* a = m_Recycler.Acquire(m_pFirst);
    ASSERT_NE(nullptr, a);
    m_Recycler.Clear();
    EXPECT_TRUE(m_Recycler.GetEntries().empty());
    // Clear drops the entries only; the entity itself lives on.
    EXPECT_TRUE(a->IsValid());
    // A fresh one is made: the cleared entity is no longer offered.
    EXPECT_NE(a, m_Recycler.Acquire(m_pFirst));
}
