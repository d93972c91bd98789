// The highlighting of an entity: which of its displays is served and with what, the highlight
// message of transport and editor displays, and the members of its company.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfStringTable.h"
#include "cmeMessage.h"
#include "dbCoBuildingDisplay.h"
#include "dbDisplayUtils.h"
#include "dbHighlightDesc.h"
#include "dsfCoSurfaceDisplay.h"
#include "dtCoTransportJunction.h"
#include "dtCoTransportLine.h"
#include "sbSimMessenger.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"

namespace
{
// Every call a display receives, as "<entity name> <display> <what>".
std::vector<std::string>* g_pHighlightJournal = nullptr;

std::string NameOf(const ceComponent* component);

void Note(const ceComponent* component, const std::string& what)
{
    if (g_pHighlightJournal)
        g_pHighlightJournal->push_back(NameOf(component) + " " + what);
}

std::string ColourText(const mgColor& colour)
{
    return std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b) + "," +
           std::to_string(colour.a);
}

// The address handed over, as the test knows it: "desc.colour", "desc.road", "desc" or "null".
const void* g_pShownDesc = nullptr;
std::string AddressText(const void* address)
{
    if (!address)
        return "null";
    const auto* desc = static_cast<const dbHighlightDesc*>(g_pShownDesc);
    if (desc && address == &desc->m_Color)
        return "desc.colour";
    if (desc && address == &desc->m_Road)
        return "desc.road";
    if (address == g_pShownDesc)
        return "desc";
    return "other";
}

class HighlightBuilding : public dbCoBuildingDisplay
{
public:
    void SetPlacementHighlight(bool on, const mgColor* colour) override
    {
        Note(this, std::string("building ") + (on ? "on " : "off ") + AddressText(colour) +
                       (colour ? " " + ColourText(*colour) : ""));
        dbCoBuildingDisplay::SetPlacementHighlight(on, colour);
    }
};

class HighlightSurface : public dsfCoSurfaceDisplay
{
public:
    void SetHighlight(const dbHighlightDesc& highlight) override
    {
        Note(this, std::string("surface ") + AddressText(&highlight) + (highlight.m_bEnabled ? " on" : " off"));
        dsfCoSurfaceDisplay::SetHighlight(highlight);
    }
};

// A display known only by its pool: it notes the highlight messages it is handed.
template <int Kind>
class HighlightListener : public ceComponent
{
public:
    HighlightListener() { BindPool(Kind == 0 ? "DTCOTRANSPORTLINE" : Kind == 1 ? "DTCOTRANSPORTJUNCTION" : "EDITOR"); }
    void OnMessage(s32 code, const cmeMessage& message) override
    {
        if (message.GetType() != dtCoTransportLine::E_MESSAGE_HIGHLIGHT)
            return;
        const auto* road = message.GetParam<const dtHighlightState*>(dtCoTransportLine::k_HighlightStyleOffset);
        Note(this, std::string(Kind == 0   ? "line"
                               : Kind == 1 ? "junction"
                                           : "editor") +
                       " message code " + std::to_string(code) +
                       " on=" + std::to_string(message.GetParam<u8>(dtCoTransportLine::k_HighlightShowOffset)) + " " +
                       AddressText(road) + (message.GetData() ? "" : " without entity"));
    }
};

std::vector<std::pair<const ceEntity*, std::string>>* g_pNames = nullptr;
std::string NameOf(const ceComponent* component)
{
    if (g_pNames)
        for (const auto& [entity, name] : *g_pNames)
            if (entity == component->GetEntity())
                return name;
    return "?";
}

