// The gem construction state: it follows its company's member buildings.
#include <gtest/gtest.h>

#include "scnConstructionTestSupport.h"

using namespace scnTestStates;

// Builds gems whose companies are wired by hand, so that a test can choose the members, leave the
// company empty or have none at all.
class ConstructionGemTest : public scnConstructionTest
{
protected:
    ceEntity* NewGem(const std::vector<ceEntity*>& members, bool hasCompany = true)
    {
        ceEntity* gem = NewBuilding({.pattern = "GEM"});
        SetMembers(gem, members, hasCompany);
        return gem;
    }
    // The gem's company component gets a new company of those members (through their
    // company agents), or none.
    void SetMembers(ceEntity* gem, const std::vector<ceEntity*>& members, bool hasCompany = true)
    {
        auto* component = static_cast<sgmCoCompany*>(gem->GetComponent(sgmCoConstructionState::E_COMPANY_COMPONENT));
        if (!hasCompany)
        {
            component->SetCompany(nullptr);
            return;
        }
        // The fixture owns the companies through this vector. A company replaced by a later call
        // stays alive, as components and agents refer to it by plain pointer.
        m_vCompanies.push_back(std::make_unique<sgmCompany>());
        sgmCompany* company = m_vCompanies.back().get();
        for (ceEntity* member : members)
        {
            auto* agent = static_cast<sgmCoCompanyAgent*>(member->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
            ASSERT_NE(nullptr, agent);
            // The link is made from both ends: the agent learns its company and the company lists
            // the agent.
            agent->SetCompany(company);
            company->AddMember(agent);
        }
        component->SetCompany(company);
    }
};

// The plain building has no construction state to set to D, so the gem asks for its removal by
// message instead.
TEST_F(ConstructionGemTest, DemolitionReachesEveryMember)
{
    ceEntity* first = NewBuilding({});
    ceEntity* second = NewBuilding({});
    ceEntity* plain = NewBuilding({.pattern = "PLAIN", .construction = false});
    ceEntity* gem = NewGem({first, second, plain});
    ASSERT_TRUE(StateOf(gem)->IsKindOf(sgmCoConstructionState::E_GEM_COMPONENT_TYPE));
    StateOf(gem)->SetState(D);
    EXPECT_EQ(D, StateOf(first)->GetState());
    EXPECT_EQ(D, StateOf(second)->GetState());
    EXPECT_EQ(D, StateOf(gem)->GetState());
    EXPECT_EQ(1u, MessagesOf(scnCoConstructionState::E_MESSAGE_REMOVE, plain));
    // Together with the line above: the only removal is the plain member's.
    EXPECT_EQ(1u, MessagesOf(scnCoConstructionState::E_MESSAGE_REMOVE));
    // The manager lists the gem with the others.
    EXPECT_EQ(3u, m_pManager->GetConstructionStates().size());
}

// The gem reports the highest progress, not the average: 1 of 4 gives 0.25, 3 of 4 gives 0.75, and
// 0.75 is expected.
TEST_F(ConstructionGemTest, ProgressOfTheMostAdvancedMember)
{
    ceEntity* early = NewBuilding({.constructing = 4.0f});
    ceEntity* late = NewBuilding({.constructing = 4.0f});
    StateOf(early)->SetState(C);
    StateOf(late)->SetState(C);
    StateOf(early)->Update(1.0f);
    StateOf(late)->Update(3.0f);
    const struct
    {
        const char* what;
        std::vector<ceEntity*> members;
        bool hasCompany;
        f32 progress;
    } cases[] = {{"two members", {early, late}, true, 0.75f},
                 {"no member", {}, true, 0.0f},
                 {"no company", {early, late}, false, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ceEntity* gem = NewGem(c.members, c.hasCompany);
        EXPECT_FLOAT_EQ(c.progress, StateOf(gem)->GetProgress(C));
    }
}

// Update returns false once no member other than the gem itself has a construction state. Without
// a company the gem runs its own countdown and goes on.
TEST_F(ConstructionGemTest, UpdateEndsWithoutBuildings)
{
    ceEntity* member = NewBuilding({});
    ceEntity* plain = NewBuilding({.pattern = "PLAIN", .construction = false});
    const struct
    {
        const char* what;
        std::vector<ceEntity*> members;
        // The gem is created inside the loop, so the table can only ask for it to be added.
        bool self;
        bool hasCompany;
        bool result;
        size_t removals;
    } cases[] = {
        {"no member", {}, false, true, false, 0},
        {"itself as member", {}, true, true, false, 0},
        {"a member without construction state", {plain}, false, true, false, 1},
        {"a member with one", {member}, false, true, true, 0},
        {"no company: its own countdown", {}, false, false, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_vMessages.clear();
        ceEntity* gem = NewGem({});
        std::vector<ceEntity*> members = c.members;
        if (c.self)
            members.push_back(gem);
        SetMembers(gem, members, c.hasCompany);
        StateOf(gem)->SetState(N);
        // Drops what SetState(N) sent, so that the removals counted below come from Update alone.
        m_vMessages.clear();
        EXPECT_EQ(c.result, StateOf(gem)->Update(1.0f));
        EXPECT_EQ(c.removals, MessagesOf(scnCoConstructionState::E_MESSAGE_REMOVE));
    }
}

// The first gem contains itself and the second, which contains the first again. Passing D on
// without a stop would recurse until the stack ran out.
TEST_F(ConstructionGemTest, CyclesEnd)
{
    ceEntity* member = NewBuilding({});
    ceEntity* first = NewGem({});
    ceEntity* second = NewGem({});
    SetMembers(first, {second, first, member});
    // Also points the first gem's agent at the second company, while the first company was filled
    // with it before.
    SetMembers(second, {first});
    StateOf(first)->SetState(D);
    for (ceEntity* entity : {first, second, member})
        EXPECT_EQ(D, StateOf(entity)->GetState());
}
