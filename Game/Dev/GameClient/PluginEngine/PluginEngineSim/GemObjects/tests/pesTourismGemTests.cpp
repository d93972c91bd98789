// The ski and beach gem managers: their names and gem types, their companies'
// accounts listed with the main manager, and the ski placement rule they hand
// to the placement tools.
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "pesGemBeachManager.h"
#include "pesGemCompany.h"
#include "pesGemSkiManager.h"
#include "pesManager.h"
#include "pesPlacementCollisionHandler.h"
#include "pesViewLinks.h"
#include "scCompanyAccount.h"

namespace
{
// Stands in for the placement tools' list. It is at file level because the hooks are plain
// function pointers and cannot carry a fixture.
std::vector<pesPlacementHandler*> s_vPlacementList;
void AddToList(pesPlacementHandler* handler) { s_vPlacementList.push_back(handler); }
// Erases every equal pointer and does nothing when there is none, so a double entry shows up in
// the size check after Ignite, not here.
void RemoveFromList(pesPlacementHandler* handler) { std::erase(s_vPlacementList, handler); }
} // namespace

class MainManagerTourismGems : public sbSimTest
{
protected:
    void TearDown() override
    {
        // The links are shared by the whole process. Resetting them here also covers a test that
        // an ASSERT ended early.
        pesViewLinks::s_Get().m_pfnAddPlacementHandler = nullptr;
        pesViewLinks::s_Get().m_pfnRemovePlacementHandler = nullptr;
        s_vPlacementList.clear();
        sbSimTest::TearDown();
    }

    tfRecordingLog m_oLog;
};

TEST_F(MainManagerTourismGems, NamesAndGemTypes)
{
    pesGemSkiManager ski;
    pesGemBeachManager beach;
    // The element type is spelled out because the two addresses have different types and could not
    // be deduced to one.
    for (sgmGemManager* gem : std::initializer_list<sgmGemManager*>{&ski, &beach})
    {
        EXPECT_TRUE(gem->IsGemType(0)) << gem->GetName().c_str();
        EXPECT_TRUE(gem->IsGemType(1)) << gem->GetName().c_str();
        EXPECT_FALSE(gem->IsGemType(2)) << gem->GetName().c_str();
    }
    EXPECT_STREQ("pesGemSkiManager", ski.GetName().c_str());
    EXPECT_STREQ("GemSki", ski.GetGemName().c_str());
    EXPECT_STREQ("pesGemBeachManager", beach.GetName().c_str());
    EXPECT_STREQ("GemBeach", beach.GetGemName().c_str());
    // Init was not called, so construction alone must make a manager findable.
    EXPECT_EQ(&ski, pesGemSkiManager::s_FindInstance());
    EXPECT_EQ(&beach, pesGemBeachManager::s_FindInstance());
}

TEST_F(MainManagerTourismGems, CompanyAccountsAreListedWhileTheCompanyHasOne)
{
    // Declared first, so it is destroyed last and outlives the beach manager whose accounts it
    // lists.
    pesManager main;
    pesGemBeachManager beach;
    ASSERT_TRUE(beach.Init());
    // The new-city hook gives the gem its own company, with an account named after the gem.
    EXPECT_TRUE(beach.CanSave(0));
    sgmCompany* own = beach.GetTopLevelCompany();
    // The cast also gives null for a null company, so this check guards the next line too.
    ASSERT_NE(nullptr, dynamic_cast<pesGemCompany*>(own));
    ASSERT_NE(nullptr, own->GetAccount());
    EXPECT_STREQ("GemBeach", own->GetAccount()->GetName().c_str());
    EXPECT_EQ(own->GetAccount(), main.FindCompanyAccount(oxFixedString("GemBeach")));
    // A company without gem manager gets "Company".
    pesGemCompany lone(nullptr);
    lone.CreateAccount();
    ASSERT_NE(nullptr, lone.GetAccount());
    EXPECT_STREQ("Company", lone.GetAccount()->GetName().c_str());
    // GemBeach's account and the lone company's; the count then goes to 1 when the lone one is
    // destroyed and to 0 after Reset(0).
    EXPECT_EQ(2u, main.GetCompanyAccounts().size());
    lone.DestroyAccount();
    EXPECT_EQ(nullptr, lone.GetAccount());
    EXPECT_EQ(1u, main.GetCompanyAccounts().size());
    // A non-zero reset changes nothing; a reset with 0 destroys the companies and their accounts.
    EXPECT_TRUE(beach.Reset(1));
    EXPECT_EQ(1u, main.GetCompanyAccounts().size());
    EXPECT_TRUE(beach.Reset(0));
    EXPECT_TRUE(main.GetCompanyAccounts().empty());
    EXPECT_EQ(nullptr, beach.GetTopLevelCompany());
    beach.Exit();
}

TEST_F(MainManagerTourismGems, PlacementRuleJoinsTheToolsFromIgniteToStopAndLeavesBeforeItIsDeleted)
{
    struct Row
    {
        const char* what;
        bool links;
        bool stopBeforeExit;
    };
    // The second row leaves out Stop, so Exit itself must take the rule out of the list. The third
    // leaves both hooks null, and every step must still work with the list empty.
    const Row rows[] = {
        {"ignited and stopped", true, true}, {"exit while ignited", true, false}, {"no links", false, true}};
    for (const Row& row : rows)
    {
        s_vPlacementList.clear();
        pesViewLinks::s_Get().m_pfnAddPlacementHandler = row.links ? &AddToList : nullptr;
        pesViewLinks::s_Get().m_pfnRemovePlacementHandler = row.links ? &RemoveFromList : nullptr;
        pesGemSkiManager ski;
        ASSERT_TRUE(ski.Init()) << row.what;
        ASSERT_NE(nullptr, ski.GetCollisionHandler()) << row.what;
        // Init creates the handler but does not hand it over yet; Ignite does that.
        EXPECT_TRUE(s_vPlacementList.empty()) << row.what;
        ski.Ignite(cmIgniteContext());
        EXPECT_EQ(row.links ? 1u : 0u, s_vPlacementList.size()) << row.what;
        if (row.stopBeforeExit)
        {
            ski.Stop();
            EXPECT_TRUE(s_vPlacementList.empty()) << row.what;
        }
        EXPECT_TRUE(ski.Exit()) << row.what;
        EXPECT_TRUE(s_vPlacementList.empty()) << row.what;
        // The handler is gone after Exit, so a pointer left in the list would dangle.
        EXPECT_EQ(nullptr, ski.GetCollisionHandler()) << row.what;
    }
}
