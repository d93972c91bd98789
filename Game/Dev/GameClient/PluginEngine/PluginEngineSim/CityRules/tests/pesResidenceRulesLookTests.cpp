// Residence satisfaction (services, environment, categories, the icon) and the
// change of look of residences grown on zones.
#include "pesResidenceWorld.h"

// Each test sets inputs on the shared world (objectives, layer values, weights), runs the building
// rules' residence update on one satisfaction component, and reads back the record that the update
// leaves there. The inputs live in the fixture and not in the residence, so a test can reuse one
// home for all its rows and must set again whatever a row depends on.
class ResidenceRulesSatisfaction : public pesResidenceWorld
{
protected:
    // Returns a reference into the home's own satisfaction component, not a copy, so a later
    // Refresh of the same home changes what an earlier result shows.
    sczSatisfactionRichness& Refresh(sczCoCitizenHome* home)
    {
        sczCoSatisfaction* satisfaction = Satisfaction(home->GetEntity());
        m_pBuilding->UpdateResidence(satisfaction);
        return satisfaction->m_Satisfaction;
    }
};

TEST_F(ResidenceRulesSatisfaction, ServicesEnvironmentAndResidence)
{
    // A service scores 50 at its objective and 100 from twice the objective up, while a negative
    // value scores 0. The environment scores 50 at half its objective. Services are averaged by
    // objective: in the third row health scores 100 with objective 10 and schools 0 with objective
    // 20, so services are (100 * 10 + 0 * 20) / 30 = 33.3. The residence then averages services
    // and environment by the two weights.
    const struct
    {
        const char* name;
        u32 healthObjective, schoolsObjective, environmentObjective;
        f32 health, schools, environment;
        f32 servicesWeight, environmentWeight;
        bool forceMax;
        f32 healthSat, schoolsSat, services, environmentSat, residence;
    } rows[] = {
        {"objectives all 0", 0, 0, 0, 5, 5, 5, 1, 1, false, 100, 100, 100, 0, 50},
        {"twice the objective and the objective", 10, 10, 10, 20, 10, 5, 1, 1, false, 100, 50, 75, 50, 62.5f},
        {"above twice, negative", 10, 20, 10, 30, -5, 20, 1, 1, false, 100, 0, 1000.0f / 30.0f, 100,
         (1000.0f / 30.0f + 100.0f) / 2.0f},
        {"one objective 0 counts no weight", 0, 10, 10, 0, 5, 0, 1, 1, false, 100, 25, 25, 0, 12.5f},
        {"weights 0", 10, 10, 10, 20, 20, 20, 0, 0, false, 100, 100, 100, 100, 0},
        {"services weight only", 10, 10, 10, 10, 10, 0, 3, 0, false, 50, 50, 50, 0, 50},
        {"forced to the most", 10, 10, 10, 0, 0, 0, 1, 1, true, 100, 100, 100, 100, 100},
    };
    // One home serves all rows, so a score left over from the row before would show up as a
    // mismatch.
    sczCoCitizenHome* home = NewResidence(2);
    for (const auto& row : rows)
    {
        SetObjectives(row.healthObjective, row.schoolsObjective, row.environmentObjective);
        m_vServiceLayers[0]->m_fValue = row.health;
        m_vServiceLayers[1]->m_fValue = row.schools;
        m_pEnvironment->m_fValue = row.environment;
        m_pParams->m_fCitizenSatisfactionWeightServices = row.servicesWeight;
        m_pParams->m_fCitizenSatisfactionWeightLifeEnvironment = row.environmentWeight;
        // Written for each row, because a force flag left on would turn every later score into
        // 100.
        m_pParams->m_bResidenceForceMaxSatisfaction = row.forceMax;
        const sczSatisfactionRichness& record = Refresh(home);
        EXPECT_EQ(2u, record.m_uRichnessID) << row.name;
        EXPECT_FLOAT_EQ(row.healthSat, record.m_LayerSatisfaction.GetValue(oxFixedString("Health"))) << row.name;
        EXPECT_FLOAT_EQ(row.schoolsSat, record.m_LayerSatisfaction.GetValue(oxFixedString("Schools"))) << row.name;
        EXPECT_FLOAT_EQ(row.services, record.m_fServicesSat) << row.name;
        EXPECT_FLOAT_EQ(row.environmentSat, record.m_fEnvironmentSat) << row.name;
        EXPECT_FLOAT_EQ(row.residence, record.m_fGlobalSat) << row.name;
        EXPECT_FLOAT_EQ(row.environment, record.m_fEnvironmentValue) << row.name;
        // The component's attractiveness must equal the global satisfaction, also when both
        // weights are 0 and the result is 0.
        EXPECT_FLOAT_EQ(row.residence, Satisfaction(home->GetEntity())->m_fAttractiveness) << row.name;
    }
}

