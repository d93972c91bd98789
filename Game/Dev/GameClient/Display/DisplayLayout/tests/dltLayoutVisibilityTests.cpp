// The layout visibility pass: budgets nearest first, the near boundary and its setting, the
// unseen delay, the layout-changed notification, the modes, the debug boxes and the records of
// removed components.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <unordered_map>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "cglTimeDesc.h"
#include "dbTerraformDisplayManager.h"
#include "dgBoxRenderer.h"
#include "dltLayoutVisibilityIndex.h"
#include "dltLayoutVisibilityManager.h"
#include "sbCoBasePosition.h"
#include "sltCoLayouts.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"

namespace
{
constexpr s32 kLayoutsType = 18;
constexpr s32 kPositionType = 26;

// A layouts component whose layout the test sets; nothing is chosen or built.
class VisibilityLayouts : public sltCoLayouts
{
public:
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    bool OnDestroy() override { return true; }
    void Rebuild(bool) override {}
    void SetDefinition(sltLayoutDefinition*) override {}
    sltLayoutInstance* GetLayoutInstance() const override { return m_pCurrent; }
    bool IsAvailable() const override { return m_bAvailable; }
    // The notification carries no data: the receiver learns which component speaks from the
    // announcing pointer set around the call. The former pointer is put back afterwards, so an
    // announcement made inside another does not lose the outer one.
    void Announce(cmNotification& receiver)
    {
        sltCoLayouts* const outer = s_SetAnnouncing(this);
        receiver.OnNotify(E_LAYOUT_CHANGED, 0, nullptr);
        s_SetAnnouncing(outer);
    }
    sltLayoutInstance* m_pCurrent = nullptr;
    // False stands for a component driven by a tool, which the manager must not handle even though
    // it has a layout.
    bool m_bAvailable = true;
};

class VisibilityPosition : public sbCoBasePosition
{
public:
    VisibilityPosition() { BindPool("SBCOBASEPOSITION"); }
    void CopyPosition(P3f& out) const override { out = m_Point; }
    P3f m_Point{0.f, 0.f, 0.f};
};

// A copy of a decision without its state pointer, because that pointer lives only during the
// broadcast while the tests compare after the pass has ended.
struct Seen
{
    sltCoLayouts* m_pLayouts;
    s32 m_iAction;
    f32 m_fDistance;
    bool operator==(const Seen& o) const
    {
        // Distances are compared exactly. That works because the manager passes a candidate's
        // distance through without computing on it.
        return m_pLayouts == o.m_pLayouts && m_iAction == o.m_iAction && m_fDistance == o.m_fDistance;
    }
};

// Receives notification 36 like the display-object collections; checks that each decision's
// record is the manager's live record of its component.
class DecisionReceiver : public cmBaseManager
{
public:
    DecisionReceiver() { m_sName = "DecisionReceiver"; }
    void OnNotify(s32 type, s32, void* data) override
    {
        // The type is tested before the cast below, since only this notification is known to bring
        // a vector of decisions in its data pointer.
        if (type != dltLayoutVisibilityManager::k_iDecisionsNotification)
            return;
        ++m_uBroadcasts;
        for (const auto& d : *static_cast<const oxVector<dltLayoutVisibilityDecision>*>(data))
        {
            m_vSeen.push_back({d.m_pCoLayouts, d.m_iAction, d.m_fSquaredDistance});
            // A decision without a record is skipped, as the modes ALL and KNOWN send null.
            // Otherwise the address must be the one the manager finds for that component now; a
            // record dropped or moved too early would differ and be counted.
            if (d.m_pState && d.m_pState != m_pManager->FindState(d.m_pCoLayouts))
                ++m_uDeadRecords;
        }
    }
    dltLayoutVisibilityManager* m_pManager = nullptr;
    std::vector<Seen> m_vSeen;
    u32 m_uBroadcasts = 0;
    u32 m_uDeadRecords = 0;
};

// The visibility manager is driven directly here, without the layout display manager: a test makes
// components with Make, hands Frame a candidate list and compares what the registered receiver
// got. Most entities are never enabled, so what the layout manager lists is up to the test.
class LayoutVisibility : public ::testing::Test
{
public:
    void SetUp() override
    {
        tfEnsureStringTable();
        cbGlobalSettings::Create();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pLayoutManager = std::make_unique<sltLayoutManager>();
        ASSERT_TRUE(m_pLayoutManager->Init());
        m_pWorld->AddPool<VisibilityLayouts>("SLTCOLAYOUTS", kLayoutsType, 0, nullptr, m_pLayoutManager.get());
        m_pWorld->AddPool<VisibilityPosition>("SBCOBASEPOSITION", kPositionType);
        m_pPlaced = m_pWorld->AddPattern("PLACED", {"SLTCOLAYOUTS", "SBCOBASEPOSITION"});
        m_pBare = m_pWorld->AddPattern("BARE", {"SLTCOLAYOUTS"});
        m_pManager = std::make_unique<dltLayoutVisibilityManager>();
        ASSERT_TRUE(m_pManager->Init());
        // Ignite subscribes to the removals of the layout manager, which must therefore exist
        // already, and it reads the settings.
        ASSERT_TRUE(m_pManager->Ignite(cmIgniteContext()));
        // Set after Ignite, which would otherwise overwrite it from the settings. The value is a
        // squared distance: candidates up to 100 are near in these tests, larger ones far.
        m_pManager->SetNearSquaredDistance(100.0f);
        m_pManager->SetRender(false);
        m_pReceiver = std::make_unique<DecisionReceiver>();
        m_pReceiver->m_pManager = m_pManager.get();
        ASSERT_TRUE(m_pReceiver->Register());
    }
    void TearDown() override
    {
        // The receiver holds a raw pointer to the manager, so it is unregistered and released
        // first. The manager then goes before the entities whose components its records point to.
        m_pReceiver->Unregister();
        m_pReceiver.reset();
        m_pManager.reset();
        ceTestWorld::DestroyEntities(m_vEntities);
        // The instances list bindings that the fixture owns. Emptying the lists first means that
        // no instance still refers to a binding when it is destroyed.
        for (auto& instance : m_vInstances)
            instance->GetBindings().clear();
        m_vInstances.clear();
        m_vBindings.clear();
        m_pLayoutManager->Exit();
        m_pLayoutManager.reset();
        m_pWorld.reset();
        cbGlobalSettings::Destroy();
    }
    static cbGlobalSettings& Settings() { return *cbGlobalSettings::s_GetInstance(); }

