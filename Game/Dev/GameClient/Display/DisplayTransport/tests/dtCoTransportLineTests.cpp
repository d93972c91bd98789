// The display component of a road line, on lines built through the network update: its sets
// laid from the LINEAR objects of the line's layout (a section continuing a piece takes the
// objects of the section that began it), its node in the game scene, the highlight and
// surface messages, and its save chunk.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "cmNotificationIds.h"
#include "TestSupport/ceTestWorld.h"
#include "dbDisplayLinks.h"
#include "dbPsDisplay.h"
#include "dsSceneManager.h"
#include "dbDisplayUtils.h"
#include "dbHighlightDesc.h"
#include "dtCoTransportLine.h"
#include "dtJunctionConnector.h"
#include "dtJunctionCornerPiece.h"
#include "dtJunctionRibbonPiece.h"
#include "stCoTransportJunction.h"
#include "stJunctionLimit.h"
#include "dtTransportManager.h"
#include "gsSceneGrid.h"
#include "oxStreamBin.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntryLinear.h"
#include "sltLayoutInstance.h"
#include "sbMoveContext.h"

namespace
{
// Section layouts whose layout is the test's own instance.
class dtLineTestLayouts : public sltCoSectionLayouts
{
public:
    sltLayoutInstance* GetLayoutInstance() const override { return s_pInstance; }
    // Components are created by the pool, so the test's layout reaches them through this shared
    // pointer. It is null outside a running test.
    static sltLayoutInstance* s_pInstance;
};
sltLayoutInstance* dtLineTestLayouts::s_pInstance = nullptr;

// Fixture for a line without rendering: a simulation world with the network update, a scene
// manager for the road nodes, and a transport manager that the line pool is built with. Tests
// describe the layout with Section and Object, place a line with PlaceLine, then look at the piece
// count of each set. Objects added after a line is placed show up only when something rebuilds it,
// which several tests use to detect a rebuild.
class TransportLine : public sbSimTest, public stNetworkUpdateWorld
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The links are global, so they are reset here and in TearDown; otherwise an edit mode
        // function set by one test would still answer in the next.
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        dtLineTestLayouts::s_pInstance = &m_Instance;
        // Created before the world's pools, because the line pool takes it as an argument.
        m_pTransport = std::make_unique<dtTransportManager>();
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Scenes.Ignite(cmIgniteContext()));
        ASSERT_TRUE(Open());
        ceTestWorld::InitSections(m_oDisplaySections, "DISPLAY", "Display", 1);
        // Registered so that prototypes can carry the dbPsDisplay section that LineClass adds.
        m_pEntities->AddPrototypeSectionPool(&m_oDisplaySections);
        m_pWorld->AddPool<dtCoTransportLine>("DTCOTRANSPORTLINE", dtCoTransportLine::E_COMPONENT_TYPE, 0, nullptr,
                                             m_pTransport.get());
        m_pLinePattern =
            m_pWorld->AddPattern("ROADLINE", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS", "DTCOTRANSPORTLINE"});
        m_pEntities->AddEntityPattern(m_pLinePattern);
        // Messages from setting up are dropped, so a test counts only its own.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The world closes first, while the transport manager and the scenes that its line
        // components use still exist. The manager goes next, and the scenes stop and exit last.
        Close();
        m_oDisplaySections.Exit();
        // The instance lists bindings by raw pointer, and their owner m_vOwned is destroyed before
        // it, so the list is emptied here.
        m_Instance.GetBindings().clear();
        dtLineTestLayouts::s_pInstance = nullptr;
        m_pTransport.reset();
        m_Scenes.Stop();
        m_Scenes.Exit();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        sbSimTest::TearDown();
    }
    void AddSectionLayoutsPool() override
    {
        m_pWorld->AddPool<dtLineTestLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
    }
    // A road class with the display component; edit-only when asked.
    ceEntityPrototype* LineClass(bool editOnly)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pLinePattern);
        auto* section = new stPsTransportLine();
        // A section length of 40 divides the usual 120-unit line into three sections, which is
        // where the counts of 3 in the tests come from.
        section->m_vDimension = P2f(40.0f, 20.0f);
        // The junction connector test reads these widths back as 5 on both sides.
        section->m_vPavementWidth = P2f(5.0f, 5.0f);
        section->m_bAllowIntersection = true;
        prototype->AddSection(section);
        auto* display = new dbPsDisplay();
        display->m_bEditModeOnly = editOnly;
        prototype->AddSection(display);
        return prototype;
    }
    // A line from a to b placed through the network update; its display component.
    dtCoTransportLine* PlaceLine(const P3f& a, const P3f& b, bool editOnly = false)
    {
        // Changes left from earlier placing are cleared before the line is added, so that the
        // update works on this line, and cleared again once it has run.
        m_pManager->ClearChanges(true);
        ceEntity* drawn = Draw(a, b, LineClass(editOnly));
        m_pManager->AddPlacedLine(drawn);
        EXPECT_TRUE(m_pManager->UpdateNetwork(false));
        m_pManager->ClearChanges(false);
        // Found again by its ends once the update has run. No line between exactly these two
        // points gives null.
        stCoTransportLine* line = LineAt(a, b);
        return line ? static_cast<dtCoTransportLine*>(line->GetEntity()->GetComponentExact(25)) : nullptr;
    }
    // The bindings of a section (index) and of objects under it.
    sltLayoutEntryBinding* Section(s32 index)
    {
        auto binding = std::make_unique<sltLayoutEntryBindingSection>();
        binding->SetSectionIndex(index);
        m_Instance.GetBindings().push_back(binding.get());
        m_vOwned.push_back(std::move(binding));
        // The moved unique_ptr leaves the object where it is, so the raw pointer just listed is
        // still good to return and to use as a parent.
        return m_Instance.GetBindings().back();
    }
    void Object(sltLayoutEntryBinding* parent, bool linear)
    {
        if (linear)
            m_vEntries.push_back(std::make_unique<sltLayoutEntryLinear>());
        else
            m_vEntries.push_back(std::make_unique<sltLayoutEntryTrack>());
        auto binding = std::make_unique<sltLayoutEntryBindingLink>();
        binding->Bind(nullptr, m_vEntries.back().get());
        // The parent may be null, which makes an object that belongs to no section.
        binding->SetLinkedBinding(parent);
        m_Instance.GetBindings().push_back(binding.get());
        m_vOwned.push_back(std::move(binding));
    }
    // One number per set, in section order, so a single vector comparison checks both how many
    // sets there are and what each one holds.
    static std::vector<u32> PieceCounts(const dtCoTransportLine& line)
    {
        std::vector<u32> counts;
        for (const dtRoadSectionSet& set : line.GetSectionSets())
            counts.push_back((u32)set.GetInstances().size());
        return counts;
    }
    bool InGameScene(const dtCoTransportLine& line) const
    {
        // A line can have a node that is not attached to anything, so both the node and its parent
        // are tested.
        return line.GetRoadNode() && line.GetRoadNode()->GetParent() != nullptr;
    }

    tfRecordingLog m_Log;
    dsSceneManager m_Scenes;
    std::unique_ptr<dtTransportManager> m_pTransport;
    ceTypedPrototypeSectionPool<dbPsDisplay> m_oDisplaySections;
    ceEntityPattern* m_pLinePattern = nullptr;
    sltLayoutInstance m_Instance;
    // The owners of what m_Instance and the bindings point to. They only grow during a test, so
    // bindings taken off the list stay alive until the fixture is destroyed.
    std::vector<std::unique_ptr<sltLayoutEntryBinding>> m_vOwned;
    std::vector<std::unique_ptr<sltLayoutEntry>> m_vEntries;
};