TEST_F(ResidenceRulesSatisfaction, CategoryNamesItsWeakestService)
{
    // The value is the average weighted by objective: health 5 of 10 scores 25 and schools 20 of
    // 10 scores 100, which gives 62.5. The expected ratio is 5 times value over objective and
    // stops at 5, so 5 of 10 gives 2.5, while 10 of 10 and 40 of 20 both give 5.
    const struct
    {
        u32 healthObjective, schoolsObjective;
        f32 health, schools;
        f32 value;
        const char* worst;
        f32 worstObjective, ratio;
    } rows[] = {
        {10, 10, 20, 10, 75, "Schools", 10, 5},
        {10, 10, 5, 20, 62.5f, "Health", 10, 2.5f},
        // Equal ratios: the larger objective.
        {10, 20, 20, 40, 100, "Schools", 20, 5},
        // No service with an objective: 100 without a weakest service.
        {0, 0, 1, 1, 100, "", 0, 0},
    };
    sczCoCitizenHome* home = NewResidence(1);
    for (const auto& row : rows)
    {
        SetObjectives(row.healthObjective, row.schoolsObjective, 0);
        m_vServiceLayers[0]->m_fValue = row.health;
        m_vServiceLayers[1]->m_fValue = row.schools;
        sczSatisfactionRichness& record = Refresh(home);
        oxFixedString worst;
        // Starting at -1 proves that the call writes both outputs, since the row without
        // objectives expects 0 in each.
        f32 a = -1.0f, b = -1.0f;
        EXPECT_FLOAT_EQ(row.value, record.GetCategoryDetails(oxFixedString("Care"), worst, a, b)) << row.worst;
        EXPECT_STREQ(row.worst, worst.c_str());
        EXPECT_FLOAT_EQ(row.worstObjective, a) << row.worst;
        EXPECT_FLOAT_EQ(row.ratio, b) << row.worst;
    }
}

TEST_F(ResidenceRulesSatisfaction, IconRunsFromFiveToThirty)
{
    // With all objectives 0, services score 100 and the environment 0, so the weights alone set
    // the satisfaction to 0, 50 and 100. The icon value is 5 plus a quarter of that: 5, 17.5 and
    // 30.
    const struct
    {
        f32 servicesWeight, environmentWeight;
        f32 icon;
    } rows[] = {{0, 1, 5}, {1, 1, 17.5f}, {1, 0, 30}};
    SetObjectives(0, 0, 0);
    m_pParams->m_bDisplayIconSatisfactionUpdate = true;
    sczCoCitizenHome* home = NewResidence(3);
    for (const auto& row : rows)
    {
        m_pParams->m_fCitizenSatisfactionWeightServices = row.servicesWeight;
        m_pParams->m_fCitizenSatisfactionWeightLifeEnvironment = row.environmentWeight;
        // The icon list keeps growing across updates, so it is emptied first to let the size check
        // count this refresh alone.
        s_vIcons.clear();
        Refresh(home);
        ASSERT_EQ(1u, s_vIcons.size());
        EXPECT_EQ("SatisUpdate", s_vIcons[0].message);
        EXPECT_FLOAT_EQ(row.icon, s_vIcons[0].value);
        // The icon must carry the residence's own component of kind 11, compared by pointer.
        EXPECT_EQ(home->GetEntity()->GetComponent(11), s_vIcons[0].simInfo);
    }
    m_pParams->m_bDisplayIconSatisfactionUpdate = false;
    // The last row left an icon in the list, which would fail the empty check below.
    s_vIcons.clear();
    Refresh(home);
    EXPECT_TRUE(s_vIcons.empty());
}

TEST_F(ResidenceRulesSatisfaction, ZoneTakesTheRichnessOfItsTags)
{
    SetObjectives(10, 10, 10);
    // This zone has a tag but none that gives a richness, which is the failing case at the end of
    // the test.
    ceEntityPrototype* plain = Named("zone_plain", "<X><Entity><Type>ZONEPLOT</Type></Entity><Tag>Zone</Tag></X>");
    for (u32 r = 1; r <= 4; ++r)
    {
        sczCoSatisfaction* zone = Satisfaction(NewZone(r));
        m_pBuilding->UpdateResidence(zone);
        EXPECT_EQ(r, zone->m_Satisfaction.m_uRichnessID);
        // The service satisfactions start again at 0 before they are computed.
        EXPECT_EQ(2u, zone->m_LayerValues.size());
    }
    // Checked before the untagged zone is updated, because that update is expected to log an
    // assert.
    EXPECT_EQ(0u, m_pLog->CountAsserts());
    sczCoSatisfaction* untagged = Satisfaction(Place(plain));
    m_pBuilding->UpdateResidence(untagged);
    // The failed lookup leaves the no-richness marker in the record, and the update still returns.
    EXPECT_EQ(sczSatisfactionRichness::E_NO_RICHNESS, untagged->m_Satisfaction.m_uRichnessID);
    EXPECT_TRUE(m_pLog->Has(oxLogType_ASSERT, "richness not found for zac!",
                            "_rSatisfactionRichness.m_uRichnessID != u32_MAX"));
}

