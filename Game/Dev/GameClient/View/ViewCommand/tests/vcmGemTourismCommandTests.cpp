// The gem tourism commands: the budget command's texts and what it does to the
// selected building's activity, hotel and gem tourism job provider (or those of
// its company's main building), the tourist profile command, and records of both
// read back from command-file text and replayed.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntityManager.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scTimeManager.h"
#include "sczCoJobProvider.h"
#include "sczPsJobProvider.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoGemTourismWorker.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoCoWorkerBarrack.h"
#include "stoPsTouristActivity.h"
#include "stoPsTouristHotel.h"
#include "stoPsWorkerBarrack.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"
#include "vcmCommandBudget.h"
#include "vcmCommandGemTourism.h"
#include "vcmViewTestReceivers.h"

namespace
{
// Makes every worker design's entity from the test's worker prototype.
class vcmWorkerFactory : public ceEntityManager
{
public:
    // The prototype is borrowed: it is neither copied nor deleted here, so it has to outlive the
    // factory.
    explicit vcmWorkerFactory(ceEntityPrototype* worker) : m_pWorker(worker) {}
    using ceEntityManager::CreateEntity;
    // Whatever design path is asked for, the entity is built from the one worker prototype, so no
    // design file is needed. The path is merely noted, and the qualified call picks the base
    // overload that takes a prototype.
    ceEntity* CreateEntity(const char* path, bool listed) override
    {
        m_vPaths.push_back(path);
        return ceEntityManager::CreateEntity(m_pWorker, listed);
    }
    // Requested paths in order, repeats included; the hiring test compares the whole list.
    std::vector<std::string> m_vPaths;

private:
    ceEntityPrototype* m_pWorker;
};

// Start and end are stored unchecked. The closed flag is not set here, so it keeps the slot's own
// default.
stTimeSlot vcmSlot(u32 start, u32 end, bool unlocked = true)
{
    stTimeSlot slot;
    slot.m_uStartTime = start;
    slot.m_uEndTime = end;
    slot.m_bUnlocked = unlocked;
    return slot;
}

// Gives the tests a small world with time, budget and tourism managers and one current tourist
// set. A test builds entities with NewBuilding, picks one with Select, then sends command texts
// through Run or records through ThroughCommandFile, and reads the result back from the building's
// components.
class GemTourismCommands : public vcmViewCommandFixture
{
protected:
    // The order matters: the tourism manager must exist before the pools that receive it, the
    // pools are added before the patterns that name them, and the patterns come before the
    // prototypes made from them.
    void SetUp() override
    {
        vcmViewCommandFixture::SetUp();
        m_pTime = std::make_unique<scTimeManager>();
        m_pTime->Init();
        m_pBudget = std::make_unique<scBudgetManager>();
        ASSERT_TRUE(m_pBudget->Init());
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_ActivitySections, "TOURISTACTIVITY", "TouristActivity",
                                  stoPsTouristActivity::E_SECTION_TYPE);
        ceTestWorld::InitSections(m_HotelSections, "TOURISTHOTEL", "TouristHotel", stoPsTouristHotel::E_SECTION_TYPE);
        ceTestWorld::InitSections(m_JobSections, "JOBPROVIDER", "JobProvider", sczPsJobProvider::E_SECTION_TYPE);
        m_pTourism = std::make_unique<stoTouristManager>();
        // The five tourism pools below are handed this manager as their last argument; the four
        // company, job and budget pools after them are not.
        ceComponentManager* tourism = m_pTourism.get();
        m_pWorld->AddPool<stoCoTouristHotel>("STOCOTOURISTHOTEL", stoCoTouristHotel::E_COMPONENT_TYPE, 0, nullptr,
                                             tourism);
        m_pWorld->AddPool<stoCoTouristActivity>("STOCOTOURISTACTIVITY", stoCoTouristActivity::E_COMPONENT_TYPE, 0,
                                                nullptr, tourism);
        // The 63 has to match the component type that NewBarrack asks its entity for.
        m_pWorld->AddPool<stoCoWorkerBarrack>("STOCOWORKERBARRACK", 63, 0, nullptr, tourism);
        m_pWorld->AddPool<stoCoGemTourismJobProvider>(
            "STOCOGEMTOURISMJOBPROVIDER", stoCoGemTourismJobProvider::E_COMPONENT_TYPE, 0, nullptr, tourism);
        m_pWorld->AddPool<stoCoGemTourismWorker>("STOCOGEMTOURISMWORKER", 65, 0, nullptr, tourism);
        m_pWorld->AddPool<sgmCoCompany>("SGMCOCOMPANY", sgmCoCompany::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sczCoJobProvider>("SCZCOJOBPROVIDER", sczCoJobProvider::E_COMPONENT_TYPE);
        m_pWorld->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE);
        // The first list is empty and the second holds the optional components, so a building gets
        // just those that NewBuilding names. The worker and barrack patterns instead put their
        // single component in the first list.
        m_pBuilding =
            m_pWorld->AddPattern("GEMBUILDING", {},
                                 {"STOCOTOURISTACTIVITY", "STOCOTOURISTHOTEL", "STOCOGEMTOURISMJOBPROVIDER",
                                  "SGMCOCOMPANY", "SGMCOCOMPANYAGENT", "SCZCOJOBPROVIDER", "SCCOBUDGETAGENT"});
        m_pWorkerPrototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("WORKER", {"STOCOGEMTOURISMWORKER"}));
        m_pBarrackPrototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("BARRACK", {"STOCOWORKERBARRACK"}));
        // The set is made current because a profile is installed through the current set; the
        // profile test later destroys it to see what happens without one.
        m_pTourism->CreateTouristSet("GemSki");
        m_pSet = m_pTourism->GetTouristSet("GemSki");
        m_pSet->Ignite(0);
        ASSERT_TRUE(m_pTourism->SetCurrentTouristSet("GemSki"));
        // Must be the cursor kind whose selection list Select fills, or the commands would look at
        // another list.
        m_Receivers.m_iCurrentCursor = vcmECursorKind_PLAY;
    }
    // Takes things down from the users to what they use: the entities go first, while the managers
    // and pools behind their components still exist, and the base fixture goes last.
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        // Null in tests that never called UseWorkerFactory. Hired workers belong to the factory,
        // not to m_vEntities, so they are destroyed separately.
        if (m_pFactory)
            m_pFactory->DestroyAllEntities();
        m_pFactory.reset();
        m_pTourism.reset();
        m_JobSections.Exit();
        m_HotelSections.Exit();
        m_ActivitySections.Exit();
        m_pWorld.reset();
        m_pBudget->Exit();
        m_pBudget.reset();
        m_pTime->Exit();
        m_pTime.reset();
        vcmViewCommandFixture::TearDown();
    }

    // What a building of the test holds.
    struct Building
    {
        std::vector<stTimeSlot> slots; // an activity with these slots, when not empty
        bool hotel = false;
        std::vector<stoGemTourismJob> jobs; // a gem tourism job provider with these jobs, when not empty
        u32 cityJobs = 0;                   // a city job provider and a budget agent, when not 0
        // Needed for a building passed to JoinCompany. It also brings a budget agent, just as
        // cityJobs does.
        bool companyAgent = false;
        bool company = false; // the company component
    };
    // Works in three stages: it collects the names of the wanted components, fills a new prototype
    // with their sections, then creates the entity and writes the jobs into the live component. A
    // default Building gives an entity with none of the optional components.
    ceEntity* NewBuilding(const Building& b)
    {
        std::vector<std::string> optional;
        if (!b.slots.empty())
            optional.push_back("STOCOTOURISTACTIVITY");
        if (b.hotel)
            optional.push_back("STOCOTOURISTHOTEL");
        if (!b.jobs.empty())
            optional.push_back("STOCOGEMTOURISMJOBPROVIDER");
        if (b.cityJobs)
            optional.push_back("SCZCOJOBPROVIDER");
        // One condition covers both reasons, so the name is added once even for a building with
        // both, such as the main building with 4 city jobs and a company agent.
        if (b.cityJobs || b.companyAgent)
            optional.push_back("SCCOBUDGETAGENT");
        if (b.companyAgent)
            optional.push_back("SGMCOCOMPANYAGENT");
        if (b.company)
            optional.push_back("SGMCOCOMPANY");
        // A prototype per building, so the sections added below cannot change a building made
        // earlier.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pBuilding, optional);
        if (!b.slots.empty())
        {
            auto* section = new stoPsTouristActivity();
            section->m_vTimeSlots.assign(b.slots.begin(), b.slots.end());
            section->m_uCustomerCapacity = 10;
            // The price tests count on these figures: 12.5 is what a reset restores, 30 lies
            // within 1 to 50 and is taken, 80 lies outside and is ignored.
            section->m_fCustomerPrice = 12.5f;
            section->m_fCustomerMinPrice = 1.0f;
            section->m_fCustomerMaxPrice = 50.0f;
            prototype->AddSection(section);
        }
        if (b.hotel)
        {
            auto* section = new stoPsTouristHotel();
            // The price that RESETHOTELPRICE is expected to bring back.
            section->m_dDefaultPriceForTourist = 40.0;
            prototype->AddSection(section);
        }
        if (b.cityJobs)
        {
            auto* section = new sczPsJobProvider();
            // One entry holding the number of jobs: for cityJobs 4 the table is {4}, not four
            // entries of 1.
            section->GetMaxJobTable().GetValues().assign(1, b.cityJobs);
            section->SetMaxJob(b.cityJobs);
            prototype->AddSection(section);
        }
        ceEntity* entity = NewEntity(prototype);
        // The jobs have no section here, so they are set on the component itself, which exists
        // only once the entity does.
        if (!b.jobs.empty())
            Provider(entity)->m_vJobs = oxVector<stoGemTourismJob>(b.jobs.begin(), b.jobs.end());
        return entity;
    }
    // The entity is owned by m_vEntities until TearDown. The returned pointer stays good when more
    // are added, since a growing vector moves the owning pointers and not the entities.
    ceEntity* NewEntity(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    // A company of the buildings, with its company component on an entity of its own.
    void JoinCompany(const std::vector<ceEntity*>& members)
    {
        // The headquarter has neither city jobs nor a company agent and is not added as a member,
        // so it cannot be taken for the main building.
        Building head;
        head.company = true;
        ceEntity* headquarter = NewBuilding(head);
        static_cast<sgmCoCompany*>(headquarter->GetComponent(sgmCoCompany::E_COMPONENT_TYPE))->SetCompany(&m_Company);
        for (ceEntity* member : members)
        {
            // The component is used without a null check, so members must have been built with
            // companyAgent. The link is made both ways: the agent learns its company and the
            // company lists the agent.
            auto* agent = static_cast<sgmCoCompanyAgent*>(member->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
            agent->SetCompany(&m_Company);
            m_Company.AddMember(agent);
        }
    }
    // A barrack housing nobody yet, with places of these types.
    stoCoWorkerBarrack* NewBarrack(const std::vector<stoBarrackTypeProto>& places)
    {
        auto* barrack = static_cast<stoCoWorkerBarrack*>(NewEntity(m_pBarrackPrototype)->GetComponent(63));
        barrack->SetWorkerTypes(oxVector<stoBarrackTypeProto>(places.begin(), places.end()));
        barrack->SetElecCoverage(100.0f);
        barrack->SetWasteCoverage(100.0f);
        // The same set that SetUp made current.
        barrack->SetTouristSet(m_pSet);
        return barrack;
    }
    // Replaces the whole play selection with this one entity, so the building selected before is
    // no longer selected.
    void Select(ceEntity* entity) { m_Receivers.m_Selection[vcmECursorKind_PLAY] = {entity}; }
    // This and the two helpers below cast without checking, so use them on buildings that were
    // built with the component.
    static stoCoTouristActivity* Activity(ceEntity* e)
    {
        return static_cast<stoCoTouristActivity*>(e->GetComponent(stoCoTouristActivity::E_COMPONENT_TYPE));
    }
    static stoCoTouristHotel* Hotel(ceEntity* e)
    {
        return static_cast<stoCoTouristHotel*>(e->GetComponent(stoCoTouristHotel::E_COMPONENT_TYPE));
    }
    static stoCoGemTourismJobProvider* Provider(ceEntity* e)
    {
        return static_cast<stoCoGemTourismJobProvider*>(e->GetComponent(stoCoGemTourismJobProvider::E_COMPONENT_TYPE));
    }
    // The index follows the order of Building::slots.
    static const stoTimeSlotActivity* OwnSlot(ceEntity* e, u32 index) { return &Activity(e)->GetTimeSlots()[index]; }
    // Gives 0 both when the provider lacks the job and when the job has nobody, so the tests also
    // check the command's own result to tell the two apart.
    static u32 Workers(ceEntity* e, u32 type)
    {
        const stoGemTourismJob* job = Provider(e)->FindJobType(type);
        return job ? job->GetCurrentWorkers() : 0u;
    }
    // Init then, when it succeeded, Execute; the result of Execute, or "refused".
    std::string Run(const char* first, const char* second)
    {
        // A new command per call, so no field can carry over from the text before.
        vcmCommandBudget command(&m_Budget);
        if (!InitWith(command, first, second))
            return "refused";
        // "refused" means the text was not accepted, "not found" that it was accepted but Execute
        // returned false.
        return command.Execute() ? "done" : "not found";
    }
    // Call it before the first hiring command; TearDown then destroys the hired workers along with
    // the factory.
    void UseWorkerFactory() { m_pFactory = std::make_unique<vcmWorkerFactory>(m_pWorkerPrototype); }
    // Written as a command file writes it, read back from its text into a new command.
    template <class Command>
    std::unique_ptr<Command> ThroughCommandFile(Command& written, std::string* text = nullptr)
    {
        // The flag passed to Serialize gives the direction: false writes the command into the
        // element, true reads it back.
        oxXML out;
        oxXMLElement* element = out.AddChild("Command", written.GetDesc()->GetName().c_str());
        EXPECT_TRUE(written.Serialize(element, false));
        oxString file;
        EXPECT_TRUE(out.WriteToString(file));
        if (text)
            *text = file.c_str();
        // Parsing the text again, rather than reusing the element tree, shows that the values
        // survive as characters in a file.
        oxXML in;
        EXPECT_TRUE(in.Parse(file.c_str()));
        // Starts with default values, so whatever the tests find in it came from the text.
        auto read = std::make_unique<Command>(written.GetDesc());
        EXPECT_NE(nullptr, in.GetFirstChild());
        // ASSERT macros need a function returning void, so the null case is reported above and
        // then stepped over here.
        if (in.GetFirstChild())
        {
            EXPECT_TRUE(read->Serialize(in.GetFirstChild(), true));
        }
        return read;
    }

    // The commands are given the address of these descriptions, and the name becomes the text of
    // the record's Command element.
    ccmCommandDesc m_Budget{oxFixedString("BUDGET"), 22};
    ccmCommandDesc m_GemTourism{oxFixedString("GEMTOURISM"), 27};
    std::unique_ptr<scTimeManager> m_pTime;
    std::unique_ptr<scBudgetManager> m_pBudget;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<stoPsTouristActivity> m_ActivitySections;
    ceTypedPrototypeSectionPool<stoPsTouristHotel> m_HotelSections;
    ceTypedPrototypeSectionPool<sczPsJobProvider> m_JobSections;
    std::unique_ptr<stoTouristManager> m_pTourism;
    stoTouristSet* m_pSet = nullptr;
    ceEntityPattern* m_pBuilding = nullptr;
    ceEntityPrototype* m_pWorkerPrototype = nullptr;
    ceEntityPrototype* m_pBarrackPrototype = nullptr;
    std::unique_ptr<vcmWorkerFactory> m_pFactory;
    // A member of the fixture, so the address given to the company components stays good until
    // TearDown has destroyed the entities.
    sgmCompany m_Company;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
} // namespace

// Checks the reading of texts alone; nothing is executed. The rows pair accepted texts with near
// misses and give the full state expected after either outcome.
TEST_F(GemTourismCommands, BudgetTextsGiveTheSubCommandAndItsFields)
{
    const struct
    {
        // A name in upper or lower case, or a number: "openTimeSlot" and "3" mean the same. The
        // numbers 0 and 12, the word COUNT, an unknown name and null are refused.
        const char* first;
        const char* second;
        bool accepted;
        s32 type;
        // Times are split at semicolons: "8" is refused for want of an end, a third field is
        // ignored, "x" reads as 0 and a negative time is refused. The worker type is the single
        // digit after the first character, so "T12" gives 1 and "3" gives 0.
        u32 start, end, worker;
        // Text without a number gives 0 and is accepted, while an empty text, a negative price and
        // "1e999", too large for an f64, are refused. The reset command needs no price.
        f64 price;
    } cases[] = {
        {"openTimeSlot", "8;12", true, vcmECommandBudgetType_OPENTIMESLOT, 8, 12, 0, 0.0},
        {"3", "8;12", true, vcmECommandBudgetType_OPENTIMESLOT, 8, 12, 0, 0.0},
        {"UNLOCKTIMESLOT", "8", false, vcmECommandBudgetType_UNKNOWNCOMMAND, 0, 0, 0, 0.0},
        {"UNLOCKTIMESLOT", "8;12;", true, vcmECommandBudgetType_UNLOCKTIMESLOT, 8, 12, 0, 0.0},
        {"UNLOCKTIMESLOT", "8;12;99", true, vcmECommandBudgetType_UNLOCKTIMESLOT, 8, 12, 0, 0.0},
        {"CLOSETIMESLOT", "x;12", true, vcmECommandBudgetType_CLOSETIMESLOT, 0, 12, 0, 0.0},
        {"CLOSETIMESLOT", "-8;12", false, vcmECommandBudgetType_UNKNOWNCOMMAND, 0, 0, 0, 0.0},
        {"ADDGEMTOURISMWORKER", "T3", true, vcmECommandBudgetType_ADDGEMTOURISMWORKER, 0, 0, 3, 0.0},
        {"ADDGEMTOURISMWORKER", "3", true, vcmECommandBudgetType_ADDGEMTOURISMWORKER, 0, 0, 0, 0.0},
        {"REMOVEGEMTOURISMWORKER", "T12", true, vcmECommandBudgetType_REMOVEGEMTOURISMWORKER, 0, 0, 1, 0.0},
        {"ADDGEMTOURISMWORKER", "", false, vcmECommandBudgetType_UNKNOWNCOMMAND, 0, 0, 0, 0.0},
        {"SETHOTELCUSTOMERPRICE", "17.5", true, vcmECommandBudgetType_SETHOTELCUSTOMERPRICE, 0, 0, 0, 17.5},
        {"SETACTIVITYCUSTOMERPRICE", "abc", true, vcmECommandBudgetType_SETACTIVITYCUSTOMERPRICE, 0, 0, 0, 0.0},
        {"SETHOTELCUSTOMERPRICE", "-2", false, vcmECommandBudgetType_UNKNOWNCOMMAND, 0, 0, 0, 0.0},
        {"SETHOTELCUSTOMERPRICE", "1e999", false, vcmECommandBudgetType_UNKNOWNCOMMAND, 0, 0, 0, 0.0},
        {"SETHOTELCUSTOMERPRICE", "", false, vcmECommandBudgetType_UNKNOWNCOMMAND, 0, 0, 0, 0.0},
        {"RESETHOTELPRICE", "", true, vcmECommandBudgetType_RESETHOTELPRICE, 0, 0, 0, 0.0},
        {"removeallgemtourismworkers", nullptr, true, vcmECommandBudgetType_REMOVEALLGEMTOURISMWORKERS, 0, 0, 0, 0.0},
        {"0", "8;12", false, vcmECommandBudgetType_UNKNOWNCOMMAND, 0, 0, 0, 0.0},
        {"12", "8;12", false, vcmECommandBudgetType_UNKNOWNCOMMAND, 0, 0, 0, 0.0},
        {"COUNT", "8;12", false, vcmECommandBudgetType_UNKNOWNCOMMAND, 0, 0, 0, 0.0},
        {"NOSUCH", "8;12", false, vcmECommandBudgetType_UNKNOWNCOMMAND, 0, 0, 0, 0.0},
        {nullptr, "8;12", false, vcmECommandBudgetType_UNKNOWNCOMMAND, 0, 0, 0, 0.0},
    };
    for (const auto& c : cases)
    {
        // Null texts are swapped for a word, because a std::string must not be built from a null
        // pointer.
        SCOPED_TRACE(std::string(c.first ? c.first : "(none)") + " / " + (c.second ? c.second : "(none)"));
        // Cleared per row, so an error counted below belongs to this row.
        m_Log.Clear();
        vcmCommandBudget command(&m_Budget);
        EXPECT_EQ(c.accepted, InitWith(command, c.first, c.second));
        // The fields are compared after a refusal too: "-8;12" must leave both times at 0,
        // although its 12 could be read.
        EXPECT_EQ(c.type, command.GetInfoType().GetValue());
        EXPECT_EQ(c.start, command.GetStartTime());
        EXPECT_EQ(c.end, command.GetEndTime());
        EXPECT_EQ(c.worker, command.GetWorkerType());
        EXPECT_DOUBLE_EQ(c.price, command.GetPrice());
        // A refusal always says why.
        if (!c.accepted)
        {
            EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u);
        }
    }
}

