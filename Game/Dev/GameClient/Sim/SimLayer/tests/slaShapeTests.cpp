// Influence shapes, the LAYER section and the layer component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpBaseVariable.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"
#include "slaShape.h"
#include "slaShapeTestKit.h"

namespace
{
// Reduces a test to one record and one shape, with the building at the origin.
class LayerShapes : public slaShapeTest
{
protected:
    // The first shape of a building of one record, with the given components.
    slaShape* ShapeOf(const Record& record, const std::vector<std::string>& optional = {}, ceEntity** out = nullptr)
    {
        m_vRecords.push_back({record});
        ceEntity* entity = Building(Prototype(&m_vRecords.back(), optional), 0.0f, 0.0f);
        // Set before the shapes are looked at, so the caller has the entity even when the result
        // is null.
        if (out)
            *out = entity;
        const oxVector<slaShape*>& shapes = CoLayerOf(entity)->GetShapes();
        // Null when the record yields no shape, as with type ADJUST, so callers that are unsure
        // check it first.
        return shapes.empty() ? nullptr : shapes[0];
    }
};
} // namespace

// Without a constant, the expected influence is the maximum scaled by what the entity reports: 10
// * 50 / 100 = 5 for the agent and 10 * 3 / 4 = 7.5 for the home. The culture case differs from
// the 7.5 case only in its layer name, which equals the name of the culture added below, and
// expects 0.
TEST_F(LayerShapes, EntityInfluence)
{
    scuCultureManager cultures;
    scuConfigCulture harbour;
    harbour.m_uIndex = 0;
    harbour.m_Name = oxFixedString("Harbour");
    cultures.AddConfigCulture(harbour);
    sczPsCitizenHome homeSection;
    homeSection.m_uMaxCitizen = 4;
    sczCoCitizen residents[3];

    enum Holder
    {
        NONE,
        AGENT,
        BANKRUPT,
        HOME
    };
    struct Case
    {
        const char* name;
        Holder holder;
        const char* layer;
        f32 influenceConst;
        f32 expected;
    };
    // The last case depends on this value being different from 0: a constant of 0 counts as set.
    const f32 unset = slaPsLayerSection::s_fUnset;
    const Case cases[] = {
        {"constant", AGENT, "L", 2.0f, 2.0f},
        {"agent at half capacity", AGENT, "L", unset, 5.0f},
        {"bankrupt agent", BANKRUPT, "L", unset, 0.0f},
        {"home 3 of 4", HOME, "L", unset, 7.5f},
        {"home, culture layer", HOME, "Harbour", unset, 0.0f},
        {"nothing to read", NONE, "L", unset, 0.0f},
        {"constant 0 is set", NONE, "L", 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Minimum 0 and maximum 10, so a result divided by 10 is the share read from the entity.
        Record record{0, "ALLMAP", c.layer, 0.0f, 0.0f, 10.0f, c.influenceConst};
        std::vector<std::string> optional;
        if (c.holder == AGENT || c.holder == BANKRUPT)
            optional.push_back("SCCOBUDGETAGENT");
        if (c.holder == HOME)
            optional.push_back("SCZCOCITIZENHOME");
        ceEntity* entity = nullptr;
        slaShape* shape = ShapeOf(record, optional, &entity);
        ASSERT_NE(nullptr, shape);
        // The agent is changed after the shape was built, so the influence has to be read from the
        // component when asked for, not remembered from creation.
        if (auto* agent = static_cast<scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE)))
        {
            if (c.holder == BANKRUPT)
                agent->SetBankrupt(true);
            // Set for the bankrupt agent too, so its expected 0 comes from the bankruptcy and not
            // from an idle capacity; in the constant case it would give 5 if the constant 2 did
            // not win.
            agent->GetCurrentTurn().m_uProdCapacityPercent = 50;
        }
        if (auto* home = static_cast<sczCoCitizenHome*>(entity->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE)))
        {
            // Three residents in a home of four places.
            home->SetSection(&homeSection);
            for (sczCoCitizen& resident : residents)
                home->AddResident(&resident);
        }
        EXPECT_EQ(c.expected, shape->GetInfluence(P3f(0.0f, 0.0f, 0.0f)));
    }
    // Influence min 5, max 9 and a constant of 2: the constant, whatever the entity.
    slaShape* constant = ShapeOf(Record{0, "ALLMAP", "L", 0.0f, 5.0f, 9.0f, 2.0f}, {"SCCOBUDGETAGENT"});
    EXPECT_EQ(2.0f, constant->GetLastInfluence()); // from SetPsSection
    EXPECT_EQ(2.0f, constant->GetInfluence(P3f(1.0f, 1.0f, 0.0f)));
    // No constant, and no agent or home to read, so the minimum 5 is both the starting value and
    // the answer; the maximum 9 plays no part.
    slaShape* minimum = ShapeOf(Record{0, "ALLMAP", "L", 0.0f, 5.0f, 9.0f});
    EXPECT_EQ(5.0f, minimum->GetLastInfluence());
    EXPECT_EQ(5.0f, minimum->GetInfluence(P3f(1.0f, 1.0f, 0.0f)));
}