    // A layouts component with a layout of that many entries.
    VisibilityLayouts* Make(u32 entries, bool placed = false, const P3f& at = P3f(0.f, 0.f, 0.f))
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(placed ? m_pPlaced : m_pBare)));
        auto* layouts = static_cast<VisibilityLayouts*>(entity->GetComponent(kLayoutsType));
        // Null for the BARE pattern; the given point is then dropped, and such an entity has no
        // place for a debug box.
        if (auto* position = static_cast<VisibilityPosition*>(entity->GetComponent(kPositionType)))
            position->m_Point = at;
        m_vInstances.push_back(std::make_unique<sltLayoutInstance>());
        // The number of bindings is the layout's cost in the budgets: Make(2) uses up two units of
        // a budget, Make(0) none.
        for (u32 i = 0; i < entries; ++i)
        {
            m_vBindings.push_back(std::make_unique<sltLayoutEntryBinding>());
            m_vInstances.back()->GetBindings().push_back(m_vBindings.back().get());
        }
        layouts->m_pCurrent = m_vInstances.back().get();
        return layouts;
    }
    // One pass at that frame; the decisions it broadcast.
    std::vector<Seen> Frame(u32 frame, const std::vector<dltLayoutVisibilityCandidate>& candidates)
    {
        cglTimeDesc time;
        time.m_uFrame = frame;
        oxVector<dltLayoutVisibilityCandidate> list(candidates.begin(), candidates.end());
        // The receiver gathers across broadcasts, so it is emptied before the pass. A pass without
        // decisions sends nothing, and without this line the former frame's decisions would be
        // returned again.
        m_pReceiver->m_vSeen.clear();
        m_pManager->Update(time, list);
        return m_pReceiver->m_vSeen;
    }
    s32 StateOf(const sltCoLayouts* layouts) const
    {
        const dltLayoutVisibilityState* state = m_pManager->FindState(layouts);
        // -1 means no record; the states themselves run from 0 to 3, so it cannot be mistaken for
        // DESPAWNED.
        return state ? state->m_iState : -1;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<sltLayoutManager> m_pLayoutManager;
    std::unique_ptr<dltLayoutVisibilityManager> m_pManager;
    // Made once the string table exists: a manager interns its name.
    std::unique_ptr<DecisionReceiver> m_pReceiver;
    ceEntityPattern* m_pPlaced = nullptr;
    ceEntityPattern* m_pBare = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::vector<std::unique_ptr<sltLayoutInstance>> m_vInstances;
    std::vector<std::unique_ptr<sltLayoutEntryBinding>> m_vBindings;
};

