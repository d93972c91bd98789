// The sim-info catalogue and component: message prototypes read from the catalogue
// text, messages added only when the catalogue defines them, the icons, and the
// sim-info links the tourism buildings post through.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "oxLog.h"
#include "oxXML.h"
#include "vinCoSimInfo.h"
#include "vinSimInfoManager.h"

namespace
{
// The first id is in lower case and the second in upper case, and an element that is no message
// stands between them. A whole read therefore has to change the first id, pass over the stray
// element without failing, and end with two prototypes.
const char* const kSimInfoCatalogue = R"(<?xml version="1.0"?>
<messagelist>
  <message><messageid>gemski_need_workers</messageid><categoryid>Need</categoryid><priority>7</priority>
    <duration>1</duration><typeid>Warning</typeid><textcomment>no worker</textcomment></message>
  <other/>
  <message><messageid>GEMSKI_HOTEL_FULL_OF_TOURISTS</messageid><categoryid>Info</categoryid><priority>2</priority>
    <duration>1</duration><typeid>Info</typeid><textcomment>full</textcomment></message>
</messagelist>)";

// The caller owns the document. In ReadCatalogue(Parsed(...).get()) the temporary lives until the
// end of the full expression, so the raw pointer stays good for the whole read but not after it. A
// failed parse marks the test as failed but still returns the document.
std::unique_ptr<oxXML> Parsed(const std::string& text)
{
    auto document = std::make_unique<oxXML>();
    EXPECT_TRUE(document->Parse(text.c_str()));
    return document;
}
} // namespace

class SimInfoCatalogue : public sbSimTest
{
protected:
    // Made with the fixture, before the test body runs, so that a test can count the errors logged
    // by its own calls.
    tfRecordingLog m_Log;
};

TEST_F(SimInfoCatalogue, MessagesAreKeptUnderTheirUpperCaseIds)
{
    vinSimInfoManager manager;
    ASSERT_TRUE(manager.ReadCatalogue(Parsed(kSimInfoCatalogue).get()));
    // Two, not three: the stray element between the messages does not count.
    EXPECT_EQ(manager.GetNbMessageProtos(), 2u);
    const vinSimInfoMessageProto* workers = manager.GetMessageProto("GEMSKI_NEED_WORKERS");
    ASSERT_NE(workers, nullptr);
    EXPECT_EQ(workers->m_iPriority, 7);
    EXPECT_STREQ(workers->m_strTypeId.c_str(), "Warning");
    // The lookup itself does not change case: the id as the catalogue spells it finds nothing, so
    // callers must pass upper case.
    EXPECT_EQ(manager.GetMessageProto("gemski_need_workers"), nullptr);
}

TEST_F(SimInfoCatalogue, DamagedMessagesStopTheReadAndKeepTheEarlierOnes)
{
    // Put in front of each damaged message, so finding A afterwards shows that a failed read keeps
    // what it had already taken.
    const std::string good = "<message><messageid>A</messageid><categoryid>c</categoryid><priority>1</priority>"
                             "<duration>1</duration><typeid>t</typeid><textcomment>x</textcomment></message>";
    // The first field names the case in a failure's trace, the second is the damaged message B.
    struct Row
    {
        const char* what;
        std::string second;
    };
    // Each row damages B in one way: the priority is left out, it has a trailing letter ("7x"), or
    // the duration is 99999999999, which is more than 32 bits can hold (4294967295 at most). B
    // must be refused whole, not kept with a default or a cut value.
    for (const Row& row :
         {Row{"no priority", "<message><messageid>B</messageid><categoryid>c</categoryid><duration>1</duration>"
                             "<typeid>t</typeid><textcomment>x</textcomment></message>"},
          Row{"priority not a number", "<message><messageid>B</messageid><categoryid>c</categoryid><priority>7x"
                                       "</priority><duration>1</duration><typeid>t</typeid><textcomment>x"
                                       "</textcomment></message>"},
          Row{"duration too large", "<message><messageid>B</messageid><categoryid>c</categoryid><priority>1"
                                    "</priority><duration>99999999999</duration><typeid>t</typeid><textcomment>x"
                                    "</textcomment></message>"}})
    {
        SCOPED_TRACE(row.what);
        // A new manager for each row, so an A kept from one row cannot satisfy the check of the
        // next.
        vinSimInfoManager manager;
        EXPECT_FALSE(manager.ReadCatalogue(Parsed("<messagelist>" + good + row.second + "</messagelist>").get()));
        EXPECT_NE(manager.GetMessageProto("A"), nullptr);
        EXPECT_EQ(manager.GetMessageProto("B"), nullptr);
    }
    // A document with another root element and a null document both make the read return false.
    vinSimInfoManager manager;
    EXPECT_FALSE(manager.ReadCatalogue(Parsed("<other/>").get()));
    EXPECT_FALSE(manager.ReadCatalogue(nullptr));
}

