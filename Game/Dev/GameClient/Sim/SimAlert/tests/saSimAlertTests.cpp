// Alerts on entities: adding, removing, disabling, the changed list and saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "oxLog.h"
#include "saCoSimAlert.h"
#include "saSimAlert.h"
#include "saSimAlertManager.h"

namespace
{
oxFixedString AlertName(const char* text)
{
    oxFixedString name;
    name = text;
    return name;
}

// Gives each test a manager and a pool of alert components. The components find the manager
// through s_FindInstance, so what they mark shows up in m_oManager.
class saSimAlertTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pPool = m_pWorld->AddPool<saCoSimAlert>("SACOSIMALERT", saSimAlertManager::E_COMPONENT_TYPE, 0, nullptr,
                                                  &m_oManager);
    }
    void TearDown() override
    {
        // Index 0 each time, because the pool shrinks with every component destroyed. This runs
        // before the world, and the pool with it, is let go.
        while (m_pPool->GetComponentCount() > 0)
            m_pPool->DestroyComponent(m_pPool->GetComponent(0));
        m_pWorld.reset();
        sbSimTest::TearDown();
    }
    // A new enabled component that the manager knows.
    saCoSimAlert* NewAlerts()
    {
        saCoSimAlert* component = static_cast<saCoSimAlert*>(m_pPool->CreateComponent(nullptr, nullptr));
        // RemoveAll marks a component only while it is enabled, so the tests start from the
        // enabled state.
        component->SetEnabled(true);
        m_oManager.OnComponentAdded(nullptr, component);
        return component;
    }
    static std::string Golden(const char* file) { return tfGoldenPath("SimAlert", file); }

    saSimAlertManager m_oManager;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceComponentPool* m_pPool = nullptr;
};
} // namespace

TEST_F(saSimAlertTest, SameAlertTwiceIsKeptOnceAndMarkedOnce)
{
    saCoSimAlert* alerts = NewAlerts();
    EXPECT_TRUE(alerts->Add(AlertName("CompanyBankrupt"), nullptr));
    // Find returns index 0 for the equal entry, and Add leaves before it makes or marks anything.
    EXPECT_FALSE(alerts->Add(AlertName("CompanyBankrupt"), nullptr));
    EXPECT_EQ(1u, alerts->GetAlerts().size());
    EXPECT_EQ(1u, m_oManager.GetChanged().size());
    // Emptied so that a mark made by the failing Remove below would be seen.
    m_oManager.ClearChanged();
    EXPECT_FALSE(alerts->Remove(AlertName("CompanyDifficulty")));
    EXPECT_TRUE(m_oManager.GetChanged().empty());
}

TEST_F(saSimAlertTest, PositionsAreComparedExactly)
{
    saCoSimAlert* alerts = NewAlerts();
    // c differs from a only by 0.0001 in z, which is enough to make it another position.
    const P3f a(1, 2, 3), b(4, 5, 6), c(1, 2, 3.0001f);
    EXPECT_TRUE(alerts->Add(AlertName("SkiTrackUnplugged"), &a));
    EXPECT_TRUE(alerts->Add(AlertName("SkiTrackUnplugged"), &b));
    EXPECT_TRUE(alerts->Add(AlertName("BuildingUnplugged"), nullptr));
    const struct
    {
        const char* name;
        const P3f* position;
        s32 index;
    } finds[] = {
        {"SkiTrackUnplugged", &a, 0},       {"SkiTrackUnplugged", &b, 1},  {"SkiTrackUnplugged", &c, -1},
        {"SkiTrackUnplugged", nullptr, -1}, // without position never matches one with
        {"BuildingUnplugged", nullptr, 2},  {"BuildingUnplugged", &a, -1},
    };
    for (const auto& f : finds)
        EXPECT_EQ(f.index, alerts->Find(AlertName(f.name), f.position)) << f.name;
    // Both entries of the name go, at a and at b; the remaining alert moves from index 2 to index
    // 0.
    EXPECT_TRUE(alerts->Remove(AlertName("SkiTrackUnplugged")));
    ASSERT_EQ(1u, alerts->GetAlerts().size());
    EXPECT_TRUE(alerts->GetAlerts()[0].GetName() == AlertName("BuildingUnplugged"));
}