TEST_F(GemTourismCommands, TimeSlotsOfTheSelectedActivityOrOfItsCompanysMainBuilding)
{
    Building gem;
    // The first slot starts locked and the second open, so unlocking and closing each have a slot
    // on which the change shows.
    gem.slots = {vcmSlot(8, 12, false), vcmSlot(14, 18)};
    ceEntity* activity = NewBuilding(gem);
    // Nothing selected: nothing found.
    EXPECT_EQ("not found", Run("UNLOCKTIMESLOT", "8;12"));
    Select(activity);
    // Both times have to match: a slot starts at 8, but it ends at 12 and not 13.
    EXPECT_EQ("not found", Run("UNLOCKTIMESLOT", "8;13"));
    EXPECT_FALSE(OwnSlot(activity, 0)->m_bUnlocked);
    // Without a company the slot is unlocked free, as the activity reports.
    EXPECT_EQ("done", Run("UNLOCKTIMESLOT", "8;12"));
    EXPECT_TRUE(OwnSlot(activity, 0)->m_bUnlocked);
    // The log is not cleared in this test, so the count of 1 also shows that the two failed
    // attempts above did not log this message.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                              "stoCoTouristActivity::UnlockTimeSlot : Can't find company component for an activity"));
    EXPECT_EQ("done", Run("CLOSETIMESLOT", "14;18"));
    EXPECT_TRUE(OwnSlot(activity, 1)->m_bClosed);
    // The 3 is OPENTIMESLOT by number; it undoes the closing of the line before.
    EXPECT_EQ("done", Run("3", "14;18"));
    EXPECT_FALSE(OwnSlot(activity, 1)->m_bClosed);

    // A selected member of a company whose main building (the member with city jobs)
    // holds the activity: the slot commands act there, the hotel commands find nothing.
    Building member;
    // The shop has no activity of its own, so the command can reach one only by way of the
    // company.
    member.companyAgent = true;
    // Copied from the description, not from the first building, so the hall's second slot starts
    // open whatever was done above.
    Building main = gem;
    main.companyAgent = true;
    main.cityJobs = 4;
    ceEntity* shop = NewBuilding(member);
    ceEntity* hall = NewBuilding(main);
    JoinCompany({shop, hall});
    Select(shop);
    EXPECT_EQ("done", Run("CLOSETIMESLOT", "14;18"));
    EXPECT_TRUE(OwnSlot(hall, 1)->m_bClosed);
    // The first building is neither selected nor in the company, so its slot must stay open.
    EXPECT_FALSE(OwnSlot(activity, 1)->m_bClosed);
    EXPECT_EQ("not found", Run("SETHOTELCUSTOMERPRICE", "20"));
    EXPECT_EQ("not found", Run("RESETHOTELPRICE", ""));
}