TEST_F(TransportLine, WithoutLinearObjectsEachSectionGetsAnEmptySetAndTheNodeStaysOut)
{
    sltLayoutEntryBinding* first = Section(0);
    // The only object is a track, so the layout is not empty but has nothing to lay.
    Object(first, false);
    dtCoTransportLine* line = PlaceLine(P3f(0, 0, 0), P3f(120, 0, 0));
    ASSERT_NE(nullptr, line);
    line->Rebuild();
    line->UpdateNode();
    // Sets are made per section even with nothing to lay, so the three zeros differ from an empty
    // vector.
    EXPECT_EQ((std::vector<u32>{0, 0, 0}), PieceCounts(*line));
    ASSERT_NE(nullptr, line->GetRoadNode());
    EXPECT_FALSE(InGameScene(*line));
    // The manager knows the line.
    EXPECT_EQ(1u, m_pTransport->GetLines().size());
}

TEST_F(TransportLine, ContinuationSectionsLayTheObjectsOfTheirPiecesFirstSection)
{
    struct Case
    {
        const char* m_szWhat;
        std::vector<f32> m_vStarts;  // layout start of each section
        std::vector<bool> m_vActive; // empty: all active
        std::vector<u32> m_vObjects; // LINEAR objects under each section binding
        std::vector<u32> m_vCounts;  // pieces of each set
    } cases[] = {
        {"two pieces", {0.f, 0.3f, 0.6f, 0.f, 0.5f}, {}, {2, 3, 4, 1, 5}, {2, 2, 2, 1, 1}},
        {"an inactive section keeps an empty set and the piece",
         {0.f, 0.f, 0.5f},
         {true, false, true},
         {2, 3, 4},
         {2, 0, 2}},
        {"before any piece begins each section takes its own", {0.5f, 0.5f, 0.f}, {}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szWhat);
        // Only the list is emptied, so every case starts from its own bindings.
        m_Instance.GetBindings().clear();
        const u32 n = (u32)c.m_vStarts.size();
        for (u32 i = 0; i < n; ++i)
        {
            sltLayoutEntryBinding* section = Section((s32)i);
            for (u32 k = 0; k < c.m_vObjects[i]; ++k)
                Object(section, true);
            // A track in each section as well, which must not raise the expected counts.
            Object(section, false);
        }
        // Objects on a section past the count and on no section are left out.
        Object(Section((s32)n), true);
        Object(Section(-1), true);
        Object(nullptr, true);
        dtCoTransportLine* line =
            PlaceLine(P3f(0, 40.f * (f32)(&c - cases), 0), P3f(40.f * (f32)n, 40.f * (f32)(&c - cases), 0));
        ASSERT_NE(nullptr, line);
        // Component 1 is the simulation's line, whose sections hold the layout start and the
        // active flag that the display reads.
        stCoTransportLine* sim = static_cast<stCoTransportLine*>(line->GetEntity()->GetComponentExact(1));
        ASSERT_EQ(n, sim->GetSectionCount());
        for (u32 i = 0; i < n; ++i)
        {
            // Changed after placing, so the sets laid by then do not reflect these values until
            // Rebuild below.
            sim->GetSection(i)->SetLayoutStart(c.m_vStarts[i]);
            // An empty list is tested first, so it is never indexed.
            sim->GetSection(i)->SetActive(c.m_vActive.empty() || c.m_vActive[i]);
        }
        line->Rebuild();
        EXPECT_EQ(c.m_vCounts, PieceCounts(*line));
    }
}

