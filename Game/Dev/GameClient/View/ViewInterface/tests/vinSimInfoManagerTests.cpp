// The sim-info manager's frame: changed alerts reach the sim-info components,
// buildings with an unplugged alert are listed and their free plugs get boxes
// from the terraform display; the catalogue's later duplicates replace.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/cbSettingsBody.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "cglTimeDesc.h"
#include "cmBaseManager.h"
#include "ceEntity.h"
#include "dbTerraformDisplayManager.h"
#include "dgBoxRenderer.h"
#include "oxXML.h"
#include "saCoSimAlert.h"
#include "saSimAlertManager.h"
#include "sbCoBasePosition.h"
#include "stConnectorBuilding.h"
#include "stConnectorPlug.h"
#include "vinCoSimInfo.h"
#include "vinSimInfoManager.h"

namespace
{
// A building connector whose plugs the test sets.
class vinTestBuilding : public stConnectorBuilding
{
public:
    // Count and lookup read the same vector, so a plug added in the middle of a test is seen the
    // next time the manager asks.
    u32 GetPlugCount() const override { return (u32)m_vPlugs.size(); }
    stConnectorPlug* GetPlug(u32 index) const override
    {
        // An index past the end answers null.
        return index < m_vPlugs.size() ? m_vPlugs[index].get() : nullptr;
    }
    // The plug starts with no linked connector, which is what makes it free. The vector owns it
    // through a unique_ptr, so the returned pointer stays valid when more plugs are added.
    stConnectorPlug* AddPlug(const P3f& at)
    {
        m_vPlugs.push_back(std::make_unique<stConnectorPlug>());
        m_vPlugs.back()->SetPosition(at);
        m_vPlugs.back()->SetDirection(P2f(1.0f, 0.0f));
        return m_vPlugs.back().get();
    }

private:
    std::vector<std::unique_ptr<stConnectorPlug>> m_vPlugs;
};

// Gives an entity a building connector of its own: the manager gets from the entity to the plugs
// through GetPlug of the position component, and the tests fill m_Building directly.
class vinTestPlugPosition : public sbCoBasePosition
{
public:
    vinTestPlugPosition() { BindPool("SBCOBASEPOSITION"); }
    stConnectorBuilding* GetPlug() override { return &m_Building; }
    vinTestBuilding m_Building;
};

// The two ids differ only in case, and every other field differs, so a test can tell which entry
// won and that both fell on one key.
const char* const kDuplicateCatalogue = R"(<?xml version="1.0"?>
<messagelist>
  <message><messageid>buildingunplugged</messageid><categoryid>First</categoryid><priority>1</priority>
    <duration>1</duration><typeid>Info</typeid><textcomment>one</textcomment></message>
  <message><messageid>BuildingUnplugged</messageid><categoryid>Second</categoryid><priority>9</priority>
    <duration>4</duration><typeid>Warning</typeid><textcomment>two</textcomment></message>
</messagelist>)";
} // namespace