// The steps run on one building and build on each other. Both prices are compared after each step,
// which shows that setting or resetting one leaves the other alone.
TEST_F(GemTourismCommands, PricesOfTheHotelAndTheActivity)
{
    Building gem;
    gem.slots = {vcmSlot(8, 12)};
    gem.hotel = true;
    ceEntity* building = NewBuilding(gem);
    Select(building);
    const struct
    {
        const char* first;
        const char* second;
        f64 hotel, activity;
    } steps[] = {
        {"SETHOTELCUSTOMERPRICE", "75.5", 75.5, 12.5},
        {"SETACTIVITYCUSTOMERPRICE", "30", 75.5, 30.0},
        // Outside the section's range 1 to 50 the activity keeps its price.
        {"SETACTIVITYCUSTOMERPRICE", "80", 75.5, 30.0},
        {"RESETHOTELPRICE", "", 40.0, 30.0},
        {"RESETACTIVITYPRICE", nullptr, 40.0, 12.5},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(std::string(s.first) + " " + (s.second ? s.second : ""));
        // A price outside the range is not a failure: the step with 80 also reports "done", though
        // the activity stays at 30.
        EXPECT_EQ("done", Run(s.first, s.second));
        EXPECT_DOUBLE_EQ(s.hotel, Hotel(building)->GetPriceForTourist());
        EXPECT_DOUBLE_EQ(s.activity, Activity(building)->GetPrice());
    }
}