TEST_F(TransportLine, HighlightMessagesOnTheNodeAndTheSets)
{
    Object(Section(0), true);
    dtCoTransportLine* edit = PlaceLine(P3f(0, 0, 0), P3f(120, 0, 0), true);
    dtCoTransportLine* plain = PlaceLine(P3f(0, 80, 0), P3f(120, 80, 0), false);
    ASSERT_NE(nullptr, edit);
    ASSERT_NE(nullptr, plain);
    // Sends the message in phase 0, as the line expects it. The style may be null, which shows or
    // hides the line without a colour.
    auto highlight = [&](dtCoTransportLine* line, bool show, const dtHighlightState* style) {
        cmeMessage message(dtCoTransportLine::E_MESSAGE_HIGHLIGHT, line->GetEntity());
        message.SetParam<u8>(dtCoTransportLine::k_HighlightShowOffset, show ? 1 : 0);
        message.SetParam(dtCoTransportLine::k_HighlightStyleOffset, style);
        line->OnMessage(0, message);
    };
    // Edit mode off: a request to show an edit-only line hides it; a plain line shows.
    highlight(edit, true, nullptr);
    highlight(plain, true, nullptr);
    EXPECT_TRUE(edit->GetRoadNode()->IsHidden());
    EXPECT_FALSE(plain->GetRoadNode()->IsHidden());
    // A lambda without captures, so it converts to the plain function pointer of the links.
    // TearDown resets it.
    dbDisplayLinks::s_Get().m_pfnEditMode = []() { return true; };
    highlight(edit, true, nullptr);
    EXPECT_FALSE(edit->GetRoadNode()->IsHidden());
    highlight(plain, false, nullptr);
    EXPECT_TRUE(plain->GetRoadNode()->IsHidden());
    // Hiding also takes the highlight's opacity down to 0.
    EXPECT_EQ(0u, plain->GetHighlight().GetOpacityByte());

    // A style colours the line; hidden again it is reset.
    dtHighlightState red;
    red.SetColor(dtEHighlightColor_RED);
    red.SetOpacity(0.5f);
    highlight(plain, true, &red);
    EXPECT_EQ(dtEHighlightColor_RED, plain->GetHighlight().GetColor());
    // Compared as bytes on both sides, so the rounding of 0.5 to a byte does not matter.
    EXPECT_EQ(red.GetOpacityByte(), plain->GetHighlight().GetOpacityByte());
    // The red style is passed along with the request to hide, and the colour is still reset:
    // hiding wins over the style.
    highlight(plain, false, &red);
    EXPECT_EQ(dtEHighlightColor_NONE, plain->GetHighlight().GetColor());
    // A phase other than 0 changes nothing.
    cmeMessage late(dtCoTransportLine::E_MESSAGE_HIGHLIGHT, plain->GetEntity());
    late.SetParam<u8>(dtCoTransportLine::k_HighlightShowOffset, 1);
    // The cast makes the parameter's type const dtHighlightState*, the same type the lambda above
    // stores.
    late.SetParam(dtCoTransportLine::k_HighlightStyleOffset, (const dtHighlightState*)&red);
    // The line is hidden and reset at this point, so a phase 1 message taken by mistake would turn
    // it red.
    plain->OnMessage(1, late);
    EXPECT_EQ(dtEHighlightColor_NONE, plain->GetHighlight().GetColor());
}

