// The transport layer manager: the layers of a Layers.cfg, slots, one computation
// at a time, the exchange of slots when a group completes, the parallel reset,
// previews and the hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "scTimeManager.h"
#include "scTimerConfig.h"
#include "slaLayerManager.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "slaNetworkTestKit.h"
#include "slaPsLayer.h"
#include "slaShape.h"
#include "slaTransportValues.h"

namespace
{
// Runs the transport layer manager with the layers of a golden config over networks of roads,
// junctions and buildings. Each section, junction and building has a block of values indexed by
// slot, and layers own slot numbers rather than values. A computation fills the slot of a scratch
// layer, and completing a group exchanges that slot with the layer's old one. Diffusion layers own
// two slots, read one, write the other and exchange them after the pass. The derived fixture
// further down runs that pass in two ways and compares the results.
class NetworkLayerManager : public slaNetworkTest
{
protected:
    // A road of three sections of kinds 0, none and 3: a begin border, a plain one, an end cut.
    stCoTransportLine& BorderedRoad(stCoTransportJunction& a, stCoTransportJunction& b)
    {
        // Section 1 keeps the type Road gives it; only the two ends are changed.
        stCoTransportLine& line = Road(a, b, 3, 30.0f);
        line.GetSection(0)->SetType(stETransportSectionType_BEGINBORDER);
        line.GetSection(2)->SetType(stETransportSectionType_ENDCUT);
        return line;
    }
    // The order matters: the config file has to be set before Ignite reads it, and slots can only
    // be given out once the layers exist. Tests use slot numbers directly, so AssignSlots runs
    // here and not in each test.
    void SetUp() override
    {
        slaNetworkTest::SetUp();
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLayers->Init();
        m_pLayers->SetConfigFile(Golden("NetworkLayers.cfg").c_str());
        // The log is opened before Ignite so that it catches the load's errors; their count is
        // kept for the test of the file's layers.
        tfRecordingLog log;
        cmIgniteContext context;
        ASSERT_TRUE(m_pLayers->Ignite(context));
        m_uLoadErrors = log.Count(oxLogType_ERROR);
        m_pManager = m_pLayers->GetTransportLayerManager();
        m_pManager->AssignSlots();
    }
    // Undoes SetUp in reverse: the layers stop, exit and are destroyed while the network of the
    // base fixture still stands. m_pManager is borrowed from m_pLayers and must not be used after
    // the reset.
    void TearDown() override
    {
        m_pLayers->Stop();
        m_pLayers->Exit();
        m_pLayers.reset();
        slaNetworkTest::TearDown();
    }
    // The cast is unchecked, so the name must belong to a layer of this type; the two diffusion
    // layers are fetched through DiffusionLayer. An unknown name gives null.
    slaLayerTransport* Layer(const char* name) const
    {
        return static_cast<slaLayerTransport*>(m_pLayers->FindLayerByName(name));
    }
    slaLayerTransportDiffusion* DiffusionLayer(const char* name) const
    {
        return static_cast<slaLayerTransportDiffusion*>(m_pLayers->FindLayerByName(name));
    }
    slaLayerTransport* Scratch(slaETLayerComputation kind) const { return m_pManager->GetComputationLayer(kind); }
    // A line end claimed by a connector that does not list the plug: one diffusion reports it once.
    void ExpectStrayPlugReported(stCoTransportLine& stray, u32 end, stConnectorBase* claimer, const char* text)
    {
        stConnectorPlug* plug = stray.GetLineConnector()->GetEndPlug(end);
        // Only the plug's side of the link is set. The claimer's own list stays as it was, and
        // this mismatch is what the pass has to notice.
        plug->SetLinkedConnector(claimer);
        {
            tfRecordingLog log;
            m_pManager->ComputeDiffusion();
            EXPECT_EQ(1u, log.Count(oxLogType_ERROR, text));
        }
        // The link is taken back so that a later pass in the same test doesn't report it again.
        plug->SetLinkedConnector(nullptr);
    }
    // Every block of the network.
    std::vector<slaTransportValues*> Blocks() const
    {
        // The blocks come in the order of the connector list. Tests pair them by index with values
        // saved earlier, which holds only as long as that list doesn't change in between.
        oxVector<slaTransportValues*> blocks;
        for (stConnectorBase* connector : m_pTracks->GetConnectors())
            slaLayerTransportManager::s_CollectBlocks(connector, blocks);
        return std::vector<slaTransportValues*>(blocks.begin(), blocks.end());
    }
    // One road joined to two junctions and one line plugged into nothing, so that both linked and
    // loose blocks are covered.
    void BuildSmallNetwork()
    {
        stCoTransportJunction& a = Junction();
        stCoTransportJunction& b = Junction();
        Road(a, b, 3, 30.0f);
        Line(2);
    }

    std::unique_ptr<slaLayerManager> m_pLayers;
    // Owned by m_pLayers.
    slaLayerTransportManager* m_pManager = nullptr;
    size_t m_uLoadErrors = 0;
};
} // namespace

TEST_F(NetworkLayerManager, LayersOfTheFile)
{
    EXPECT_EQ(0u, m_uLoadErrors);
    // The six are the four computation layers, PoliceServices and Health_1; the diffusion layers
    // are kept in a list of their own.
    ASSERT_EQ(6u, m_pManager->GetTransportLayers().size());
    ASSERT_EQ(2u, m_pManager->GetDiffusionLayers().size());
    // The index in this array is the value of slaETLayerComputation, so the order counts.
    const char* names[] = {"TLayerComp0", "TLayerComp1", "TPreviewComp", "TLayerTrafic"};
    for (s32 kind = 0; kind < 4; ++kind)
    {
        ASSERT_NE(nullptr, Scratch((slaETLayerComputation)kind));
        EXPECT_STREQ(names[kind], Scratch((slaETLayerComputation)kind)->GetLayerName().c_str());
        EXPECT_TRUE(Scratch((slaETLayerComputation)kind)->IsComputationLayer());
        // Scratch layers count as computed from the start, which keeps them from waiting for a
        // computation of their own.
        EXPECT_TRUE(Scratch((slaETLayerComputation)kind)->IsComputed());
    }
    slaLayerTransport* police = Layer("PoliceServices");
    EXPECT_FALSE(police->IsComputationLayer());
    EXPECT_EQ(slaELayerMode_MAX, police->GetMode());
    EXPECT_EQ(slaELayerMode_SUM, Layer("Health_1")->GetMode());
    EXPECT_EQ(2.5f, police->GetTrafficJamPenalty());
    EXPECT_STREQ("Police", police->GetDisplayHighlight().c_str());
    EXPECT_TRUE(police->GetShowAsSatisfaction());
    EXPECT_EQ(40.0f, DiffusionLayer("Greenery")->GetErosionPower());
    EXPECT_EQ(15.0f, DiffusionLayer("Greenery")->GetErosionFactor());
    EXPECT_EQ(50.0f, DiffusionLayer("Environment")->GetErosionPower());
    EXPECT_EQ(10.0f, DiffusionLayer("Environment")->GetErosionFactor());

    // Each missing computation layer is reported once per start, by name.
    for (u32 i = 0; i < 4; ++i)
    {
        const char* name = names[i];
        SCOPED_TRACE(name);
        m_pLayers->RemoveLayer(name);
        tfRecordingLog log;
        cmIgniteContext context;
        m_pManager->Ignite(context);
        // The layers removed in earlier rounds stay away, so round i reports i + 1 of them, while
        // the name just removed appears once.
        EXPECT_EQ(i + 1, log.Count(oxLogType_ERROR));
        EXPECT_EQ(
            1u, log.Count(oxLogType_ERROR, std::string("Can't find necessary layer <") + name + ">, check Layers.cfg"));
    }
}