// Checks which residences the look step rebuilds. The step compares the home's richness with its
// residence prototype, and the zone marks on the construction state decide whether it may act at
// all. A rebuild swaps the entity's components, so the tests hold on to the entity and fetch
// components from it again afterwards.
class ResidenceRulesLook : public pesResidenceWorld
{
protected:
    void SetUp() override
    {
        pesResidenceWorld::SetUp();
        SetObjectives(0, 0, 0);
        // Only richness 1 and 2 get a tower residence here, so a home whose residents call for
        // richness 3 finds no match unless a test adds one.
        for (u32 r = 1; r <= 2; ++r)
            ResidencePrototype(r, 4, "Tower");
        m_pZoneTower = Named("zone_tower", "<X><Entity><Type>ZONEPLOT</Type></Entity><Tag>Zone Tower</Tag></X>");
        ctTag* tower = m_pTags->GetTag("Tower");
        m_vTowerTags.push_back(tower);
    }
    // A residence of the richness id grown on the tower zone, in service.
    sczCoCitizenHome* GrownResidence(u32 richness)
    {
        // Asking for the same richness, size and tag as in SetUp gives the prototype name the
        // tests expect, such as "#residence_1_4Tower".
        ceEntity* entity = Place(ResidencePrototype(richness, 4, "Tower"));
        State(entity)->SetState(scnEConstructionState_NORMAL);
        // This mark is the one difference from a residence placed by hand, and without it the look
        // step leaves the building as it is.
        State(entity)->SetFromZoneConstruction(m_vTowerTags, m_pZoneTower);
        return Home(entity);
    }
    ceEntityPrototype* m_pZoneTower = nullptr;
    oxVector<ctTag*> m_vTowerTags;
};

TEST_F(ResidenceRulesLook, DeterioratesOrChangesOnlyWhenGrownOnAZone)
{
    // Being empty deserts a grown residence but not a placed one. Residents of richness 2, 2 and 1
    // move a grown residence of richness 1 to the richness 2 prototype and put it back under
    // construction, while the placed one keeps its look and stays in service.
    const struct
    {
        const char* name;
        bool grown;
        std::vector<u32> residents; // richness ids
        s32 deterioration;
        const char* prototype; // after the check
        s32 state;
    } rows[] = {
        {"grown, empty",
         true,
         {},
         scnEDeteriorationState_Deserted,
         "#residence_1_4Tower",
         scnEConstructionState_NORMAL},
        {"grown, own richness",
         true,
         {1, 1},
         scnEDeteriorationState_Clean,
         "#residence_1_4Tower",
         scnEConstructionState_NORMAL},
        {"grown, richer residents",
         true,
         {2, 2, 1},
         scnEDeteriorationState_Clean,
         "#residence_2_4Tower",
         scnEConstructionState_CONSTRUCTING},
        {"placed, empty", false, {}, scnEDeteriorationState_Clean, "#residence_1_4Tower", scnEConstructionState_NORMAL},
        {"placed, richer residents",
         false,
         {2, 2},
         scnEDeteriorationState_Clean,
         "#residence_1_4Tower",
         scnEConstructionState_NORMAL},
    };
    for (const auto& row : rows)
    {
        sczCoCitizenHome* home = nullptr;
        if (row.grown)
            home = GrownResidence(1);
        else
        {
            ceEntity* entity = Place(ResidencePrototype(1, 4, "Tower"));
            State(entity)->SetState(scnEConstructionState_NORMAL);
            home = Home(entity);
        }
        // Taken before the look step, since a rebuild can free the component that home points to.
        // The checks after it go through the entity.
        ceEntity* entity = home->GetEntity();
        std::vector<sczCoCitizen*> citizens;
        for (u32 richness : row.residents)
            citizens.push_back(NewResident(richness, home));
        // The look step works from the home's richness, so that has to be brought up to date from
        // the new residents first.
        home->UpdateRichness();
        m_pBuilding->UpdateResidenceLook(Satisfaction(entity));
        EXPECT_EQ(row.deterioration, State(entity)->GetDeteriorationState()) << row.name;
        EXPECT_EQ(row.prototype, PrototypeName(entity)) << row.name;
        EXPECT_EQ(row.state, State(entity)->GetState()) << row.name;
        EXPECT_EQ(row.grown, State(entity)->IsFromZoneConstruction()) << row.name;
        // The residents live in the residence whatever its look.
        for (sczCoCitizen* citizen : citizens)
            EXPECT_EQ(Home(entity), citizen->GetHome()) << row.name;
        // The zone prototype and tags must outlive the rebuild, or the residence could not change
        // its look again later.
        if (row.grown)
        {
            EXPECT_EQ(m_pZoneTower, State(entity)->GetZonePrototype()) << row.name;
            EXPECT_EQ(m_vTowerTags, State(entity)->GetZoneTags()) << row.name;
        }
    }
}