TEST_F(TransportLine, TheEditFlagNotificationReachesOnlyEditOnlyLines)
{
    sbSimMessenger messenger;
    Object(Section(0), true);
    dtCoTransportLine* edit = PlaceLine(P3f(0, 0, 0), P3f(120, 0, 0), true);
    dtCoTransportLine* plain = PlaceLine(P3f(0, 80, 0), P3f(120, 80, 0), false);
    ASSERT_NE(nullptr, edit);
    ASSERT_NE(nullptr, plain);
    // Both nodes start out visible, so a hidden node afterwards is the work of the notification.
    for (dtCoTransportLine* line : {edit, plain})
        line->GetRoadNode()->SetHidden(false);
    // The edit mode link and the notification's parameter are changed together so that they agree:
    // false with 0, then true with 1.
    dbDisplayLinks::s_Get().m_pfnEditMode = []() { return false; };
    // Notification 30: the view's edit flag (param) changed.
    m_pTransport->OnNotify(30, 0, nullptr);
    EXPECT_TRUE(edit->GetRoadNode()->IsHidden());
    // A line that is not edit-only keeps its state when edit mode ends.
    EXPECT_FALSE(plain->GetRoadNode()->IsHidden());
    dbDisplayLinks::s_Get().m_pfnEditMode = []() { return true; };
    m_pTransport->OnNotify(30, 1, nullptr);
    EXPECT_FALSE(edit->GetRoadNode()->IsHidden());
}