TEST_F(NetworkLayerManager, SlotsAreUniqueAndBounded)
{
    // Six layers of one group each, then the two diffusion layers' four slots.
    std::vector<s32> slots;
    // Scratch layers take slots from the same range as the others. A group that has just been
    // given a slot is dirty, since nothing has been computed into it yet.
    for (slaLayerTransport* layer : m_pManager->GetTransportLayers())
    {
        ASSERT_EQ(1u, layer->GetGroupCount());
        slots.push_back(layer->GetGroupSlot(0));
        EXPECT_TRUE(layer->IsGroupDirty(0));
    }
    EXPECT_EQ((std::vector<s32>{0, 1, 2, 3, 4, 5}), slots);
    EXPECT_EQ(0, DiffusionLayer("Greenery")->GetSlot(0));
    EXPECT_EQ(1, DiffusionLayer("Greenery")->GetSlot(1));
    EXPECT_EQ(2, DiffusionLayer("Environment")->GetSlot(0));
    EXPECT_EQ(3, DiffusionLayer("Environment")->GetSlot(1));

    struct Case
    {
        const char* name;
        // The groups are handled in order and a valid slot stays with the first group that has it.
        // For {0, 0, 2} the first group keeps 0, the second gets the free 1 and the third keeps 2.
        std::vector<s32> police; // saved slots of PoliceServices' three groups
        std::vector<s32> expected;
    };
    // With 8 groups in all the slots run 0 to 7; the five other layers hold 3 to 7.
    const Case cases[] = {
        {"a new group takes the gap", {0, 2, -1}, {0, 2, 1}},
        {"a slot used twice", {0, 0, 2}, {0, 1, 2}},
        {"slots out of range", {2147483647, -1, 8}, {0, 1, 2}},
        {"negative slots other than -1", {-5, 1, -2147483647 - 1}, {0, 1, 2}},
    };
    slaLayerTransport* police = Layer("PoliceServices");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The five other layers get 3 to 7, which leaves exactly 0, 1 and 2 for the three groups
        // of PoliceServices.
        s32 next = 3;
        for (slaLayerTransport* layer : m_pManager->GetTransportLayers())
            if (layer != police)
                layer->SetGroupSlot(0, next++);
        police->GetGroups().resize(c.police.size());
        for (u32 i = 0; i < c.police.size(); ++i)
        {
            police->GetGroups()[i].m_iId = (s32)i;
            police->SetGroupSlot(i, c.police[i]);
            // The flag is cleared so that a dirty group afterwards can only mean that AssignSlots
            // changed its slot.
            police->SetGroupDirty(i, false);
        }
        tfRecordingLog log;
        m_pManager->AssignSlots();
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
        for (u32 i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(c.expected[i], police->GetGroupSlot(i)) << i;
            // A group that keeps its slot keeps its values and stays as it was; one that is moved
            // has to be computed again.
            EXPECT_EQ(c.police[i] != c.expected[i], police->IsGroupDirty(i)) << i;
        }
        // Valid slots of other layers must not be touched by the repair.
        next = 3;
        for (slaLayerTransport* layer : m_pManager->GetTransportLayers())
            if (layer != police)
            {
                EXPECT_EQ(next++, layer->GetGroupSlot(0));
            }
    }
    // Back to one group, as the config gave it.
    police->GetGroups().resize(1);

    // Diffusion slots: out of [0, 4) or used twice become free ones.
    DiffusionLayer("Greenery")->SetSlot(0, 3);
    DiffusionLayer("Greenery")->SetSlot(1, 9);
    DiffusionLayer("Environment")->SetSlot(0, 3);
    DiffusionLayer("Environment")->SetSlot(1, 1);
    // Greenery's 3 is met first and stays. Its 9 is out of range, Environment's 3 is a repeat, and
    // Environment's 1 is valid and keeps its place. That leaves 0 and 2, which go to the two bad
    // entries in order.
    m_pManager->AssignSlots();
    EXPECT_EQ(3, DiffusionLayer("Greenery")->GetSlot(0));
    EXPECT_EQ(0, DiffusionLayer("Greenery")->GetSlot(1));
    EXPECT_EQ(2, DiffusionLayer("Environment")->GetSlot(0));
    EXPECT_EQ(1, DiffusionLayer("Environment")->GetSlot(1));
    DiffusionLayer("Environment")->SetSlot(1, -3);
    // With 0, 2 and 3 in use, 1 is the only slot left for the negative entry.
    m_pManager->AssignSlots();
    EXPECT_EQ(1, DiffusionLayer("Environment")->GetSlot(1));
}

TEST_F(NetworkLayerManager, OneComputationAtATime)
{
    slaLayerTransport* police = Layer("PoliceServices");
    slaLayerTransport* scratch = Scratch(slaETLayerComputation_TLayerComp0);
    // Without a running computation the slot is -1 and there is nothing to end.
    EXPECT_EQ(-1, m_pManager->GetComputationSlot());
    EXPECT_FALSE(m_pManager->EndLayerComputation());
    {
        tfRecordingLog log;
        // A scratch layer is where results are written, so it can't itself be the layer that is
        // computed.
        EXPECT_FALSE(m_pManager->BeginLayerComputation(scratch));
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Can't call BeginLayerComputation() on computation layers"));
    }
    ASSERT_TRUE(m_pManager->BeginLayerComputation(police));
    EXPECT_TRUE(m_pManager->IsComputingLayer());
    // Beginning marks the scratch group as clean, and its slot becomes the one to write to.
    EXPECT_FALSE(scratch->IsGroupDirty(0));
    EXPECT_EQ(scratch->GetGroupSlot(0), m_pManager->GetComputationSlot());
    {
        tfRecordingLog log;
        EXPECT_FALSE(m_pManager->BeginLayerComputation(Layer("Health_1")));
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "A transport layer is already being computed"));
    }
    // The refused second call must leave the first computation running with its layer unchanged.
    EXPECT_EQ(police, m_pManager->GetComputedLayer());
    EXPECT_TRUE(m_pManager->EndLayerComputation());
    EXPECT_EQ(1u, police->GetUpdateCounter());
    EXPECT_FALSE(m_pManager->IsComputingLayer());

    // A scratch layer without slot, or none at all, refuses with a report.
    scratch->SetGroupSlot(0, -1);
    {
        tfRecordingLog log;
        EXPECT_FALSE(m_pManager->BeginLayerComputation(police));
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    }
    // The pointer taken from Scratch above is not used after this line.
    m_pLayers->RemoveLayer("TLayerComp0");
    tfRecordingLog log;
    EXPECT_FALSE(m_pManager->BeginLayerComputation(police));
    m_pManager->CompleteGroup(0);
    // One report comes from the refused start and one from completing a group without a scratch
    // layer.
    EXPECT_EQ(2u, log.Count(oxLogType_ERROR));
    EXPECT_FALSE(m_pManager->IsComputingLayer());
}