class SimInfoManager : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pAlerts = std::make_unique<saSimAlertManager>();
        m_pManager = std::make_unique<vinSimInfoManager>();
        // This manager is never handed to the sim-info manager, yet Render draws into its box
        // renderer; it therefore has to exist before the first Render.
        m_pBoxes = std::make_unique<dbTerraformDisplayManager>();
        m_pWorld->AddPool<saCoSimAlert>("SACOSIMALERT", saSimAlertManager::E_COMPONENT_TYPE, 0, nullptr,
                                        m_pAlerts.get());
        m_pWorld->AddPool<vinCoSimInfo>("VINCOSIMINFO", vinCoSimInfo::E_COMPONENT_TYPE, 0, nullptr, m_pManager.get());
        // The tests fetch this component by the number 26 and cast it without a check, so
        // BuildingOf must change together with this line.
        m_pWorld->AddPool<vinTestPlugPosition>("SBCOBASEPOSITION", 26);
        m_pPrototype = m_pWorld->AddPrototype(
            m_pWorld->AddPattern("BUILDING", {"SACOSIMALERT", "VINCOSIMINFO", "SBCOBASEPOSITION"}));
        // The document is gone when SetUp returns, while the prototypes read from it are used
        // throughout the tests.
        oxXML catalogue;
        ASSERT_TRUE(catalogue.Parse(kDuplicateCatalogue));
        ASSERT_TRUE(m_pManager->ReadCatalogue(&catalogue));
        m_pManager->SetRenderPlugs(true);
        // Render and alert names are set by hand here because only the ignition test goes through
        // the settings.
        m_pManager->SetUnpluggedAlerts("BuildingUnplugged");
    }
    void TearDown() override
    {
        // Entities go before the pools that hold their components, and the managers last, since
        // the pools were given pointers to them.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        m_pBoxes.reset();
        m_pManager.reset();
        m_pAlerts.reset();
        sbSimTest::TearDown();
    }

    ceEntity* AddBuilding()
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(m_pPrototype));
        entity->Enable();
        return entity;
    }
    static saCoSimAlert* AlertsOf(ceEntity* entity)
    {
        // The static cast relies on SetUp having registered saCoSimAlert under this type; no check
        // would catch another class.
        return static_cast<saCoSimAlert*>(entity->GetComponentExact(saSimAlertManager::E_COMPONENT_TYPE));
    }
    static vinCoSimInfo* InfoOf(ceEntity* entity)
    {
        return static_cast<vinCoSimInfo*>(entity->GetComponentExact(vinCoSimInfo::E_COMPONENT_TYPE));
    }
    static vinTestBuilding& BuildingOf(ceEntity* entity)
    {
        return static_cast<vinTestPlugPosition*>(entity->GetComponentExact(26))->m_Building;
    }
    // Adding the alert only records a change on the alert side. The Update that follows carries it
    // to the sim-info component and decides whether the building is listed, so both steps are
    // needed before a test looks at the lists.
    void Raise(ceEntity* entity, const char* alert)
    {
        AlertsOf(entity)->Add(oxFixedString(alert), nullptr);
        m_pManager->Update(cglTimeDesc());
    }
    // Reads what the last Render left in the box renderer, so a test must call Render first for
    // the number to mean anything.
    u32 Boxes() const { return m_pBoxes->GetRenderer()->GetBoxCount(); }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<saSimAlertManager> m_pAlerts;
    std::unique_ptr<vinSimInfoManager> m_pManager;
    std::unique_ptr<dbTerraformDisplayManager> m_pBoxes;
    ceEntityPrototype* m_pPrototype = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

TEST_F(SimInfoManager, AlertNamesDecideWhichBuildingsAreUnplugged)
{
    struct Case
    {
        const char* m_szAlerts;
        const char* m_szRaised;
        bool m_bUnplugged;
    };
    // The setting is a list split at semicolons, and one match is enough. With
    // "NoRoad;BuildingUnplugged" either name lists the building; with "BuildingUnplugged" alone,
    // "NoRoad" does not. The empty parts in "NoRoad;;" must not spoil the match on the first name.
    const Case cases[] = {
        {"", "BuildingUnplugged", false},
        {"BuildingUnplugged", "BuildingUnplugged", true},
        {"BuildingUnplugged", "NoRoad", false},
        {"NoRoad;BuildingUnplugged", "BuildingUnplugged", true},
        {"NoRoad;BuildingUnplugged", "NoRoad", true},
        {"NoRoad;;", "NoRoad", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_szAlerts) + " / " + c.m_szRaised);
        // Buildings of earlier rows stay alive until TearDown, so the list has to be emptied here;
        // otherwise the fourth row would find the second row's building as well and count 2.
        m_pManager->Reset(0);
        m_pManager->SetUnpluggedAlerts(c.m_szAlerts);
        ceEntity* building = AddBuilding();
        Raise(building, c.m_szRaised);
        EXPECT_EQ(m_pManager->GetUnplugged().size(), c.m_bUnplugged ? 1u : 0u);
        // Update uses up the changed alerts whether or not their names are in the list.
        EXPECT_TRUE(m_pAlerts->GetChanged().empty());
    }
    m_pManager->SetUnpluggedAlerts("");
    // An empty setting gives no names at all, not one empty name.
    EXPECT_TRUE(m_pManager->GetUnpluggedAlerts().empty());
}