TEST_F(TransportLine, TheEntityHighlightReachesThePlacedLineThroughTheMessenger)
{
    // The highlight call further down is given only the entity and the description, not the line
    // component. The messenger is created first because the message travels through it.
    sbSimMessenger messenger;
    Object(Section(0), true);
    dtCoTransportLine* line = PlaceLine(P3f(0, 0, 0), P3f(120, 0, 0));
    ASSERT_NE(nullptr, line);
    dbHighlightDesc highlight;
    highlight.m_bEnabled = true;
    highlight.m_Road.SetColor(dtEHighlightColor_ORANGE);
    highlight.m_Road.SetOpacity(0.35f);
    dbDisplayUtils::s_HighlightEntity(line->GetEntity(), highlight);
    EXPECT_EQ(dtEHighlightColor_ORANGE, line->GetHighlight().GetColor());
    EXPECT_EQ(highlight.m_Road.GetOpacityByte(), line->GetHighlight().GetOpacityByte());
    // Only the enabled flag changes. The description still holds orange at 0.35, yet the line ends
    // with no colour and opacity 0.
    highlight.m_bEnabled = false;
    dbDisplayUtils::s_HighlightEntity(line->GetEntity(), highlight);
    EXPECT_EQ(dtEHighlightColor_NONE, line->GetHighlight().GetColor());
    EXPECT_EQ(0u, line->GetHighlight().GetOpacityByte());
}

TEST_F(TransportLine, ASurfaceQueryOutsideEverySetLeavesTheAnswerAlone)
{
    dtCoTransportLine* line = PlaceLine(P3f(0, 0, 0), P3f(120, 0, 0));
    ASSERT_NE(nullptr, line);
    dtCoTransportLine::SurfaceQuery query;
    // At y = 500 the point is far outside a line on y = 0 that is 20 wide.
    query.m_vPosition = P3f(60.f, 500.f, 7.f);
    // Not of unit length, so a direction that was normalised without an answer would show in the
    // comparison below.
    query.m_vDirection = P3f(1.f, 1.f, 0.f);
    cmeMessage message(dtCoTransportLine::E_MESSAGE_SURFACE, line->GetEntity());
    message.SetParam(dtCoTransportLine::k_SurfaceQueryOffset, &query);
    line->OnMessage(0, message);
    EXPECT_EQ(0, query.m_bAnswered);
    EXPECT_EQ(P3f(60.f, 500.f, 7.f), query.m_vPosition);
    EXPECT_EQ(P3f(1.f, 1.f, 0.f), query.m_vDirection);
}

TEST_F(TransportLine, ALineSavesAnEmptyChunk)
{
    dtCoTransportLine* line = PlaceLine(P3f(0, 0, 0), P3f(120, 0, 0));
    ASSERT_NE(nullptr, line);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    EXPECT_TRUE(line->Serialize(*out, &save));
    const std::vector<u8> bytes = BytesOf(*out);
    // A chunk header only, of version 1: reading it back finds nothing inside.
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    {
        // The tag reads the header from the stream, so the version checked next is the stored one.
        // It sits in its own block, apart from the second read.
        cbSerializeTag tag(*in, 1);
        EXPECT_EQ(1u, tag.GetVersion());
        EXPECT_TRUE(tag.IsAtEnd());
    }
    // The first reader has been used up, so the line reads the same bytes through a new one.
    auto again = ReaderOf(bytes.data(), (u32)bytes.size());
    EXPECT_TRUE(line->Serialize(*again, &save));
    // The read position has to end at the stream's end; anything else would put whatever follows
    // in a save out of step.
    EXPECT_EQ(again->GetSize(), again->Tell());
}
} // namespace