TEST_F(NetworkLayerManager, CompleteGroupExchangesSlots)
{
    BuildSmallNetwork();
    slaLayerTransport* police = Layer("PoliceServices");
    slaLayerTransport* scratch = Scratch(slaETLayerComputation_TLayerComp0);
    // Both slot numbers are read before the exchange, because afterwards the layers answer the
    // other one.
    const s32 old = police->GetGroupSlot(0);
    const s32 fresh = scratch->GetGroupSlot(0);
    ASSERT_TRUE(m_pManager->BeginLayerComputation(police));
    const std::vector<slaTransportValues*> blocks = Blocks();
    ASSERT_EQ(7u, blocks.size()); // 3 + 2 sections, 2 junctions
    for (slaTransportValues* block : blocks)
    {
        // Two different marks show later which values ended up under which slot: 111 stands for
        // the old result and 222 for the new one.
        block->SetQuantized(old, 111);
        block->SetQuantized(fresh, 222);
    }
    m_pManager->CompleteGroup(99); // no such group: nothing changes
    EXPECT_EQ(old, police->GetGroupSlot(0));
    // A call for an unknown group must not count as a step either.
    EXPECT_EQ(0, m_pManager->GetStepCount());
    m_pManager->CompleteGroup(0);
    // Only the slot numbers change hands; the new values stay where they were written, so nothing
    // has to be copied over the network.
    EXPECT_EQ(fresh, police->GetGroupSlot(0));
    EXPECT_EQ(old, scratch->GetGroupSlot(0));
    EXPECT_FALSE(scratch->IsGroupDirty(0));
    EXPECT_EQ(1, m_pManager->GetStepCount());
    for (slaTransportValues* block : blocks)
    {
        // The old slot is now the scratch slot and is cleared in every block. Values left there
        // would mix into the next group written to it.
        EXPECT_EQ(0u, block->GetQuantized(old));
        EXPECT_EQ(222u, block->GetQuantized(fresh));
    }
    EXPECT_TRUE(m_pManager->EndLayerComputation());
}

TEST_F(NetworkLayerManager, ParallelResetEqualsTheSequentialLoop)
{
    // 50,000 connectors: lines of 1 to 3 sections and junctions, with arrays of
    // several lengths.
    for (u32 i = 0; i < 50000; ++i)
        if (i % 5 == 4)
            Junction();
        else
            Line(1 + i % 3);
    const std::vector<slaTransportValues*> blocks = Blocks();
    u32 seed = 12345;
    for (slaTransportValues* block : blocks)
    {
        // A fixed seed with unsigned arithmetic that wraps modulo 2^32 gives the same arrays on
        // each run.
        seed = seed * 1103515245u + 12345u;
        // Lengths run from 0 to 5, so some arrays end before slot 3 and others reach past it.
        const u32 length = (seed >> 16) % 6;
        for (u32 s = 0; s < length; ++s)
            block->SetQuantized((s32)s, (u16)(seed >> (s + 3)));
    }
    auto slotsOf = [](const slaTransportValues& block) {
        return std::vector<u16>(block.m_vuQuantized.begin(), block.m_vuQuantized.end());
    };
    std::vector<std::vector<u16>> expected;
    for (slaTransportValues* block : blocks)
    {
        expected.push_back(slotsOf(*block));
        // The reset lengthens a short array to four entries: {x, y} becomes {x, y, 0, 0}. An array
        // of five keeps its length and its other values, and only entry 3 becomes 0.
        if (expected.back().size() < 4)
            expected.back().resize(4, 0);
        expected.back()[3] = 0;
    }
    std::vector<std::vector<u16>> before;
    for (slaTransportValues* block : blocks)
        before.push_back(slotsOf(*block));
    // The reset works in place, so the arrays are put back before each thread count. Otherwise the
    // second run would start from the result of the first.
    for (s32 threads : {1, 4})
    {
        SCOPED_TRACE(threads);
        for (u32 i = 0; i < blocks.size(); ++i)
            blocks[i]->m_vuQuantized.assign(before[i].begin(), before[i].end());
        slaLayerTransportManager::s_ResetSlotOverNetwork(3, threads);
        // Whole arrays are compared, so a write to another slot or to a neighbouring block would
        // show as well.
        for (u32 i = 0; i < blocks.size(); ++i)
            ASSERT_EQ(expected[i], slotsOf(*blocks[i])) << i;
    }
}

TEST_F(NetworkLayerManager, PreviewAndHooks)
{
    BuildSmallNetwork();
    slaLayerTransport* preview = Scratch(slaETLayerComputation_TPreviewComp);
    const s32 slot = preview->GetGroupSlot(0);
    // These values stand for what an earlier preview left behind; preparing the slot has to clear
    // them.
    for (slaTransportValues* block : Blocks())
        block->SetQuantized(slot, 9);
    s32 out = -1;
    EXPECT_EQ(slot, m_pManager->PreparePreviewSlot(out));
    EXPECT_EQ(slot, out);
    for (slaTransportValues* block : Blocks())
        EXPECT_EQ(0u, block->GetQuantized(slot));
    slaTransportPreviewInfo info;
    // The caller chooses the group, and FinishPreview fills in the layer and the slot without
    // touching it.
    info.m_iGroupId = 4;
    EXPECT_EQ(slot, m_pManager->FinishPreview(info));
    EXPECT_EQ(preview, info.m_pLayer);
    EXPECT_EQ(slot, info.m_iSlot);
    EXPECT_EQ(4, info.m_iGroupId);
    // The preview group is dirty once the preview is finished, unlike the scratch group of a
    // normal computation.
    EXPECT_TRUE(preview->IsGroupDirty(0));
    EXPECT_EQ(1u, preview->GetUpdateCounter());

    std::vector<std::string> calls;
    m_pManager->SetFinishComputationFunction([&calls] { calls.push_back("finish"); });
    m_pManager->SetComputeLayerFunction(
        [&calls](slaLayerTransport* layer) { calls.push_back(layer->GetLayerName().c_str()); });
    slaLayerTransport* police = Layer("PoliceServices");
    const f32 duration = m_pManager->ForceUpdateLayer(police);
    // The finish hook runs before the compute hook, so work in progress is closed before the
    // forced layer starts.
    EXPECT_EQ((std::vector<std::string>{"finish", "PoliceServices"}), calls);
    EXPECT_GE(duration, 0.0f);
    EXPECT_EQ(duration, police->GetLastUpdateDuration());

    bool marked = false;
    m_pManager->SetUpdateMarkedLayersFunction([&marked] { marked = true; });
    m_pManager->GetUpdateMarkedLayersFunction()();
    EXPECT_TRUE(marked);
    // Hooks that were never set test as false, so a caller has to check before calling one.
    EXPECT_FALSE(m_pManager->GetPreviewFunction());
    EXPECT_FALSE(m_pManager->GetMarkEntityLayersFunction());
}

