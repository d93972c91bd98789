// The live info container section: an empty section read from a prototype file reaches the
// entity's container, and its save chunk is an empty chunk of version 1 (golden bytes) that reads
// back; a damaged chunk is refused by the chunk layer with an Error and the load goes on. The
// container's records: copies from the pool in order of their key, held records that stay, the
// pool handing out a released record again, expiry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cglTimeDesc.h"
#include "lviCoLiveInfoContainer.h"
#include "lviLiveInfo.h"
#include "lviLiveInfoContainerManager.h"
#include "lviLiveInfoPool.h"
#include "lviPsLiveInfoContainer.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"

namespace
{
std::vector<unsigned char> Bytes(oxStreamBin& stream)
{
    const auto* bytes = static_cast<const unsigned char*>(stream.GetBuffer());
    return std::vector<unsigned char>(bytes, bytes + stream.GetSize());
}

std::shared_ptr<oxStreamBin> ReadStream(const std::vector<unsigned char>& bytes)
{
    auto stream = std::make_shared<oxStreamBin>();
    if (!bytes.empty())
        stream->CopyFromBuffer(bytes.data(), (u32)bytes.size());
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    return stream;
}

// A component manager that keeps the broadcasts it hears.
class HeardNotifications : public ceComponentManager
{
public:
    HeardNotifications() { m_sName = "HeardNotifications"; }
    void OnNotify(s32 type, s32, void* data) override
    {
        if (type == lviLiveInfoContainerManager::E_NOTIFY_LISTED ||
            type == lviLiveInfoContainerManager::E_NOTIFY_UNLISTED)
            m_vHeard.emplace_back(type, data);
    }
    std::vector<std::pair<s32, void*>> m_vHeard;
};

class LiveInfoSection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_uSavedVersion = cbSave::s_uCurrentVersion;
        cbSave::s_uCurrentVersion = 30;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        ceTestWorld::InitSections(m_Sections, lviPsLiveInfoContainer::s_szPoolName, "LiveInfoContainer",
                                  sbEPrototypeSection_LIVEINFOCONTAINER);
        m_World.AddPool<lviCoLiveInfoContainer>(lviCoLiveInfoContainer::s_szTypeName,
                                                lviCoLiveInfoContainer::E_COMPONENT_TYPE, 0, nullptr, &m_Containers);
        m_Entities.AddEntityPattern(m_World.AddPattern("BUILDING", {lviCoLiveInfoContainer::s_szTypeName}));
        m_Entities.AddPrototypeSectionPool(m_World.GetEntitySectionPool());
        m_Entities.AddPrototypeSectionPool(&m_Sections);
        ASSERT_TRUE(m_Containers.Init());
        ASSERT_TRUE(m_Containers.Ignite(cmIgniteContext()));
        ASSERT_TRUE(m_Heard.Init());
    }
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_Heard.Exit();
        m_Containers.Stop();
        m_Containers.Exit();
        m_Entities.Stop();
        m_Sections.Exit();
        cbSave::s_uCurrentVersion = m_uSavedVersion;
    }
    std::unique_ptr<ceEntityPrototype> Load(const char* text)
    {
        auto prototype = std::make_unique<ceEntityPrototype>();
        oxXML document;
        EXPECT_TRUE(document.Parse(text));
        m_bLoaded = prototype->Create(&document);
        return prototype;
    }
    lviCoLiveInfoContainer* NewEntity(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        EXPECT_TRUE(m_vEntities.back()->Init(prototype));
        m_vEntities.back()->Enable();
        return dynamic_cast<lviCoLiveInfoContainer*>(
            m_vEntities.back()->GetComponentExact(lviCoLiveInfoContainer::E_COMPONENT_TYPE));
    }
    std::vector<unsigned char> Write(lviPsLiveInfoContainer& section)
    {
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        EXPECT_TRUE(section.Serialize(stream));
        return Bytes(stream);
    }

    u32 m_uSavedVersion = 0;
    tfRecordingLog m_Log;
    ceTestWorld m_World;
    ceTypedPrototypeSectionPool<lviPsLiveInfoContainer> m_Sections;
    lviLiveInfoContainerManager m_Containers;
    HeardNotifications m_Heard;
    ceEntityManager m_Entities;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    bool m_bLoaded = false;
};
} // namespace