namespace
{
TEST_F(TransportLine, ALayoutChangeDuringALoadWaitsForTheLoadsEnd)
{
    sltLayoutEntryBinding* first = Section(0);
    Object(first, true);
    dtCoTransportLine* line = PlaceLine(P3f(0, 0, 0), P3f(120, 0, 0));
    ASSERT_NE(nullptr, line);
    ASSERT_EQ(3u, line->GetSectionSetCount());
    EXPECT_EQ(1u, line->GetSectionSets()[0].GetInstances().size());
    // Added to the layout but not laid yet: set 0 keeps 1 piece until a rebuild, which brings it
    // to 2. Each later Object call prepares the next check in the same way.
    Object(first, true);
    const cmeMessage changed(8, line->GetEntity());
    struct Step
    {
        const char* m_szWhat;
        // Two kinds of step share the table: a notification number, or 0 for sending the layout
        // change message.
        s32 m_iNotification; // 0: message 8
        u32 m_uPieces;       // of set 0 afterwards
    } steps[] = {
        {"loading begins", E_NOTIFY_POINTERS_RESOLVED, 1},
        {"the layout changes while loading", 0, 1},
        {"the load ends", E_NOTIFY_POST_LOAD, 2},
    };
    for (const Step& step : steps)
    {
        if (step.m_iNotification)
            m_pTransport->OnNotify(step.m_iNotification, 0, nullptr);
        else
            m_pTransport->OnSimMessage(changed);
        EXPECT_EQ(step.m_uPieces, line->GetSectionSets()[0].GetInstances().size()) << step.m_szWhat;
    }
    // Out of a load a layout change rebuilds at once; other messages do not.
    Object(first, true);
    // Message 9 names the same entity but is no layout change, so the third object stays unlaid
    // and the count remains 2.
    m_pTransport->OnSimMessage(cmeMessage(9, line->GetEntity()));
    EXPECT_EQ(2u, line->GetSectionSets()[0].GetInstances().size());
    m_pTransport->OnSimMessage(changed);
    EXPECT_EQ(3u, line->GetSectionSets()[0].GetInstances().size());
    // A moved line rebuilds too; the entities' load (28) rebuilds every line.
    Object(first, true);
    // Takes the count from 3 to 4, so the moved line was rebuilt although no layout message was
    // sent.
    m_pTransport->OnEntityMoved(line->GetEntity(), sbMoveContext());
    EXPECT_EQ(4u, line->GetSectionSets()[0].GetInstances().size());
    Object(first, true);
    m_pTransport->OnNotify(E_NOTIFY_SCENE_LOAD_DONE, 0, nullptr);
    EXPECT_EQ(5u, line->GetSectionSets()[0].GetInstances().size());
}
} // namespace