TEST_F(NetworkLayerManager, APreviewMadeForTheLayerIsReadAtSectionsJunctionsAndBuildings)
{
    stCoTransportJunction& a = Junction();
    stCoTransportJunction& b = Junction();
    stCoTransportLine& road = Road(a, b, 3, 30.0f);
    sbCoEntityPosition& building = Building(1);
    EntranceOnLine(building, 0, road, 1);
    slaLayerTransport* police = Layer("PoliceServices");
    s32 slot = -1;
    ASSERT_LE(0, m_pManager->PreparePreviewSlot(slot));
    slaTransportValues& section = road.GetSection(1)->GetLayerValues();
    // The section gets 2 in the layer's own slot and 6 in the preview slot, the junction 3 and 1.
    // So the preview wins at the section and loses at the junction.
    section.WriteIfLarger(*police, police->GetGroupSlot(0), 2.0f);
    a.GetLayerValues().WriteIfLarger(*police, police->GetGroupSlot(0), 3.0f);
    section.WriteIfLarger(*police, slot, 6.0f);
    a.GetLayerValues().WriteIfLarger(*police, slot, 1.0f);
    slaTransportPreviewInfo preview;
    preview.m_iGroupId = police->GetGroupId(0);
    ASSERT_EQ(slot, m_pManager->FinishPreview(preview));
    // A copy with the same group but no slot, for the row in which the preview can't be read.
    slaTransportPreviewInfo noSlot = preview;
    noSlot.m_iSlot = -1;
    const f32 raised = section.GetPreviewValue(*police, slot, preview.m_iGroupId);
    // Without this the rows that expect the raised value would also pass if the preview were
    // ignored.
    ASSERT_GT(raised, police->GetValue(&road, reinterpret_cast<void*>(1)));
    const struct
    {
        const char* name;
        sbCoBasePosition* component;
        uintptr_t section;
        // The section's index travels as a number inside the void pointer, so it is cast and never
        // dereferenced.
        const slaTransportPreviewInfo* preview;
        f32 value;
    } reads[] = {
        {"a section the preview raises", &road, 1, &preview, raised},
        {"the building through its entrance's section", &building, 0, &preview, raised},
        {"a junction above the preview keeps its own value", &a, 0, &preview, police->GetValue(&a, nullptr)},
        {"a section without values", &road, 0, &preview, 0.0f},
        {"no preview", &road, 1, nullptr, police->GetValue(&road, reinterpret_cast<void*>(1))},
        {"a preview without a slot", &building, 0, &noSlot, police->GetValue(&building, nullptr)},
        {"no component", nullptr, 0, &preview, 0.0f},
    };
    // A preview can raise a value but not lower it, and a building is read through the section at
    // its entrance.
    for (const auto& r : reads)
        EXPECT_EQ(r.value, police->GetPreviewedValue(r.component, reinterpret_cast<void*>(r.section), r.preview))
            << r.name;
    // A diffusion layer has no preview of its own: its plain value.
    slaLayerTransportDiffusion* green = DiffusionLayer("Greenery");
    // The section already holds preview values for PoliceServices; the value set here goes to
    // Greenery's own slot, and the preview argument must make no difference to it.
    road.GetSection(1)->GetLayerValues().SetFloat(green->GetSlot(0), 4.0f);
    EXPECT_EQ(green->GetValue(&road, reinterpret_cast<void*>(1)),
              green->GetPreviewedValue(&road, reinterpret_cast<void*>(1), &preview));
}

TEST_F(NetworkLayerManager, BatchesOverTheLayersOfTheActiveTimer)
{
    scTimeManager clock;
    clock.CreateTimer(scTimerConfig("Sim", "", ""));
    clock.CreateTimer(scTimerConfig("Ski", "", ""));
    // The scratch layers must still count as computed after the reset, or they would turn up among
    // the pending batches.
    m_pManager->ResetAllComputations();
    for (s32 kind = 0; kind < 4; ++kind)
        EXPECT_TRUE(Scratch((slaETLayerComputation)kind)->IsComputed());
    // PoliceServices runs on the "Sim" timer, Health_1 on "Ski"; one empty group each.
    struct Step
    {
        const char* timer;
        u32 pending;
        const char* layer; // null: no layer gives a batch
    };
    // Each timer is asked twice: the first call takes its only batch and the second finds nothing
    // left. Taking the batch on one timer must leave the layer of the other one pending.
    const Step steps[] = {
        {"Sim", 1, "PoliceServices"}, {"Sim", 0, nullptr}, {"Ski", 1, "Health_1"}, {"Ski", 0, nullptr}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.timer);
        clock.SetActiveTimer(oxFixedString(step.timer));
        EXPECT_EQ(step.pending, m_pManager->CountPendingBatches());
        oxVector<slaShape*> shapes;
        // A layer that can't be the answer serves as a marker: if there is no batch, the output
        // pointer has to stay as it was passed in.
        slaLayerTransport* untouched = Layer("TLayerComp1");
        slaLayerTransport* layer = untouched;
        bool last = false;
        s32 group = 7;
        m_pManager->TakeNextLayerBatch(shapes, layer, last, group);
        // With one group and no shapes the first batch is also the last one, and the flag is set
        // too if there is nothing to take.
        EXPECT_TRUE(last);
        if (step.layer)
        {
            EXPECT_STREQ(step.layer, layer->GetLayerName().c_str());
            EXPECT_EQ(0, group);
        }
        else
        {
            EXPECT_EQ(untouched, layer);
            // The group starts as 7, so -1 shows that it is written even without a batch.
            EXPECT_EQ(-1, group);
        }
    }
}

