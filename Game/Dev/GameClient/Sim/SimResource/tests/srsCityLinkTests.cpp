// City links: the empty CITYLINK section and component, and the import and export
// manager that lists the city's links.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "oxXML.h"
#include "srsCoCityLink.h"
#include "srsImportExportManager.h"
#include "srsPsCityLink.h"

namespace
{
std::string CityLinkGolden(const char* file) { return tfGoldenPath("SimResource", file); }

// A component of another kind, in the same entities.
class srsTestOther : public ceComponent
{
public:
    // The name has to match the one SetUp gives to AddPool for this component.
    srsTestOther() { BindPool("SRSTESTOTHER"); }
};
} // namespace

class CityLinkTest : public sbSimTest
{
protected:
    // The manager is initialised and ignited before the pools exist, because both AddPool calls
    // are handed its pointer.
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pLog = std::make_unique<tfRecordingLog>();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pManager = std::make_unique<srsImportExportManager>();
        m_pManager->Init();
        m_pManager->Ignite(cmIgniteContext());
        ceTestWorld::InitSections(m_oSections, "CITYLINK", "CityLink", srsPsCityLink::E_SECTION_TYPE);
        m_pWorld->AddPool<srsCoCityLink>("SRSCOCITYLINK", srsCoCityLink::E_COMPONENT_TYPE, 0, nullptr,
                                         m_pManager.get());
        // Type 90 is how the removal test fetches this component. The pool gets the same manager
        // as the links' pool, so the manager also meets components that are not links.
        m_pWorld->AddPool<srsTestOther>("SRSTESTOTHER", 90, 0, nullptr, m_pManager.get());
        // Both components are offered by the pattern, and each prototype picks the ones it wants
        // in Building.
        m_pPattern = m_pWorld->AddPattern("BUILDING", {}, {"SRSCOCITYLINK", "SRSTESTOTHER"});
    }
    // Entities go first, while the world and the manager still exist, since a link leaving with
    // its building has to be taken off the manager's list. The log goes late, so it outlives the
    // manager's Stop and Exit.
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        m_oSections.Exit();
        m_pManager->Stop();
        m_pManager->Exit();
        m_pManager.reset();
        m_pLog.reset();
        sbSimTest::TearDown();
    }
    // Makes a prototype of its own for each building, so link, section and other component can be
    // combined freely. A section without a link is possible too.
    ceEntity* Building(bool link, bool section, bool other = false)
    {
        std::vector<std::string> optional;
        if (link)
            optional.push_back("SRSCOCITYLINK");
        if (other)
            optional.push_back("SRSTESTOTHER");
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern, optional);
        if (section)
            prototype->AddSection(new srsPsCityLink());
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        // EXPECT rather than ASSERT: a fatal GoogleTest assertion returns without a value, which a
        // function returning a pointer can't do.
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    static srsCoCityLink* LinkOf(ceEntity* entity)
    {
        return static_cast<srsCoCityLink*>(entity->GetComponent(srsCoCityLink::E_COMPONENT_TYPE));
    }

    std::unique_ptr<tfRecordingLog> m_pLog;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<srsImportExportManager> m_pManager;
    ceTypedPrototypeSectionPool<srsPsCityLink> m_oSections;
    ceEntityPattern* m_pPattern = nullptr;
    // Holds pointers, not entities, so what Building returned stays valid when the vector grows.
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

TEST_F(CityLinkTest, EveryLinkComponentCountsWithOrWithoutItsSection)
{
    ceEntity* a = Building(true, true);
    ceEntity* b = Building(true, false);
    // Has the section but no link component, so it must not show up in the list below.
    Building(false, true, true);
    ASSERT_NE(nullptr, LinkOf(a)->GetPrototypeSection());
    EXPECT_EQ(nullptr, LinkOf(b)->GetPrototypeSection());
    // Compares the order as well: links are listed in the order their buildings were made.
    EXPECT_EQ((oxVector<srsCoCityLink*>{LinkOf(a), LinkOf(b)}), m_pManager->GetCityLinks());
    // A new city or a reset keeps them: they leave with their buildings.
    EXPECT_TRUE(m_pManager->CanSave(0));
    EXPECT_TRUE(m_pManager->Reset(0));
    EXPECT_EQ(2u, m_pManager->GetCityLinks().size());
    a->Disable();
    a->Destroy();
    EXPECT_EQ((oxVector<srsCoCityLink*>{LinkOf(b)}), m_pManager->GetCityLinks());
    // The mask has all bits set, so a message of whatever type would fail this.
    EXPECT_EQ(0u, m_pLog->CountTypes(~0));
}

