// Residences under construction: rebuilt when a city has loaded, kept without the
// finished or removed ones at each clock bookkeeping, counted per richness level.
#include "pesCitizenRulesWorld.h"
#include "scnConstructionTypes.h"

// Checks the list of homes being built that the rules keep between passes. The fixture adds two
// entity patterns with a construction state, one with a citizen home and one without, and its
// helpers place such entities in a chosen state. A city-loaded notification rebuilds the list from
// the entities, AddResidenceUnderConstruction extends it, and each pass made by RunAt drops
// entries that no longer qualify. The tests read the result as the list itself or as counts and
// capacities per richness.
class CitizenRulesResidences : public pesCitizenRulesWorld
{
protected:
    void SetUp() override
    {
        pesCitizenRulesWorld::SetUp();
        // The base fixture is set up first, as its entity and world objects are used here. The
        // pattern names are the ones the prototypes below give as Type.
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern(
            "BUILTHOME", {"SCZCOSATISFACTION", "SBCOENTITYPOSITION", "SCZCOCITIZENHOME", "SCNCOCONSTRUCTIONSTATE"}));
        m_pEntities->AddEntityPattern(
            m_pWorld->AddPattern("BUILTZONE", {"SCZCOSATISFACTION", "SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE"}));
    }
    // A home of the capacity and richness id in the construction state.
    scnCoConstructionState* NewBuiltHome(u32 capacity, u32 richness, s32 state)
    {
        // Capacity and richness are both part of the key, so each combination has a prototype name
        // of its own.
        const std::string key = "builthome" + std::to_string(capacity) + "_" + std::to_string(richness);
        ceEntity* entity = Place(Prototype(key, "<X><Entity><Type>BUILTHOME</Type></Entity><CitizenHome><MaxCitizen>" +
                                                    std::to_string(capacity) + "</MaxCitizen><Richness>" +
                                                    std::to_string(richness) + "</Richness></CitizenHome></X>"));
        return StateOf(entity, state);
    }
    scnCoConstructionState* NewZone(s32 state)
    {
        return StateOf(Place(Prototype("builtzone", "<X><Entity><Type>BUILTZONE</Type></Entity></X>")), state);
    }
    // The entity must come from a pattern with SCNCOCONSTRUCTIONSTATE, because the component is
    // cast and used at once.
    static scnCoConstructionState* StateOf(ceEntity* entity, s32 state)
    {
        auto* component =
            static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
        component->SetState(state);
        return component;
    }
};

TEST_F(CitizenRulesResidences, LoadedCityListsTheHomesUnderConstruction)
{
    scnCoConstructionState* building1 = NewBuiltHome(4, 1, scnEConstructionState_CONSTRUCTING);
    NewBuiltHome(4, 1, scnEConstructionState_NORMAL);
    scnCoConstructionState* building2 = NewBuiltHome(6, 2, scnEConstructionState_CONSTRUCTING);
    scnCoConstructionState* building1b = NewBuiltHome(2, 1, scnEConstructionState_CONSTRUCTING);
    NewBuiltHome(2, 3, scnEConstructionState_UPGRADING);
    NewZone(scnEConstructionState_CONSTRUCTING); // no home: not a residence
    m_pRules->OnNotify(pesManagerCitizen::E_NOTIFY_CITY_LOADED, 0, nullptr);
    // The comparison depends on order: the homes must appear in the order they were placed. Homes
    // in the normal or upgrading state are left out.
    const oxVector<scnCoConstructionState*> expected = {building1, building2, building1b};
    EXPECT_EQ(expected, m_pRules->GetResidencesUnderConstruction());
    struct Row
    {
        s32 richness;
        u32 count, capacity;
    };
    // Richness -1 means all levels: 3 homes with 4 + 6 + 2 = 12 places. Level 1 has 4 + 2 = 6, and
    // a level with no such home, or an unknown one like 7, gives 0.
    const Row rows[] = {{-1, 3, 12}, {1, 2, 6}, {2, 1, 6}, {3, 0, 0}, {4, 0, 0}, {7, 0, 0}};
    for (const Row& row : rows)
    {
        // Starting from 99 proves that the capacity is written even when the answer is 0.
        u32 capacity = 99;
        EXPECT_EQ(row.count, m_pRules->CountResidencesUnderConstruction(row.richness, &capacity)) << row.richness;
        EXPECT_EQ(row.capacity, capacity) << row.richness;
    }
    // A second notification rebuilds rather than adds.
    m_pRules->OnNotify(pesManagerCitizen::E_NOTIFY_CITY_LOADED, 0, nullptr);
    EXPECT_EQ(3u, m_pRules->CountResidencesUnderConstruction(-1));
}

TEST_F(CitizenRulesResidences, BookkeepingDropsFinishedAndRemovedResidences)
{
    scnCoConstructionState* finished = NewBuiltHome(4, 1, scnEConstructionState_CONSTRUCTING);
    scnCoConstructionState* removed = NewBuiltHome(4, 2, scnEConstructionState_CONSTRUCTING);
    scnCoConstructionState* going = NewBuiltHome(4, 3, scnEConstructionState_CONSTRUCTING);
    scnCoConstructionState* kept = NewBuiltHome(4, 4, scnEConstructionState_CONSTRUCTING);
    m_pRules->OnNotify(pesManagerCitizen::E_NOTIFY_CITY_LOADED, 0, nullptr);
    ASSERT_EQ(4u, m_pRules->CountResidencesUnderConstruction(-1));
    RunAt(0, 1);
    // A pass must leave residences alone while they are still being built.
    EXPECT_EQ(4u, m_pRules->CountResidencesUnderConstruction(-1));
    // Three ways out of the list are tried at once: construction finished, destruction begun and
    // the entity released. The released component is not touched again by the test.
    finished->SetState(scnEConstructionState_NORMAL);
    going->SetState(scnEConstructionState_DESTROYING);
    m_pEntities->ReleaseEntity(removed->GetEntity());
    RunAt(0, 2);
    const oxVector<scnCoConstructionState*> expected = {kept};
    EXPECT_EQ(expected, m_pRules->GetResidencesUnderConstruction());
    // A residence enters once however often it is added.
    EXPECT_TRUE(m_pRules->AddResidenceUnderConstruction(finished));
    // The first call accepted this home although its state is already normal: adding refuses null
    // and duplicates, while the state is judged at the next pass.
    EXPECT_FALSE(m_pRules->AddResidenceUnderConstruction(finished));
    EXPECT_FALSE(m_pRules->AddResidenceUnderConstruction(nullptr));
    EXPECT_EQ(2u, m_pRules->CountResidencesUnderConstruction(-1));
    // Finished meanwhile: dropped at the next bookkeeping.
    RunAt(0, 3);
    EXPECT_EQ(1u, m_pRules->CountResidencesUnderConstruction(-1));
}