TEST_F(NetworkLayerManager, DiffusionPassOverLinesAndJunctions)
{
    // A -- L1 (sections of kinds 0, none, 3) -- B -- L2 (one section) -- C.
    stCoTransportJunction& a = Junction();
    stCoTransportJunction& b = Junction();
    stCoTransportJunction& c = Junction();
    stCoTransportLine& first = BorderedRoad(a, b);
    stCoTransportLine& second = Road(b, c, 1, 10.0f);
    slaLayerTransportDiffusion* green = DiffusionLayer("Greenery");
    slaLayerTransportDiffusion* other = DiffusionLayer("Environment");
    // The slots are read before the pass because the pass exchanges them.
    const s32 current = green->GetSlot(0);
    const s32 next = green->GetSlot(1);
    // Numbers the blocks along the road: 0 is A, 1 to 3 are L1's sections, 4 is B, 5 is L2's
    // section and 6 is C. The arrays start, e and expected share these indices.
    auto block = [&](u32 i) -> slaTransportValues& {
        slaTransportValues* blocks[] = {&a.GetLayerValues(),
                                        &first.GetSection(0)->GetLayerValues(),
                                        &first.GetSection(1)->GetLayerValues(),
                                        &first.GetSection(2)->GetLayerValues(),
                                        &b.GetLayerValues(),
                                        &second.GetSection(0)->GetLayerValues(),
                                        &c.GetLayerValues()};
        return *blocks[i];
    };
    const f32 start[] = {4, 2, 0, 6, 8, 3, 1};
    for (u32 i = 0; i < 7; ++i)
        block(i).SetFloat(current, start[i]);

    // The reference: erosion with power 40, factor 15 and constant 0.03, then the
    // fourth-power means over each block's neighbours.
    std::vector<double> e;
    // For values this small the power term is practically nothing, so 4 becomes 3.97. The section
    // that starts at 0 would fall below zero and is held at 0.
    for (f32 v : start)
        e.push_back(std::max(0.0, v - (15.0 * std::pow(v / 100.0, 40.0) + 0.03)));
    // The fourth power pulls the mean towards the larger value: 3.97 and 1.97 give about 3.39,
    // where a plain mean would give 2.97.
    auto mean = [](std::initializer_list<double> values) {
        double sum = 0.0;
        for (double v : values)
            sum += v * v * v * v;
        return std::pow(sum / (double)values.size(), 0.25);
    };
    const double expected[] = {
        mean({e[0], e[1]}),       // A: the first section of kind 0 of the line starting there
        mean({e[1], e[0], e[2]}), // section 0: start block and the next section
        mean({e[2], e[1], e[3]}), // section 1: its two neighbours
        mean({e[3], e[2], e[4]}), // section 2: the previous section and the end block
        mean({e[4], e[3]}),       // B: L1's section of kind 3; L2 has none of kind 0
        mean({e[5], e[6]}),       // L2's one section: first with B, then with C, C's stays
        e[6],                     // C: L2 has no section of kind 3, no neighbour
    };
    {
        tfRecordingLog log;
        m_pManager->ComputeDiffusion();
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    }
    // The slot written by the pass is now the current one, and the former source will be the
    // target of the next pass.
    EXPECT_EQ(next, green->GetSlot(0));
    EXPECT_EQ(current, green->GetSlot(1));
    EXPECT_EQ(1u, green->GetUpdateCounter());
    EXPECT_EQ(1u, other->GetUpdateCounter());
    for (u32 i = 0; i < 7; ++i)
    {
        // The means land in the new slot, while the old slot keeps the eroded values they were
        // made from. Erosion is therefore finished before any mean is taken.
        EXPECT_NEAR(expected[i], block(i).GetFloat(next), 1e-5) << i;
        EXPECT_NEAR(e[i], block(i).GetFloat(current), 1e-5) << i;
        // Environment had no values, so it stays at 0: erosion doesn't go below zero and nothing
        // leaks over from Greenery's slots.
        EXPECT_EQ(0.0f, block(i).GetFloat(other->GetSlot(0))) << i;
    }

    // A line end claimed by a junction that does not list the plug is reported.
    ExpectStrayPlugReported(Line(2), 1, c.GetJunctionConnector(), "Invalid junction plug");

    // Without diffusion layers no block changes.
    std::vector<slaFloatSlots> before;
    for (slaTransportValues* values : Blocks())
        before.push_back(values->m_vfValues);
    m_pLayers->RemoveLayer("Greenery");
    m_pLayers->RemoveLayer("Environment");
    m_pManager->ComputeDiffusion();
    const std::vector<slaTransportValues*> after = Blocks();
    // The network is the same for both lists, so equal indices mean the same block.
    for (u32 i = 0; i < after.size(); ++i)
        EXPECT_EQ(before[i], after[i]->m_vfValues) << i;
}

TEST_F(NetworkLayerManager, BuildingsFeedTheSectionsOfTheirEntrances)
{
    // A -- L1 (3 sections) -- B; L2 (2 sections) starts at the building's second
    // entrance; the first entrance sits on L1's middle section.
    stCoTransportJunction& a = Junction();
    stCoTransportJunction& b = Junction();
    stCoTransportLine& first = Road(a, b, 3, 30.0f);
    stCoTransportLine& second = Line(2);
    sbCoEntityPosition& building = Building(2);
    EntranceOnLine(building, 0, first, 1);
    Entrance(building, 1, second, 0);
    // The building has a block of its own, apart from the sections that its entrances feed.
    slaTransportValues* own = building.GetPlug()->GetLayerValues();
    ASSERT_NE(nullptr, own);
    slaLayerTransportDiffusion* green = DiffusionLayer("Greenery");
    const s32 current = green->GetSlot(0);
    const s32 next = green->GetSlot(1);
    slaPsLayerSection record;
    record.m_fInfluenceConst = 10.0f;
    // The shape is a local that the layer only refers to, so it has to be taken out again before
    // this test ends.
    slaAllMapShape source(building.GetEntity(), &record);
    ASSERT_TRUE(green->AddShape(&source));

    // The source adds its influence to the sections of both entrances, once per seed.
    green->Seed();
    std::vector<f32> seeded;
    for (slaTransportValues* values : Blocks())
        seeded.push_back(values->GetFloat(current));
    EXPECT_EQ(10.0f, first.GetSection(1)->GetLayerValues().GetFloat(current));
    EXPECT_EQ(10.0f, second.GetSection(0)->GetLayerValues().GetFloat(current));
    // The total over the whole network is 10 + 10, so no other block was fed, not even the
    // building's own.
    EXPECT_EQ(20.0f, (f32)std::accumulate(seeded.begin(), seeded.end(), 0.0));
    // Seeding adds to what is there and doesn't replace it, so a second call takes both sections
    // from 10 to 20.
    green->Seed();
    EXPECT_EQ(20.0f, second.GetSection(0)->GetLayerValues().GetFloat(current));

    // Operation 12: a building reads the section of its first entrance that feeds one.
    own->SetFloat(current, 3.0f);
    first.GetSection(0)->GetLayerValues().SetFloat(current, 6.0f);
    a.GetLayerValues().SetFloat(current, 7.0f);
    // The building's own block holds 3, but the row expects the 20 of the section at its first
    // entrance. A section index equal to the count of 3 reads as 0.
    const struct
    {
        const char* name;
        sbCoBasePosition* component;
        uintptr_t section;
        f32 value;
    } reads[] = {
        {"the building: its first entrance's section", &building, 0, 20.0f},
        {"a line's section", &first, 0, 6.0f},
        {"a line's section past its count", &first, 3, 0.0f},
        {"a junction", &a, 0, 7.0f},
        {"no component", nullptr, 0, 0.0f},
    };
    for (const auto& r : reads)
        EXPECT_EQ(r.value, green->GetValue(r.component, reinterpret_cast<void*>(r.section))) << r.name;
    // A building without any connected entrance has no section to read and answers 0.
    sbCoEntityPosition& unplugged = Building(2);
    EXPECT_EQ(0.0f, green->GetValue(&unplugged, nullptr));
    Entrance(unplugged, 1, first, 1);
    // The entrance sits at L1's far end, so it reads section 2, which has no value yet. The next
    // lines give it one.
    EXPECT_EQ(0.0f, green->GetValue(&unplugged, nullptr));
    first.GetSection(2)->GetLayerValues().SetFloat(current, 4.0f);
    EXPECT_EQ(4.0f, green->GetValue(&unplugged, nullptr)) << "the second entrance at L1's end";

    // The pass: the building's block with its entrances' sections, L2's first
    // section with the building's block as its start block.
    std::vector<f32> before;
    // This order fixes the indices of e below: 0 is the building's block, 1 is L1's middle
    // section, and 2 and 3 are L2's sections.
    for (slaTransportValues* values :
         {own, &first.GetSection(1)->GetLayerValues(), &second.GetSection(0)->GetLayerValues(),
          &second.GetSection(1)->GetLayerValues()})
        before.push_back(values->GetFloat(current));
    std::vector<double> e;
    for (f32 v : before)
        e.push_back(std::max(0.0, v - (15.0 * std::pow(v / 100.0, 40.0) + 0.03)));
    auto mean = [](std::initializer_list<double> values) {
        double sum = 0.0;
        for (double v : values)
            sum += v * v * v * v;
        return std::pow(sum / (double)values.size(), 0.25);
    };
    {
        tfRecordingLog log;
        // The source leaves the layer before the pass, because the expected means start from the
        // values read above and not from newly seeded ones.
        green->RemoveShape(&source);
        m_pManager->ComputeDiffusion();
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    }
    // The building's block is averaged with the sections of both of its entrances.
    EXPECT_NEAR(mean({e[0], e[1], e[2]}), own->GetFloat(next), 1e-4);
    // The building's block takes the place that a junction would have at the start of L2; the
    // section also counts its one neighbour on the line.
    EXPECT_NEAR(mean({e[2], e[0], e[3]}), second.GetSection(0)->GetLayerValues().GetFloat(next), 1e-4);

    // A line end claimed by a building that does not list the plug is reported.
    ExpectStrayPlugReported(Line(1), 0, building.GetPlug(), "Invalid building plug");
}