TEST_F(SimInfoManager, ChangedAlertsBecomeTheComponentsMessages)
{
    ceEntity* building = AddBuilding();
    // Raised with a small first letter, the alert still finds its prototype, and the message takes
    // the upper-case id under which the catalogue keeps it.
    Raise(building, "buildingUnplugged");
    const vinMessageCollection& messages = InfoOf(building)->GetMessages();
    ASSERT_EQ(messages.GetNbMessages(), 1u);
    EXPECT_STREQ(messages.GetMessages()[0].m_strId.c_str(), "BUILDINGUNPLUGGED");
    EXPECT_EQ(m_pManager->GetUpdateCounter(), 1u);
    // A removal is a change too: the next Update rebuilds the messages and leaves none.
    AlertsOf(building)->Remove(oxFixedString("buildingUnplugged"));
    m_pManager->Update(cglTimeDesc());
    EXPECT_EQ(InfoOf(building)->GetMessages().GetNbMessages(), 0u);
}

TEST_F(SimInfoManager, OnlyFreePlugsGetABox)
{
    ceEntity* building = AddBuilding();
    vinTestBuilding& connector = BuildingOf(building);
    // Stands for whatever the plugs are joined to; a plug counts as taken as soon as it has a
    // linked connector.
    vinTestBuilding road;
    connector.AddPlug(P3f(1.0f, 2.0f, 3.0f))->SetLinkedConnector(&road);
    connector.AddPlug(P3f(4.0f, 5.0f, 6.0f))->SetLinkedConnector(&road);
    Raise(building, "BuildingUnplugged");
    m_pManager->Render();
    // The alert alone decides the listing, so the building stays in it even though both of its
    // plugs are taken; only the plug list and the boxes are empty.
    EXPECT_EQ(m_pManager->GetUnplugged().size(), 1u);
    EXPECT_TRUE(m_pManager->GetUnpluggedPlugs().empty());
    EXPECT_EQ(Boxes(), 0u);

    stConnectorPlug* free = connector.AddPlug(P3f(7.0f, 8.0f, 9.0f));
    // No Update comes between: Render collects the free plugs anew from the listed buildings, so
    // the plug added just now gets its box at once.
    m_pManager->Render();
    ASSERT_EQ(m_pManager->GetUnpluggedPlugs().size(), 1u);
    EXPECT_EQ(m_pManager->GetUnpluggedPlugs()[0], free);
    ASSERT_EQ(Boxes(), 1u);
}