class Highlight : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<HighlightBuilding>("DBCOBUILDINGDISPLAY", dbCoBuildingDisplay::E_COMPONENT_TYPE);
        m_pWorld->AddPool<HighlightSurface>("DSFCOSURFACEDISPLAY", dsfCoSurfaceDisplay::E_COMPONENT_TYPE);
        m_pWorld->AddPool<HighlightListener<0>>("DTCOTRANSPORTLINE", dtCoTransportLine::E_COMPONENT_TYPE);
        m_pWorld->AddPool<HighlightListener<1>>("DTCOTRANSPORTJUNCTION", dtCoTransportJunction::E_COMPONENT_TYPE);
        m_pWorld->AddPool<HighlightListener<2>>("EDITOR", dbDisplayUtils::E_EDITOR_DISPLAY_COMPONENT);
        m_pWorld->AddPool<sgmCoCompany>("SGMCOCOMPANY", sgmCoCompany::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        m_pPattern = m_pWorld->AddPattern("THING", {},
                                          {"DBCOBUILDINGDISPLAY", "DSFCOSURFACEDISPLAY", "DTCOTRANSPORTLINE",
                                           "DTCOTRANSPORTJUNCTION", "EDITOR", "SGMCOCOMPANY", "SGMCOCOMPANYAGENT"});
        m_pMessenger = std::make_unique<sbSimMessenger>();
        g_pHighlightJournal = &m_vJournal;
        g_pNames = &m_vNames;
        m_Desc.m_Color = mgColor(10, 20, 30, 40);
        m_Desc.m_Road.SetColor(dtEHighlightColor_RED);
        m_Desc.m_Road.SetOpacity(0.5f);
        g_pShownDesc = &m_Desc;
    }
    void TearDown() override
    {
        for (auto& company : m_vCompanies)
            company->DetachAll();
        ceTestWorld::DestroyEntities(m_vEntities);
        m_vCompanies.clear();
        m_pMessenger.reset();
        m_pWorld.reset();
        g_pHighlightJournal = nullptr;
        g_pNames = nullptr;
        g_pShownDesc = nullptr;
    }

    ceEntity* Make(const std::string& name, const std::vector<std::string>& components)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(m_pPattern, components)));
        m_vNames.emplace_back(entity, name);
        return entity;
    }
    // A company on the entity's company component (made when asked for).
    sgmCompany* CompanyOf(ceEntity* entity, bool withCompany = true)
    {
        auto* component = static_cast<sgmCoCompany*>(entity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE));
        EXPECT_NE(nullptr, component);
        if (!component || !withCompany)
            return nullptr;
        m_vCompanies.push_back(std::make_unique<sgmCompany>());
        component->SetCompany(m_vCompanies.back().get());
        return m_vCompanies.back().get();
    }
    static void Join(sgmCompany* company, ceEntity* member)
    {
        auto* agent = static_cast<sgmCoCompanyAgent*>(member->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, agent);
        agent->SetCompany(company);
        company->AddMember(agent);
    }
    std::vector<std::string> Apply(ceEntity* entity, bool on)
    {
        m_vJournal.clear();
        m_Desc.m_bEnabled = on;
        dbDisplayUtils::s_HighlightEntity(entity, m_Desc);
        return m_vJournal;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceEntityPattern* m_pPattern = nullptr;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    std::vector<std::unique_ptr<sgmCompany>> m_vCompanies;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::vector<std::pair<const ceEntity*, std::string>> m_vNames;
    std::vector<std::string> m_vJournal;
    dbHighlightDesc m_Desc;
};

typedef std::vector<std::string> Journal;