// Follows one provider through hiring and dismissal; the counts in each row are running totals,
// not changes.
TEST_F(GemTourismCommands, WorkersAreHiredAndDismissedByType)
{
    UseWorkerFactory();
    // Five places per type against two jobs per type, so the jobs are what limits the hiring.
    NewBarrack({stoBarrackTypeProto(1, 5), stoBarrackTypeProto(3, 5)});
    Building gem;
    gem.jobs = {{1, 2, {}}, {3, 2, {}}};
    ceEntity* building = NewBuilding(gem);
    Select(building);
    const struct
    {
        const char* first;
        const char* second;
        const char* result;
        u32 t1, t3;
    } steps[] = {
        {"ADDGEMTOURISMWORKER", "T3", "done", 0, 1},
        // "3" names worker type 0 and "T9" type 9: as a job the provider lacks, nobody.
        {"ADDGEMTOURISMWORKER", "3", "not found", 0, 1},
        {"ADDGEMTOURISMWORKER", "T9", "not found", 0, 1},
        {"ADDGEMTOURISMWORKER", "T12", "done", 1, 1},
        {"ADDALLGEMTOURISMWORKERS", "", "done", 2, 2},
        {"REMOVEGEMTOURISMWORKER", "T1", "done", 1, 2},
        {"REMOVEALLGEMTOURISMWORKERS", "", "done", 0, 0},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(std::string(s.first) + " " + s.second);
        // The result is a std::string, so this compares the characters and not the addresses.
        EXPECT_EQ(s.result, Run(s.first, s.second));
        EXPECT_EQ(s.t1, Workers(building, 1));
        EXPECT_EQ(s.t3, Workers(building, 3));
    }
    // One worker of type 3 from the first step, one of type 1 from "T12", then one of each from
    // ADDALLGEMTOURISMWORKERS, which fills the jobs in their order from 1,1 to 2,2. The steps that
    // found no job asked for no entity.
    EXPECT_EQ((std::vector<std::string>{
                  "Data/Design/Gem/GemTourismWorkerT3.class", "Data/Design/Gem/GemTourismWorkerT1.class",
                  "Data/Design/Gem/GemTourismWorkerT1.class", "Data/Design/Gem/GemTourismWorkerT3.class"}),
              m_pFactory->m_vPaths);
}

