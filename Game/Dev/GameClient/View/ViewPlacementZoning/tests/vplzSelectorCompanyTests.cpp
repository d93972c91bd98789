// The company building of a zone piece: found once in the category "Company" (never the default
// one) and taken from the zoning manager's recycler, then enabled on commit, its company given to
// the piece's buildings and zone entities that can join one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementWorld.h"
#include "ceEntity.h"
#include "sbPsEntityPosition.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "vplzEntitySelector.h"
#include "vplzZoningManager.h"

namespace
{
// Tests build their selectors against this world and manager. Members are declared in dependency
// order, and the destructor takes them down by hand rather than leaving it to reverse declaration
// order.
struct SelectorCompany : ::testing::Test
{
    SelectorCompany()
    {
        // The data root comes first because Load looks up prototypes by bare file name. Each pool
        // is added before the pattern that names it by string.
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        world.m_oWorld.AddPool<sgmCoCompany>("SGMCOCOMPANY", sgmCoCompany::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("PKCOMPANY", {"SGMCOCOMPANY"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("PKAGENT", {"SGMCOCOMPANYAGENT"}));
        ceTestWorld::InitSections(positions, "ENTITYPOSITION", "EntityPosition", sbEPrototypeSection_ENTITYPOSITION);
        world.m_oEntities.AddPrototypeSectionPool(&positions);
        zoning = std::make_unique<vplzZoningManager>();
    }
    // The company lets go of its members while the entities that joined it still exist. The
    // manager goes before the entities are destroyed, and the section pool exits last: the world
    // holds its address, yet as a later member it would otherwise be destroyed before the world.
    ~SelectorCompany() override
    {
        company.DetachAll();
        zoning.reset();
        world.m_oEntities.DestroyAllEntities();
        world.m_oEntities.Stop();
        positions.Exit();
    }
    // A failed lookup is recorded with the file name and the null is still returned, since a fatal
    // assertion cannot be used in a function with a return value. Tests compare the results by
    // pointer, so loading one file twice has to give the same prototype.
    ceEntityPrototype* Load(const char* file)
    {
        ceEntityPrototype* prototype = world.m_oEntities.GetPrototype(file);
        EXPECT_NE(nullptr, prototype) << file;
        return prototype;
    }
    // The default category, then one of that name listing the files.
    void Categories(vplzEntitySelector& selector, const char* name, const std::vector<const char*>& files)
    {
        // The default category is made before the named one, so it sits at index 0, where the test
        // below reaches it.
        selector.GetResults().EnsureDefaultResult();
        if (!name)
            return;
        vplzCoZonePrototypeResult category;
        category.InitCategory(name);
        for (const char* file : files)
            category.AddPrototype(Load(file));
        selector.GetResults().AddResult(category);
    }
    ceEntity* Make(const char* file)
    {
        ceEntity* entity = world.m_oEntities.CreateEntity(Load(file), true);
        EXPECT_NE(nullptr, entity) << file;
        return entity;
    }
    // Null stands for two cases, an entity without the agent component and an agent that has
    // joined no company, so a null answer does not tell them apart.
    static sgmCompany* CompanyOf(ceEntity* entity)
    {
        auto* agent = static_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
        return agent ? agent->GetCompany() : nullptr;
    }

    vplPlacementWorld world;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> positions;
    std::unique_ptr<vplzZoningManager> zoning;
    sgmCompany company;
};
} // namespace

TEST_F(SelectorCompany, TheCompanyBuildingComesFromTheCompanyCategoryOnly)
{
    struct Row
    {
        const char* m_pWhat;
        const char* m_pCategory; // null: the default category alone
        std::vector<const char*> m_vFiles;
        bool m_bFound;
    };
    // The last row lists two files, and the prototype check in the loop expects the building to
    // come from the first. The second row shows that the right name without any prototype finds
    // nothing.
    const Row rows[] = {
        {"the default category alone", nullptr, {}, false},
        {"a company category without prototypes", "Company", {}, false},
        {"another category", "Shops", {"pk_company.class"}, false},
        {"the company category, named in any case", "company", {"pk_company.class", "pk_agent.class"}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pWhat);
        vplzEntitySelector selector;
        Categories(selector, row.m_pCategory, row.m_vFiles);
        if (!row.m_pCategory)
        {
            // With nothing but the default category there is no requirement left to fill, so the
            // selector already counts as complete.
            EXPECT_TRUE(selector.IsComplete());
        }
        ceEntity* found = selector.GetCompany();
        EXPECT_EQ(row.m_bFound, found != nullptr);
        if (!found)
            continue;
        EXPECT_EQ(Load("pk_company.class"), found->GetPrototype());
        // Found once: the same building answers again, the recycler is not asked twice.
        EXPECT_EQ(found, selector.GetCompany());
        // A direct take of the same prototype must give a different entity, as the selector still
        // holds the one it found.
        EXPECT_NE(found, zoning->TakeEntity(Load("pk_company.class")));
    }
    // The default category is never the company's, whatever it holds.
    vplzEntitySelector defaults;
    // This takes a fresh selector, because one that had already found its building would answer
    // with it again.
    Categories(defaults, nullptr, {});
    defaults.GetResults()[0].AddPrototype(Load("pk_company.class"));
    EXPECT_EQ(nullptr, defaults.GetCompany());
}

TEST_F(SelectorCompany, TheCommittedCompanyIsEnabledAndJoinedByThePiece)
{
    struct Row
    {
        const char* m_pWhat;
        const char* m_pCompanyFile; // null: no company category
        bool m_bHasCompany;         // the company building carries a company
    };
    // The middle row separates the two effects of the commit: its building is enabled, but having
    // no company component it has nothing to hand on, so the agents stay without a company.
    const Row rows[] = {
        {"no company building", nullptr, false},
        {"a company building without a company component", "pk_agent.class", false},
        {"a company building with its company", "pk_company.class", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pWhat);
        vplzEntitySelector selector;
        Categories(selector, row.m_pCompanyFile ? "Company" : nullptr,
                   row.m_pCompanyFile ? std::vector<const char*>{row.m_pCompanyFile} : std::vector<const char*>{});
        ceEntity* building = Make("pk_agent.class");
        ceEntity* plot = Make("pk_agent.class");
        // Nothing is read back from this one. It only makes the commit run over a zone entity from
        // another file as well.
        ceEntity* plain = Make("pk_a.class");
        selector.AddEntity(building);
        selector.AddZoneEntity(plot);
        selector.AddZoneEntity(plain);
        ceEntity* head = selector.GetCompany();
        EXPECT_EQ(row.m_pCompanyFile != nullptr, head != nullptr);
        // The company has to be on the building before the commit, which passes it on from there.
        // The row's flag guards the cast, since the building made from pk_agent.class has no such
        // component to dereference.
        if (head && row.m_bHasCompany)
            static_cast<sgmCoCompany*>(head->GetComponent(sgmCoCompany::E_COMPONENT_TYPE))->SetCompany(&company);
        // Read before the commit, so that the enabled state checked afterwards can only come from
        // AssignCompany. Without a building both sides of that check are false.
        const bool enabledBefore = head && head->IsEnabled();
        selector.AssignCompany();
        EXPECT_FALSE(enabledBefore);
        EXPECT_EQ(head != nullptr, head && head->IsEnabled());
        sgmCompany* expected = row.m_bHasCompany ? &company : nullptr;
        EXPECT_EQ(expected, CompanyOf(building));
        EXPECT_EQ(expected, CompanyOf(plot));
    }
}
