/*
 * Runs small managers through their life cycle and checks state, name registration, broadcast
 * order, the bytes of the base serialization and the shared property registry. The fixture builds
 * a registry set before each test, which makes its registries the live ones that Init and SendAll
 * work on. Recorders enter a registry under their name and append what they hear to one journal,
 * so its order is the call order. They are locals while the registries hold plain pointers, so a
 * test that calls Init ends with Exit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cbSave.h"
#include "TestSupport/tfStringTable.h"
#include "ceComponentManager.h"
#include "cmBaseManager.h"
#include "cmDomainManager.h"
#include "cmNameRegistry.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxStreamBin.h"

namespace
{
using Journal = std::vector<std::string>;

// Each kind writes "<name>:<type>" to a shared journal when notified.
template <class Base>
class Recorder : public Base
{
public:
    // The name goes in before Init, which registers the manager under it; m_sName needs this->
    // because the base depends on the template parameter.
    Recorder(const char* name, Journal* journal) : m_pJournal(journal) { this->m_sName = name; }
    void OnNotify(s32 type, s32 param, void*) override
    {
        m_pJournal->push_back(std::string(this->m_sName.c_str()) + ":" + std::to_string(type) + "/" +
                              std::to_string(param));
    }
    Journal* m_pJournal;
};
using RecordingManager = Recorder<cmBaseManager>;
using RecordingComponentManager = Recorder<ceComponentManager>;
using RecordingDomain = Recorder<cmDomainManager>;

class cmManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // First, because names are interned as soon as a recorder is built.
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        m_pRegistry = std::make_unique<cmRegistrySet>();
    }
    void TearDown() override
    {
        m_pRegistry.reset();
        cbSave::s_uCurrentVersion = 0;
    }

    tfRecordingLog m_Log;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    Journal m_Journal;
};

TEST_F(cmManagerTest, LifeCycleMovesTheStateAndTheRegistration)
{
    RecordingManager manager("amaSchedulerManager", &m_Journal);
    cmManagerRegistry& registry = m_pRegistry->GetManagers();
    // Each row starts from the state the row before it left: 0, 1, 2, 1, 0. The registration lasts
    // from Init to Exit, and neither Ignite nor Stop touches it.
    struct Step
    {
        const char* m_pName;
        bool (*m_pfnRun)(cmBaseManager&);
        s32 m_iState;
        bool m_bRegistered;
    } steps[] = {
        {"Init", [](cmBaseManager& m) { return m.Init(); }, 1, true},
        {"Ignite", [](cmBaseManager& m) { return m.Ignite(cmIgniteContext()); }, 2, true},
        {"Stop", [](cmBaseManager& m) { return m.Stop(); }, 1, true},
        {"Exit", [](cmBaseManager& m) { return m.Exit(); }, 0, false},
    };
    EXPECT_EQ(0, manager.GetState());
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.m_pName);
        EXPECT_TRUE(step.m_pfnRun(manager));
        EXPECT_EQ(step.m_iState, manager.GetState());
        EXPECT_EQ(step.m_bRegistered ? &manager : nullptr, registry.Find(oxFixedString("amaSchedulerManager")));
    }
    EXPECT_FALSE(manager.IsBusy());
    // Scene calls answer true even here, back in state 0 after Exit.
    EXPECT_TRUE(manager.CreateScene(0));
    EXPECT_TRUE(manager.DestroyScene(2));
}

TEST_F(cmManagerTest, TakenNameKeepsTheFirstManager)
{
    RecordingManager first("Same", &m_Journal), second("Same", &m_Journal);
    EXPECT_TRUE(first.Init());
    EXPECT_TRUE(second.Init()); // the base Init answers true all the same
    // The registry does not overwrite a taken name, so the refusal shows in Register and not in
    // Init.
    EXPECT_FALSE(second.Register());
    cmManagerRegistry& registry = m_pRegistry->GetManagers();
    EXPECT_EQ(&first, registry.Find(oxFixedString("Same")));
    // The refused one leaving must not take the name from the first.
    EXPECT_TRUE(second.Exit());
    EXPECT_EQ(&first, registry.Find(oxFixedString("Same")));
    EXPECT_TRUE(first.Exit());
    EXPECT_EQ(0u, registry.GetCount());
}

TEST_F(cmManagerTest, UnnamedManagerRunsButHearsNoBroadcast)
{
    RecordingManager unnamed("", &m_Journal);
    EXPECT_TRUE(unnamed.Init());
    // An empty name counts as success without an entry, which is why the count below stays 0.
    EXPECT_TRUE(unnamed.Register());
    EXPECT_TRUE(unnamed.Ignite(cmIgniteContext()));
    EXPECT_EQ(2, unnamed.GetState());
    cmNotification::SendAll(255, 3, 0, nullptr);
    EXPECT_TRUE(m_Journal.empty());
    EXPECT_EQ(0u, m_pRegistry->GetManagers().GetCount());
    EXPECT_TRUE(unnamed.Exit());
}

TEST_F(cmManagerTest, SendAllWalksComponentThenDomainThenManagerRegistries)
{
    // Registered out of name order: each registry is walked by name.
    RecordingManager m2("M.b", &m_Journal), m1("M.a", &m_Journal);
    RecordingComponentManager c2("C.b", &m_Journal), c1("C.a", &m_Journal);
    RecordingDomain d1("D.a", &m_Journal);
    // The element type is spelled out because pointers to three different classes give the loop no
    // common type to deduce.
    for (cmBaseManager* m : std::initializer_list<cmBaseManager*>{&m2, &m1, &c2, &c1, &d1})
        ASSERT_TRUE(m->Init());
    // Each kind is in its own registry only.
    EXPECT_EQ(2u, m_pRegistry->GetManagers().GetCount());
    EXPECT_EQ(2u, m_pRegistry->GetComponentManagers().GetCount());
    EXPECT_EQ(1u, m_pRegistry->GetDomainManagers().GetCount());

    // Flags add up: 6 is 4 + 2, so component managers and the domain hear it but plain managers do
    // not. An entry reads name:type/param, so "M.a:9/4" is type 9 with param 4.
    struct Case
    {
        s32 m_iFlags;
        Journal m_Expected;
    } cases[] = {
        {1, {"M.a:9/4", "M.b:9/4"}},
        {6, {"C.a:9/4", "C.b:9/4", "D.a:9/4"}},
        {255, {"C.a:9/4", "C.b:9/4", "D.a:9/4", "M.a:9/4", "M.b:9/4"}},
        {2, {"D.a:9/4"}},
        {0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_iFlags);
        m_Journal.clear();
        cmNotification::SendAll(c.m_iFlags, 9, 4, nullptr);
        EXPECT_EQ(c.m_Expected, m_Journal);
    }
    for (cmBaseManager* m : std::initializer_list<cmBaseManager*>{&m2, &m1, &c2, &c1, &d1})
        ASSERT_TRUE(m->Exit());
    // The Exits emptied the registries, so even flags 255 now find nobody.
    m_Journal.clear();
    cmNotification::SendAll(255, 9, 4, nullptr);
    EXPECT_TRUE(m_Journal.empty());
}

TEST_F(cmManagerTest, WithoutRegistriesNothingIsRegisteredOrReached)
{
    // Ends the live registries early: Register of a named manager then fails, while Init still
    // answers true.
    m_pRegistry.reset();
    RecordingManager manager("Alone", &m_Journal);
    EXPECT_TRUE(manager.Init());
    EXPECT_FALSE(manager.Register());
    cmNotification::SendAll(255, 1, 0, nullptr);
    EXPECT_TRUE(m_Journal.empty());
    EXPECT_TRUE(manager.Exit());
}

TEST_F(cmManagerTest, BaseSerializationWritesOneEmptyChunkThatLoadersSkip)
{
    RecordingManager manager("Quiet", &m_Journal);
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(21, 0);
    EXPECT_TRUE(manager.Serialize(*out, save));
    EXPECT_TRUE(manager.SceneSerialize(*out, save));
    u32 marker = 0x55AA55AAu;
    out->SerializeU32(marker);
    // Each empty chunk takes 4 bytes: one byte, then a three-byte size with its low byte last that
    // counts itself, hence 3. The marker 0x55AA55AA follows low byte first.
    const std::vector<u8> expected = {0, 0, 0, 3, 0, 0, 0, 3, 0xAA, 0x55, 0xAA, 0x55};
    ASSERT_EQ(expected.size(), out->GetSize());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out->GetBuffer()));

    oxStreamBin in;
    in.CopyFromBuffer(out->GetBuffer(), out->GetSize());
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    EXPECT_TRUE(manager.Serialize(in, save));
    {
        // A reader that does not know the chunk.
        cbSerializeTag unknown(in, 0);
        unknown.Skip();
    }
    marker = 0;
    // Comes out right if the read and the skip both stopped exactly at byte 8.
    in.SerializeU32(marker);
    EXPECT_EQ(0x55AA55AAu, marker);
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(cmManagerTest, PropertyRegistryIsOneSharedEmptyTree)
{
    mpPropertyManager::Create(false);
    cmBaseManager::CreatePropertyRegistry();
    mpPropertySet<cmBaseManager>* registry = cmBaseManager::GetPropertyRegistry();
    ASSERT_NE(nullptr, registry);
    // A second call gives the same set, which belongs to the class and not to one manager.
    EXPECT_EQ(registry, cmBaseManager::GetPropertyRegistry());
    RecordingManager manager("Props", &m_Journal);
    EXPECT_EQ(nullptr, manager.GetProperty("Nothing/Here"));
    mpIterator it;
    manager.GetProperties(it);
    // The iterator keeps its instance even when there is no property to visit.
    EXPECT_EQ(static_cast<void*>(&manager), it.GetInstance());
    EXPECT_FALSE(it.IsValid()); // the root has no sons
    EXPECT_NE(nullptr, manager.GetOwnPropertySet().GetRoot());
    mpPropertyManager::Destroy();
}
} // namespace