TEST_F(saSimAlertTest, DisablingOrDestroyingEmptiesWithoutMarking)
{
    saCoSimAlert* alerts = NewAlerts();
    alerts->Add(AlertName("CityHallUnplugged"), nullptr);
    // Add has just marked the component; without this the check below would see that mark.
    m_oManager.ClearChanged();
    // OnEnable asks RemoveAll to notify, but IsEnabled is false by then, so no mark is made.
    alerts->SetEnabled(false);
    EXPECT_TRUE(alerts->GetAlerts().empty());
    EXPECT_TRUE(m_oManager.GetChanged().empty());
    saCoSimAlert* other = NewAlerts();
    other->Add(AlertName("CityHallUnplugged"), nullptr);
    m_oManager.ClearChanged();
    // This component is still enabled, so here it is the false passed by OnDestroy that prevents
    // the mark.
    other->OnDestroy();
    EXPECT_TRUE(other->GetAlerts().empty());
    EXPECT_TRUE(m_oManager.GetChanged().empty());
    // Removing a component drops it from both lists.
    other->Add(AlertName("X"), nullptr);
    m_oManager.OnComponentRemoved(nullptr, other);
    // The one left is the first component: disabling emptied its alerts but did not take it out of
    // the manager.
    EXPECT_EQ(1u, m_oManager.GetAll().size());
    EXPECT_TRUE(m_oManager.GetChanged().empty());
}

TEST_F(saSimAlertTest, SavesOfAlertsComponentsAndTheManager)
{
    saCoSimAlert* first = NewAlerts();
    saCoSimAlert* second = NewAlerts();
    // All three values are exact in binary floats, so the loaded z can be compared with EXPECT_EQ.
    const P3f at(1.5f, -2.0f, 3.25f);
    first->Add(AlertName("CompanyBankrupt"), nullptr);
    first->Add(AlertName("SkiTrackUnplugged"), &at);

    // One alert, with its position.
    auto alertOut = NewWriter();
    saSimAlert alert;
    alert.Set(AlertName("SkiTrackUnplugged"), &at);
    ASSERT_TRUE(alert.Serialize(*alertOut, nullptr));
    tfExpectGolden(Golden("alert_v0.bin"), BytesOf(*alertOut));

    // The component and the manager, written in one save.
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    // Each component is registered right before it is written, and the load below follows the same
    // order, so that the manager's pointers lead to the matching objects.
    save.RegisterObject(first);
    ASSERT_TRUE(first->Serialize(*out, &save));
    save.RegisterObject(second);
    ASSERT_TRUE(second->Serialize(*out, &save));
    // The size at this point splits the bytes: the two components before it, the manager's chunk
    // after it.
    const u32 components = (u32)out->GetSize();
    ASSERT_TRUE(m_oManager.SceneSerialize(*out, save));
    const std::vector<u8> bytes = BytesOf(*out);
    tfExpectGolden(Golden("alert_component_v0.bin"), std::vector<u8>(bytes.begin(), bytes.begin() + components));
    tfExpectGolden(Golden("alert_manager_v0.bin"), std::vector<u8>(bytes.begin() + components, bytes.end()));

    // Loaded into a fresh manager: the first component is restored, the second is not.
    m_oManager.Reset(0);
    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    saCoSimAlert* restored = static_cast<saCoSimAlert*>(m_pPool->CreateComponent(nullptr, nullptr));
    load.RegisterObject(restored);
    ASSERT_TRUE(restored->Serialize(*in, &load));
    saCoSimAlert dropped; // read, but its id is never given an object
    // Takes the second component's turn in the order without giving it an object, so its pointer
    // in the manager's list ends up null.
    load.SkipPointer();
    ASSERT_TRUE(dropped.Serialize(*in, &load));
    ASSERT_TRUE(m_oManager.SceneSerialize(*in, load));
    // The load has used up every byte, so reading and writing agree on the layout.
    EXPECT_EQ(in->GetSize(), in->Tell());
    ASSERT_EQ(2u, restored->GetAlerts().size());
    ASSERT_NE(nullptr, restored->GetAlerts()[1].GetPosition());
    EXPECT_EQ(3.25f, restored->GetAlerts()[1].GetPosition()->z);
    EXPECT_EQ(nullptr, restored->GetAlerts()[0].GetPosition());
    // Has to come before the notification, because OnNotify drops every entry that is still null.
    load.ResolvePointers(true);
    // The null data is allowed: OnNotify then skips only the progress step.
    m_oManager.OnNotify(15, 0, nullptr);
    // The component that was not restored is dropped; the changed list is the full list.
    ASSERT_EQ(1u, m_oManager.GetAll().size());
    EXPECT_EQ(restored, m_oManager.GetAll()[0]);
    EXPECT_EQ(m_oManager.GetAll(), m_oManager.GetChanged());
    for (saCoSimAlert* c : m_oManager.GetAll())
        EXPECT_NE(nullptr, c);
}

