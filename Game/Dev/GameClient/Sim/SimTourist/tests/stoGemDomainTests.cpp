// Gem domains: membership by name, tourists let in through the entrances in turn,
// the counters, the cash flow of the members, the saved forms and the scripts' table.
#include <lauxlib.h>
#include <lualib.h>

#include "TestSupport/sbChunkBytes.h"
#include "oxXML.h"
#include "stoActivity.h"
#include "stoDomainWorld.h"

namespace
{
// Builds on the stoDomainWorld fixture with two helpers: one sends a tourist in the way the domain
// gets a new child, the other finds which entrance took it. The index matters because the tests
// compare it with the domain's cursor, so the vector handed over must be in the order in which the
// entrances joined.
class GemDomainTest : public stoDomainWorld
{
protected:
    // The index of the entrance that took the tourist; -1 for none.
    static s32 EntranceOf(const std::vector<stoCoParkEntrance*>& entrances, const stoCoTourist* tourist)
    {
        // The search stops at the first entrance holding the tourist, so one held by two entrances
        // would be reported under the lower index.
        for (size_t i = 0; i < entrances.size(); ++i)
            if (entrances[i]->HasTourist(tourist))
                return (s32)i;
        return -1;
    }
    // Goes through OnChildAdded rather than calling an entrance directly, so the domain makes the
    // choice and moves its cursor. The entity argument is null because joining as a tourist does
    // not need it here.
    void Enter(stoCoGemDomain* domain, stoCoTourist* tourist)
    {
        // The slot decides whether an activity has room, and a null one means no room anywhere. A
        // named local is needed because the call takes an address, which stays good for that call
        // alone.
        const stTimeSlot slot = Slot();
        domain->OnChildAdded(nullptr, tourist, &slot);
    }
};

TEST_F(GemDomainTest, TouristsEnterThroughTheEntrancesInTurn)
{
    struct Row
    {
        const char* what;
        // Index of the entrance used last, not of the next one to try: the domain steps on before
        // it asks. Starting at 0 with three open entrances, the first tourist therefore goes to
        // index 1, which the row names call P2.
        u32 cursor;
        // Places per entrance, which also fixes how many entrances the row's domain has. A 0 makes
        // an entrance that is always full.
        std::vector<u32> room;
        std::vector<s32> expected; // entrance of each tourist in turn, -1 none
        u32 cursorAfter;
    };
    // With room {5, 0, 5} and cursor 0 the domain steps to 1, finds it full and settles on 2; the
    // next tourist gets 0, the one after passes 1 again and gets 2, the last gets 0, where the
    // cursor stays. With cursor 7 and three entrances the start is 7 % 3 = 1, so the tries go 2,
    // 0, 1, and with no room anywhere the cursor ends at 1.
    const Row rows[] = {
        {"P2, P3, P1 then P2", 0, {5, 5, 5}, {1, 2, 0, 1}, 1},
        {"a full entrance is passed", 0, {5, 0, 5}, {2, 0, 2, 0}, 0},
        {"all full: each tried once, the cursor back where it was", 1, {0, 0, 0}, {-1, -1}, 1},
        {"cursor past a shrunk end: reduced first, each tried once", 7, {0, 0, 0}, {-1}, 1},
        {"cursor past a shrunk end still admits", 7, {5, 5, 5}, {2, 0}, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A new domain for each row, so neither the cursor nor the places taken carry over from
        // the row before.
        stoCoGemDomain* domain = NewDomain("North");
        std::vector<stoCoParkEntrance*> entrances;
        for (u32 room : row.room)
            entrances.push_back(NewDomainEntrance(domain, room));
        // Later lines use the same index for the local vector and for the domain's list, so a
        // missing entrance must end the test here.
        ASSERT_EQ(domain->GetParkEntrances().size(), row.room.size());
        // Set after the entrances have joined, so that nothing done while joining can alter the
        // value under test.
        domain->SetParkEntranceCursor(row.cursor);
        m_pLog->Clear();
        for (s32 expected : row.expected)
        {
            stoCoTourist* tourist = NewTourist();
            Enter(domain, tourist);
            EXPECT_EQ(EntranceOf(entrances, tourist), expected);
            // The tourist's own record must agree with the entrance's list. When nobody took the
            // tourist the question is asked with null, and the answer must be false.
            EXPECT_EQ(tourist->HasVisitedParkEntrance(expected >= 0 ? entrances[(size_t)expected] : nullptr),
                      expected >= 0);
        }
        EXPECT_EQ(domain->GetParkEntranceCursor(), row.cursorAfter);
        // Tourists that no entrance took are counted too: being turned away at the entrances does
        // not keep them out of the domain.
        EXPECT_EQ(domain->GetTourists().size(), row.expected.size());
        // A full entrance or a cursor past the end is an ordinary case and must not be reported.
        EXPECT_EQ(m_pLog->CountAsserts(), 0u);
    }
}

TEST_F(GemDomainTest, EntryEdgeCases)
{
    stoCoGemDomain* domain = NewDomain("North");
    // No entrance: the tourist is inside without one.
    stoCoTourist* early = NewTourist();
    Enter(domain, early);
    EXPECT_EQ(domain->GetTourists().size(), 1u);
    EXPECT_TRUE(early->GetStay().m_vpKnownParkEntrance.empty());

    stoCoParkEntrance* open = NewDomainEntrance(domain, 5);
    stoCoParkEntrance* closed = NewDomainEntrance(domain, 0);
    // The last argument false gives an entrance that is not the first relevant member of its
    // company. It stays in the domain's list but cannot be selected, even with 5 free places.
    stoCoParkEntrance* foreign = NewDomainEntrance(domain, 5, false);
    // An entrance whose activity has no room is not asked to add the tourist.
    domain->SetParkEntranceCursor(0);
    stoCoTourist* a = NewTourist();
    // From cursor 0 the tries run 1, 2, 0: the closed entrance has no room, the foreign one is not
    // selectable, and the open one at index 0 is reached last. Both reasons for refusal are thus
    // met before the tourist gets in.
    Enter(domain, a);
    EXPECT_TRUE(open->HasTourist(a));
    EXPECT_EQ(closed->GetTouristCount(), 0u);
    EXPECT_EQ(foreign->GetTouristCount(), 0u);
    // The tourist added twice enters once.
    Enter(domain, a);
    EXPECT_EQ(open->GetTouristCount(), 1u);
    EXPECT_EQ(std::count(domain->GetTourists().begin(), domain->GetTourists().end(), a), 1);
    // The paying booking and the satisfaction: 100 - 100 x price percent.
    auto* activity = Part<stoCoTouristActivity>(open);
    // Still one client after the second Enter, so the repeated add made no second booking either.
    EXPECT_EQ(activity->GetNumberOfClientsToday(), 1u);
    // Without a slot nobody has room.
    stoCoTourist* b = NewTourist();
    // The open entrance has 4 of its 5 places left, so the refusal comes from the null slot and
    // not from a lack of places.
    domain->OnChildAdded(nullptr, b, nullptr);
    EXPECT_TRUE(b->GetStay().m_vpKnownParkEntrance.empty());
    // A removed tourist leaves the domain; the exit switch is off, so the entrance keeps it.
    domain->OnChildRemoved(nullptr, a);
    EXPECT_EQ(std::count(domain->GetTourists().begin(), domain->GetTourists().end(), a), 0);
    EXPECT_TRUE(open->HasTourist(a));
}

TEST_F(GemDomainTest, SelectableEntrancesAndTheirAssertions)
{
    stoCoGemDomain* domain = NewDomain("North");
    stoCoParkEntrance* mine = NewDomainEntrance(domain, 5);
    stoCoParkEntrance* other = NewDomainEntrance(domain, 5, false);
    // These two entities lack one link each: the first has a company agent that was never joined
    // to a company, the second has no agent at all. Each missing link has its own assertion text.
    ceEntity* loose = NewEntity({"STOCOPARKENTRANCE", "SGMCOCOMPANYAGENT"}, EntranceSection(1, "North"));
    auto* noCompany = Part<stoCoParkEntrance>(loose);
    ceEntity* bare = NewEntity({"STOCOPARKENTRANCE"}, EntranceSection(1, "North"));
    auto* noAgent = Part<stoCoParkEntrance>(bare);
    struct Row
    {
        const char* what;
        stoCoParkEntrance* entrance;
        bool selectable;
        // Null where the answer must come without a report; otherwise the exact text expected.
        const char* assertion;
    };
    const Row rows[] = {
        {"first relevant member of its company", mine, true, nullptr},
        {"another member comes first", other, false, nullptr},
        {"agent without company", noCompany, false,
         "stoCoGemDomain::IsSelectableParkEntrance : tourist activity component has no company associated with"},
        {"no company agent", noAgent, false,
         "stoCoGemDomain::IsSelectableParkEntrance : tourist activity component has no company agent component "
         "associated with"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Asked twice to show that the assertion is raised on each call and is not silenced after
        // the first.
        for (int call = 1; call <= 2; ++call)
        {
            m_pLog->Clear();
            EXPECT_EQ(stoCoGemDomain::IsSelectableParkEntrance(row.entrance), row.selectable);
            // The total is checked besides the text below, so an extra assertion with other
            // wording would fail too.
            EXPECT_EQ(m_pLog->CountAsserts(), row.assertion ? 1u : 0u);
            if (row.assertion)
            {
                EXPECT_EQ(m_pLog->CountAsserts(row.assertion), 1u);
            }
        }
    }
    // Track counters: only selectable entrances count.
    const u32 none = 0, two = 2;
    const f32 shortLine = 100.0f, longLine = 400.0f;
    mine->SetConnectedLineCount(&none);
    mine->SetConnectedLineLength(&shortLine);
    other->SetConnectedLineCount(&two);
    other->SetConnectedLineLength(&longLine);
    // The selectable entrance has no line, which makes one unavailable track, yet its 100 m still
    // count. The other entrance's 400 m are left out because it is not selectable, hence 100 and
    // not 500.
    domain->UpdateTrackCounters();
    EXPECT_EQ(domain->GetUnavailableTrackCount(), 1u);
    EXPECT_EQ(domain->GetTotalTrackLength(), 100.0f);
    mine->SetConnectedLineCount(&two);
    domain->UpdateTrackCounters();
    EXPECT_EQ(domain->GetUnavailableTrackCount(), 0u);
    // The first selectable entrance's activity with room at that hour answers.
    EXPECT_TRUE(domain->HasActiveParkEntrance(10));
    // Nobody has entered and all places are free, so it is the hour alone that turns the answer.
    EXPECT_FALSE(domain->HasActiveParkEntrance(20));
}

TEST_F(GemDomainTest, MembersJoinByNameAndLeave)
{
    stoCoGemDomain* domain = NewDomain("North");
    ceEntity* named = NewEntity({"STOCOTOURISTACTIVITY"}, ActivitySection(5, "North"));
    ceEntity* elsewhere = NewEntity({"STOCOTOURISTACTIVITY"}, ActivitySection(5, "South"));
    ceEntity* plain = NewEntity({"STOCOPARKENTRANCE"}, EntranceSection(1, nullptr));
    // Each entity is offered with both kinds of component. Part gives null for a kind the entity
    // lacks, and the check below drops those. One of the three entities carries the domain's name,
    // so one member is expected: "South" is another domain and the third has no name at all.
    for (ceEntity* entity : {named, elsewhere, plain})
        for (ceComponent* part :
             {(ceComponent*)Part<stoCoTouristActivity>(entity), (ceComponent*)Part<stoCoParkEntrance>(entity)})
            if (part)
                domain->OnChildAdded(entity, part, nullptr);
    ASSERT_EQ(domain->GetActivities().size(), 1u);
    EXPECT_EQ(domain->GetActivities()[0], Part<stoCoTouristActivity>(named));
    EXPECT_EQ(Part<stoCoTouristActivity>(named)->GetParentDomain(), domain);
    EXPECT_TRUE(domain->GetParkEntrances().empty());
    EXPECT_TRUE(domain->HasMember(Part<stoCoTouristActivity>(named)));
    // Joining again changes nothing; a member whose parent domain is this one joins.
    domain->OnChildAdded(named, Part<stoCoTouristActivity>(named), nullptr);
    EXPECT_EQ(domain->GetActivities().size(), 1u);
    // This entrance was refused above for want of a name. Setting the parent domain first is the
    // second way in, so the same call now succeeds.
    Part<stoCoParkEntrance>(plain)->SetParentDomain(domain);
    domain->OnChildAdded(plain, Part<stoCoParkEntrance>(plain), nullptr);
    EXPECT_EQ(domain->GetParkEntrances().size(), 1u);
    // Detached: the members forget the domain, the lists stay.
    domain->DetachChildren();
    EXPECT_EQ(Part<stoCoTouristActivity>(named)->GetParentDomain(), nullptr);
    EXPECT_EQ(Part<stoCoParkEntrance>(plain)->GetParentDomain(), nullptr);
    EXPECT_EQ(domain->GetActivities().size(), 1u);
    // The member's parent domain is already null here, so removal must find it by the domain's
    // list and not by that pointer.
    domain->OnChildRemoved(named, Part<stoCoTouristActivity>(named));
    domain->OnChildRemoved(plain, Part<stoCoParkEntrance>(plain));
    EXPECT_TRUE(domain->GetActivities().empty());
    EXPECT_TRUE(domain->GetParkEntrances().empty());
}

TEST_F(GemDomainTest, CashFlowStaffAndPathCheck)
{
    stoCoGemDomain* domain = NewDomain("North");
    stoCoParkEntrance* selectable = NewDomainEntrance(domain, 5);
    stoCoParkEntrance* foreign = NewDomainEntrance(domain, 5, false);
    // The loose entity has an activity, a company and jobs but no entrance; the bare one has the
    // activity alone. Between them they cover the path without an entrance and the missing company
    // component.
    ceEntity* loose = NewEntity({"STOCOTOURISTACTIVITY", "STOCOGEMTOURISMSMALLCOMPANY", "STOCOGEMTOURISMJOBPROVIDER"},
                                ActivitySection(5, "North"));
    ceEntity* bare = NewEntity({"STOCOTOURISTACTIVITY"}, ActivitySection(5, "North"));
    for (ceEntity* entity : {loose, bare})
        domain->OnChildAdded(entity, Part<stoCoTouristActivity>(entity), nullptr);
    // The entrances' activities join too.
    for (stoCoParkEntrance* entrance : {selectable, foreign})
    {
        auto* activity = Part<stoCoTouristActivity>(entrance);
        // The parent domain is set before the add because it is what lets a member join when it
        // does not match by name.
        activity->SetParentDomain(domain);
        domain->OnChildAdded(nullptr, activity, nullptr);
    }
    // Four activities: the loose one, the bare one and those of the two entrances. The counts
    // below rest on this number.
    ASSERT_EQ(domain->GetActivities().size(), 4u);
    m_pLog->Clear();
    // An entrance's company can be reached through the entrance list and through the activity
    // list. Its count of 1 shows that it is updated once and not twice.
    domain->UpdateChildrenCashFlow();
    // The loose activity once, each entrance once (with its activity), the bare one asserts.
    EXPECT_EQ(Part<stoDomainTestCompany>(loose)->m_iUpdates, 1);
    EXPECT_EQ(Part<stoDomainTestCompany>(selectable)->m_iUpdates, 1);
    EXPECT_EQ(Part<stoDomainTestCompany>(foreign)->m_iUpdates, 1);
    EXPECT_EQ(m_pLog->CountAsserts("stoCoGemDomain::UpdateChildrenCashFlow : tourist activity component has no gem "
                                   "small component component associated with"),
              1u);
    // Unstaffed: the loose activity and the selectable entrance's, not the foreign one's.
    m_pLog->Clear();
    domain->UpdateStaffCounters();
    // Of the four activities the bare one asserts instead of being counted and the foreign
    // entrance's is passed over, which leaves 2.
    EXPECT_EQ(domain->GetUnstaffedActivityCount(), 2u);
    EXPECT_EQ(m_pLog->CountAsserts("stoCoGemDomain::UpdateStaffCounters"), 1u);

    // The path check: only with a path component, the first entrance set meanwhile.
    stoDomainTestGem gem;
    // Company, gem and known entrance are put in place first, so that the zero checks below come
    // from the tourist having no path component.
    JoinCompany(selectable->GetEntity(), nullptr, &gem);
    stoCoTourist* tourist = NewTourist();
    tourist->AddParkEntrance(selectable);
    stoActivity booked;
    domain->ProcessTouristActivity(tourist, booked);
    EXPECT_EQ(gem.m_iChecks, 0);
}

TEST_F(GemDomainTest, SectionNameAndDynamicParameters)
{
    struct Row
    {
        const char* what;
        const char* xml;
        const char* name;
        size_t errors;
        size_t asserts;
        bool defined;
    };
    // A missing name and an empty one are reported by different means: the first logs an error and
    // no assertion, the second asserts and logs no error. In both cases reading goes on and the
    // name ends up empty.
    const Row rows[] = {
        {"named, with parameters",
         "<GemDomain><Name>North</Name><Activity><UpkeepIncreasePercentage>1</UpkeepIncreasePercentage>"
         "<TouristPercentage>2</TouristPercentage><TrackPercentage>3</TrackPercentage><AdditionnalWorkers>"
         "<T1>1</T1><T2>0</T2><T3>0</T3><T4>0</T4></AdditionnalWorkers></Activity></GemDomain>",
         "North", 0, 0, true},
        {"no name: an error, the empty name", "<GemDomain></GemDomain>", "", 1, 0, false},
        {"an empty name asserts", "<GemDomain><Name></Name></GemDomain>", "", 0, 1, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        oxXML document;
        ASSERT_TRUE(document.ParseText(row.xml));
        stoPsGemDomain section;
        m_pLog->Clear();
        section.Create(&document, document.GetFirstChild());
        EXPECT_STREQ(section.GetName().c_str(), row.name);
        EXPECT_EQ(m_pLog->Count(oxLogType_ERROR, "stoPsGemDomain::Create : Can't find Name in file <>"), row.errors);
        EXPECT_EQ(m_pLog->CountAsserts("stoPsGemDomain::Create : Gem domain has no name"), row.asserts);
        // Null stands for parameters the section never gave, so callers must test the pointer
        // before use.
        EXPECT_EQ(section.GetDynamicParameters() != nullptr, row.defined);
    }
    // The domain's own activity takes the parameters when it has jobs too.
    auto* section = new stoPsGemDomain();
    section->m_strName = "West";
    section->m_DynamicParameters.m_bDefined = true;
    ceEntity* entity = NewEntity({"STOCOGEMDOMAIN", "STOCOTOURISTACTIVITY", "STOCOGEMTOURISMJOBPROVIDER"}, section,
                                 ActivitySection(5));
    // Refresh is what hands the parameters over. The checks below compare addresses: activity and
    // job provider point into the section itself, so a later change to it reaches both and it has
    // to outlive them.
    Part<stoCoGemDomain>(entity)->Refresh();
    EXPECT_EQ(Part<stoCoTouristActivity>(entity)->GetDynamicParameters(), &section->m_DynamicParameters);
    EXPECT_EQ(Part<stoCoGemTourismJobProvider>(entity)->GetDynamicParameters(), &section->m_DynamicParameters);
    EXPECT_EQ(stoPropertyText(*Part<stoCoGemDomain>(entity), "GemDomain/Prototype/Name"), "West");
}

TEST_F(GemDomainTest, TrackLengthDrivesTheDomainActivityCapacity)
{
    struct Row
    {
        const char* what;
        f32 trackPercentage;
        f32 touristPercentage;
        f32 length;
        u32 capacity;
    };
    // 50 percent of 400 m gives 200. One percent gives 4, below the section's 20, so 20 stands as
    // the floor. With a tourist percentage set the tracks are not looked at: 10 percent of no
    // tourists is 0, and the floor applies again although the tracks would have given 200.
    const Row rows[] = {
        {"half of 400 m of tracks", 50.0f, 0.0f, 400.0f, 200u},
        {"below the section's capacity: the section's", 1.0f, 0.0f, 400.0f, 20u},
        {"the tourist percentage comes first (no tourists)", 50.0f, 10.0f, 400.0f, 20u},
        {"no track percentage", 0.0f, 0.0f, 400.0f, 20u},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        stoCoGemDomain* domain = NewDomain("North");
        stoPsGemDomain* section = domain->GetPrototype();
        // GetDynamicParameters answers null while this flag is off, so it is set before the
        // parameters are shared.
        section->m_DynamicParameters.m_bDefined = true;
        section->m_DynamicParameters.m_fTrackPercentage = row.trackPercentage;
        section->m_DynamicParameters.m_fTouristPercentage = row.touristPercentage;
        domain->ShareDynamicParameters();
        stoCoParkEntrance* entrance = NewDomainEntrance(domain, 5);
        const u32 lines = 1;
        entrance->SetConnectedLineCount(&lines);
        entrance->SetConnectedLineLength(&row.length);
        // The total length has to be gathered before UpdateCapacity, which takes its percentage of
        // that total.
        domain->UpdateTrackCounters();
        auto* activity = Part<stoCoTouristActivity>(domain);
        activity->UpdateCapacity();
        EXPECT_EQ(activity->GetCapacity(), row.capacity);
    }
}

TEST_F(GemDomainTest, LeavingTouristIsReleasedByItsEntrances)
{
    stoCoGemDomain* domain = NewDomain("North");
    stoCoParkEntrance* first = NewDomainEntrance(domain, 5);
    stoCoParkEntrance* second = NewDomainEntrance(domain, 5);
    stoCoTourist* tourist = NewTourist();
    for (stoCoParkEntrance* entrance : {first, second})
    {
        // Both sides of the link are made by hand: the entrance lists the tourist, and the tourist
        // remembers the entrance. LeaveAll starts from the tourist, so it needs the second half to
        // find the entrances.
        ASSERT_TRUE(entrance->AddTourist(tourist));
        tourist->AddParkEntrance(entrance);
    }
    tourist->LeaveAll();
    EXPECT_EQ(first->GetTouristCount(), 0u);
    EXPECT_EQ(second->GetTouristCount(), 0u);
    // Leaving empties the entrances' lists but keeps the tourist's memory of where it has been.
    EXPECT_EQ(tourist->GetStay().m_vpKnownParkEntrance.size(), 2u);
}

// Objects are saved as ids given in the order of registration, so the writing and the reading side
// must register the same kinds in the same order: tourist 1, activity 2, entrance 3.
class GemDomainChunk : public GemDomainTest
{
protected:
    // Registrations of a tourist, an activity and an entrance (ids 1, 2, 3), then the chunk.
    static std::vector<u8> ThreeRegistered(const std::vector<u8>& chunk)
    {
        // Three separate variables are needed because each registered address gets its own id;
        // their equal values play no part. The golden test compares these bytes with those of real
        // objects.
        std::vector<u8> bytes = Written([](oxStreamIO&, cbSave& save) {
            static const s32 first = 0, second = 0, third = 0;
            save.RegisterObject(&first);
            save.RegisterObject(&second);
            save.RegisterObject(&third);
        });
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        return bytes;
    }
    // Each list is a u32 count followed by that many u32 ids, in the order tourists, activities,
    // entrances. {{1}, {2}, {3}} thus writes 1 1, 1 2, 1 3.
    static std::vector<u8> Lists(const std::vector<std::vector<u32>>& lists)
    {
        return ThreeRegistered(sbChunkBytes(1, [&](oxStreamIO& out) {
            for (const std::vector<u32>& ids : lists)
            {
                sbPut<u32>(out, (u32)ids.size());
                for (u32 id : ids)
                    sbPut<u32>(out, id);
            }
        }));
    }
    void SetUp() override
    {
        GemDomainTest::SetUp();
        m_pDomain = NewDomain("North");
        m_pTourist = NewTourist();
        m_pEntrance = NewDomainEntrance(m_pDomain, 5);
        // The entrance's own activity, which is not yet in the domain's list; a test that wants it
        // there has to add it.
        m_pActivity = Part<stoCoTouristActivity>(m_pEntrance);
    }
    stoCoGemDomain* Read(const std::vector<u8>& bytes, bool* ok, bool withActivity = true)
    {
        // Read into a fresh domain, so whatever its lists hold afterwards came from the bytes.
        stoCoGemDomain* read = NewDomain("Read");
        ReadBackInto(read, bytes, ok, withActivity);
        return read;
    }
    void ReadBackInto(stoCoGemDomain* read, const std::vector<u8>& bytes, bool* ok, bool withActivity)
    {
        *ok = ReadBack(bytes, [&](oxStreamIO& in, cbSave& save) {
            save.RegisterObject(m_pTourist, 0, stoCoTourist::E_COMPONENT_TYPE);
            // A vanished activity is registered as null rather than left out, so it still uses up
            // id 2 and the entrance keeps id 3.
            save.RegisterObject(withActivity ? m_pActivity : nullptr, 0, stoCoTouristActivity::E_COMPONENT_TYPE);
            save.RegisterObject(m_pEntrance, 0, stoCoParkEntrance::E_COMPONENT_TYPE);
            return read->Serialize(in, &save);
        });
    }
    stoCoGemDomain* m_pDomain = nullptr;
    stoCoTourist* m_pTourist = nullptr;
    stoCoParkEntrance* m_pEntrance = nullptr;
    stoCoTouristActivity* m_pActivity = nullptr;
};

TEST_F(GemDomainChunk, GoldenRoundTripAndAVanishedActivity)
{
    Enter(m_pDomain, m_pTourist);
    m_pActivity->SetParentDomain(m_pDomain);
    m_pDomain->OnChildAdded(nullptr, m_pActivity, nullptr);
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) {
        // Registered before the domain is written, and in the order the reading side repeats, so
        // that the ids stand for the same kinds of object.
        save.RegisterObject(m_pTourist);
        save.RegisterObject(m_pActivity);
        save.RegisterObject(m_pEntrance);
        m_pDomain->Serialize(out, &save);
    });
    ExpectGolden("stoCoGemDomain_v1.bin", bytes);
    EXPECT_EQ(bytes, Lists({{1}, {2}, {3}}));
    bool ok = false;
    // Read from the stored file and not from the bytes just written, so saves already made must
    // stay readable.
    stoCoGemDomain* read = Read(Golden("stoCoGemDomain_v1.bin"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read->GetTourists(), oxVector<stoCoTourist*>{m_pTourist});
    EXPECT_EQ(read->GetActivities(), oxVector<stoCoTouristActivity*>{m_pActivity});
    EXPECT_EQ(read->GetParkEntrances(), oxVector<stoCoParkEntrance*>{m_pEntrance});
    // The saved activity no longer exists: its null entry goes at the first refresh.
    stoCoGemDomain* vanished = Read(Golden("stoCoGemDomain_v1.bin"), &ok, false);
    EXPECT_TRUE(ok);
    ASSERT_EQ(vanished->GetActivities().size(), 1u);
    EXPECT_EQ(vanished->GetActivities()[0], nullptr);
    vanished->Refresh();
    EXPECT_TRUE(vanished->GetActivities().empty());
    EXPECT_EQ(vanished->GetParkEntrances().size(), 1u);
}

TEST_F(GemDomainChunk, DamagedChunksAndForeignReferences)
{
    struct Row
    {
        const char* what;
        std::vector<u8> bytes;
        bool ok;
        size_t tourists, activities, entrances;
    };
    // At four bytes an id, 0x40000000 ids would take 4 GiB, a product that wraps to 0 in 32 bits,
    // so the size must not be worked out that way. The second row has an empty tourist list and
    // then claims 9 activities with no id behind them. In the third each id names an object of the
    // wrong class; reading succeeds and each list keeps one null entry.
    const Row rows[] = {
        {"tourist count beyond the bytes",
         ThreeRegistered(sbChunkBytes(1, [](oxStreamIO& out) { sbPut<u32>(out, 0x40000000u); })), false, 0, 0, 0},
        {"activity count beyond the bytes",
         ThreeRegistered(sbChunkBytes(1,
                                      [](oxStreamIO& out) {
                                          sbPut<u32>(out, 0);
                                          sbPut<u32>(out, 9);
                                      })),
         false, 0, 0, 0},
        {"references of another class stay null", Lists({{3}, {1}, {2}}), true, 1, 1, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Taken before reading because the log is not cleared here; only errors added by this row
        // should count.
        const size_t errors = m_pLog->Count(oxLogType_ERROR);
        // Starts as the opposite of the expected result, so a read that never sets it fails the
        // check.
        bool ok = !row.ok;
        stoCoGemDomain* read = Read(row.bytes, &ok);
        EXPECT_EQ(ok, row.ok);
        if (!row.ok)
        {
            EXPECT_GT(m_pLog->Count(oxLogType_ERROR), errors);
        }
        // After a failed read all three lists must be empty, with no half-read part left behind.
        EXPECT_EQ(read->GetTourists().size(), row.tourists);
        EXPECT_EQ(read->GetActivities().size(), row.activities);
        EXPECT_EQ(read->GetParkEntrances().size(), row.entrances);
        for (stoCoTourist* tourist : read->GetTourists())
            EXPECT_EQ(tourist, nullptr);
        // A null entrance asserts once per walk and is passed over.
        if (row.ok)
        {
            m_pLog->Clear();
            Enter(read, NewTourist());
            EXPECT_EQ(m_pLog->CountAsserts("stoCoGemDomain::OnTouristEnter : NULL park entrance component found"), 1u);
            // Refresh is what drops null entries, so until then code walking the lists has to
            // expect them.
            read->Refresh();
            EXPECT_TRUE(read->GetParkEntrances().empty());
        }
    }
}

TEST_F(GemDomainChunk, SectionGoldenAndTheFirstVersion)
{
    stoPsGemDomain section;
    section.m_strName = "North";
    section.m_DynamicParameters.m_bDefined = true;
    section.m_DynamicParameters.m_fTrackPercentage = 12.5f;
    // The array counts from 0 and the worker types from 1: index 1 is read back below as type 2.
    section.m_DynamicParameters.m_auAdditionalWorkers[1] = 3;
    auto out = NewWriter();
    ASSERT_TRUE(section.Serialize(*out));
    const std::vector<u8> bytes = BytesOf(*out);
    ExpectGolden("stoPsGemDomain_v2.bin", bytes);
    // The first version held the name and nothing more, which is why its parameters must come back
    // as not defined.
    const std::vector<u8> first = sbChunkBytes(1, [](oxStreamIO& o) {
        oxFixedString name("South");
        name.Serialize(o);
    });
    ExpectGolden("stoPsGemDomain_v1.bin", first);
    struct Row
    {
        const char* file;
        const char* name;
        bool defined;
    };
    for (const Row& row : {Row{"stoPsGemDomain_v2.bin", "North", true}, Row{"stoPsGemDomain_v1.bin", "South", false}})
    {
        SCOPED_TRACE(row.file);
        stoPsGemDomain read;
        auto in = ReaderOfBytes(Golden(row.file));
        ASSERT_TRUE(read.Serialize(*in));
        EXPECT_STREQ(read.GetName().c_str(), row.name);
        // Must stop the test on a mismatch, since the pointer is used right after.
        ASSERT_EQ(read.GetDynamicParameters() != nullptr, row.defined);
        if (row.defined)
        {
            EXPECT_EQ(read.GetDynamicParameters()->GetTrackPercentage(), 12.5f);
            EXPECT_EQ(read.GetDynamicParameters()->GetAdditionalWorkers(2), 3u);
        }
        auto again = NewWriter();
        read.Serialize(*again);
        if (row.defined)
        {
            // Reading and writing again must give the same bytes, so no field is lost or reordered
            // on the way. This is asked of the second version alone, the form in which the section
            // above was written.
            EXPECT_EQ(BytesOf(*again), bytes);
        }
    }
}
} // namespace