namespace
{
// Runs the pass through the flat form and, from the same values and slots, by the
// walk over the connectors: every block must come out the same, byte for byte.
class NetworkLayerFlatForm : public NetworkLayerManager
{
protected:
    // Fills the blocks, runs the flat pass and saves its result, then puts slots and values back
    // and runs the walk from the same start. The change named by the caller must be made before
    // the call, so that the flat pass is the first to meet it.
    void ExpectFlatEqualsWalk(const char* change)
    {
        SCOPED_TRACE(change);
        const std::vector<slaTransportValues*> blocks = Blocks();
        // The pattern gives neighbouring blocks and the two layers different values: block 3 with
        // slot 0 gets 21 % 13 = 8. Equal values everywhere would hide a wrong neighbour.
        for (u32 i = 0; i < blocks.size(); ++i)
            for (slaLayerTransportDiffusion* layer : m_pManager->GetDiffusionLayers())
                blocks[i]->SetFloat(layer->GetSlot(0), (f32)((i * 7 + (u32)layer->GetSlot(0)) % 13));
        std::vector<slaFloatSlots> start;
        for (slaTransportValues* block : blocks)
            start.push_back(block->m_vfValues);
        m_pManager->ComputeDiffusion();
        std::vector<slaFloatSlots> flat;
        for (slaTransportValues* block : blocks)
            flat.push_back(block->m_vfValues);
        // The flat pass has exchanged the slots. Without swapping them back the walk would read
        // the slot that was just written.
        for (slaLayerTransportDiffusion* layer : m_pManager->GetDiffusionLayers())
            layer->SwapSlots();
        for (u32 i = 0; i < blocks.size(); ++i)
            blocks[i]->m_vfValues = start[i];
        m_pManager->ComputeDiffusionByWalk();
        u32 changed = 0;
        for (u32 i = 0; i < blocks.size(); ++i)
        {
            // The sizes must match before the bytes are compared, because memcmp reads as many
            // floats as the flat result has.
            ASSERT_EQ(blocks[i]->m_vfValues.size(), flat[i].size()) << i;
            EXPECT_EQ(0, std::memcmp(blocks[i]->m_vfValues.data(), flat[i].data(), flat[i].size() * sizeof(f32))) << i;
            changed += flat[i] != start[i] ? 1u : 0u;
        }
        // Two passes that both did nothing would compare as equal, so at least one block has to
        // change.
        EXPECT_GT(changed, 0u);
    }
    u32 Rebuilds() const { return m_pManager->GetFlatNetwork().GetRebuildCount(); }
    // Counts how often the flat form compared all its records, as opposed to the cheaper check of
    // an ordinary pass.
    u32 FullChecks() const { return m_pManager->GetFlatNetwork().GetFullCheckCount(); }
    // Takes the line out of the track's list and nothing more: the line lives on and its plugs
    // stay linked. It must be in the list, since erasing at the end position is undefined.
    void Unlist(stCoTransportLine& line)
    {
        oxVector<stConnectorBase*>& connectors = m_pTracks->GetConnectors();
        connectors.erase(std::find(connectors.begin(), connectors.end(), line.GetLineConnector()));
    }
    // Detaches through the connector at the other side, so the end must be linked when this is
    // called.
    static void Unplug(stCoTransportLine& line, u32 end)
    {
        stConnectorPlug* plug = line.GetLineConnector()->GetEndPlug(end);
        plug->GetLinkedConnector()->DetachPlug(plug);
    }
};
} // namespace