TEST_F(saSimAlertTest, OtherScenesAndOversizedCountsLeaveTheLists)
{
    tfRecordingLog log;
    NewAlerts();
    auto out = NewWriter();
    // With 2 the save is not the city scene's, so SceneSerialize writes its chunk without a count,
    // and loading it keeps the one component listed.
    cbSave save(E_SAVE_VERSION, 2);
    save.SetStream(out);
    ASSERT_TRUE(m_oManager.SceneSerialize(*out, save));
    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 2);
    load.SetStream(in);
    ASSERT_TRUE(m_oManager.SceneSerialize(*in, load));
    EXPECT_EQ(1u, m_oManager.GetAll().size());

    // The same bytes go to the manager in the first pass and to a component in the second.
    for (bool component : {false, true})
    {
        SCOPED_TRACE(component);
        auto bad = NewWriter();
        {
            cbSerializeTag tag(*bad, 0);
            // No entries follow this count. The manager would need 4,000,000 bytes for it and the
            // component 8,000,000, so both refuse it.
            u32 count = 1000000;
            bad->SerializeU32(count);
        }
        auto badIn = ReaderOf(*bad);
        cbSave badLoad(E_SAVE_VERSION, 0);
        badLoad.SetStream(badIn);
        // Taken anew in each pass, so that exactly one Error is expected from each refusal.
        const size_t errors = log.Count(oxLogType_ERROR);
        saCoSimAlert alerts;
        EXPECT_FALSE(component ? alerts.Serialize(*badIn, &badLoad) : m_oManager.SceneSerialize(*badIn, badLoad));
        EXPECT_EQ(errors + 1, log.Count(oxLogType_ERROR));
        // The refusal comes before the list is reassigned, so the component from the start of the
        // test is still there.
        EXPECT_EQ(1u, m_oManager.GetAll().size());
        EXPECT_TRUE(alerts.GetAlerts().empty());
    }
}

// A component chunk whose count fits its bytes but whose alerts are damaged (each alert's
// chunk claims a size smaller than its own size field): the chunk fails at the first one,
// with one Error, and keeps no alert.
TEST_F(saSimAlertTest, DamagedAlertsFailTheChunkAtTheFirstWithOneError)
{
    constexpr u32 kAlerts = 16;
    auto bad = NewWriter();
    {
        cbSerializeTag tag(*bad, 0);
        u32 count = kAlerts;
        bad->SerializeU32(count);
        // 16 alerts at 8 bytes need 128 bytes, and 128 are here, so the count passes the size
        // check and the failure comes from the first alert.
        std::vector<u8> zeros(kAlerts * 8, 0);
        bad->Serialize(zeros.data(), 1, (u32)zeros.size());
    }
    // Written after the tag's block has ended, so it lies outside the damaged chunk.
    u32 marker = 0x5A5A5A5Au;
    bad->SerializeU32(marker);
    auto in = ReaderOf(*bad);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    tfRecordingLog log;
    saCoSimAlert alerts;
    EXPECT_FALSE(alerts.Serialize(*in, &load));
    // A load that went on after the first failure would run into the other 15 damaged alerts as
    // well.
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    EXPECT_TRUE(alerts.GetAlerts().empty());
    // The chunk is left at its end: what follows it reads.
    u32 read = 0;
    EXPECT_EQ(1u, in->SerializeU32(read));
    EXPECT_EQ(marker, read);
}