constexpr s32 kFar = dltEVisibilityAction_FAR_SPAWN;
constexpr s32 kNear = dltEVisibilityAction_NEAR_SPAWN;
constexpr s32 kDespawn = dltEVisibilityAction_DESPAWN;

TEST_F(LayoutVisibility, BudgetsCarryOutTheNearestDecisionsFirst)
{
    // Three near layouts and two far ones, two entries each, listed in no order.
    std::vector<VisibilityLayouts*> l;
    // Against the near limit of 100 the distances 9, 1 and 4 are near and 900 and 400 are far. The
    // order is mixed so that a pass that just kept the input order would fail.
    const f32 distances[] = {9.f, 900.f, 1.f, 400.f, 4.f};
    std::vector<dltLayoutVisibilityCandidate> all;
    for (f32 distance : distances)
    {
        l.push_back(Make(2));
        all.push_back({l.back(), distance});
    }
    struct Case
    {
        const char* m_szName;
        u32 m_uBudget;
        std::vector<Seen> m_vExpected;
    };
    const u32 none = dltLayoutVisibilityManager::k_uNoBudget;
    // Far and near have a budget each, and the far list is put out before the near one. With a
    // budget of 3 and a cost of 2, the first decision leaves 1 and the second exhausts it, so the
    // third near layout at 9 has to wait.
    const Case cases[] = {
        {"no limit",
         none,
         {{l[3], kFar, 400.f}, {l[1], kFar, 900.f}, {l[2], kNear, 1.f}, {l[4], kNear, 4.f}, {l[0], kNear, 9.f}}},
        {"zero: one per list", 0, {{l[3], kFar, 400.f}, {l[2], kNear, 1.f}}},
        {"three entries: the one that exhausts it still goes",
         3,
         {{l[3], kFar, 400.f}, {l[1], kFar, 900.f}, {l[2], kNear, 1.f}, {l[4], kNear, 4.f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        // Dropping the records makes each case a first sighting; layouts already spawned by the
        // former case would give no decision.
        m_pManager->Reset(0);
        m_pManager->SetBudgets(none, c.m_uBudget, c.m_uBudget);
        EXPECT_EQ(c.m_vExpected, Frame(1, all));
    }

    // All spawned, then all leave at frame 10: unseen at 10, despawned from 12 on, one per frame
    // with a despawn budget of 0, nearest first, each record dropped once despawned.
    m_pManager->Reset(0);
    // The despawn budget of 0 still lets one decision through per pass, while the spawn budgets
    // are lifted so that all five are spawned in frame 1.
    m_pManager->SetBudgets(0, none, none);
    EXPECT_EQ(5u, Frame(1, all).size());
    EXPECT_TRUE(Frame(10, {}).empty());
    EXPECT_EQ(dltEVisibilityState_UNSEEN, StateOf(l[0]));
    // At frame 11 the stamp of frame 10 is one frame old, which does not exceed the too-old count
    // of 1. At frame 12 the age is 2, and the first despawn goes out.
    EXPECT_TRUE(Frame(11, {}).empty());
    EXPECT_EQ((std::vector<Seen>{{l[2], kDespawn, 1.f}}), Frame(12, {}));
    // The record is gone, not merely DESPAWNED, because erasing despawned records is on by
    // default.
    EXPECT_EQ(-1, StateOf(l[2]));
    EXPECT_EQ((std::vector<Seen>{{l[4], kDespawn, 4.f}}), Frame(13, {}));
    // Records are dropped after the broadcast, so the receiver must have found each decision's
    // record still alive.
    EXPECT_EQ(0u, m_pReceiver->m_uDeadRecords);
}

TEST_F(LayoutVisibility, NearDistanceAndItsSetting)
{
    struct Case
    {
        const char* m_szSetting; // null: missing
        f32 m_fCandidate;
        s32 m_iExpected;
    };
    // The setting is a plain distance that is squared when read: "10" gives 100, and "-3" gives 9,
    // as the sign is lost. The limit itself counts as near, so 100 is near and 100.01 far.
    const Case cases[] = {
        {"10", 100.0f, kNear},                         // exactly at the near distance: near
        {"10", 100.01f, kFar}, {nullptr, 1.0f, kNear}, // missing: (-1)^2 = 1
        {nullptr, 1.5f, kFar}, {"-3", 9.0f, kNear},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szSetting ? c.m_szSetting : "missing");
        // The settings are made anew so that the value left by the former case cannot serve the
        // case where it is missing.
        cbGlobalSettings::Destroy();
        cbGlobalSettings::Create();
        // The setting does not exist yet, so this call stores the given number as its value.
        if (c.m_szSetting)
            Settings().GetFloatOrAdd("Layout/VisibilityNearDistance", std::stof(c.m_szSetting));
        m_pManager->ReadSettings();
        m_pManager->Reset(0);
        VisibilityLayouts* layouts = Make(1);
        const std::vector<Seen> seen = Frame(1, {{layouts, c.m_fCandidate}});
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(c.m_iExpected, seen[0].m_iAction);
        f32 stored = 0.f;
        // Reading adds the setting when it is missing, so it can be found afterwards in every
        // case, the null one included.
        EXPECT_TRUE(Settings().GetFloat("Layout/VisibilityNearDistance", stored));
    }
}

TEST_F(LayoutVisibility, AnUnseenLayoutIsDespawnedTwoFramesLaterUnlessItComesBack)
{
    VisibilityLayouts* gone = Make(1);
    VisibilityLayouts* back = Make(1);
    // Distance 1 is spawned near and 200 far, so the two layouts start from different states.
    EXPECT_EQ(2u, Frame(4, {{gone, 1.f}, {back, 200.f}}).size());
    // Frame F = 5: both leave.
    EXPECT_TRUE(Frame(5, {}).empty());
    EXPECT_EQ(dltEVisibilityState_UNSEEN, StateOf(gone));
    // The stamp is the frame in which the layout was first missed, not the last one in which it
    // was seen; the delay counts from there.
    EXPECT_EQ(5, m_pManager->FindState(gone)->m_iStateFrameID);
    // F + 1: one comes back and is spawned again at once, in its far form.
    EXPECT_EQ((std::vector<Seen>{{back, kFar, 200.f}}), Frame(6, {{back, 200.f}}));
    // F + 2: the other is despawned and its record dropped after the broadcast.
    EXPECT_EQ((std::vector<Seen>{{gone, kDespawn, 1.f}}), Frame(7, {{back, 200.f}}));
    EXPECT_EQ(-1, StateOf(gone));
    EXPECT_EQ(dltEVisibilityState_FAR, StateOf(back));
    EXPECT_EQ(0u, m_pReceiver->m_uDeadRecords);
    // Kept despawned records stay when erasing is off.
    m_pManager->SetEraseDespawned(false);
    EXPECT_TRUE(Frame(8, {}).empty());
    // The layout was missed at frame 8, so at frame 10 its age is 2 and exceeds 1. Frame 9 had no
    // pass: the age comes from frame numbers, not from the number of passes. The distance is the
    // one last seen.
    EXPECT_EQ((std::vector<Seen>{{back, kDespawn, 200.f}}), Frame(10, {}));
    EXPECT_EQ(dltEVisibilityState_DESPAWNED, StateOf(back));
}

TEST_F(LayoutVisibility, AnEmptyFrameSendsNoNotification)
{
    VisibilityLayouts* layouts = Make(1);
    Frame(1, {{layouts, 1.f}});
    const u32 before = m_pReceiver->m_uBroadcasts;
    // The layout is already near and is seen near again, so nothing is decided, and an empty list
    // must not be broadcast at all.
    EXPECT_TRUE(Frame(2, {{layouts, 1.f}}).empty());
    EXPECT_EQ(before, m_pReceiver->m_uBroadcasts);
    // Unhandled candidates (no layout, driven by a tool) get no record.
    VisibilityLayouts* empty = Make(0);
    // Make(0) alone would still give a layout instance with no entries; the pointer has to be null
    // for the component to count as having no layout.
    empty->m_pCurrent = nullptr;
    VisibilityLayouts* driven = Make(1);
    driven->m_bAvailable = false;
    // A null component in the list must be passed over as well, without disturbing the valid
    // candidate beside it.
    EXPECT_TRUE(Frame(3, {{layouts, 1.f}, {empty, 1.f}, {driven, 1.f}, {nullptr, 1.f}}).empty());
    EXPECT_EQ(nullptr, m_pManager->FindState(empty));
    EXPECT_EQ(nullptr, m_pManager->FindState(driven));
    EXPECT_EQ(before, m_pReceiver->m_uBroadcasts);
}

// Each case goes through the same steps: perhaps a first pass that spawns the layout, perhaps the
// entity's destruction, then the announcement, then one more pass.
TEST_F(LayoutVisibility, LayoutChangedNotification)
{
    struct Case
    {
        const char* m_szName;
        bool m_bRecorded;
        bool m_bDestroyed;
        std::vector<s32> m_vNextActions; // of the next frame, which sees it again
    };
    const Case cases[] = {
        {"live record: spawned again in its far form", true, false, {kFar}},
        {"no record: nothing", false, false, {kFar}},
        {"destroyed entity: no spawn, record dropped", true, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        m_pManager->Reset(0);
        VisibilityLayouts* layouts = Make(1);
        if (c.m_bRecorded)
        {
            // 500 lies beyond the near limit of 100, so the layout is in the FAR state when it
            // announces its change.
            EXPECT_EQ(1u, Frame(1, {{layouts, 500.f}}).size());
        }
        // The entity is only marked here and its memory remains, so the manager can still ask the
        // announcing component about its entity.
        if (c.m_bDestroyed)
            layouts->GetEntity()->SetFlagged();
        const s32 before = StateOf(layouts);
        layouts->Announce(*m_pManager);
        if (!c.m_bRecorded || c.m_bDestroyed)
        {
            EXPECT_EQ(-1, StateOf(layouts));
        }
        else
        {
            EXPECT_NE(before, StateOf(layouts));
            EXPECT_EQ(dltEVisibilityState_DESPAWNED, StateOf(layouts));
            // With the stamp cleared, the next sighting is treated like a first one, which is why
            // the far spawn comes again although the distance did not change.
            EXPECT_EQ(-1, m_pManager->FindState(layouts)->m_iStateFrameID);
        }
        std::vector<s32> actions;
        // After a destruction the candidate list is empty, so an action in this pass could only
        // come from a record that had been left behind.
        for (const Seen& s : Frame(2, c.m_bDestroyed ? std::vector<dltLayoutVisibilityCandidate>{}
                                                     : std::vector<dltLayoutVisibilityCandidate>{{layouts, 500.f}}))
            actions.push_back(s.m_iAction);
        EXPECT_EQ(c.m_vNextActions, actions);
    }
}

TEST_F(LayoutVisibility, Modes)
{
    // The two components tell the modes apart: one is listed by the layout manager but never
    // sighted, the other is sighted but not listed.
    VisibilityLayouts* listed = Make(1);
    VisibilityLayouts* sighted = Make(1);
    m_pLayoutManager->ListComponent(listed);
    struct Case
    {
        s32 m_iMode;
        std::vector<Seen> m_vFirst;
    };
    // ALL takes the listed component and KNOWN the one that has a record. Both spawn near with a
    // distance of 0, although the sighting said 900, since distance plays no part in these modes.
    // The unknown value 3 decides nothing.
    const Case cases[] = {
        {dltEVisibilityMode_ALL, {{listed, kNear, 0.f}}},
        {dltEVisibilityMode_KNOWN, {{sighted, kNear, 0.f}}},
        {3, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_iMode);
        m_pManager->Reset(0);
        cbGlobalSettings::Destroy();
        cbGlobalSettings::Create();
        Settings().GetUIntOrAdd("Layout/VisibilityEnabled", c.m_iMode);
        m_pManager->ReadSettings();
        EXPECT_EQ(c.m_iMode, m_pManager->GetMode());
        EXPECT_EQ(c.m_vFirst, Frame(1, {{sighted, 900.f}}));
        // The sighting is recorded in every mode; spawned once, never despawned.
        ASSERT_NE(nullptr, m_pManager->FindState(sighted));
        EXPECT_EQ(1, m_pManager->FindState(sighted)->m_iStateFrameID);
        EXPECT_TRUE(Frame(2, {}).empty());
        // Under the budgeted mode a layout missing since frame 2 would be despawned by frame 9;
        // here nothing may be sent.
        EXPECT_TRUE(Frame(9, {}).empty());
    }
}

TEST_F(LayoutVisibility, DebugBoxesOnlyForPlacedEntities)
{
    // A box renderer has to exist while the passes run, because the manager's boxes end up in it
    // and are counted there.
    dbTerraformDisplayManager boxes;
    m_pManager->SetRender(true);
    VisibilityLayouts* placed = Make(1, true, P3f(10.f, 20.f, 30.f));
    VisibilityLayouts* bare = Make(1);
    // Both layouts are spawned, but only the placed one gets a box, since a box needs the position
    // component that the bare entity lacks.
    EXPECT_EQ(2u, Frame(1, {{placed, 1.f}, {bare, 1.f}}).size());
    EXPECT_EQ(1u, boxes.GetRenderer()->GetBoxCount());
    // No decision, no box.
    Frame(2, {{placed, 1.f}, {bare, 1.f}});
    EXPECT_EQ(1u, boxes.GetRenderer()->GetBoxCount());
    m_pManager->SetRender(false);
    Frame(3, {{placed, 900.f}});
    // The count adds up over the frames. It stays at 1 with rendering off, whatever the pass
    // decided.
    EXPECT_EQ(1u, boxes.GetRenderer()->GetBoxCount());
}

// Records are found by component address, so a record that outlived its component would be taken
// for that of a new component at the same address, and the new layout would never be spawned.
TEST_F(LayoutVisibility, ARemovedComponentsAddressInheritsNothing)
{
    m_vEntities.push_back(std::make_unique<ceEntity>());
    ceEntity* first = m_vEntities.back().get();
    ASSERT_TRUE(first->Init(m_pWorld->AddPrototype(m_pBare)));
    // Unlike the entities from Make, this one is enabled, so that disabling it later makes the
    // layout manager unlist its component.
    first->Enable();
    auto* layouts = static_cast<VisibilityLayouts*>(first->GetComponent(kLayoutsType));
    sltLayoutInstance instance;
    layouts->m_pCurrent = &instance;
    EXPECT_EQ(1u, Frame(1, {{layouts, 1.f}}).size());
    EXPECT_EQ(dltEVisibilityState_NEAR, StateOf(layouts));
    // The entity goes: the layout manager unlists the component and its record goes with it.
    first->Disable();
    // The record goes during Disable itself, through the removal signal; no pass is needed in
    // between.
    EXPECT_EQ(nullptr, m_pManager->FindState(layouts));
    first->Destroy();
    m_vEntities.back()->Init(m_pWorld->AddPrototype(m_pBare));
    auto* next = static_cast<VisibilityLayouts*>(m_vEntities.back()->GetComponent(kLayoutsType));
    ASSERT_NE(nullptr, next);
    next->m_pCurrent = &instance;
    // The pool hands out the freed component again (the address sanitizer keeps freed memory
    // aside, so there the address differs); the new one is spawned as new either way.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(static_cast<void*>(layouts), static_cast<void*>(next));
#endif
    // A near spawn proves that the new component started without a record: with an inherited NEAR
    // state the same sighting would give no decision.
    EXPECT_EQ((std::vector<Seen>{{next, kNear, 1.f}}), Frame(2, {{next, 1.f}}));
}

TEST_F(LayoutVisibility, SettingsAndPropertyPaths)
{
    // Only two settings are stored, so the checks cover both values that are read and the defaults
    // taken for those that are missing.
    cbGlobalSettings::Destroy();
    cbGlobalSettings::Create();
    Settings().GetUIntOrAdd("Layout/VisibilityTooOldFrameCount", 3);
    Settings().GetUIntOrAdd("Layout/VisibilityFarBudget", 7);
    m_pManager->ReadSettings();
    EXPECT_EQ(3u, m_pManager->GetTooOldFrameCount());
    EXPECT_EQ(7u, m_pManager->GetFarBudget());
    EXPECT_EQ(dltLayoutVisibilityManager::k_uNoBudget, m_pManager->GetNearBudget());
    // The missing near distance is read as -1 and squared to 1, which replaces the 100 the fixture
    // had set.
    EXPECT_EQ(1.0f, m_pManager->GetNearSquaredDistance());
    EXPECT_FALSE(m_pManager->GetRender());
    for (const char* path : {"TooOldFrameCount", "Render", "NearSquareDist", "Budget/Despawn", "Budget/Far",
                             "Budget/Near", "EraseDespawnedLayouts"})
        EXPECT_NE(nullptr, m_pManager->GetProperty(path)) << path;
    // With a too-old count of 3 an unseen layout waits four frames.
    VisibilityLayouts* layouts = Make(1);
    Frame(1, {{layouts, 1.f}});
    Frame(2, {});
    // The layout is missed at frame 2. At frame 5 the age is 3, which does not exceed the count of
    // 3; at frame 6 it is 4, and the despawn goes out.
    EXPECT_TRUE(Frame(5, {}).empty());
    EXPECT_EQ(1u, Frame(6, {}).size());
}
TEST(LayoutVisibilityIndex, AgreesWithAMapOverAddsAndErases)
{
    // Keys 16 bytes apart, as neighbouring components would be, draw many collisions in a small
    // table; erasing shifts the runs back.
    std::vector<char> storage(16 * 600);
    // The addresses serve as keys only. No component lives in the storage, so the index must not
    // look behind the pointers it is given.
    auto key = [&](u32 i) { return reinterpret_cast<const sltCoLayouts*>(storage.data() + 16 * i); };
    dltLayoutVisibilityIndex index;
    std::unordered_map<const sltCoLayouts*, u32> expected;
    // The fixed seed gives the same sequence in every run, so a failure can be repeated.
    std::mt19937 draw(2026);
    for (u32 step = 0; step < 20000; ++step)
    {
        const sltCoLayouts* k = key(draw() % 600);
        // About one step in three erases, and often a key that is absent, so erasing a missing key
        // must change nothing. The other steps keep the table well filled.
        if (draw() % 3 == 0)
        {
            index.Erase(k);
            expected.erase(k);
        }
        else
        {
            bool added = false;
            // The step number is offered as the slot. For a key already there the index must
            // return the older slot and leave added false, just as try_emplace keeps the value
            // first stored.
            const u32 slot = index.FindOrAdd(k, step, added);
            const auto [at, inserted] = expected.try_emplace(k, step);
            ASSERT_EQ(inserted, added);
            ASSERT_EQ(at->second, slot);
        }
        ASSERT_EQ((u32)expected.size(), index.GetCount());
    }
    // The steps above check only the key just drawn. The closing sweep asks for every key and so
    // finds entries that a shift during an erase lost or left behind.
    for (u32 i = 0; i < 600; ++i)
    {
        const auto at = expected.find(key(i));
        EXPECT_EQ(at == expected.end() ? dltLayoutVisibilityIndex::k_uMissing : at->second, index.Find(key(i)));
    }
    // Null is answered as missing, so callers may look up a null component.
    EXPECT_EQ(dltLayoutVisibilityIndex::k_uMissing, index.Find(nullptr));
    index.Clear();
    EXPECT_EQ(0u, index.GetCount());
    EXPECT_EQ(dltLayoutVisibilityIndex::k_uMissing, index.Find(key(0)));
}
} // namespace