TEST_F(CityLinkTest, RemovingWhatTheListDoesNotHoldChangesNothing)
{
    ceEntity* a = Building(true, true, true);
    // Never attached to an entity, so the manager was not told of it.
    srsCoCityLink loose;
    const struct
    {
        const char* what;
        ceComponent* component;
    } cases[] = {{"a link the list lacks", &loose}, {"another kind", a->GetComponent(90)}, {"null", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Calls the handler directly while the building keeps its components, so the one listed
        // link must survive all three cases.
        m_pManager->OnComponentRemoved(a, c.component);
        EXPECT_EQ((oxVector<srsCoCityLink*>{LinkOf(a)}), m_pManager->GetCityLinks());
    }
    m_pManager->Update(); // does nothing
    EXPECT_EQ(1u, m_pManager->GetCityLinks().size());
}

TEST_F(CityLinkTest, SectionReadsNothingAndComponentWritesOneEmptyChunk)
{
    oxXML document;
    ASSERT_TRUE(document.Parse("<Class><CityLink><Anything>1</Anything></CityLink></Class>"));
    srsPsCityLink section;
    // The section succeeds on an element whose child it doesn't know.
    EXPECT_TRUE(section.Create(&document, document.GetFirstChild()->FindPath("CityLink")));
    ceEntity* a = Building(true, true);
    auto out = NewWriter();
    EXPECT_TRUE(LinkOf(a)->Serialize(*out, nullptr));
    tfExpectGolden(CityLinkGolden("citylink_v0.bin"), BytesOf(*out));
    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(CityLinkGolden("citylink_v0.bin"), golden));
    golden.push_back(0x5A); // what follows the chunk stays unread
    auto in = ReaderOf(golden.data(), (u32)golden.size());
    EXPECT_TRUE(LinkOf(a)->Serialize(*in, nullptr));
    // One less than the size: reading stopped right before the added byte.
    EXPECT_EQ(golden.size() - 1, in->Tell());
    EXPECT_EQ(LinkOf(a), m_pManager->GetCityLinks()[0]);
}

TEST_F(CityLinkTest, ManagerChunkIsEmptyOlderOnesWithDataAreSkipped)
{
    Building(true, true);
    cbSave writer(E_SAVE_VERSION, 0);
    auto out = NewWriter();
    EXPECT_TRUE(m_pManager->SceneSerialize(*out, writer));
    tfExpectGolden(CityLinkGolden("import_export_manager_v1.bin"), BytesOf(*out));
    // Builds the expected chunk separately from the golden file: version 1 with nothing in it.
    EXPECT_EQ(sbChunkBytes(1, [](oxStreamIO&) {}), BytesOf(*out));
    const struct
    {
        const char* what;
        std::vector<u8> bytes;
    } cases[] = {
        {"the empty chunk", BytesOf(*out)},
        {"version 0 with data", sbChunkBytes(0,
                                             [](oxStreamIO& o) {
                                                 // Three words of 4 bytes, 12 bytes of data that the
                                                 // load has to step over.
                                                 u32 words[3] = {7, 8, 9};
                                                 o.Serialize(words, 4, 3);
                                             })},
        {"version 1 with data", sbChunkBytes(1,
                                             [](oxStreamIO& o) {
                                                 u32 word = 0xFFFFFFFF;
                                                 o.SerializeU32(word);
                                             })},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<u8> bytes = c.bytes;
        // A marker behind the chunk. If the load left data unread or ran on too far, the position
        // checked below would not be the marker's.
        bytes.push_back(0x5A);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave reader(E_SAVE_VERSION, 0);
        EXPECT_TRUE(m_pManager->SceneSerialize(*in, reader));
        EXPECT_EQ(bytes.size() - 1, in->Tell());
        // Loading neither adds nor drops a link; the list still comes from the building made at
        // the start.
        EXPECT_EQ(1u, m_pManager->GetCityLinks().size());
    }
    // Skipping the old data is silent as well: no message for either of the chunks that carry
    // some.
    EXPECT_EQ(0u, m_pLog->CountTypes(~0));
}
