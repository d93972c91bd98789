// The zone conditions: a condition on one generated placement (no subject holds, a placement
// that is not valid fails, a pending feedback of the kind fails, other kinds pass) and the
// groups over them (all of them, one of them, any other operator never).
#include <gtest/gtest.h>

#include <vector>

#include "scnFeedback.h"
#include "vplzCoZone.h"
#include "vplzZoneCondition.h"
#include "vplzZoneWorld.h"

namespace
{
struct ZoneCondition : vplzZoneWorld
{
    ZoneCondition()
    {
        ready = Child(ssfESurfaceType_PLACEMENTBUILDING, true);
        notReady = Child(ssfESurfaceType_PLACEMENTBUILDING, false);
        flagged = Child(ssfESurfaceType_PLACEMENTBUILDING, true);
        flagged->GetState().m_pEntity = &entity;
        // A not-ready subject fails even when nothing is pending for it.
        notReady->GetState().m_pEntity = &quiet;
        record = feedbacks.CreateFeedbackFromXml("<ID>ZONE_CONDITION_A</ID><Type>ERROR</Type>");
        other = feedbacks.CreateFeedbackFromXml("<ID>ZONE_CONDITION_B</ID><Type>ERROR</Type>");
        EXPECT_NE(nullptr, record);
        EXPECT_NE(nullptr, other);
        if (record && other)
        {
            EXPECT_NE(record->GetDefinition(), other->GetDefinition());
        }
    }
    ~ZoneCondition() override
    {
        for (scnFeedback* feedback : {record, other})
        {
            placement->RemoveFeedback(feedback);
            feedbacks.DeleteFeedback(feedback);
        }
        for (vplzPlacementSurface* surface : {ready, notReady, flagged})
        {
            surface->GetState().m_pEntity = nullptr;
            vplzReleasePlacementSurface(surface);
        }
    }
    static vplzNoPlacementCondition On(vplzPlacementSurface* subject, const scnFeedbackDefinition* kind = nullptr)
    {
        vplzNoPlacementCondition condition(subject);
        condition.SetKind(kind);
        return condition;
    }

    ceEntity entity;
    ceEntity quiet;
    vplzPlacementSurface* ready = nullptr;
    vplzPlacementSurface* notReady = nullptr;
    vplzPlacementSurface* flagged = nullptr;
    scnFeedback* record = nullptr;
    scnFeedback* other = nullptr;
};
} // namespace

TEST_F(ZoneCondition, ASubjectHoldsUnlessItIsNotReadyOrAFeedbackOfItsKindIsPending)
{
    ASSERT_TRUE(record && other);
    vplzNoPlacementCondition none;
    EXPECT_EQ(nullptr, none.GetSubject());
    EXPECT_EQ(nullptr, none.GetKind());
    EXPECT_TRUE(none.Test());

    // The other kind is pending for the flagged entity first.
    placement->AddFeedback(other, &entity);
    const scnFeedbackDefinition* kindA = record->GetDefinition();
    const scnFeedbackDefinition* kindB = other->GetDefinition();
    const struct
    {
        const char* m_pWhat;
        vplzNoPlacementCondition m_Condition;
        bool m_bHolds;
    } before[] = {
        {"no subject, a kind set", On(nullptr, kindA), true},
        {"not ready, nothing pending", On(notReady), false},
        {"ready, nothing pending", On(ready, kindA), true},
        {"null kind, another feedback pending", On(flagged), false},
        {"kind A, only kind B pending: passed over", On(flagged, kindA), true},
        {"kind B pending", On(flagged, kindB), false},
    };
    for (const auto& row : before)
        EXPECT_EQ(row.m_bHolds, row.m_Condition.Test()) << row.m_pWhat;

    // Kind A pending behind kind B: the walk passes B and stops at A.
    placement->AddFeedback(record, &entity);
    EXPECT_FALSE(On(flagged, kindA).Test());
    EXPECT_TRUE(On(ready).Test());
    // The subject can be set after construction.
    vplzNoPlacementCondition later;
    later.SetSubject(flagged);
    EXPECT_EQ(flagged, later.GetSubject());
    EXPECT_FALSE(later.Test());
}

TEST_F(ZoneCondition, GroupsWantAllOrOneOfTheirConditions)
{
    using Op = vplzEPlacementDependencyType;
    const vplzNoPlacementCondition good = On(ready);
    const vplzNoPlacementCondition bad = On(notReady);
    const struct
    {
        const char* m_pWhat;
        Op m_eOperator;
        std::vector<vplzNoPlacementCondition> m_vConditions;
        bool m_bHolds;
    } rows[] = {
        {"all of none", vplzEPlacementDependencyType_ALL, {}, true},
        {"one of none", vplzEPlacementDependencyType_ONEOF, {}, false},
        {"all, one bad", vplzEPlacementDependencyType_ALL, {good, bad}, false},
        {"all good", vplzEPlacementDependencyType_ALL, {good, good}, true},
        {"one of, one good last", vplzEPlacementDependencyType_ONEOF, {bad, good}, true},
        {"one of, all bad", vplzEPlacementDependencyType_ONEOF, {bad, bad}, false},
        {"another operator", (Op)7, {good}, false},
    };
    for (const auto& row : rows)
    {
        vplzConditionGroup group;
        group.SetOperator(row.m_eOperator);
        for (const vplzNoPlacementCondition& condition : row.m_vConditions)
            group.Add(condition);
        EXPECT_EQ(row.m_vConditions.size(), group.GetConditions().size()) << row.m_pWhat;
        EXPECT_EQ(row.m_bHolds, group.Test()) << row.m_pWhat;
    }

    // A new group wants all of its conditions; assigning replaces the list by a copy.
    vplzConditionGroup group;
    EXPECT_EQ(vplzEPlacementDependencyType_ALL, group.GetOperator().Get());
    group.Add(bad);
    EXPECT_FALSE(group.Test());
    oxVector<vplzNoPlacementCondition> list;
    list.push_back(good);
    group.AssignConditions(list);
    list.push_back(bad);
    ASSERT_EQ(1u, group.GetConditions().size());
    EXPECT_EQ(ready, group.GetConditions()[0].GetSubject());
    EXPECT_TRUE(group.Test());

    // An operator never set is reported when the group is tested, and the group fails.
    world.m_oLog.Clear();
    group.SetOperator(oxEnum<Op>());
    EXPECT_FALSE(group.Test());
    EXPECT_TRUE(world.m_oLog.Contains(oxLogType_ASSERT, "oxEnum : accessing not initialized value"));
}

TEST_F(ZoneCondition, TheZoneComponentTestsTheGroupsItWasGiven)
{
    vplzCoZone component;
    EXPECT_TRUE(component.AreDependenciesSatisfied());
    vplzConditionGroup holds;
    holds.Add(On(ready));
    component.AddDependency(holds);
    EXPECT_TRUE(component.AreDependenciesSatisfied());
    // Kept by value: a later change of the caller's group changes nothing.
    holds.Add(On(notReady));
    EXPECT_TRUE(component.AreDependenciesSatisfied());
    vplzConditionGroup fails;
    fails.SetOperator(vplzEPlacementDependencyType_ONEOF);
    component.AddDependency(fails);
    EXPECT_FALSE(component.AreDependenciesSatisfied());
}