namespace
{
TEST_F(TransportLine, AnOlderChunkHoldsTheSetsAndADamagedCountIsAnError)
{
    dtCoTransportLine* line = PlaceLine(P3f(0, 0, 0), P3f(120, 0, 0));
    ASSERT_NE(nullptr, line);
    // A version-0 chunk with that count and that many set chunks.
    auto older = [&](u32 count, u32 sets) {
        auto out = NewWriter();
        {
            // The inner block ends the tag before the bytes are taken, so the chunk is complete
            // when it is copied.
            cbSerializeTag tag(*out, 0);
            out->SerializeU32(count);
            for (u32 i = 0; i < sets; ++i)
            {
                dtRoadSectionSet set;
                EXPECT_TRUE(set.Serialize(*out));
            }
        }
        return BytesOf(*out);
    };
    struct Case
    {
        const char* m_szWhat;
        std::vector<u8> m_vBytes;
        u32 m_uSets;   // sets afterwards
        bool m_bError; // an Error is logged
    } cases[] = {
        {"two sets", older(2, 2), 2, false},
        {"no set", older(0, 0), 0, false},
        {"2^31 sets", older(0x80000000u, 0), 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szWhat);
        // Every case starts again from three sets; the one before may have left two or none.
        line->Rebuild();
        ASSERT_EQ(3u, line->GetSectionSetCount());
        m_Log.Clear();
        auto in = ReaderOf(c.m_vBytes.data(), (u32)c.m_vBytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        // Serialize returns true for the damaged chunk as well. The damage is told by the logged
        // error and by the save's list.
        EXPECT_TRUE(line->Serialize(*in, &load));
        // Skipping to the end matters for the damaged chunk: the data that follows in a save can
        // still be read from the right place.
        EXPECT_EQ(in->GetSize(), in->Tell()) << "the chunk is read or skipped to its end";
        EXPECT_EQ(c.m_uSets, line->GetSectionSetCount());
        EXPECT_EQ(c.m_bError, m_Log.Count(oxLogType_ERROR) > 0);
        // A damaged chunk hands the enabled line to the save, to be treated after the load.
        EXPECT_EQ(c.m_bError ? 1u : 0u, (u32)load.GetUniqueList().size());
    }
}
} // namespace

namespace
{
TEST_F(TransportLine, TheForcedPreviewTagIsSetByName)
{
    // Ignited by this test alone, as the fixture's SetUp does not do it. TearDown does not stop
    // the manager either, so the test calls Stop at its end.
    ASSERT_TRUE(m_pTransport->Ignite(cmIgniteContext()));
    EXPECT_TRUE(m_pTransport->SetForcedPreviewTag("RoadSectionNormal"));
    EXPECT_EQ(m_pTags->GetTag("RoadSectionNormal"), m_pTransport->GetForcedPreviewTag());
    // An unknown name does more than fail: it also clears the tag set before, as the null below
    // shows.
    EXPECT_FALSE(m_pTransport->SetForcedPreviewTag("NoSuchTag"));
    EXPECT_EQ(nullptr, m_pTransport->GetForcedPreviewTag());
    m_pTransport->Stop();
}
} // namespace

namespace
{
// What the junction pieces read of a junction built by the network update: two crossing lines
// make one junction of four connectors, each with both lines, its direction pointing into the
// junction and the pavements of its prototype.
TEST_F(TransportLine, JunctionConnectorsReadFromACrossing)
{
    // The first line runs along y = 0 from x = 0 to 200 and the second along x = 100, so they
    // cross at (100, 0), in the middle of both.
    ASSERT_NE(nullptr, PlaceLine(P3f(0, 0, 0), P3f(200, 0, 0)));
    m_pManager->ClearChanges(true);
    // Placed by hand because PlaceLine also looks the line up by its ends, and this test needs
    // only the junction.
    m_pManager->AddPlacedLine(Draw(P3f(100, -100, 0), P3f(100, 100, 0), LineClass(false)));
    ASSERT_TRUE(m_pManager->UpdateNetwork(false));
    m_pManager->ClearChanges(false);
    ASSERT_EQ(1u, m_pManager->GetJunctions().size());
    const stCoTransportJunction* junction = m_pManager->GetJunctions()[0];
    // One connector per arm of the crossing. Asserted here because the loop below indexes the
    // limits from 0 to 3.
    ASSERT_EQ(4u, (u32)junction->GetLimits().size());
    P3f centre;
    junction->GetCenter(centre);
    for (u32 i = 0; i < 4; ++i)
    {
        dtJunctionConnectorInput input;
        ASSERT_TRUE(dtReadJunctionConnector(*junction, i, input)) << i;
        EXPECT_EQ(4u, input.m_uConnectorCount);
        EXPECT_NEAR(1.0f, input.m_DirOwn.Length(), 1e-4f) << i;
        const P2f cut = junction->GetLimits()[i].m_vCutPoint;
        // From the connector's cut point to the junction's centre. With a cut at x = 80 and the
        // centre at x = 100 this is (20, 0), so a direction pointing inwards has a positive x and
        // a positive dot product.
        const P2f toCentre(centre.x - cut.x, centre.y - cut.y);
        EXPECT_GT(toCentre.Dot(input.m_DirOwn), 0.0f) << i << ": the direction points into the junction";
        // The 5.0 comes from the pavement widths that LineClass sets, equal on both sides.
        EXPECT_FLOAT_EQ(5.0f, input.m_fPavementOwn) << i;
        EXPECT_FLOAT_EQ(5.0f, input.m_fPavementNext) << i;
        EXPECT_NE(nullptr, input.m_pDisplayOwn) << i << ": the line's display component";
        // The next connector's direction is the next record's own.
        dtJunctionConnectorInput next;
        // The connectors form a ring: after 3 the next one is 0, hence the remainder.
        ASSERT_TRUE(dtReadJunctionConnector(*junction, (i + 1) % 4, next));
        // Compared exactly, as both values should come from the same connector.
        EXPECT_EQ(next.m_DirOwn, input.m_DirNext) << i;
        // Without corner or ribbon models in the library no piece is made.
        dtJunctionCornerPiece corner;
        dtJunctionRibbonPiece ribbon;
        EXPECT_FALSE(corner.Build(junction, i, 0)) << i;
        EXPECT_FALSE(ribbon.Build(junction, i, 1)) << i;
    }
    dtJunctionConnectorInput none;
    // Index 4 is one past the last connector and is refused through the return value.
    EXPECT_FALSE(dtReadJunctionConnector(*junction, 4, none));
}
} // namespace