TEST_F(Highlight, OneDisplayPerEntityIsServedBuildingFirstThenTransportOrEditorThenSurface)
{
    struct Row
    {
        const char* m_pName;
        std::vector<std::string> m_vComponents;
        Journal m_On;
        Journal m_Off;
    };
    const Row rows[] = {
        {"a building display wins over every other display",
         {"DBCOBUILDINGDISPLAY", "DSFCOSURFACEDISPLAY", "DTCOTRANSPORTLINE", "EDITOR"},
         {"e building on desc.colour 10,20,30,40"},
         {"e building off null"}},
        {"a road gets one message with the road state, on then off",
         {"DTCOTRANSPORTLINE", "DSFCOSURFACEDISPLAY"},
         {"e line message code 0 on=1 desc.road"},
         {"e line message code 0 on=0 desc.road"}},
        {"a junction display takes the message",
         {"DTCOTRANSPORTJUNCTION"},
         {"e junction message code 0 on=1 desc.road"},
         {"e junction message code 0 on=0 desc.road"}},
        {"an editor display takes the message",
         {"EDITOR", "DSFCOSURFACEDISPLAY"},
         {"e editor message code 0 on=1 desc.road"},
         {"e editor message code 0 on=0 desc.road"}},
        {"a surface display alone gets the whole description both ways",
         {"DSFCOSURFACEDISPLAY"},
         {"e surface desc on"},
         {"e surface desc off"}},
        {"an entity without any of them gets nothing", {}, {}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        ceEntity* entity = Make("e", row.m_vComponents);
        EXPECT_EQ(row.m_On, Apply(entity, true));
        EXPECT_EQ(row.m_Off, Apply(entity, false));
        m_vNames.clear();
    }
}

TEST_F(Highlight, CompanyMembersFollowTheCompanyEntityInListOrderEachOnce)
{
    // A company component without a company: nobody else.
    ceEntity* lonely = Make("lonely", {"DBCOBUILDINGDISPLAY", "SGMCOCOMPANY"});
    CompanyOf(lonely, false);
    EXPECT_EQ((Journal{"lonely building on desc.colour 10,20,30,40"}), Apply(lonely, true));

    // Three members, after the company entity, in member order whatever their display.
    ceEntity* head = Make("head", {"DBCOBUILDINGDISPLAY", "SGMCOCOMPANY"});
    ceEntity* road = Make("road", {"DTCOTRANSPORTLINE", "SGMCOCOMPANYAGENT"});
    ceEntity* plaza = Make("plaza", {"DSFCOSURFACEDISPLAY", "SGMCOCOMPANYAGENT"});
    ceEntity* shop = Make("shop", {"DBCOBUILDINGDISPLAY", "SGMCOCOMPANYAGENT"});
    sgmCompany* company = CompanyOf(head);
    for (ceEntity* member : {shop, road, plaza})
        Join(company, member);
    EXPECT_EQ((Journal{"head building on desc.colour 10,20,30,40", "shop building on desc.colour 10,20,30,40",
                       "road line message code 0 on=1 desc.road", "plaza surface desc on"}),
              Apply(head, true));
    EXPECT_EQ((Journal{"head building off null", "shop building off null", "road line message code 0 on=0 desc.road",
                       "plaza surface desc off"}),
              Apply(head, false));
    // A member without a display still leads to nothing more; a member's own highlight is only its own.
    EXPECT_EQ((Journal{"shop building on desc.colour 10,20,30,40"}), Apply(shop, true));
}

TEST_F(Highlight, ACompanyThatCountsItselfOrACycleOfTwoCompaniesServesEachEntityOnce)
{
    struct Row
    {
        const char* m_pName;
        bool m_bCycle;
        Journal m_Expected;
    };
    const Row rows[] = {
        {"a company among its own members",
         false,
         {"a building on desc.colour 10,20,30,40", "b building on desc.colour 10,20,30,40"}},
        {"two companies members of each other",
         true,
         {"a building on desc.colour 10,20,30,40", "b building on desc.colour 10,20,30,40"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        ceEntity* a = Make("a", {"DBCOBUILDINGDISPLAY", "SGMCOCOMPANY", "SGMCOCOMPANYAGENT"});
        ceEntity* b = Make("b", {"DBCOBUILDINGDISPLAY", "SGMCOCOMPANY", "SGMCOCOMPANYAGENT"});
        sgmCompany* first = CompanyOf(a);
        if (row.m_bCycle)
        {
            Join(first, b);
            Join(CompanyOf(b), a);
        }
        else
        {
            Join(first, a);
            Join(first, b);
        }
        EXPECT_EQ(row.m_Expected, Apply(a, true));
        m_vNames.clear();
    }
}

TEST_F(Highlight, NoMessengerMeansNoMessageAndANullEntityNothing)
{
    ceEntity* road = Make("road", {"DTCOTRANSPORTLINE"});
    m_pMessenger.reset();
    EXPECT_EQ(Journal{}, Apply(road, true));
    EXPECT_EQ(Journal{}, Apply(nullptr, true));
}
} // namespace