TEST_F(NetworkLayerFlatForm, FollowsEveryChangeOfTheNetwork)
{
    // A -- L1 (kinds 0, none, 3) -- B -- L2 (one section) -- C -- L3 (2) -- D, a
    // building on L1's middle section whose second entrance starts L4.
    stCoTransportJunction& a = Junction();
    stCoTransportJunction& b = Junction();
    stCoTransportJunction& c = Junction();
    stCoTransportJunction& d = Junction();
    stCoTransportLine& first = BorderedRoad(a, b);
    stCoTransportLine& second = Road(b, c, 1, 10.0f);
    stCoTransportLine& third = Road(c, d, 2, 20.0f);
    stCoTransportLine& fourth = Line(2);
    sbCoEntityPosition& building = Building(2);
    EntranceOnLine(building, 0, first, 1);
    Entrance(building, 1, fourth, 0);
    ExpectFlatEqualsWalk("the first pass");
    // The first pass has no form to reuse and builds it; this is the one rebuild that later counts
    // start from.
    EXPECT_EQ(1u, Rebuilds());
    ExpectFlatEqualsWalk("no change");
    EXPECT_EQ(1u, Rebuilds()) << "an unchanged network keeps its form";

    // Set by one step of the table and used by the next, so these two must stay in this order.
    stCoTransportLine* outside = nullptr;
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a line added", [&] { Road(d, a, 4, 40.0f); }},
        {"a line removed",
         [&] {
             // Both ends come off before the line leaves the list. If they stayed plugged in, the
             // junctions would still lead to it.
             Unplug(second, 0);
             Unplug(second, 1);
             Unlist(second);
         }},
        {"a line resized",
         [&] {
             // Growing to seven sections also makes room for the next step, which changes section
             // 2 of a line that started with two.
             third.EditSections().resize(7);
             third.GetSection(6)->SetType(stETransportSectionType_ENDCUT);
         }},
        {"a section kind changed in place", [&] { third.GetSection(2)->SetType(stETransportSectionType_BEGINBORDER); }},
        {"a junction rebuilt with its plugs in another order",
         [&] {
             // L2 is gone by now, so B holds only L1's end. That end is taken off and L3's start
             // is plugged in first, which leaves B with L3 before L1.
             Unplug(first, 1);
             Unplug(third, 0);
             Plug(third, 0, b);
             Plug(first, 1, b);
         }},
        {"a line end moved to another junction",
         [&] {
             // L3's far end goes from D to A, so the line keeps its sections but gets another end
             // block.
             Unplug(third, 1);
             Plug(third, 1, a);
         }},
        {"the line at a building's entrance resized", [&] { fourth.EditSections().resize(3); }},
        {"a line outside the list plugged into a junction",
         [&] {
             // The junction's plug still leads to a line that the list doesn't hold, so the form
             // has to take in its bordered section as well.
             stCoTransportLine& stray = Line(3);
             Unlist(stray);
             stray.GetSection(1)->SetType(stETransportSectionType_BEGINBORDER);
             Plug(stray, 0, a);
             outside = &stray;
         }},
        {"that line resized",
         [&] {
             // Shrinking to one section removes the bordered one the form referred to, and section
             // 0 takes over that kind. Nothing in the connector list changes, so the form has to
             // watch this line by itself.
             outside->EditSections().resize(1);
             outside->GetSection(0)->SetType(stETransportSectionType_BEGINBORDER);
         }},
    };
    for (const auto& step : changes)
    {
        const u32 before = Rebuilds();
        step.change();
        ExpectFlatEqualsWalk(step.name);
        // Exactly one rebuild per step: none would mean that the change was missed, even if the
        // values happened to agree.
        EXPECT_EQ(before + 1, Rebuilds()) << step.name;
    }
}

TEST_F(NetworkLayerFlatForm, ComparesEveryRecordOnlyAfterAConnectorChange)
{
    // A -- L1 (kinds 0, none, 3) -- B -- L2 -- C.
    stCoTransportJunction& a = Junction();
    stCoTransportJunction& b = Junction();
    stCoTransportJunction& c = Junction();
    stCoTransportLine& first = BorderedRoad(a, b);
    Road(b, c, 2, 20.0f);
    ExpectFlatEqualsWalk("the first pass");
    stConnectorPlug* plug = first.GetLineConnector()->GetEndPlug(1);
    auto* junction = static_cast<stConnectorJunction*>(plug->GetLinkedConnector());
    // A copy, because the last change replaces the junction's own list.
    const oxVector<stConnectorPlug*> plugs = junction->GetAttachedPlugs();
    // B holds the end of L1 and the start of L2; the reordering step needs both.
    ASSERT_EQ(2u, plugs.size());
    // Both counts are totals since the first pass. Setting the same owner again moves the change
    // count, which costs a full check but no rebuild, since every record still matches. A section
    // kind isn't counted and is found by the ordinary check, so it rebuilds without a full one.
    // Reordered plugs are counted and do differ, so both totals rise.
    const struct
    {
        const char* name;
        std::function<void()> change;
        u32 fullChecks;
        u32 rebuilds;
    } steps[] = {
        {"no change", [] {}, 0, 1},
        {"a count moved by a change undone", [&] { plug->SetOwner(plug->GetOwner()); }, 1, 1},
        {"no change after the full check", [] {}, 1, 1},
        {"a section kind changed in place, not counted",
         [&] { first.GetSection(1)->SetType(stETransportSectionType_ENDCUT); }, 1, 2},
        {"a junction's plugs in another order, the sections as they were",
         [&] {
             junction->SetAttachedPlugs({plugs[1], plugs[0]});
         },
         2, 3},
        {"no change after the rebuild", [] {}, 2, 3},
    };
    for (const auto& step : steps)
    {
        step.change();
        ExpectFlatEqualsWalk(step.name);
        EXPECT_EQ(step.fullChecks, FullChecks()) << step.name;
        EXPECT_EQ(step.rebuilds, Rebuilds()) << step.name;
    }
}

TEST_F(NetworkLayerFlatForm, KeepsALongListAsTheWalkPassAfterPass)
{
    // A ring of 16 junctions and roads of 1 to 4 sections, a building on one road
    // and a line outside the list plugged into a junction, whose end section the
    // form holds after every listed block.
    std::vector<stCoTransportJunction*> ring;
    for (u32 i = 0; i < 16; ++i)
        ring.push_back(&Junction());
    for (u32 i = 0; i < 16; ++i)
    {
        // The modulo closes the ring: road 15 runs from junction 15 back to junction 0. Section
        // counts repeat as 1, 2, 3, 4.
        stCoTransportLine& road = Road(*ring[i], *ring[(i + 1) % 16], 1 + i % 4, 10.0f);
        road.GetSection(0)->SetType(stETransportSectionType_BEGINBORDER);
        // On the one-section roads 0 and 12 this replaces the begin border just set, as first and
        // last section are the same there.
        if (i % 3 == 0)
            road.GetSection(road.GetSectionCount() - 1)->SetType(stETransportSectionType_ENDCUT);
        if (i == 6)
            EntranceOnLine(Building(1), 0, road, road.GetSectionCount() - 1);
    }
    stCoTransportLine& stray = Line(3);
    Unlist(stray);
    stray.GetSection(1)->SetType(stETransportSectionType_BEGINBORDER);
    Plug(stray, 0, *ring[9]);
    // Blocks lists only sections of listed connectors, so the comparison doesn't fill this one and
    // it gets its values here.
    for (slaLayerTransportDiffusion* layer : m_pManager->GetDiffusionLayers())
        stray.GetSection(1)->GetLayerValues().SetFloat(layer->GetSlot(0), 4.0f + (f32)layer->GetSlot(0));
    ExpectFlatEqualsWalk("the first pass");
    // Each pass leaves the layers with their slots exchanged, so the repeated runs also use the
    // kept form with source and target the other way round.
    for (const char* pass : {"a second pass", "a third pass"})
        ExpectFlatEqualsWalk(pass);
    EXPECT_EQ(1u, Rebuilds()) << "an unchanged network keeps its form";
}

