// The upgrade of a blueprint project: the agent checks the chain of step prototypes
// and answers the next one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "sbEPrototypeSection.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"

namespace
{
// The start shared by all the refusal reports; the cases append the rest, so the full text is
// compared.
const std::string kPrefix = "scCoBudgetAgent::UpgradeBlueprintProject: invalid upgrade : ";
} // namespace

// Builds a small world with one entity pattern, BUILDING, that may carry a budget agent, and an
// entity manager that reads design files from a temporary folder. Tests write design files with
// Design, then get a live agent from Agent.
class BlueprintUpgrade : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pLog = std::make_unique<tfRecordingLog>();
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oBudgetSections, "BUDGETAGENT", "BudgetAgent", sbEPrototypeSection_BUDGETAGENT);
        m_pWorld->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE);
        ceEntityPattern* pattern = m_pWorld->AddPattern("BUILDING", {}, {"SCCOBUDGETAGENT"});
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
        m_pEntities->AddPrototypeSectionPool(&m_oBudgetSections);
        m_pEntities->AddEntityPattern(pattern);
        // The test's name in the folder keeps the tests apart, and removing the folder first
        // clears what an interrupted run may have left.
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Root = std::filesystem::path(tfTestTempRoot()) / (std::string("blueprint_") + info->name());
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "data/design/test");
        m_pEntities->SetDataRoot(m_Root.string().c_str());
    }
    // Takes things down in reverse order of use: the entities before the manager whose prototypes
    // they were made from, the manager before the world and the section pool it was given, and the
    // log near the end so that it still records the steps before it.
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pEntities->Stop();
        m_pEntities.reset();
        std::filesystem::remove_all(m_Root);
        m_pWorld.reset();
        m_oBudgetSections.Exit();
        m_pLog.reset();
        sbSimTest::TearDown();
    }

    // A design file "data/design/test/<name>.class" with a BudgetAgent element of
    // the given body (none when null).
    void Design(const char* name, const char* budget)
    {
        std::string text = "<Class><Entity><Type>BUILDING</Type><WithOptional1>SCCOBUDGETAGENT</WithOptional1>"
                           "</Entity>";
        if (budget)
            text += std::string("<BudgetAgent>") + budget + "</BudgetAgent>";
        text += "</Class>";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a prototype is loaded from it.
        std::ofstream(m_Root / "data/design/test" / (std::string(name) + ".class")) << text;
    }
    // The body of a BudgetAgent element for one step of a chain. Step(1,
    // "data/design/test/next.class") is step 1 of "Tower" pointing at the next file; an empty next
    // path makes it the last step.
    static std::string Step(u32 step, const char* next, const char* blueprint = "Tower")
    {
        return std::string("<Blueprint>") + blueprint + "</Blueprint><BlueprintStep>" + std::to_string(step) +
               "</BlueprintStep><BlueprintFileNextStep>" + next + "</BlueprintFileNextStep>";
    }
    // Loads the design file, creates an entity from it and answers its budget agent. The entity
    // stays in m_vEntities, so the pointer holds only until DestroyEntities. A prototype that
    // fails to load is recorded as a failure and answers null, which the caller has to check.
    scCoBudgetAgent* Agent(const char* name)
    {
        ceEntityPrototype* prototype =
            m_pEntities->GetPrototype((std::string("data/design/test/") + name + ".class").c_str());
        EXPECT_NE(nullptr, prototype);
        if (!prototype)
            return nullptr;
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return static_cast<scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
    }

    std::unique_ptr<tfRecordingLog> m_pLog;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<scPsBudgetAgent> m_oBudgetSections;
    std::unique_ptr<ceEntityManager> m_pEntities;
    std::filesystem::path m_Root;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