TEST_F(SimInfoManager, RenderingOffKeepsTheDroppedEntries)
{
    ceEntity* building = AddBuilding();
    // A free plug is there so that a box would be drawn if the dropped entry were still treated as
    // a building.
    BuildingOf(building).AddPlug(P3f(0.0f, 0.0f, 0.0f));
    Raise(building, "BuildingUnplugged");
    AlertsOf(building)->Remove(oxFixedString("BuildingUnplugged"));
    m_pManager->Update(cglTimeDesc());
    // Update sets the entry to null instead of erasing it, so the size stays 1. Whoever walks the
    // list between Update and Render must expect null entries.
    ASSERT_EQ(m_pManager->GetUnplugged().size(), 1u);
    EXPECT_EQ(m_pManager->GetUnplugged()[0], nullptr);

    m_pManager->SetRenderPlugs(false);
    // With the switch off, Render does not get as far as clearing out the null entries.
    m_pManager->Render();
    EXPECT_EQ(m_pManager->GetUnplugged().size(), 1u);
    EXPECT_EQ(Boxes(), 0u);
    m_pManager->SetRenderPlugs(true);
    // Switched on again, the same call removes the null entry and draws nothing for it.
    m_pManager->Render();
    EXPECT_TRUE(m_pManager->GetUnplugged().empty());
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(SimInfoManager, DisabledBuildingsAndRemovedComponentsLeaveTheList)
{
    ceEntity* first = AddBuilding();
    ceEntity* second = AddBuilding();
    BuildingOf(first).AddPlug(P3f(0.0f, 0.0f, 0.0f));
    BuildingOf(second).AddPlug(P3f(0.0f, 0.0f, 0.0f));
    Raise(first, "BuildingUnplugged");
    Raise(second, "BuildingUnplugged");
    ASSERT_EQ(m_pManager->GetUnplugged().size(), 2u);
    // The alert is still raised on the second building; being disabled is enough for the next
    // Render to drop it, and only the first one's plug gets a box.
    second->Disable();
    m_pManager->Render();
    ASSERT_EQ(m_pManager->GetUnplugged().size(), 1u);
    EXPECT_EQ(m_pManager->GetUnplugged()[0], InfoOf(first));
    EXPECT_EQ(Boxes(), 1u);
    first->Disable();
    // No Render follows: destroying the entity must take its component off the list at once, or
    // the list would keep a dangling pointer.
    first->Destroy();
    EXPECT_TRUE(m_pManager->GetUnplugged().empty());
}

TEST_F(SimInfoManager, LaterDuplicatesReplaceAndLookUpIsExact)
{
    // Ids are stored in upper case and GetMessageProto compares them as given, so callers must
    // pass the upper-case form; the spellings used in the catalogue itself find nothing.
    const vinSimInfoMessageProto* proto = m_pManager->GetMessageProto("BUILDINGUNPLUGGED");
    ASSERT_NE(proto, nullptr);
    EXPECT_STREQ(proto->m_strCategoryId.c_str(), "Second");
    EXPECT_EQ(proto->m_iPriority, 9);
    EXPECT_EQ(proto->m_iDuration, 4);
    EXPECT_STREQ(proto->m_strComment.c_str(), "two");
    // The second entry replaced the first as a whole and did not add another.
    EXPECT_EQ(m_pManager->GetNbMessageProtos(), 1u);
    EXPECT_EQ(m_pManager->GetMessageProto("buildingunplugged"), nullptr);
    EXPECT_EQ(m_pManager->GetMessageProto("BuildingUnplugged"), nullptr);
}

TEST_F(SimInfoManager, ResetFalseEmptiesTheListsAndTrueKeepsThem)
{
    ceEntity* building = AddBuilding();
    BuildingOf(building).AddPlug(P3f(0.0f, 0.0f, 0.0f));
    Raise(building, "BuildingUnplugged");
    // Fills the plug list, which Update alone leaves empty, so that both resets have something to
    // keep or clear.
    m_pManager->Render();
    EXPECT_TRUE(m_pManager->Reset(1));
    EXPECT_EQ(m_pManager->GetUnplugged().size(), 1u);
    EXPECT_EQ(m_pManager->GetUnpluggedPlugs().size(), 1u);
    EXPECT_TRUE(m_pManager->Reset(0));
    EXPECT_TRUE(m_pManager->GetUnplugged().empty());
    EXPECT_TRUE(m_pManager->GetUnpluggedPlugs().empty());
    // Reset with zero also forgets the components, although the building is still alive and
    // enabled.
    EXPECT_TRUE(m_pManager->GetComponents().empty());
}

TEST_F(SimInfoManager, IgnitionReadsTheUnpluggedSettings)
{
    struct Case
    {
        const char* m_szColour;
        mgColor m_Expected;
    };
    // A colour needs four numbers, each in range. If one is wrong, the whole value falls back to
    // (255, 0, 0, 150): 400 is not clamped to 255, and "1,2,3" does not keep its three good parts.
    const Case cases[] = {{"1,2,3,4", mgColor(1, 2, 3, 4)},
                          {"red", mgColor(255, 0, 0, 150)},
                          {"1,2,3,400", mgColor(255, 0, 0, 150)},
                          {"1,2,3", mgColor(255, 0, 0, 150)}};
    // The settings object has to exist before a body is loaded into it and before Ignite reads it.
    ASSERT_TRUE(cbGlobalSettings::Create());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szColour);
        cbLoadSettingsBody("SimInfo.cfg", std::string("<Render><SimInfo><UnpluggedPlugs>"
                                                      "<Render Type=\"oxBool\">0</Render>"
                                                      "<Size Type=\"f32\">2</Size>"
                                                      "<Color Type=\"oxString\">") +
                                              c.m_szColour +
                                              "</Color><Alerts Type=\"oxString\">NoRoad;BuildingUnplugged</Alerts>"
                                              "</UnpluggedPlugs></SimInfo></Render>");
        m_pManager->Ignite(cmIgniteContext());
        // SetUp turned the plugs on, so false can only come from the settings.
        EXPECT_FALSE(m_pManager->GetRenderPlugs());
        EXPECT_EQ(m_pManager->GetPlugSize(), 2.0f);
        EXPECT_EQ(m_pManager->GetPlugColor().GetARGB(), c.m_Expected.GetARGB());
        // The names read here replace the single one given in SetUp.
        ASSERT_EQ(m_pManager->GetUnpluggedAlerts().size(), 2u);
        EXPECT_STREQ(m_pManager->GetUnpluggedAlerts()[0].c_str(), "NoRoad");
        // Each Ignite is paired with a Stop, so the next row starts from a stopped manager.
        m_pManager->Stop();
    }
    cbGlobalSettings::Destroy();
}