TEST_F(NetworkLayerFlatForm, SlotsOutsideTheArraysAsTheWalk)
{
    // Environment erodes by a negative constant, so that an eroded 0 would show.
    BuildSmallNetwork();
    slaLayerTransportDiffusion* other = DiffusionLayer("Environment");
    // With this constant an empty value would erode to 0 - (0 - 2) = 2, so a pass that stored
    // something it should have skipped can't hide behind a zero.
    ASSERT_TRUE(other->LoadFromXML(
        Element("<Layer>Environment<Type>TRANSPORTDIFFUSION</Type><ErosionConstant>-2</ErosionConstant></Layer>")));
    ASSERT_EQ(-2.0f, other->GetErosionConstant());
    const struct
    {
        const char* name;
        s32 from;
        s32 to;
    } cases[] = {
        {"no source slot: nothing eroded is kept", -1, 3},
        {"no destination slot", 2, -1},
        {"a destination past every array", 2, 9},
    };
    for (const auto& c : cases)
    {
        // Both slots are set anew for each case because a pass exchanges them. AssignSlots is not
        // called here, as it would replace the very numbers under test. Greenery keeps its usual
        // slots, so some blocks still change in each case.
        other->SetSlot(0, c.from);
        other->SetSlot(1, c.to);
        ExpectFlatEqualsWalk(c.name);
    }
}

TEST_F(NetworkLayerFlatForm, FollowsThePlugOwnersOfItsJunctions)
{
    // A -- L1 -- B -- L2 -- C, and a line outside the list plugged into A: a junction
    // plug's owner is read by its listed line's check or by the junction's own.
    stCoTransportJunction& a = Junction();
    stCoTransportJunction& b = Junction();
    stCoTransportJunction& c = Junction();
    stCoTransportLine& first = Road(a, b, 3, 30.0f);
    stCoTransportLine& second = Road(b, c, 2, 20.0f);
    stCoTransportLine& stray = Line(2);
    // The line leaves the list but is plugged into A afterwards, so the form reaches it only
    // through the junction.
    Unlist(stray);
    Plug(stray, 0, a);
    ExpectFlatEqualsWalk("the first pass");
    const struct
    {
        const char* name;
        stConnectorPlug* plug;
    } cases[] = {
        {"a listed line's end plug", first.GetLineConnector()->GetEndPlug(1)},
        {"the end plug of a line outside the list", stray.GetLineConnector()->GetEndPlug(0)},
    };
    for (const auto& c : cases)
    {
        stConnectorBase* owner = c.plug->GetOwner();
        u32 before = Rebuilds();
        // Only the owner changes; the plug stays linked to its junction. The owner tells which
        // line's section the junction reads, so the form has to follow it.
        c.plug->SetOwner(second.GetLineConnector());
        ExpectFlatEqualsWalk(c.name);
        EXPECT_EQ(before + 1, Rebuilds()) << c.name << ": handed to another line";
        before = Rebuilds();
        c.plug->SetOwner(owner);
        ExpectFlatEqualsWalk(c.name);
        // Giving the plug back is a change like any other and costs one more rebuild.
        EXPECT_EQ(before + 1, Rebuilds()) << c.name << ": given back";
    }
}

// A fuzzed TRANSPORT chunk read into a layer of the file: once its slots are assigned,
// what the layer writes reads back through the same reader and is written again to the
// same bytes (a save that loads again as it was).
TEST_F(NetworkLayerManager, AFuzzedChunkWritesWhatItsReaderReadsBack)
{
    std::vector<u8> input;
    ASSERT_TRUE(tfReadGolden(Golden("fuzz_networklayers_roundtrip.bin"), input));
    // One byte for the harness and at least one for the chunk.
    ASSERT_GE(input.size(), 2u);
    // The harness's first byte: even reads the rest into the TRANSPORT layer PoliceServices.
    ASSERT_EQ(0, input[0] & 1);
    slaLayerTransport* layer = Layer("PoliceServices");
    ASSERT_NE(nullptr, layer);
    cbSave save(E_SAVE_VERSION, 0);
    // Skips the harness's byte, so the reader starts at the chunk itself.
    auto in = ReaderOf(input.data() + 1, (u32)input.size() - 1);
    ASSERT_TRUE(layer->Serialize(*in, save));
    // The chunk may bring slots that are out of range or used twice. They are settled before the
    // first write, so that the bytes compared below come from a valid state.
    m_pManager->AssignSlots();
    auto out = NewWriter();
    ASSERT_TRUE(layer->Serialize(*out, save));
    const std::vector<u8> first = BytesOf(*out);
    // Opened only after the fuzzed input was read, so it counts just the errors of reading back
    // what the layer wrote.
    tfRecordingLog log;
    auto back = ReaderOf(first.data(), (u32)first.size());
    EXPECT_TRUE(layer->Serialize(*back, save));
    // The reader must use up exactly what the writer produced.
    EXPECT_EQ(back->GetSize(), back->Tell());
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    auto again = NewWriter();
    ASSERT_TRUE(layer->Serialize(*again, save));
    // The two written forms are compared with each other and not with the fuzzed input, which need
    // not be in the form the writer uses.
    EXPECT_EQ(first, BytesOf(*again));
}

TEST_F(NetworkLayerManager, TransportLayersAnswerTheValueOfALineSection)
{
    stCoTransportJunction& a = Junction();
    stCoTransportJunction& b = Junction();
    stCoTransportLine& road = Road(a, b, 3, 30.0f);
    slaLayerTransport* police = Layer("PoliceServices");
    // Only section 1 gets a value, so the other rows read 0 for different reasons: no value, no
    // such section, no line.
    road.GetSection(1)->GetLayerValues().WriteIfLarger(*police, police->GetGroupSlot(0), 2.0f);
    const struct
    {
        const char* name;
        stCoTransportLine* line;
        u32 section;
    } reads[] = {
        {"the written section", &road, 1},
        {"a section without values", &road, 0},
        {"a section past the line's", &road, 3},
        {"no line", nullptr, 1},
    };
    // GetValue with the index packed into the pointer serves as the reference where line and
    // section exist; for the other rows the expected value is a plain 0.
    for (const auto& r : reads)
        EXPECT_EQ(r.line && r.section < 3 ? police->GetValue(r.line, reinterpret_cast<void*>((uintptr_t)r.section))
                                          : 0.0f,
                  police->GetLineSectionValue(r.line, r.section))
            << r.name;
    // Makes sure the first row didn't just compare 0 with 0.
    EXPECT_LT(0.0f, police->GetLineSectionValue(&road, 1));
    // A layer of another kind keeps no value per line section.
    std::unique_ptr<slaLayerBase> other(slaLayerManager::s_CreateLayer(slaELayerType_SHAPE));
    ASSERT_NE(nullptr, other);
    // The section holds a value for PoliceServices, yet a shape layer answers 0 for it.
    EXPECT_EQ(0.0f, other->GetLineSectionValue(&road, 1));
}
