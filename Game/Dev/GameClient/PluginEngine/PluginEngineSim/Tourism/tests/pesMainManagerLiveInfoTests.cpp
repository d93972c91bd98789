/*
 * Exercises the live info pool and the containers that draw records from it. A container's Add
 * takes a template, acquires a record of the same kind from the single pesLiveInfoPool instance,
 * copies the template into it, and numbers and sorts it. Age, Remove or destroying the container
 * hands the record back for reuse. The fixture therefore needs a pool alive before a container
 * adds anything, and it ends the containers before that pool.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/sbSimTestFixture.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "ceTypedComponentPool.h"
#include "cmeMessage.h"
#include "mpPropertyManager.h"
#include "pesCoLiveInfoContainer.h"
#include "pesLiveInfoPool.h"

namespace
{
class MainManagerLiveInfo : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // Another fixture or the process may already hold the property manager, so it is created
        // here only when absent, and TearDown destroys it only in that case.
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        // The component pool gets its name before Init, and the record pool comes last because
        // SetUp adds no record yet.
        m_pContainers = std::make_unique<ceTypedComponentPool<pesCoLiveInfoContainer>>();
        m_pContainers->SetName(pesCoLiveInfoContainer::s_szPoolName);
        m_pContainers->Init();
        m_pPool = std::make_unique<pesLiveInfoPool>();
    }
    void TearDown() override
    {
        // Index 0 is destroyed repeatedly, so the loop holds while the pool shrinks. It must run
        // before m_pPool is reset, because a destroyed container gives its records back to that
        // pool.
        while (m_pContainers->GetComponentCount() > 0)
            m_pContainers->DestroyComponent(m_pContainers->GetComponent(0));
        m_pContainers->Exit();
        m_pContainers.reset();
        m_pPool.reset();
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }
    // The component has no owning entity. The prototype may be null, and then the container has no
    // section.
    pesCoLiveInfoContainer* NewContainer(ceEntityPrototype* prototype = nullptr)
    {
        return static_cast<pesCoLiveInfoContainer*>(m_pContainers->CreateComponent(nullptr, prototype));
    }
    // A template for Add, with an elapsed time and an id that are deliberately wrong, so that a
    // test sees whether Add sets both itself.
    static pesLiveInfoSaynete Saynete(u32 priority, f32 duration)
    {
        pesLiveInfoSaynete record;
        record.m_iKind = pesELiveInfoKind_SAYNETE;
        record.m_uPriority = priority;
        record.m_fDuration = duration;
        record.m_fElapsed = 7.0f; // reset by Add
        record.m_iId = 42;        // replaced by Add
        return record;
    }
    // The priorities in the container's own list order, so a comparison checks the sorting as well
    // as the content.
    static std::vector<u32> Priorities(const pesCoLiveInfoContainer& container, s32 kind)
    {
        std::vector<u32> out;
        for (const pesLiveInfo* record : container.GetRecords(kind))
            out.push_back(record->m_uPriority);
        return out;
    }

    std::unique_ptr<ceTypedComponentPool<pesCoLiveInfoContainer>> m_pContainers;
    std::unique_ptr<pesLiveInfoPool> m_pPool;
    tfRecordingLog m_Log;
    bool m_bOwnsProperties = false;
};
} // namespace

TEST_F(MainManagerLiveInfo, ThePoolRecyclesFreeRecordsOfEachKind)
{
    EXPECT_EQ(m_pPool.get(), pesLiveInfoPool::s_GetInstance());
    {
        // A second pool does not take the place, and its end leaves the first.
        pesLiveInfoPool second;
        EXPECT_EQ(m_pPool.get(), pesLiveInfoPool::s_GetInstance());
    }
    EXPECT_EQ(m_pPool.get(), pesLiveInfoPool::s_GetInstance());
    // Each kind is paired with the class that Acquire must build for it, checked by dynamic_cast
    // since Acquire returns the base pointer.
    const struct
    {
        s32 m_iKind;
        bool (*m_pfnIsOfClass)(pesLiveInfo*);
    } rows[] = {
        {pesELiveInfoKind_BALLOON, [](pesLiveInfo* r) { return dynamic_cast<pesLiveInfoBalloon*>(r) != nullptr; }},
        {pesELiveInfoKind_SAYNETE, [](pesLiveInfo* r) { return dynamic_cast<pesLiveInfoSaynete*>(r) != nullptr; }},
        {pesELiveInfoKind_ANIMATION, [](pesLiveInfo* r) { return dynamic_cast<pesLiveInfoAnimation*>(r) != nullptr; }},
    };
    for (const auto& row : rows)
    {
        pesLiveInfo* first = m_pPool->Acquire(row.m_iKind);
        ASSERT_NE(nullptr, first) << row.m_iKind;
        EXPECT_TRUE(row.m_pfnIsOfClass(first)) << row.m_iKind;
        EXPECT_EQ(0, first->m_iId);
        EXPECT_EQ(0u, first->m_uPriority);
        EXPECT_EQ(0.0f, first->m_fDuration);
        // In use (not released): a second Acquire makes another record.
        pesLiveInfo* second = m_pPool->Acquire(row.m_iKind);
        EXPECT_NE(first, second);
        // Release ignores a record of no kind, so the kind is set by hand before the record goes
        // back.
        first->m_iKind = row.m_iKind;
        m_pPool->Release(first);
        EXPECT_EQ(-1, first->m_iId);
        EXPECT_EQ(pesELiveInfoKind_NONE, first->m_iKind);
        EXPECT_EQ(first, m_pPool->Acquire(row.m_iKind)) << row.m_iKind;
        // Three Acquire calls leave two records, because the third took the released one.
        EXPECT_EQ(2u, m_pPool->GetRecords(row.m_iKind).size());
    }
    // The values just outside the three kinds, and a negative one, must give null.
    for (s32 kind : {0, 4, -1})
        EXPECT_EQ(nullptr, m_pPool->Acquire(kind)) << kind;
    // A record of no kind is not released again.
    pesLiveInfoAnimation stray;
    stray.m_iId = 5;
    m_pPool->Release(&stray);
    EXPECT_EQ(5, stray.m_iId);
}

TEST_F(MainManagerLiveInfo, WithoutAPoolTheInstanceIsReported)
{
    // Ending the registered pool clears the instance; asking for it then returns null and logs an
    // assertion.
    m_pPool.reset();
    EXPECT_EQ(nullptr, pesLiveInfoPool::s_GetInstance());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "NULL pointer!", "ms_pInstance"));
    // A container then adds nothing.
    EXPECT_EQ(nullptr, NewContainer()->Add(Saynete(1, 1.0f)));
}

TEST_F(MainManagerLiveInfo, RecordsAreNumberedAndOrderedByPriority)
{
    pesCoLiveInfoContainer* container = NewContainer();
    // The lower priority is added first, so the expected order 9, 5 can't come from insertion
    // order, while the ids 0 and 1 do follow it.
    pesLiveInfo* low = container->Add(Saynete(5, 1.0f));
    pesLiveInfo* high = container->Add(Saynete(9, 1.0f));
    ASSERT_NE(nullptr, low);
    EXPECT_EQ(0, low->m_iId);
    EXPECT_EQ(1, high->m_iId);
    EXPECT_EQ(0.0f, low->m_fElapsed);
    EXPECT_EQ((std::vector<u32>{9, 5}), Priorities(*container, pesELiveInfoKind_SAYNETE));
    EXPECT_EQ(2u, container->GetNextId());
    // A template of no kind adds nothing and logs nothing.
    pesLiveInfoSaynete none = Saynete(3, 1.0f);
    none.m_iKind = 0;
    EXPECT_EQ(nullptr, container->Add(none));
    // The mask has all bits set, so a log entry of any type would count.
    EXPECT_EQ(0u, m_Log.CountTypes(~0));

    pesLiveInfoBalloon balloon;
    balloon.m_iKind = pesELiveInfoKind_BALLOON;
    balloon.m_Text1 = "Hello";
    balloon.m_Text2 = "World";
    balloon.m_auWords[4] = 77;
    // The template is a local of the derived class. The texts and the word array must reach the
    // pooled record, not only the base fields.
    auto* copy = static_cast<pesLiveInfoBalloon*>(container->Add(balloon));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(&balloon, copy);
    EXPECT_STREQ("Hello", copy->m_Text1.c_str());
    EXPECT_STREQ("World", copy->m_Text2.c_str());
    EXPECT_EQ(77u, copy->m_auWords[4]);
    // Numbering is shared by the kinds, and the refused template used no number: two saynetes took
    // 0 and 1, so the balloon gets 2.
    EXPECT_EQ(2, copy->m_iId);
}

TEST_F(MainManagerLiveInfo, RecordsExpireOnceShownForTheirDurationAndAreReused)
{
    pesCoLiveInfoContainer* container = NewContainer();
    pesLiveInfo* shortOne = container->Add(Saynete(1, 2.0f));
    pesLiveInfo* longOne = container->Add(Saynete(2, 5.0f));
    // After one second the records stand at 1 of 2 and 1 of 5, so both stay. The next second
    // brings the first to 2 of 2 and frees it.
    container->Age(1.0f);
    EXPECT_EQ(2u, container->GetRecords(pesELiveInfoKind_SAYNETE).size());
    EXPECT_EQ(1.0f, shortOne->m_fElapsed);
    // Elapsed equal to the duration expires.
    container->Age(1.0f);
    ASSERT_EQ(1u, container->GetRecords(pesELiveInfoKind_SAYNETE).size());
    EXPECT_EQ(longOne, container->GetRecords(pesELiveInfoKind_SAYNETE)[0]);
    EXPECT_EQ(-1, shortOne->m_iId);
    // The next record of that kind is the freed one.
    EXPECT_EQ(shortOne, container->Add(Saynete(3, 1.0f)));
    // Still two records: the third Add reused the expired one instead of growing the pool.
    EXPECT_EQ(2u, m_pPool->GetRecords(pesELiveInfoKind_SAYNETE).size());
}

TEST_F(MainManagerLiveInfo, TwoContainersNumberFromZeroAndNeverFreeEachOthersRecords)
{
    pesCoLiveInfoContainer* a = NewContainer();
    pesCoLiveInfoContainer* b = NewContainer();
    pesLiveInfo* ofA = a->Add(Saynete(1, 1.0f));
    pesLiveInfo* ofB = b->Add(Saynete(1, 1.0f));
    EXPECT_EQ(0, ofA->m_iId);
    EXPECT_EQ(0, ofB->m_iId);
    // Both records have id 0, so Remove can't go by the number alone; a record the container does
    // not list stays untouched.
    a->Remove(ofB);
    EXPECT_EQ(0, ofB->m_iId);
    EXPECT_EQ(1u, b->GetRecords(pesELiveInfoKind_SAYNETE).size());
    a->Remove(ofA);
    EXPECT_EQ(-1, ofA->m_iId);
    EXPECT_TRUE(a->GetRecords(pesELiveInfoKind_SAYNETE).empty());
    // Destroying a container gives its records back.
    m_pContainers->DestroyComponent(b);
    EXPECT_EQ(-1, ofB->m_iId);
}

TEST_F(MainManagerLiveInfo, TheIteratorWalksTheRecordsInUseOfOneKind)
{
    pesCoLiveInfoContainer* container = NewContainer();
    pesLiveInfo* first = container->Add(Saynete(9, 10.0f));
    pesLiveInfo* second = container->Add(Saynete(5, 10.0f));
    pesLiveInfo* third = container->Add(Saynete(1, 10.0f));
    // A record freed elsewhere while still listed is skipped.
    m_pPool->Release(second);
    // The iterator starts before the first record, so Get is null until Next has succeeded once.
    pesCoLiveInfoContainerIterator it(*container, pesELiveInfoKind_SAYNETE);
    EXPECT_EQ(nullptr, it.Get());
    std::vector<pesLiveInfo*> seen;
    while (it.Next())
        seen.push_back(it.Get());
    EXPECT_EQ((std::vector<pesLiveInfo*>{first, third}), seen);
    EXPECT_TRUE(it.IsEnd());
    EXPECT_EQ(pesCoLiveInfoContainerIterator::E_END, it.GetPosition());
    // Once at the end, a further Next keeps returning false.
    EXPECT_FALSE(it.Next());
    pesCoLiveInfoContainerIterator none(*container, pesELiveInfoKind_BALLOON);
    EXPECT_FALSE(none.Next());
    EXPECT_TRUE(none.IsEnd());
}

TEST_F(MainManagerLiveInfo, TheSectionTheCopyTheChunkAndTheScriptTable)
{
    // Without a prototype: no section.
    EXPECT_EQ(nullptr, NewContainer()->GetSection());
    ceTypedPrototypeSectionPool<cePrototypeSection> sections;
    sections.SetName(pesCoLiveInfoContainer::s_szSectionName);
    sections.Init();
    ceEntityPrototype bare;
    // A prototype without a section of its own falls back to the default section of the pool
    // registered under the container's section name.
    EXPECT_EQ(sections.GetDefaultSection(), NewContainer(&bare)->GetSection());
    ceEntityPrototype with;
    auto* own = new cePrototypeSection();
    own->BindPool(pesCoLiveInfoContainer::s_szSectionName);
    with.AddSection(own);
    pesCoLiveInfoContainer* container = NewContainer(&with);
    EXPECT_EQ(own, container->GetSection());

    pesLiveInfo* record = container->Add(Saynete(4, 1.0f));
    pesCoLiveInfoContainer* copy = NewContainer();
    // The copy takes the section, the next id and the record pointers themselves, so both
    // containers now list the same record.
    copy->CopyFrom(*container);
    EXPECT_EQ(own, copy->GetSection());
    EXPECT_EQ(1u, copy->GetNextId());
    EXPECT_EQ(record, copy->GetRecords(pesELiveInfoKind_SAYNETE)[0]);

    auto out = NewWriter();
    EXPECT_TRUE(container->Serialize(*out, nullptr));
    // The container holds a record, yet the expected chunk has an empty body: live infos are not
    // saved.
    EXPECT_EQ(sbChunkBytes(0, [](oxStreamIO&) {}), BytesOf(*out));

    lua_State* state = luaL_newstate();
    {
        // The inner scope ends the table before lua_close, as a LuaObject must not outlive its
        // state.
        LuaPlus::LuaObject table;
        table.AssignNewTable(state);
        // Any other message type must leave the table alone; only the script table message adds
        // the entry.
        container->OnMessage(0, cmeMessage(12, &table));
        EXPECT_TRUE(table["LiveInfoContainer"].IsNil());
        container->OnMessage(0, cmeMessage(pesCoLiveInfoContainer::E_MESSAGE_SCRIPT_TABLE, &table));
        EXPECT_TRUE(table["LiveInfoContainer"].IsTable());
    }
    lua_close(state);
    // The shared record is released with the first of these two. Its kind is then NONE, and
    // Release leaves such a record as it is.
    m_pContainers->DestroyComponent(copy);
    m_pContainers->DestroyComponent(container);
    sections.Exit();
}
