// The main manager's registry of company accounts and its layer values.
#include <memory>

#include "TestSupport/sbSimTestFixture.h"
#include "ceEntity.h"
#include "pesManager.h"
#include "sbCoBasePosition.h"
#include "scCompanyAccount.h"
#include "sczCitizenWorld.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"

namespace
{
class pesTestGem : public sgmGemManager
{
public:
    explicit pesTestGem(const char* name) { m_GemName = name; }
};
} // namespace

class MainManagerCore : public sbSimTest
{
protected:
    // Made anew with the fixture for each test; the registry is used without Init.
    pesManager m_oManager;
};

TEST_F(MainManagerCore, AccountsAreListedOnce)
{
    scCompanyAccount a, b, c;
    // The return value is the account's place in the list: adding a again gives its old place 0
    // and leaves the size at 2, and null gives -1.
    EXPECT_EQ(0, m_oManager.AddCompanyAccount(&a));
    EXPECT_EQ(1, m_oManager.AddCompanyAccount(&b));
    EXPECT_EQ(0, m_oManager.AddCompanyAccount(&a));
    EXPECT_EQ(-1, m_oManager.AddCompanyAccount(nullptr));
    EXPECT_EQ(2u, m_oManager.GetCompanyAccounts().size());
    m_oManager.RemoveCompanyAccount(&c);
    EXPECT_EQ(2u, m_oManager.GetCompanyAccounts().size());
    // Removing a moves b up to place 0, so a place returned earlier does not stay valid.
    m_oManager.RemoveCompanyAccount(&a);
    ASSERT_EQ(1u, m_oManager.GetCompanyAccounts().size());
    EXPECT_EQ(&b, m_oManager.GetCompanyAccounts()[0]);
    EXPECT_EQ(&m_oManager, pesManager::s_FindInstance());
}

TEST_F(MainManagerCore, FindCompanyAccountByGemNameFirstInListOrder)
{
    pesTestGem ski("GemSki"), skiToo("GemSki"), beach("GemBeach");
    sgmCompany skiCompany(&ski), skiTooCompany(&skiToo), beachCompany(&beach), loneCompany;
    // lone gets a company that was given no gem, and orphan gets no company. Both are added ahead
    // of the matches, so the search has to step over them and go on.
    scCompanyAccount lone, first, second, sand, orphan;
    lone.SetCompany(&loneCompany);
    first.SetCompany(&skiCompany);
    second.SetCompany(&skiTooCompany);
    sand.SetCompany(&beachCompany);
    for (scCompanyAccount* account : {&orphan, &lone, &first, &second, &sand})
        m_oManager.AddCompanyAccount(account);
    struct Row
    {
        const char* gem;
        scCompanyAccount* found;
    };
    const Row rows[] = {{"GemSki", &first}, {"GemBeach", &sand}, {"GemMetro", nullptr}, {"", nullptr}};
    for (const Row& row : rows)
        EXPECT_EQ(row.found, m_oManager.FindCompanyAccount(oxFixedString(row.gem))) << row.gem;
    // With first gone, the next account in the list with the same gem name answers.
    m_oManager.RemoveCompanyAccount(&first);
    EXPECT_EQ(&second, m_oManager.FindCompanyAccount(oxFixedString("GemSki")));
}

class MainManagerLayers : public sczCitizenWorld
{};

TEST_F(MainManagerLayers, LayerValueAtAnEntity)
{
    pesManager manager;
    m_pWorld->AddPool<sbCoBasePosition>("SBCOBASEPOSITION", 26);
    m_pEntities->AddEntityPattern(m_pWorld->AddPattern("MARKER", {"SBCOBASEPOSITION"}));
    ceEntity* entity = Place(Prototype("marker", "<X><Entity><Type>MARKER</Type></Entity></X>"));
    ceEntity* bare = NewHome(4, 1)->GetEntity();
    struct Row
    {
        const char* layer;
        ceEntity* entity;
        f32 value;
    };
    // An unknown layer, a null entity and the home's entity in bare each give 0; the marker, which
    // has the position component added above, gives the 1 of an existing layer.
    const Row rows[] = {
        {"ActiveCityLinkInterCity_road", entity, 1.0f},
        {"NoSuchLayer", entity, 0.0f},
        {"ActiveCityLinkInterCity_road", nullptr, 0.0f},
        {"ActiveCityLinkInterCity_road", bare, 0.0f},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.value, manager.GetLayerValue(oxFixedString(row.layer), row.entity)) << row.layer;
}