// One enabled entity with two components: a sim-info component bound to a manager that has read
// the two-message catalogue, and a plain component of type 12 that stands for anything that is not
// sim-info.
class SimInfoComponent : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pManager = std::make_unique<vinSimInfoManager>();
        ASSERT_TRUE(m_pManager->ReadCatalogue(Parsed(kSimInfoCatalogue).get()));
        // The manager is handed to the pool here, so it has to exist by now and must outlive the
        // world.
        m_pWorld->AddPool<vinCoSimInfo>("VINCOSIMINFO", vinCoSimInfo::E_COMPONENT_TYPE, 0, nullptr, m_pManager.get());
        m_pWorld->AddPool<ceComponent>("OTHER", 12);
        m_pPrototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("BUILDING", {"VINCOSIMINFO", "OTHER"}));
        m_pEntity = std::make_unique<ceEntity>();
        ASSERT_TRUE(m_pEntity->Init(m_pPrototype));
        m_pEntity->Enable();
        // The static cast holds because the pool registered under this type just above makes
        // vinCoSimInfo objects.
        m_pInfo = static_cast<vinCoSimInfo*>(m_pEntity->GetComponent(vinCoSimInfo::E_COMPONENT_TYPE));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the entity is disabled and destroyed while the pools of its
        // components still stand, then the world goes, and the manager that was handed to the pool
        // goes last.
        m_pEntity->Disable();
        m_pEntity->Destroy();
        m_pEntity.reset();
        m_pWorld.reset();
        m_pManager.reset();
        sbSimTest::TearDown();
    }

    tfRecordingLog m_Log;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<vinSimInfoManager> m_pManager;
    ceEntityPrototype* m_pPrototype = nullptr;
    std::unique_ptr<ceEntity> m_pEntity;
    // Borrowed from the entity, so not to be used once TearDown has destroyed it.
    vinCoSimInfo* m_pInfo = nullptr;
};

TEST_F(SimInfoComponent, OnlyCatalogueMessagesAreAddedInPriorityOrder)
{
    ASSERT_NE(m_pInfo, nullptr);
    EXPECT_EQ(m_pManager->GetComponents().size(), 1u);
    // Added against the expected order: priority 2 first, then 7. The message with 7 must still
    // come out at index 0, so the larger number leads whatever the order of adding.
    EXPECT_TRUE(vinCoSimInfo::s_LinkAdd(m_pInfo, "GEMSKI_HOTEL_FULL_OF_TOURISTS"));
    EXPECT_TRUE(vinCoSimInfo::s_LinkAdd(m_pInfo, "GEMSKI_NEED_WORKERS"));
    // An id the catalogue lacks returns false and leaves the count at two.
    EXPECT_FALSE(vinCoSimInfo::s_LinkAdd(m_pInfo, "GEMSKI_UNKNOWN"));
    ASSERT_EQ(m_pInfo->GetMessages().GetNbMessages(), 2u);
    EXPECT_STREQ(m_pInfo->GetMessages().GetMessages()[0].m_strId.c_str(), "GEMSKI_NEED_WORKERS");
    vinCoSimInfo::s_LinkClear(m_pInfo);
    EXPECT_EQ(m_pInfo->GetMessages().GetNbMessages(), 0u);
    // Another component of the entity is not a sim-info component: nothing happens.
    ceComponent* other = m_pEntity->GetComponent(12);
    // Type 12 is turned into null by s_Of, so the add returns false and the clear and the post
    // below return without doing anything.
    EXPECT_FALSE(vinCoSimInfo::s_LinkAdd(other, "GEMSKI_NEED_WORKERS"));
    vinCoSimInfo::s_LinkClear(other);
    vinCoSimInfo::s_LinkPost(other, "CitizenIn", 30.0f);
    EXPECT_FALSE(vinCoSimInfo::s_LinkAdd(nullptr, "GEMSKI_NEED_WORKERS"));
}