// For k up to 1 the values inside the circle fit influence * (1 - k * distance / radius): with 8,
// radius 10 and distance 5, k = 1 gives 4 and k = 0.5 gives 6. At k = 1.5 there is no falloff and
// the full 8 holds inside. A negative influence is returned unchanged at any of the distances,
// even outside, and a radius of 0 gives 0 even at the centre.
TEST_F(LayerShapes, CircleFalloff)
{
    struct Case
    {
        f32 k;
        f32 influence;
        f32 radius;
        // Expected influence at distances 0, 5, 10 and 50 from the centre. For k = 0.5 the formula
        // would give 4 at distance 10, but the rim is already outside, hence 0.
        f32 at0, at5, at10, at50;
    };
    const Case cases[] = {{1.0f, 8.0f, 10.0f, 8.0f, 4.0f, 0.0f, 0.0f},
                          {0.5f, 8.0f, 10.0f, 8.0f, 6.0f, 0.0f, 0.0f},
                          {1.5f, 8.0f, 10.0f, 8.0f, 8.0f, 0.0f, 0.0f},
                          {1.0f, -3.0f, 10.0f, -3.0f, -3.0f, -3.0f, -3.0f},
                          {1.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.k);
        SCOPED_TRACE(c.influence);
        // The influence goes in as the constant, so the building needs no agent or home.
        m_vRecords.push_back({Record{0, "CIRCLE", "L", c.radius, 0.0f, 0.0f, c.influence}});
        ceEntityPrototype* prototype = Prototype(&m_vRecords.back());
        // Record has no field for this factor, so it is written into the prototype's section,
        // before the building is made from it.
        static_cast<slaPsLayer*>(prototype->GetSection(slaPsLayer::E_SECTION_TYPE, false))
            ->GetSection(0)
            ->m_fDegressiveInfluence = c.k;
        ceEntity* entity = Building(prototype, 100.0f, 200.0f);
        slaShape* circle = CoLayerOf(entity)->GetShapes()[0];
        ASSERT_TRUE(circle->IsType(slaEShapeType_CIRCLE));
        EXPECT_EQ(c.at0, circle->GetInfluence(P3f(100.0f, 200.0f, 0.0f)));
        // Offsets 3 and 4 make a distance of exactly 5, which allows the exact float comparison.
        EXPECT_EQ(c.at5, circle->GetInfluence(P3f(103.0f, 204.0f, 0.0f)));
        EXPECT_EQ(c.at10, circle->GetInfluence(P3f(100.0f, 190.0f, 0.0f)));
        EXPECT_EQ(c.at50, circle->GetInfluence(P3f(150.0f, 200.0f, 0.0f)));
        // True for radius 10 and false for radius 0, the only two radii in the table.
        EXPECT_EQ(c.radius > 5.0f, circle->IsInside(P3f(103.0f, 204.0f, 0.0f)));
        EXPECT_FALSE(circle->IsInside(P3f(100.0f, 190.0f, 0.0f))); // on the rim: outside
        // The layers' one-call form answers as the two calls do.
        for (const P3f& at : {P3f(100.0f, 200.0f, 0.0f), P3f(103.0f, 204.0f, 0.0f), P3f(100.0f, 190.0f, 0.0f),
                              P3f(150.0f, 200.0f, 0.0f)})
        {
            // A marker no case can produce: when the point is outside, the argument must stay
            // untouched. That holds for the -3 circle as well, where GetInfluence itself still
            // answers -3 outside.
            f32 influence = 1234.0f;
            const bool inside = circle->GetInfluenceIfInside(at, influence);
            EXPECT_EQ(circle->IsInside(at), inside);
            EXPECT_EQ(inside ? circle->GetInfluence(at) : 1234.0f, influence);
        }
        slaRect bounds;
        circle->GetBounds(bounds, 0.0f);
        // Radius 10 gives a minimum x of 90 and a maximum y of 210; radius 0 shrinks the box to
        // the centre.
        EXPECT_EQ(100.0f - c.radius, bounds.m_fMinX);
        EXPECT_EQ(200.0f + c.radius, bounds.m_fMaxY);
    }
}

