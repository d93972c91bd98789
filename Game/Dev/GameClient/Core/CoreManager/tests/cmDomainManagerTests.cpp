/*
 * Saves and loads a domain through memory streams and checks scene calls, entity events and
 * registration, using two managers and one component manager as members. Save puts a marker behind
 * the scene chunk and Load reads bytes into a fresh stream; a marker that reads right afterwards
 * shows that the chunk was left at its exact end. A load finds members in the live registries, so
 * SetUp builds the registry set before it calls Init on them, and TearDown calls Exit before it
 * drops the set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "ceComponentManager.h"
#include "cmDomainManager.h"
#include "cmNameRegistry.h"
#include "oxStreamBin.h"

namespace
{
using Journal = std::vector<std::string>;

// A member with one saved value in its own chunk; it journals scene and entity calls.
template <class Base>
class Member : public Base
{
public:
    Member(const char* name, Journal* journal, u32 value) : m_pJournal(journal), m_uValue(value)
    {
        this->m_sName = name;
    }
    bool SceneSerialize(oxStreamIO& stream, cbSave&) override
    {
        // The tag must open before the value so that the value lies in the member's own chunk: 4
        // bytes of header and 4 of value.
        cbSerializeTag tag(stream, 1);
        return stream.SerializeU32(m_uValue) == 1;
    }
    // CreateScene arrives through CanSave and DestroyScene through Reset, hence the two words
    // noted.
    bool CanSave(s32 sceneId) override { return Note("create", sceneId); }
    bool Reset(s32 sceneId) override { return Note("destroy", sceneId); }
    bool Note(const char* what, s32 arg)
    {
        m_pJournal->push_back(std::string(this->m_sName.c_str()) + ":" + what + "/" + std::to_string(arg));
        return true;
    }
    Journal* m_pJournal;
    u32 m_uValue;
};
using PartManager = Member<cmBaseManager>;

class PartComponentManager : public Member<ceComponentManager>
{
public:
    using Member<ceComponentManager>::Member;
    // The events leave the pointers alone, so a test can pass null; the 0 just fills the place of
    // an argument.
    void OnEntityAdded(ceEntity*) override { Note("entity+", 0); }
    void OnEntityRemoved(ceEntity*) override { Note("entity-", 0); }
    void OnComponentAdded(ceEntity*, ceComponent*) override { Note("component+", 0); }
    void OnComponentRemoved(ceEntity*, ceComponent*) override { Note("component-", 0); }
};

class cmDomainManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_pDomain = std::make_unique<cmDomainManager>();
        // Init needs the registry set built above, and makes the members findable by name even
        // while no domain holds them.
        for (cmBaseManager* m : std::initializer_list<cmBaseManager*>{&m_X, &m_Y, &m_C})
            m->Init();
    }
    void TearDown() override
    {
        // Before the registry set goes, while the entries can still be removed.
        for (cmBaseManager* m : std::initializer_list<cmBaseManager*>{&m_X, &m_Y, &m_C})
            m->Exit();
        m_pDomain.reset();
        m_pRegistry.reset();
        cbSave::s_uCurrentVersion = 0;
    }

    std::shared_ptr<oxStreamBin> Save()
    {
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave save(21, 0);
        EXPECT_TRUE(m_pDomain->SceneSerialize(*out, save));
        u32 marker = kMarker;
        out->SerializeU32(marker);
        return out;
    }
    // Reads bytes back through the domain; the stream stays for position checks.
    bool Load(const u8* bytes, u32 size)
    {
        m_pIn = std::make_unique<oxStreamBin>();
        m_pIn->CopyFromBuffer(bytes, size);
        m_pIn->Seek(0, oxStream::E_SEEK_BEGIN);
        m_pIn->SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave save(21, 0);
        return m_pDomain->SceneSerialize(*m_pIn, save);
    }
    u32 ReadMarker()
    {
        u32 marker = 0;
        m_pIn->SerializeU32(marker);
        return marker;
    }
    size_t BuildErrors() const { return m_Log.Count(oxLogType_ERROR_BUILD); }

    static constexpr u32 kMarker = 0x600DF00Du;
    tfRecordingLog m_Log;
    // The members below intern their names at construction.
    struct StringTable
    {
        // Fixture members are built in declaration order and before SetUp runs, so this one has to
        // stay above m_X, m_Y and m_C.
        StringTable() { tfEnsureStringTable(); }
    } m_StringTable;
    Journal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::unique_ptr<cmDomainManager> m_pDomain;
    PartManager m_X{"X", &m_Journal, 11};
    PartManager m_Y{"Y", &m_Journal, 22};
    PartComponentManager m_C{"C", &m_Journal, 33};
    std::unique_ptr<oxStreamBin> m_pIn;
};

TEST_F(cmDomainManagerTest, EmptyDomainWritesTwoZeroCounts)
{
    auto out = Save();
    // The size 11 is its own 3 bytes plus two counts of 4; the marker follows low byte first.
    const std::vector<u8> expected = {0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0x0D, 0xF0, 0x0D, 0x60};
    ASSERT_EQ(expected.size(), out->GetSize());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out->GetBuffer()));
    EXPECT_TRUE(Load(out->GetBuffer(), out->GetSize()));
    EXPECT_EQ(kMarker, ReadMarker());
}

TEST_F(cmDomainManagerTest, MembersAreHeldOnceAndWrittenOnce)
{
    m_pDomain->AddManager(&m_X);
    m_pDomain->AddManager(&m_X);
    m_pDomain->AddManager(nullptr);
    m_pDomain->AddComponentManager(&m_C);
    m_pDomain->AddComponentManager(&m_C);
    EXPECT_EQ(1u, m_pDomain->GetManagers().size());
    EXPECT_EQ(1u, m_pDomain->GetComponentManagers().size());
    auto out = Save();
    // Counts 1 and 1, two names of 4 + 2 bytes, two member chunks of 1 + 3 + 4 bytes.
    EXPECT_EQ(1u + 3 + 8 + 12 + 16 + 4, out->GetSize());
    // Skips the 4-byte chunk header; the counts are stored low byte first, so body[0] and body[4]
    // are their low bytes.
    const u8* body = out->GetBuffer() + 4;
    EXPECT_EQ(1u, body[0]);
    EXPECT_EQ(1u, body[4]);
    m_pDomain->RemoveManager(&m_X);
    // Removing what is no longer held does nothing.
    m_pDomain->RemoveManager(&m_X);
    m_pDomain->RemoveComponentManager(&m_C);
    EXPECT_TRUE(m_pDomain->GetManagers().empty());
    EXPECT_TRUE(m_pDomain->GetComponentManagers().empty());
}

TEST_F(cmDomainManagerTest, LoadHandsEachPartToTheManagerOfItsName)
{
    struct Case
    {
        const char* m_pName;
        std::vector<PartManager*> m_vSaved;
        std::vector<PartManager*> m_vLoading;
    } cases[] = {
        {"same order", {&m_X, &m_Y}, {&m_X, &m_Y}},
        {"other order", {&m_Y, &m_X}, {&m_X, &m_Y}},
        {"loader holds only one", {&m_X, &m_Y}, {&m_Y}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // A new domain per case, since the members held for the case before would otherwise be
        // written too.
        m_pDomain = std::make_unique<cmDomainManager>();
        for (PartManager* m : c.m_vSaved)
            m_pDomain->AddManager(m);
        m_pDomain->AddComponentManager(&m_C);
        // Three different values, so a part handed to the wrong member shows.
        m_X.m_uValue = 11;
        m_Y.m_uValue = 22;
        m_C.m_uValue = 33;
        auto out = Save();

        // Zeroed, so the values checked below can come from the load alone.
        m_X.m_uValue = m_Y.m_uValue = m_C.m_uValue = 0;
        m_pDomain = std::make_unique<cmDomainManager>();
        // The component manager is not added here, and the last case leaves out X, yet both get
        // their values: the load looks names up in the registries and not in the domain's own
        // lists.
        for (PartManager* m : c.m_vLoading)
            m_pDomain->AddManager(m);
        EXPECT_TRUE(Load(out->GetBuffer(), out->GetSize()));
        EXPECT_EQ(11u, m_X.m_uValue);
        EXPECT_EQ(22u, m_Y.m_uValue);
        EXPECT_EQ(33u, m_C.m_uValue);
        EXPECT_EQ(kMarker, ReadMarker());
    }
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(cmDomainManagerTest, SavedMemberWithoutManagerFailsTheLoadAndSkipsTheChunk)
{
    m_pDomain->AddManager(&m_X);
    m_pDomain->AddManager(&m_Y);
    auto out = Save();
    m_X.Exit(); // "X" is no longer registered
    // The domain still holds m_X, but a load goes by the registered name, so it fails.
    EXPECT_FALSE(Load(out->GetBuffer(), out->GetSize()));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "cmDomainManager <>: no manager <X> to read its saved part"));
    // The failed load still moved past the whole chunk, so what follows it stays readable.
    EXPECT_EQ(kMarker, ReadMarker());
    EXPECT_EQ(0u, BuildErrors());
}

TEST_F(cmDomainManagerTest, DamagedDomainChunkIsRefusedWithoutCrash)
{
    m_pDomain->AddManager(&m_X);
    m_pDomain->AddManager(&m_Y);
    m_pDomain->AddComponentManager(&m_C);
    auto out = Save();
    const std::vector<u8> good(out->GetBuffer(), out->GetBuffer() + out->GetSize());

    // Bytes 0 to 3 are the header, 4 to 7 the manager count, 8 to 11 the component manager count
    // and 12 to 15 the length of the first name. Keeping 14 bytes cuts that length, keeping 6 cuts
    // the first count. Patching byte 7, the high byte of a count of 2, gives 0xFF000002, the
    // 4278190082 of the message; patching byte 15 makes the name length as huge.
    struct Case
    {
        const char* m_pName;
        u32 m_uKeep;    // bytes kept from the good save
        s32 m_iPatchAt; // byte replaced by 0xFF (-1: none)
        const char* m_pError;
    } cases[] = {
        {"cut inside a name", 14, -1, "cbSerializeTag: Corrupted file, Invalid stream position"},
        {"cut inside the counts", 6, -1, "cbSerializeTag: Corrupted file, Invalid stream position"},
        {"count beyond the chunk", (u32)good.size(), 7,
         "cmDomainManager <>: corrupted scene chunk (4278190082 + 1 members)"},
        {"name length beyond the chunk", (u32)good.size(), 15, "cmDomainManager <>: corrupted scene chunk"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // Errors of the case before must not satisfy this one.
        m_Log.Clear();
        std::vector<u8> bytes(good.begin(), good.begin() + c.m_uKeep);
        if (c.m_iPatchAt >= 0)
            bytes[c.m_iPatchAt] = 0xFF;
        EXPECT_FALSE(Load(bytes.data(), (u32)bytes.size()));
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, c.m_pError));
        EXPECT_EQ(0u, BuildErrors());
        // Even a cut save must not move the position past its end.
        EXPECT_LE(m_pIn->Tell(), (u32)bytes.size());
    }
}

TEST_F(cmDomainManagerTest, CountsOnAStreamOfUnknownLengthReserveNothing)
{
    // A save streamed out of a pack cannot tell its length: a damaged count is not reserved.
    m_pDomain->AddManager(&m_X);
    auto out = Save();
    std::vector<u8> bytes(out->GetBuffer(), out->GetBuffer() + out->GetSize());
    bytes[7] = 0xFF; // manager count 0xFF000001
    m_pIn = std::make_unique<oxStreamBin>();
    m_pIn->Allocate(64);
    m_pIn->SetBuffered(true);
    m_pIn->SetChunkSize(64);
    m_pIn->SetChunkFill(0);
    m_pIn->SetSerializeMode(oxStreamIO::E_IO_READ);
    size_t served = 0;
    m_pIn->SetReadBufferedCallBack([&](void* destination, u32 maximum) -> u32 {
        // Serves what is left, and 0 bytes once the save is used up.
        const u32 n = (u32)std::min<size_t>(maximum, bytes.size() - served);
        memcpy(destination, bytes.data() + served, n);
        served += n;
        return n;
    });
    // The value for an unknown length. The damaged count 4278190081 is below 4294967295, so
    // comparing it with the bytes left cannot refuse it.
    ASSERT_EQ(0xFFFFFFFFu, m_pIn->GetBytesLeft());
    cbSave save(21, 0);
    EXPECT_FALSE(m_pDomain->SceneSerialize(*m_pIn, save));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "cmDomainManager <>: corrupted scene chunk"));
    EXPECT_EQ(0u, BuildErrors());
}

TEST_F(cmDomainManagerTest, SceneCallsReachManagersBeforeComponentManagers)
{
    m_pDomain->AddComponentManager(&m_C);
    m_pDomain->AddManager(&m_Y);
    m_pDomain->AddManager(&m_X);
    EXPECT_TRUE(m_pDomain->DestroyScene(2));
    EXPECT_TRUE(m_pDomain->CreateScene(2));
    // C was added first yet comes last, and Y precedes X because members of one kind are called in
    // the order they were added, not by name.
    const Journal expected = {"Y:destroy/2", "X:destroy/2", "C:destroy/2", "Y:create/2", "X:create/2", "C:create/2"};
    EXPECT_EQ(expected, m_Journal);
}

TEST_F(cmDomainManagerTest, EntityEventsGoToComponentManagersOnly)
{
    m_pDomain->AddManager(&m_X);
    m_pDomain->AddComponentManager(&m_C);
    m_pDomain->OnEntityAdded(nullptr);
    m_pDomain->OnComponentAdded(nullptr, nullptr);
    m_pDomain->OnComponentRemoved(nullptr, nullptr);
    m_pDomain->OnEntityRemoved(nullptr);
    // X is held too but has no part in these events.
    const Journal expected = {"C:entity+/0", "C:component+/0", "C:component-/0", "C:entity-/0"};
    EXPECT_EQ(expected, m_Journal);
}

TEST_F(cmDomainManagerTest, DomainRegistersInTheDomainRegistry)
{
    class NamedDomain : public cmDomainManager
    {
    public:
        explicit NamedDomain(const char* name) { m_sName = name; }
    };
    NamedDomain first("Display"), second("Display");
    EXPECT_TRUE(first.Init());
    EXPECT_FALSE(second.Register());
    EXPECT_EQ(&first, m_pRegistry->GetDomainManagers().Find(oxFixedString("Display")));
    EXPECT_EQ(nullptr, m_pRegistry->GetManagers().Find(oxFixedString("Display")));
    // Answers true although the entry belongs to first, which keeps it.
    EXPECT_TRUE(second.Unregister());
    EXPECT_EQ(&first, m_pRegistry->GetDomainManagers().Find(oxFixedString("Display")));
    EXPECT_TRUE(first.Exit());
    EXPECT_EQ(0u, m_pRegistry->GetDomainManagers().GetCount());
}
} // namespace