TEST_F(SimInfoComponent, IconsPostedOverAnEntityWithoutDisplayNodeShowNothing)
{
    // The tourism buildings post through the link; without a display node there is no icon.
    for (s32 i = 0; i < 3; ++i)
        vinCoSimInfo::s_LinkPost(m_pInfo, "CitizenIn", 30.0f);
    m_pInfo->ShowIcon("CitizenOut", 12.0f, fxEffectPtr(), "Data/Interface/Icons/other.xml");
    // ShowIcon returns before it stores anything, so neither a billboard nor an effect is left in
    // the record.
    EXPECT_EQ(m_pInfo->GetEventIcon().m_pBillboard, nullptr);
    EXPECT_EQ(m_pInfo->GetEventIcon().m_pEffect, nullptr);
    // Both removals must also work when nothing was ever shown.
    m_pInfo->RemoveIcon();
    m_pInfo->ClearAlertIcons();
}

TEST_F(SimInfoCatalogue, ShippedCatalogueDefinesTheHotelMessages)
{
    // Leads from the test data directory up to the shipped data, so this test needs the real
    // catalogue in place, not a copy made for tests.
    const std::string path = std::string(TF_TEST_DATA_DIR) + "/../../../../../../../Data/Config/MessagesInfo.xml";
    vinSimInfoManager manager;
    ASSERT_TRUE(manager.LoadCatalogue(path.c_str()));
    for (const char* id :
         {"GEMSKI_NEED_WORKERS", "GEMSKI_HOTEL_NEED_MORE_WORKERS", "GEMSKI_HOTEL_NEED_ENTERTAINMENT",
          "GEMSKI_HOTEL_NEED_GREENERY", "GEMSKI_HOTEL_NEED_HEALTH_SERVICES", "GEMSKI_HOTEL_NEED_SECURITY",
          "GEMSKI_HOTEL_NEED_SUPPLIES", "GEMSKI_HOTEL_NEED_MORE_TOURISTS", "GEMSKI_HOTEL_FULL_OF_TOURISTS",
          "GEMSKI_HOTEL_BALANCE_POSITIVE", "GEMSKI_HOTEL_BALANCE_NEGATIVE", "GEMSKI_HOTEL_BALANCE_NEUTRAL",
          "GEMSKI_HOTEL_TOURISTSATISFACTION_LOW", "GEMSKI_HOTEL_TOURISTSATISFACTION_MED",
          "GEMSKI_HOTEL_TOURISTSATISFACTION_HIGH", "GEMSKI_HOTEL_LEAVINGTOURIST_NOMONEY",
          "GEMSKI_HOTEL_LEAVINGTOURIST_LOWSATISFACTION", "GEMSKI_NEED_ELECTRICITY", "GEMSKI_NEED_WASTESTATION"})
        EXPECT_NE(manager.GetMessageProto(id), nullptr) << id;
    vinSimInfoManager missing;
    EXPECT_FALSE(missing.LoadCatalogue("/no/such/MessagesInfo.xml"));
    // The failed load is reported exactly once, with the path in the text.
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "Can't serialize </no/such/MessagesInfo.xml>"), 1u);
}
