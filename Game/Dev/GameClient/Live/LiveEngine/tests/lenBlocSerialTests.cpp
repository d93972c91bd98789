#include <gtest/gtest.h>

#include "cbPools.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lenBlocTestSupport.h"
#include "oxMem.h"

namespace
{
class SerialBloc : public lenBlocTest
{};

TEST_F(SerialBloc, WithoutChildrenItFinishesInItsFirstUpdate)
{
    lenBlocDefinition root(lenEBlocType_SERIAL);
    lenBloc* serial = lenBloc::s_Create(lenEBlocType_SERIAL, &root);
    ASSERT_NE(nullptr, serial);
    EXPECT_EQ(0xFFFFFFFFu, static_cast<lenBloc_Serial*>(serial)->GetCurrentChild());
    serial->Start(nullptr);
    EXPECT_EQ(lenEBlocStatus_DONE, serial->Update(m_oTime));
    lenBloc::s_Destroy(serial);
}

TEST_F(SerialBloc, InstantChildrenAllRunInOneUpdate)
{
    // Ten thousand children that end at once: one update, handed over in a loop.
    lenBlocDefinition root(lenEBlocType_SERIAL);
    const u32 count = 10000;
    for (u32 i = 0; i < count; ++i)
        root.AddChild(lenBlocDefinition::s_Create(lenEBlocType_SERIAL, nullptr));
    lenBloc* serial = lenBloc::s_Create(lenEBlocType_SERIAL, &root);
    ASSERT_NE(nullptr, serial);
    ASSERT_EQ(count, serial->GetChildCount());
    serial->Start(nullptr);
    EXPECT_EQ(lenEBlocStatus_DONE, serial->Update(m_oTime));
    u32 done = 0;
    for (u32 i = 0; i < count; ++i)
        done += serial->GetChild(i)->GetStatus() == lenEBlocStatus_DONE ? 1u : 0u;
    EXPECT_EQ(count, done);
    EXPECT_EQ(count, static_cast<lenBloc_Serial*>(serial)->GetCurrentChild());
    lenBloc::s_Destroy(serial);
}

TEST_F(SerialBloc, ARunningChildHoldsTheLaterOnes)
{
    lenBlocDefinition root(lenEBlocType_SERIAL);
    lenBlocDefinition leaf(lenEBlocType_DEFINITION);
    lenBloc_Serial* serial = OX_NEW(E_POOL_LIVE) lenBloc_Serial();
    serial->Init(&root);
    lenProbeBloc* first = AddProbe(*serial, leaf);
    lenProbeBloc* second = AddProbe(*serial, leaf);
    lenProbeBloc* third = AddProbe(*serial, leaf);
    third->m_bExecuteAnswer = false;
    serial->Start(nullptr);
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(lenEBlocStatus_RUNNING, serial->Update(m_oTime));
        EXPECT_EQ(frame + 1, first->m_iExecutes);
        EXPECT_EQ(0, second->m_iStarts);
        EXPECT_EQ(lenEBlocStatus_STARTING, second->GetStatus());
    }
    // The first ends: the second starts in the same update and keeps the sequence running.
    first->m_bExecuteAnswer = false;
    EXPECT_EQ(lenEBlocStatus_RUNNING, serial->Update(m_oTime));
    EXPECT_EQ(1, first->m_iStops);
    EXPECT_EQ(1, second->m_iExecutes);
    EXPECT_EQ(0, third->m_iStarts);
    second->m_bExecuteAnswer = false;
    // The second and the instant third end in one update, and the serial bloc with them.
    EXPECT_EQ(lenEBlocStatus_DONE, serial->Update(m_oTime));
    EXPECT_EQ(1, third->m_iStops);
    // A restart runs the sequence from the first child again.
    serial->Reset();
    first->m_bExecuteAnswer = true;
    EXPECT_EQ(lenEBlocStatus_RUNNING, serial->Update(m_oTime));
    EXPECT_EQ(2, first->m_iStarts);
    EXPECT_EQ(0u, serial->GetCurrentChild());
    lenBloc::s_Destroy(serial);
}
} // namespace