TEST_F(GemTourismCommands, TouristProfileTextsAndTheProfileInstalled)
{
    const struct
    {
        const char* first;
        const char* second;
        // Two separate outcomes: "3;20;10" is accepted as text, but with half of its six values
        // missing Execute returns false.
        bool accepted, executed;
        // In the order duration, consumer, sociability, athletic, gluttony, richness. A seventh
        // field is ignored, and "-20" becomes 0 here, whereas a negative slot time makes the
        // budget command refuse its text.
        vcmTouristProfileParams installed;
    } cases[] = {
        {"SETTOURISTPROFILE", "3;20;10;40;30;2", true, true, {3, 20, 10, 40, 30, 2}},
        {"settouristprofile", "5;1;2;3;4;1;99", true, true, {5, 1, 2, 3, 4, 1}},
        // A field without a number keeps the value before it (0 for a new command).
        {"1", "4;x;2;3;4;2", true, true, {4, 0, 2, 3, 4, 2}},
        {"SETTOURISTPROFILE", "3;20;10", true, false, {}},
        {"SETTOURISTPROFILE", "3;-20;10;40;30;2", true, true, {3, 0, 10, 40, 30, 2}},
        {"UNKNOWNCOMMAND", "3;20;10;40;30;2", false, false, {}},
        {"2", "3;20;10;40;30;2", false, false, {}},
        {"PROFILE", "3;20;10;40;30;2", false, false, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        // Nines appear as the expected result of no row, so a request left untouched can be told
        // from one just installed.
        m_pTourism->SetTouristProfileRequest(vcmTouristProfileParams{9, 9, 9, 9, 9, 9});
        m_Log.Clear();
        vcmCommandGemTourism command(&m_GemTourism);
        EXPECT_EQ(c.accepted, InitWith(command, c.first, c.second));
        if (!c.accepted)
        {
            EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u);
            continue;
        }
        EXPECT_EQ(c.executed, command.Execute());
        const vcmTouristProfileParams kept{9, 9, 9, 9, 9, 9};
        // After a failed Execute the nines must still be there: a profile is installed whole or
        // not at all.
        EXPECT_EQ(c.executed ? c.installed : kept, m_pTourism->GetTouristProfileRequest());
    }
    // Without a current set the profile goes nowhere.
    m_pTourism->DestroyTouristSet("GemSki");
    vcmCommandGemTourism command(&m_GemTourism);
    ASSERT_TRUE(InitWith(command, "SETTOURISTPROFILE", "3;20;10;40;30;2"));
    // A missing set is not reported as a failure.
    EXPECT_TRUE(command.Execute());
}