TEST_F(BlueprintUpgrade, TheNextStepIsAnsweredOnlyForAValidChain)
{
    const std::string current = "data/design/test/current.class";
    // A request passes only when it is the current step plus one and the next file declares that
    // same step. From step 1, request 2 with a next file at step 2 passes. Request 3 fails against
    // a next file at step 2, and also against one at step 3, although there the request and the
    // file agree. Request 1 is refused as not being ahead of the current step.
    const struct
    {
        const char* what;
        std::string currentBudget; // empty: no blueprint
        const char* next;          // the next file's BudgetAgent body (null: no element; "-": no file)
        u32 request;
        std::string report; // empty: the next prototype is answered
    } cases[] = {
        {"step 2 on step 1", Step(1, "data/design/test/next.class"),
         "<Blueprint>Tower</Blueprint><BlueprintStep>2</BlueprintStep>", 2, ""},
        {"step 3 on step 1", Step(1, "data/design/test/next.class"),
         "<Blueprint>Tower</Blueprint><BlueprintStep>2</BlueprintStep>", 3,
         kPrefix + "next step for entity has invalid step, proto <" + current +
             "> step <1>, next proto <data/design/test/next.class> step <2>"},
        {"a next file two steps on", Step(1, "data/design/test/next.class"),
         "<Blueprint>Tower</Blueprint><BlueprintStep>3</BlueprintStep>", 3,
         kPrefix + "next step for entity has invalid step, proto <" + current +
             "> step <1>, next proto <data/design/test/next.class> step <3>"},
        {"step 1 on step 1", Step(1, "data/design/test/next.class"),
         "<Blueprint>Tower</Blueprint><BlueprintStep>2</BlueprintStep>", 1,
         kPrefix + "entity, proto <" + current + ">, step <1>, request step <1>"},
        {"not a blueprint", "<Upkeep>1</Upkeep>", "<Blueprint>Tower</Blueprint><BlueprintStep>2</BlueprintStep>", 2,
         kPrefix + "entity not a blueprintproject, proto <" + current + ">"},
        {"the last step", Step(4, ""), "-", 5,
         kPrefix + "no next step for entity, proto <" + current + ">, request step <5>"},
        {"a next file that does not exist", Step(1, "data/design/test/missing.class"), "-", 2,
         kPrefix + "no next step for entity, proto <" + current +
             ">, next proto does not exist <data/design/test/missing.class>"},
        {"a next file without its section", Step(1, "data/design/test/next.class"), nullptr, 2,
         kPrefix + "next step for entity has invalid blueprint info, proto <" + current +
             ">, next proto <data/design/test/next.class>"},
        {"a next section without Blueprint", Step(1, "data/design/test/next.class"), "<BlueprintStep>2</BlueprintStep>",
         2,
         kPrefix + "next step for entity is not a blueprint, proto <" + current +
             ">, next proto<data/design/test/next.class>"},
        {"a path out of the data folder", Step(1, "../x.xml"), "-", 2,
         kPrefix + "no next step for entity, proto <" + current + ">, next proto does not exist <../x.xml>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Entities go first because they were made from the prototypes that Stop drops. All cases
        // reuse the same two file paths, so a cached prototype would hide the text written for
        // this case.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pEntities->Stop(); // forget the cached prototypes
        // Removes the file of the previous case, so that a "-" case does not find an old one.
        std::filesystem::remove(m_Root / "data/design/test/next.class");
        Design("current", c.currentBudget.c_str());
        // Null is tested first, since building a std::string from null is undefined. A null body
        // still writes the file, only without its BudgetAgent element.
        if (!c.next || std::string(c.next) != "-")
            Design("next", c.next);
        scCoBudgetAgent* agent = Agent("current");
        ASSERT_NE(nullptr, agent);
        // Cleared after the agent is made, so only reports from the upgrade itself are counted.
        m_pLog->Clear();
        ceEntityPrototype* answer = agent->UpgradeBlueprintProject(c.request);
        if (c.report.empty())
        {
            // Asking the manager again for the same path must give the very same prototype. The
            // null check that follows is needed because two failed lookups would also compare
            // equal.
            EXPECT_EQ(m_pEntities->GetPrototype("data/design/test/next.class"), answer);
            EXPECT_NE(nullptr, answer);
            EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
            continue;
        }
        EXPECT_EQ(nullptr, answer);
        // The first count wants the exact report once; the second shows that "SIM" logged no other
        // error beside it. Errors from other modules are left out of that count.
        EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR, c.report));
        EXPECT_EQ(1u, m_pLog->CountFrom(oxLogType_ERROR, "SIM"));
    }
}

// An agent built on its own, with neither entity nor prototype section, has to refuse the request
// without reading either. The report then has an empty prototype name between the brackets.
TEST_F(BlueprintUpgrade, AnAgentWithoutSectionIsNoBlueprint)
{
    scCoBudgetAgent agent;
    EXPECT_EQ(nullptr, agent.UpgradeBlueprintProject(2));
    EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR, kPrefix + "entity not a blueprintproject, proto <>"));
}