TEST_F(LiveInfoSection, AnEmptySectionLoadsAndTheEntitysContainerHoldsIt)
{
    auto prototype =
        Load("<House><Entity><Type>BUILDING</Type></Entity><LiveInfoContainer></LiveInfoContainer></House>");
    ASSERT_TRUE(m_bLoaded);
    cePrototypeSection* section = prototype->GetSection(sbEPrototypeSection_LIVEINFOCONTAINER, false);
    ASSERT_NE(nullptr, section);
    EXPECT_NE(nullptr, dynamic_cast<lviPsLiveInfoContainer*>(section));
    EXPECT_TRUE(static_cast<lviPsLiveInfoContainer*>(section)->PostCreate());
    lviCoLiveInfoContainer* container = NewEntity(prototype.get());
    ASSERT_NE(nullptr, container);
    EXPECT_EQ(section, container->GetSection());
    // The manager lists the container while it exists.
    ASSERT_EQ(1u, m_Containers.GetContainers().size());
    EXPECT_EQ(container, m_Containers.GetContainers()[0]);
    ceTestWorld::DestroyEntities(m_vEntities);
    EXPECT_TRUE(m_Containers.GetContainers().empty());
    // Joining and leaving were broadcast with the container.
    const std::vector<std::pair<s32, void*>> heard = {{lviLiveInfoContainerManager::E_NOTIFY_LISTED, container},
                                                      {lviLiveInfoContainerManager::E_NOTIFY_UNLISTED, container}};
    EXPECT_EQ(heard, m_Heard.m_vHeard);
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(LiveInfoSection, SaveWritesAnEmptyVersionOneChunkThatReadsBack)
{
    lviPsLiveInfoContainer section;
    const std::vector<unsigned char> written = Write(section);
    tfExpectGolden(tfGoldenPath("LiveContainer", "liveinfo_section_v1.bin"), written);
    // Version byte 1, then the chunk's size in three bytes, high byte first, counting themselves.
    EXPECT_EQ((std::vector<unsigned char>{1, 0, 0, 3}), written);
    auto stream = ReadStream(written);
    EXPECT_TRUE(section.Serialize(*stream));
    EXPECT_EQ(written.size(), (size_t)stream->Tell());
    // The component and the pool write the same empty chunk.
    oxStreamBin component;
    component.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    lviCoLiveInfoContainer container;
    EXPECT_TRUE(container.Serialize(component, nullptr));
    EXPECT_EQ(written, Bytes(component));
    oxStreamBin pool;
    pool.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    lviLiveInfoPool records;
    EXPECT_TRUE(records.Serialize(pool));
    EXPECT_EQ(written, Bytes(pool));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(LiveInfoSection, ADamagedChunkIsReportedAndTheReadGoesOn)
{
    struct Row
    {
        const char* m_pName;
        std::vector<unsigned char> m_vBytes;
    };
    const Row rows[] = {
        {"size past the stream", {1, 0, 0, 200, 7}},
        {"newer version", {9, 0, 0, 3, 7}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        m_Log.Clear();
        lviPsLiveInfoContainer section;
        auto stream = ReadStream(row.m_vBytes);
        section.Serialize(*stream);
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u);
        EXPECT_LE((size_t)stream->Tell(), row.m_vBytes.size());
    }
}

TEST(LiveInfoContainer, RecordsAreOrderedCopiesAndHeldOnesStay)
{
    ceTestStringTable strings;
    lviLiveInfoPool pool;
    lviCoLiveInfoContainer container;
    lviLiveInfoBalloon templ;
    templ.m_eInfoType = lviLiveInfo::E_KIND_BALLOON;
    templ.m_fDuration = 2.f;
    templ.m_fElapsed = 5.f;
    templ.m_TextKey = "KEY_A";
    const u32 orders[] = {3, 9, 3, 5};
    std::vector<lviLiveInfo*> made;
    for (u32 order : orders)
    {
        templ.m_uOrder = order;
        made.push_back(container.AddInfo(templ));
        ASSERT_NE(nullptr, made.back());
    }
    // A copy with the next id and no elapsed time; greatest key first, equal keys in arrival order.
    EXPECT_EQ(0.f, made[0]->m_fElapsed);
    EXPECT_EQ("KEY_A", std::string(static_cast<lviLiveInfoBalloon*>(made[0])->m_TextKey.c_str()));
    EXPECT_EQ((std::vector<lviLiveInfo*>{made[1], made[3], made[0], made[2]}), container.GetInfos(1));
    EXPECT_EQ((std::vector<s32>{0, 1, 2, 3}),
              (std::vector<s32>{made[0]->m_iId, made[1]->m_iId, made[2]->m_iId, made[3]->m_iId}));
    EXPECT_TRUE(container.GetInfos(2).empty());
    EXPECT_EQ(nullptr, container.AddInfo(lviLiveInfo()));

    // Held: neither removed nor expired.
    made[1]->m_bHeld = true;
    container.RemoveInfo(made[1]);
    cglTimeDesc time;
    time.m_fGameDeltaTime = 2.5f;
    container.Update(time);
    EXPECT_EQ(std::vector<lviLiveInfo*>{made[1]}, container.GetInfos(1));
    // The expired ones were released and are handed out again, in pool order.
    EXPECT_TRUE(made[0]->IsFree());
    EXPECT_EQ(made[0], pool.Allocate(lviLiveInfo::E_KIND_BALLOON));
    EXPECT_EQ(4u, pool.GetCount(lviLiveInfo::E_KIND_BALLOON));
    // A forced removal takes the held one out with its held flag cleared, so that the pool frees
    // it and hands it out again.
    container.RemoveAll(true);
    EXPECT_TRUE(container.GetInfos(1).empty());
    EXPECT_FALSE(made[1]->m_bHeld);
    EXPECT_TRUE(made[1]->IsFree());
}