// Checks that a record is enough to repeat a command: first the text and effect of a profile
// record, then a run of budget records, then one written by hand with a bad value.
TEST_F(GemTourismCommands, RecordsKeepEveryValueAndReplayTheSameCity)
{
    // The profile command's record: its sub-command and the six profile values.
    vcmCommandGemTourism profile(&m_GemTourism);
    ASSERT_TRUE(InitWith(profile, "SETTOURISTPROFILE", "3;20;10;40;30;2"));
    std::string text;
    std::unique_ptr<vcmCommandGemTourism> replayed = ThroughCommandFile(profile, &text);
    // Tags are matched together with their values, so a renamed element or two swapped values
    // would show.
    for (const char* tag : {"<SubCommandID>", "<TouristProfile>", "<DurationInDays>3<", "<Consumer>20<",
                            "<Sociability>10<", "<Athletic>40<", "<Gluttony>30<", "<Richness>2<"})
        EXPECT_NE(std::string::npos, text.find(tag)) << tag << " in " << text;
    EXPECT_EQ(vcmECommandGemTourismType_SETTOURISTPROFILE, replayed->GetSubCommand().GetValue());
    EXPECT_EQ(profile.GetTouristProfile().GetParams(), replayed->GetTouristProfile().GetParams());
    // The first command was never executed, so the profile found below can come only from the
    // record.
    EXPECT_TRUE(replayed->Execute());
    EXPECT_EQ((vcmTouristProfileParams{3, 20, 10, 40, 30, 2}), m_pTourism->GetTouristProfileRequest());

    // Budget commands run on one building, then their records replayed on a second
    // one built alike: both end the same.
    UseWorkerFactory();
    // Six places for the four workers hired in all, two per building.
    NewBarrack({stoBarrackTypeProto(2, 6)});
    Building gem;
    gem.slots = {vcmSlot(8, 12, false), vcmSlot(14, 18)};
    gem.hotel = true;
    gem.jobs = {{2, 3, {}}};
    ceEntity* original = NewBuilding(gem);
    ceEntity* copy = NewBuilding(gem);
    // The repeated hiring is intended: the two records must replay as two workers, not as one.
    const std::pair<const char*, const char*> posted[] = {
        {"UNLOCKTIMESLOT", "8;12"},         {"CLOSETIMESLOT", "14;18"},    {"SETHOTELCUSTOMERPRICE", "61.25"},
        {"SETACTIVITYCUSTOMERPRICE", "22"}, {"ADDGEMTOURISMWORKER", "T2"}, {"ADDGEMTOURISMWORKER", "T2"},
    };
    std::vector<std::unique_ptr<vcmCommandBudget>> records;
    Select(original);
    for (const auto& p : posted)
    {
        vcmCommandBudget command(&m_Budget);
        ASSERT_TRUE(InitWith(command, p.first, p.second)) << p.first;
        EXPECT_TRUE(command.Execute()) << p.first;
        // Written after Execute, so the record also shows that running a command leaves its values
        // intact.
        records.push_back(ThroughCommandFile(command));
    }
    // The records act on whatever is selected when they run, so selecting the copy is all it takes
    // to send them there.
    Select(copy);
    for (const auto& record : records)
        EXPECT_TRUE(record->Execute());
    for (ceEntity* e : {original, copy})
    {
        SCOPED_TRACE(e == original ? "posted" : "replayed");
        EXPECT_TRUE(OwnSlot(e, 0)->m_bUnlocked);
        EXPECT_TRUE(OwnSlot(e, 1)->m_bClosed);
        EXPECT_DOUBLE_EQ(61.25, Hotel(e)->GetPriceForTourist());
        EXPECT_DOUBLE_EQ(22.0, Activity(e)->GetPrice());
        EXPECT_EQ(2u, Workers(e, 2));
    }

    // A record whose values no player could post changes nothing.
    oxXML bad;
    // Reading a record skips the text checks that refuse a negative price, so -5 gets through
    // Serialize and Execute has to turn it down.
    ASSERT_TRUE(bad.Parse("<Command>BUDGET<InfoType>SETHOTELCUSTOMERPRICE</InfoType><Price>-5</Price></Command>"));
    vcmCommandBudget negative(&m_Budget);
    ASSERT_TRUE(negative.Serialize(bad.GetFirstChild(), true));
    m_Log.Clear();
    EXPECT_FALSE(negative.Execute());
    // The copy is still selected, so its price is the one that would have changed.
    EXPECT_DOUBLE_EQ(61.25, Hotel(copy)->GetPriceForTourist());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

// Compares the written bytes with those of the parameters' own Serialize, then reads them back
// whole, copied and cut short.
TEST_F(GemTourismCommands, TheProfileChunkKeepsItsSixValuesAsTheTourismSetsDo)
{
    vcmTouristProfile written;
    written.SetParams(vcmTouristProfileParams{3, 20, 10, 40, 30, 2});
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(written.Serialize(out));
    // The same bytes as the sets' own profile chunk (version 2, six 4-byte values).
    vcmTouristProfileParams params = written.GetParams();
    oxStreamBin same;
    same.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(params.Serialize(same));
    const u8* a = static_cast<const u8*>(out.GetBuffer());
    const u8* b = static_cast<const u8*>(same.GetBuffer());
    // As vectors the buffers are compared in length as well as in content.
    EXPECT_EQ(std::vector<u8>(b, b + same.GetSize()), std::vector<u8>(a, a + out.GetSize()));
    // Makes a new stream for each read: filled from the bytes, moved back to the start, then
    // switched to reading.
    const auto reader = [](const u8* bytes, u32 size) {
        auto in = std::make_unique<oxStreamBin>();
        in->CopyFromBuffer(bytes, size);
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        return in;
    };
    vcmTouristProfile read;
    auto in = reader(a, out.GetSize());
    ASSERT_TRUE(read.Serialize(*in));
    EXPECT_EQ(written.GetParams(), read.GetParams());
    vcmTouristProfile copy;
    copy.Copy(read);
    EXPECT_EQ(written.GetParams(), copy.GetParams());
    // Cut off: an Error, and the values stay.
    vcmTouristProfile damaged;
    // Differs from both the default 0 and the 2 in the bytes, so any write to it would show.
    damaged.m_uRichness = 4;
    // One 4-byte value short, so the values before it could be read; the zeros expected below show
    // that none of them is taken over.
    auto cut = reader(a, out.GetSize() - 4);
    m_Log.Clear();
    EXPECT_FALSE(damaged.Serialize(*cut));
    EXPECT_EQ((vcmTouristProfileParams{0, 0, 0, 0, 0, 4}), damaged.GetParams());
    EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u);
}