// The factor is the radius in effect divided by the full radius, where the former runs from
// RadiusMin to Radius with the share of filled jobs: (40 + (100 - 40) * 0.5) / 100 = 0.7. Each
// other case takes away one condition and falls back to 1.
TEST_F(LayerShapes, RadiusFactor)
{
    struct Case
    {
        const char* name;
        bool provider;
        bool modifier;
        // A negative share means unknown and leaves the radius whole.
        f32 share;
        f32 radiusMin;
        f32 factor;
    };
    const Case cases[] = {
        {"half of the jobs filled", true, true, 0.5f, 40.0f, 0.7f},
        {"modifier off", true, false, 0.5f, 40.0f, 1.0f},
        {"share unknown", true, true, -1.0f, 40.0f, 1.0f},
        {"no employer", false, false, 0.5f, 40.0f, 1.0f},
        {"RadiusMin equal to Radius", true, true, 0.5f, 100.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ceEntity* entity = nullptr;
        slaShape* shape = ShapeOf(
            Record{0, "CIRCLE", "L", 100.0f, 0.0f, 1.0f},
            c.provider ? std::vector<std::string>{"STOCOGEMTOURISMJOBPROVIDER"} : std::vector<std::string>{}, &entity);
        // This edits the prototype's own record, which the shape points to, so the finished shape
        // sees the new value.
        shape->GetPsSection()->m_fRadiusMin = c.radiusMin;
        // Null in the "no employer" case, where the modifier and share of the row go unused.
        if (auto* jobs = static_cast<stoCoGemTourismJobProvider*>(
                entity->GetComponent(stoCoGemTourismJobProvider::E_COMPONENT_TYPE)))
        {
            jobs->m_bIsLayerModifier = c.modifier;
            jobs->m_fFilledJobShare = c.share;
        }
        // 0.7 has no exact float form, so this comparison allows rounding.
        EXPECT_FLOAT_EQ(c.factor, shape->GetRadiusFactor());
    }
    // An unset RadiusMin takes Radius on its first read and keeps it.
    slaPsLayerSection record;
    record.m_fRadius = 30.0f;
    // The getter stores what it returns, so Radius must have its final value before anything asks
    // for the minimum.
    EXPECT_EQ(30.0f, record.GetRadiusMin());
    record.m_fRadius = 60.0f;
    EXPECT_EQ(30.0f, record.GetRadiusMin());
}

// Records 2 and 5 share a layer name; the range comes from the first match alone, 1 to 2, and is
// not widened by the 0 to 9 of record 5. Neither has a type set, so the lookup does not need one.
TEST_F(LayerShapes, SectionRecords)
{
    slaPsLayer section;
    section.GetSection(2)->m_LayerName = oxFixedString("Noise");
    section.GetSection(2)->m_fInfluenceMin = 1.0f;
    section.GetSection(2)->m_fInfluenceMax = 2.0f;
    section.GetSection(5)->m_LayerName = oxFixedString("Noise");
    section.GetSection(5)->m_fInfluenceMax = 9.0f;
    section.GetSection(6)->m_LayerName = oxFixedString("Other");
    section.GetSection(6)->m_Type = oxFixedString("CIRCLE");
    section.GetSection(6)->m_fInfluenceMax = 4.0f;
    struct Case
    {
        const char* name;
        f32 low, high;
    };
    for (const Case& c : {Case{"Noise", 1.0f, 2.0f}, Case{"Nowhere", 0.0f, 0.0f}})
    {
        // Starting from -1 shows that an unknown name writes 0 and 0 rather than leaving the
        // arguments alone.
        f32 low = -1.0f, high = -1.0f;
        section.GetInfluenceRange(oxFixedString(c.name), low, high);
        EXPECT_EQ(c.low, low) << c.name;
        EXPECT_EQ(c.high, high) << c.name;
    }
    // Must exist before the bad call below, whose assertion it records.
    tfRecordingLog log;
    EXPECT_EQ(nullptr, section.GetSection(9));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Invalid index = 9", "_uIndex >= 0 && _uIndex < m_vpSection.size()"));

    // Property paths Layer/Shape01 to Layer/Shape08 only.
    EXPECT_NE(nullptr, section.GetProperty("Layer/Shape01/Radius"));
    EXPECT_NE(nullptr, section.GetProperty("Layer/Shape08/GroupID"));
    // Path numbers start at 1 while GetSection indexes start at 0, so Shape00 names nothing
    // although index 0 is valid.
    EXPECT_EQ(nullptr, section.GetProperty("Layer/Shape00/Radius"));
    EXPECT_EQ(nullptr, section.GetProperty("Layer/Shape09/Radius"));
}

// Five filled records give three shapes. The order CIRCLE, ALLMAP, CIRCLE fits records 0, 3 and 7
// taken by index: the lower-case "circle" and the ADJUST record give none, nor do the records left
// at their defaults.
TEST_F(LayerShapes, ComponentBuildsActiveRecords)
{
    const std::vector<Record> records = {
        {0, "CIRCLE", "A", 5.0f}, {1, "circle", "A"}, {2, "ADJUST", "A"}, {3, "ALLMAP", "B"}, {7, "CIRCLE", ""}};
    ceEntityPrototype* prototype = Prototype(&records);
    ceEntity* entity = Building(prototype, 0.0f, 0.0f);
    slaCoLayer* layer = CoLayerOf(entity);
    ASSERT_EQ(3u, layer->GetShapes().size());
    EXPECT_TRUE(layer->GetShapes()[0]->IsType(slaEShapeType_CIRCLE));
    EXPECT_TRUE(layer->GetShapes()[1]->IsType(slaEShapeType_ALLMAP));
    EXPECT_TRUE(layer->GetShapes()[2]->IsType(slaEShapeType_CIRCLE));
    EXPECT_STREQ("B", layer->GetShapes()[1]->GetLayerName().c_str());
    // The shape points to the prototype's record instead of a copy. Shape 1 comes from record 3,
    // so a shape's place in the list is not its record index.
    EXPECT_EQ(layer->GetShapes()[1]->GetPsSection(),
              static_cast<slaPsLayer*>(prototype->GetSection(slaPsLayer::E_SECTION_TYPE, false))->GetSection(3));
    EXPECT_NE(nullptr, layer->GetProperty("Layer/Shape02/Section/LayerName"));
    EXPECT_EQ(entity, layer->GetShapes()[1]->GetEntity());

    // Destroyed and made again: the same shapes with their first influence.
    layer->OnDestroy();
    EXPECT_TRUE(layer->GetShapes().empty());
    EXPECT_EQ(nullptr, layer->GetPsLayer());
    layer->OnCreate(entity, prototype);
    // Three again and not six, because OnDestroy emptied the list before OnCreate filled it.
    EXPECT_EQ(3u, layer->GetShapes().size());

    // Without a LAYER section: the default one, no shapes.
    ceEntity* bare = Building(Prototype(nullptr), 0.0f, 0.0f);
    EXPECT_TRUE(CoLayerOf(bare)->GetShapes().empty());

    // Its chunk is empty; reading adds the component once to the save's list.
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    ASSERT_TRUE(layer->Serialize(*out, &save));
    tfExpectGolden(Golden("layer_component_v0.bin"), BytesOf(*out));
    auto in = ReaderOf(*out);
    layer->SetEnabled(true);
    // The same method now reads, since the direction comes from the stream it is given. The save
    // is also the one used for writing, and its list must still end up with one entry.
    ASSERT_TRUE(layer->Serialize(*in, &save));
    EXPECT_EQ(1u, save.GetUniqueList().size());
}

// Each adjusted value is inner * rate + decrement, so a decrement is added with its own sign: 4 *
// 2 - 3 = 5 and 4 * 0.5 + 1 = 3. With three rates and one decrement only the complete pair makes a
// shape, 4 * 1 + 1 = 5, and the mismatch is reported once.
TEST_F(LayerShapes, AdjustedAndCombinedShapes)
{
    slaShape* inner = ShapeOf(Record{0, "ALLMAP", "L", 0.0f, 0.0f, 0.0f, 4.0f});
    struct Case
    {
        std::vector<f32> rates, decrements;
        std::vector<f32> values;
        size_t reports;
    };
    const Case cases[] = {{{1.0f, 2.0f, 0.5f}, {0.0f, -3.0f, 1.0f}, {4.0f, 5.0f, 3.0f}, 0},
                          {{1.0f, 2.0f, 3.0f}, {1.0f}, {5.0f}, 1}};
    for (const Case& c : cases)
    {
        // A new log for each case, so the count of reports starts at zero.
        tfRecordingLog log;
        oxVector<f32> rates, decrements;
        for (f32 r : c.rates)
            rates.push_back(r);
        for (f32 d : c.decrements)
            decrements.push_back(d);
        // The inner shape belongs to its building and serves both cases, so it has to outlive each
        // combination.
        slaShapeCombination combination(inner->GetEntity(), inner->GetPsSection(), rates, decrements, inner);
        EXPECT_FALSE(combination.IsType(slaEShapeType_CIRCLE) || combination.IsType(slaEShapeType_ADJUST) ||
                     combination.IsType(slaEShapeType_ALLMAP));
        // The combination itself contributes nothing; the influence is carried by its adjust
        // shapes.
        EXPECT_EQ(0.0f, combination.GetInfluence(P3f(0.0f, 0.0f, 0.0f)));
        // Stops the test on a wrong count, before the loop indexes both lists by the same i.
        ASSERT_EQ(c.values.size(), combination.GetAdjustShapes().size());
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            slaShape* adjust = combination.GetAdjustShapes()[i];
            EXPECT_TRUE(adjust->IsType(slaEShapeType_ADJUST));
            EXPECT_EQ(c.values[i], adjust->GetInfluence(P3f(0.0f, 0.0f, 0.0f))) << i;
        }
        EXPECT_EQ(c.reports, log.CountAsserts("[slaShapeCombination] : 2 vectors have different size"));
    }
}