TEST_F(ResidenceRulesLook, NoMatchingPrototypeKeepsTheLook)
{
    // Residences of richness id 3 exist, but none with the zone's tag "Tower".
    sczCoCitizenHome* home = GrownResidence(1);
    NewResident(3, home);
    home->UpdateRichness();
    m_pBuilding->UpdateResidenceLook(Satisfaction(home->GetEntity()));
    EXPECT_EQ("#residence_1_4Tower", PrototypeName(home->GetEntity()));
    // The counter shows that no rebuild took place, which the unchanged name alone would not
    // prove.
    EXPECT_EQ(0u, m_pBuilding->GetLooksChanged());
}

TEST_F(ResidenceRulesLook, CountdownResetReachesTheRebuiltComponent)
{
    // Richness id 3 grows into a residence of the same pattern; richness id 4 into
    // one of a pattern without satisfaction, whose rebuild frees the component the
    // step was holding.
    m_pEntities->AddEntityPattern(m_pWorld->AddPattern(
        "BAREHOUSE", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "SLTCOLAYOUTS", "SCZCOCITIZENHOME"}));
    ResidencePrototype(3, 4, "Tower");
    Named("residence_bare", "<X><Entity><Type>BAREHOUSE</Type></Entity><Tag>GemCity Residence VeryRich Tower</Tag>"
                            "<CitizenHome><MaxCitizen>4</MaxCitizen><Richness>4</Richness></CitizenHome></X>");
    ASSERT_TRUE(m_pBuilding->Ignite(cmIgniteContext()));
    const struct
    {
        u32 richness;
        const char* prototype;
        bool satisfaction;
    } rows[] = {{3, "#residence_3_4Tower", true}, {4, "#residence_bare", false}};
    for (const auto& row : rows)
    {
        // Both homes are due in the same step. The first changes its look and the second, with a
        // resident of its own richness, does not, so the second shows that the step carries on
        // past a rebuild.
        sczCoCitizenHome* changing = GrownResidence(1);
        sczCoCitizenHome* after = GrownResidence(1);
        NewResident(row.richness, changing);
        changing->UpdateRichness();
        NewResident(1, after);
        ceEntity* entity = changing->GetEntity();
        // The counters run on across rows, so each row compares with the values from just before
        // its step.
        const u32 looks = m_pBuilding->GetLooksChanged();
        const u32 updates = m_pBuilding->GetResidenceUpdates();
        // A countdown of 0 makes a component due. The others get 30, including the homes left from
        // the first row, so exactly two updates and one change of look are expected.
        for (sczCoSatisfaction* satisfaction : m_pManager->GetSatisfactions())
            satisfaction->m_uUpdateCountdown =
                satisfaction->GetEntity() == entity || satisfaction->GetEntity() == after->GetEntity() ? 0u : 30u;
        Timer()->SetCounters(0, row.richness, 0);
        m_pBuilding->ComputeBuildingProcess();
        EXPECT_EQ(row.prototype, PrototypeName(entity)) << row.richness;
        EXPECT_EQ(looks + 1, m_pBuilding->GetLooksChanged()) << row.richness;
        EXPECT_EQ(updates + 2, m_pBuilding->GetResidenceUpdates()) << row.richness;
        // Fetched anew because the component from before the step may be gone. For richness 4 the
        // new pattern has no satisfaction, so null is the expected result.
        sczCoSatisfaction* rebuilt = Satisfaction(entity);
        EXPECT_EQ(row.satisfaction, rebuilt != nullptr) << row.richness;
        if (rebuilt)
        {
            // The reset has to land on the component the entity has now. Writing it through the
            // pointer held before the rebuild would miss this one.
            EXPECT_EQ(59u, rebuilt->m_uUpdateCountdown) << row.richness;
        }
        // Expected in both rows, so the second home is updated and reset even when the first one
        // lost its satisfaction component during the step.
        EXPECT_EQ(59u, Satisfaction(after->GetEntity())->m_uUpdateCountdown) << row.richness;
    }
}