TEST_F(GemTourismCommands, CloneAndProperties)
{
    vcmCommandBudget budget(&m_Budget);
    vcmCommandGemTourism tourism(&m_GemTourism);
    // The copies belong to the test and are deleted through the base pointer in the loop below.
    ccmCommand* copies[] = {budget.Clone(), tourism.Clone()};
    EXPECT_NE(nullptr, dynamic_cast<vcmCommandBudget*>(copies[0]));
    EXPECT_NE(nullptr, dynamic_cast<vcmCommandGemTourism*>(copies[1]));
    for (ccmCommand* copy : copies)
    {
        // Stops the test before a null copy is used.
        ASSERT_NE(nullptr, copy);
        EXPECT_FALSE(copy->IsBlocking());
        OX_DELETE(copy);
    }
    // Properties are looked up by these exact spellings, StatTime included.
    for (const char* path : {"InfoType", "StatTime", "EndTime", "Price", "TypeID", "FrameID"})
        EXPECT_NE(nullptr, budget.GetProperty(path)) << path;
    // A slash leads into the nested profile, so its six values can be reached from the command.
    for (const char* path :
         {"SubCommandID", "TouristProfile/DurationInDays", "TouristProfile/Consumer", "TouristProfile/Sociability",
          "TouristProfile/Athletic", "TouristProfile/Gluttony", "TouristProfile/Richness"})
        EXPECT_NE(nullptr, tourism.GetProperty(path)) << path;
}
