// The display utilities: arrows between the tops of two entities' displays, their fading by tag,
// the display height of an entity, and the class property set of the highlight descriptions.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "dbCoBaseDisplay.h"
#include "dbDisplayUtils.h"
#include "dbHighlightDesc.h"
#include "dgArrowManager.h"
#include "dgLineRendererFactory.h"
#include "dgRainbowArrow.h"
#include "mgEngineTestFixture.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpVariable.h"
#include "mpXMLSerializer.h"
#include "oxXML.h"
#include "sbCoBasePosition.h"
#include "sgGraphic.h"

namespace
{
// A base position at a point the test chooses.
class PointPosition : public sbCoBasePosition
{
public:
    void CopyPosition(P3f& out) const override { out = m_Point; }
    P3f m_Point{0.f, 0.f, 0.f};
};

// A base display holding the node the test gives it.
class NodeDisplay : public dbCoBaseDisplay
{
public:
    // Does nothing, so the node stays the one given through Hold and tests can compare pointers
    // with it.
    void CreateNode() override {}
    void Hold(const sgNodePtr& node) { m_spNode = node; }
};

class DisplayUtils : public mgEngineTest
{
protected:
    DisplayUtils() : mgEngineTest(u"DisplayUtils") {}
    // The engine comes up first, then the string table, then the world. The patterns refer to the
    // pools by name, so the pools are registered before them. The log is emptied last, so that
    // messages from this set-up cannot satisfy a search made by a test.
    void SetUp() override
    {
        mgEngineTest::SetUp();
        tfEnsureStringTable();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<PointPosition>("SBCOBASEPOSITION", dbDisplayUtils::E_BASE_POSITION_COMPONENT);
        m_pWorld->AddPool<NodeDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
        m_pPlaced = m_pWorld->AddPattern("PLACED", {"SBCOBASEPOSITION"}, {"DBCOBASEDISPLAY"});
        // Names no position pool: entities of this pattern give null for the position component,
        // which the missing-position rows rely on.
        m_pUnplaced = m_pWorld->AddPattern("UNPLACED", {"DBCOBASEDISPLAY"});
        m_Log.Clear();
    }
    // Entities go before the world whose pools and patterns they were made from, and the arrow
    // manager and line renderer factory go before the engine. The two Destroy calls also run for
    // tests that never created an arrow manager.
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        dgArrowManager::Destroy();
        dgLineRendererFactory::Destroy();
        mgEngineTest::TearDown();
    }
    // An entity at the point (none for an unplaced one), its display holding the node (none
    // without a node).
    ceEntity* Make(bool placed, const P3f& point, const sgNodePtr& node)
    {
        std::vector<std::string> optional;
        if (node)
            optional.push_back("DBCOBASEDISPLAY");
        // The vector holds pointers, so the raw entity pointers given to tests stay valid when it
        // grows. The entities live until TearDown.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(placed ? m_pPlaced : m_pUnplaced, optional)));
        // Null for an unplaced entity, in which case the point argument is simply not used.
        if (auto* position =
                static_cast<PointPosition*>(entity->GetComponent(dbDisplayUtils::E_BASE_POSITION_COMPONENT)))
            position->m_Point = point;
        if (auto* display = static_cast<NodeDisplay*>(entity->GetComponent(dbCoBaseDisplay::E_COMPONENT_TYPE)))
            display->Hold(node);
        return entity;
    }
    // A graphic node whose box spans those heights, scaled vertically by the factor.
    static sgNodePtr Graphic(f32 bottom, f32 top, f32 scale)
    {
        oxRefPtr<sgGraphic> graphic = sgGraphic::s_Create();
        mmAABB box;
        box.p0 = P3f(-1.f, -1.f, bottom);
        box.p1 = P3f(1.f, 1.f, top);
        graphic->SetBoundingBox(box);
        mmTransform transform;
        transform.m_Scale = P3f(1.f, 1.f, scale);
        graphic->SetLocalTransformRaw(transform);
        return sgNodePtr(graphic.Get());
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceEntityPattern* m_pPlaced = nullptr;
    ceEntityPattern* m_pUnplaced = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

// Compares each coordinate within four float steps, so small rounding passes. A failure is
// reported at these lines, so the trace or values have to tell which point was meant.
void ExpectPoint(const P3f& expected, const P3f& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
}
} // namespace

// Shows that the height is the scaled box extent, not the top edge: a box from 3 to 8 gives 5, not
// 8. A plain node gives 0 but is still returned as the display object, and an entity without a
// display gives 0 and a null object.
TEST_F(DisplayUtils, TheHeightIsThatOfAGraphicNodeOnly)
{
    struct Row
    {
        const char* m_szWhat;
        sgNodePtr m_pNode;
        f32 m_fHeight;
    };
    const Row rows[] = {
        {"a graphic node 12 high scaled by 2", Graphic(0.f, 12.f, 2.f), 24.f},
        {"a graphic node from 3 to 8", Graphic(3.f, 8.f, 1.f), 5.f},
        {"a node that is no graphic", sgNode::s_Create(), 0.f},
        {"no display", sgNodePtr(), 0.f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        ceEntity* entity = Make(true, P3f(0.f, 0.f, 0.f), row.m_pNode);
        EXPECT_FLOAT_EQ(row.m_fHeight, dbDisplayUtils::s_GetDisplayHeight(entity));
        EXPECT_EQ(row.m_pNode.Get(), dbDisplayUtils::s_GetDisplayObject(entity).Get());
    }
    // A null entity is accepted and counts as height 0.
    EXPECT_EQ(0.f, dbDisplayUtils::s_GetDisplayHeight(nullptr));
}

TEST_F(DisplayUtils, AnArrowJoinsTheTopsOfTwoEntitiesAndNeedsBothPositions)
{
    // The first end is the position raised by the display height: 1 + 12 * 2 = 25. The flat entity
    // holds a node that is no graphic, adds 0 and keeps its own z of 0.
    ceEntity* tall = Make(true, P3f(10.f, 0.f, 1.f), Graphic(0.f, 12.f, 2.f));
    ceEntity* flat = Make(true, P3f(-5.f, 3.f, 0.f), sgNode::s_Create());
    ceEntity* unplaced = Make(false, P3f(0.f, 0.f, 0.f), sgNode::s_Create());
    const mgColor blue(0, 0, 250, 255);
    // Without an arrow manager nothing is made and nothing fades.
    EXPECT_EQ(nullptr, dbDisplayUtils::s_CreateRainbowArrowBetweenEntities(tall, flat, blue, 4.f));
    dbDisplayUtils::s_FadeArrows(-1, 1.f);

    dgArrowManager* arrows = dgArrowManager::Create();
    dgRainbowArrow* arrow = dbDisplayUtils::s_CreateRainbowArrowBetweenEntities(tall, flat, blue, 4.f);
    // Fatal, because the arrow is dereferenced below.
    ASSERT_NE(nullptr, arrow);
    ExpectPoint(P3f(10.f, 0.f, 25.f), arrow->GetFirstPoint());
    ExpectPoint(P3f(-5.f, 3.f, 0.f), arrow->GetSecondPoint());
    EXPECT_EQ(250, arrow->GetColor().b);
    EXPECT_EQ(255, arrow->GetColor().a);
    EXPECT_FLOAT_EQ(4.f, arrow->GetWidth());
    // Tag and life stay the manager's defaults for the caller to set.
    EXPECT_EQ(-1, arrow->GetTag());
    EXPECT_EQ(0.f, arrow->GetRemainingLife());
    ASSERT_EQ(1u, arrows->GetArrows().size());

    // A missing position at either end is reported and makes no arrow.
    struct Row
    {
        ceEntity* m_pStart;
        ceEntity* m_pEnd;
        const char* m_szCondition;
    };
    // The conditions are compared as exact text with the logged assert, so renaming those
    // variables in the utility breaks these rows. In each row the other end has a position, so
    // only the named check can fire.
    const Row rows[] = {{unplaced, flat, "pStartCoBasePosition!=0"}, {tall, unplaced, "pEndCoBasePosition!=0"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCondition);
        // Emptied for each row, so the assert found below belongs to this call and not to the
        // previous row.
        m_Log.Clear();
        EXPECT_EQ(nullptr, dbDisplayUtils::s_CreateRainbowArrowBetweenEntities(row.m_pStart, row.m_pEnd, blue, 4.f));
        const auto* assert = m_Log.FindIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ASSERT && r.m_sCondition == row.m_szCondition;
        });
        EXPECT_NE(nullptr, assert);
    }
    // Still the one arrow from above: neither failed call left a half-made arrow in the manager.
    EXPECT_EQ(1u, arrows->GetArrows().size());
}

// Each row makes one arrow, fades tag 42 and leaves the manager empty again, either through the
// fade or through DestroyArrow, so the counts speak of that row's arrow alone.
TEST_F(DisplayUtils, FadingLowersTheLifeAndAlphaOfItsTagAndRemovesSpentArrows)
{
    dgArrowManager* arrows = dgArrowManager::Create();
    struct Row
    {
        s32 m_iTag;
        f32 m_fLife;
        f32 m_fElapsed;
        bool m_bKept;
        f32 m_fLifeAfter;
        u8 m_uAlpha;
    };
    // The alphas fit 255 * life / 100, capped at 255: 50 - 10 leaves 40, and 255 * 0.4 = 102. In
    // the second row 0.005 is left, which already counts as spent although it is above zero. The
    // arrow with tag 7 keeps 255 at life 50, so its alpha is not worked out at all. The last row
    // still tells 999999 from 1000000, as floats of that size lie 0.0625 apart.
    const Row rows[] = {
        {42, 50.f, 10.f, true, 40.f, 102},  {42, 50.f, 49.995f, false, 0.f, 0},
        {7, 50.f, 10.f, true, 50.f, 255},                                               // another tag is untouched
        {42, 100.f, 0.f, true, 100.f, 255}, {42, 1.0e6f, 1.f, true, 1.0e6f - 1.f, 255}, // a long life stays opaque
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.m_iTag << " " << row.m_fLife << " " << row.m_fElapsed);
        dgRainbowArrow* arrow = arrows->CreateArrow();
        arrow->SetTag(row.m_iTag);
        arrow->SetRemainingLife(row.m_fLife);
        dbDisplayUtils::s_FadeArrows(42, row.m_fElapsed);
        if (!row.m_bKept)
        {
            // The fade has destroyed the arrow, so its pointer must not be used again; the loop
            // moves on without reading it.
            EXPECT_TRUE(arrows->GetArrows().empty());
            continue;
        }
        // Fatal, since a wrongly removed arrow would leave the pointer below dangling.
        ASSERT_EQ(1u, arrows->GetArrows().size());
        EXPECT_FLOAT_EQ(row.m_fLifeAfter, arrow->GetRemainingLife());
        EXPECT_EQ(row.m_uAlpha, arrow->GetColor().a);
        arrows->DestroyArrow(arrow);
    }
}

TEST_F(DisplayUtils, HighlightDescriptionsReadTheirColourSwitchAndRoadState)
{
    dbDisplayUtils::s_CreateHighlightDescPropertySet();
    mpPropertySet<dbHighlightDesc>* set = dbHighlightDesc::s_GetPropertySet();
    // Fatal, because the set is dereferenced in the loop and again when the file is read.
    ASSERT_NE(nullptr, set);
    for (const char* path : {"Color", "Enabled", "Road/Color", "Road/Opacity"})
        EXPECT_NE(nullptr, set->FindByPath(path)) << path;
    // A second call keeps the one set.
    dbDisplayUtils::s_CreateHighlightDescPropertySet();
    // The same pointer as before, so a set obtained earlier stays the current one after a repeated
    // call.
    EXPECT_EQ(set, dbHighlightDesc::s_GetPropertySet());

    // The colour as text goes from one description to another.
    dbHighlightDesc first;
    // Four different values, so a swapped or dropped channel shows up; the first and last are
    // checked after the round trip.
    first.m_Color = mgColor(12, 34, 56, 78);
    oxString text;
    mpIterator iterator;
    first.GetProperties(iterator);
    ASSERT_TRUE(iterator.MoveToPath("Color"));
    ASSERT_TRUE(iterator.GetVariable()->ToString(text));
    dbHighlightDesc second;
    mpIterator other;
    second.GetProperties(other);
    ASSERT_TRUE(other.MoveToPath("Color"));
    ASSERT_TRUE(other.GetVariable()->FromString(text));
    EXPECT_EQ(12, second.m_Color.r);
    EXPECT_EQ(78, second.m_Color.a);

    // A description file sets the switch and the mounted road state.
    const std::string path = std::string(tfTestTempRoot()) + "/highlight_desc.xml";
    // The stream is a temporary that ends with this statement, which flushes and closes the file
    // before it is loaded below.
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<Highlight><Enabled>1</Enabled><Road><Color>RED</Color>"
                           "<Opacity>64</Opacity></Road></Highlight>\n";
    dbHighlightDesc read;
    oxXML document;
    ASSERT_TRUE(document.LoadFromFile(path.c_str()));
    // The property set's root describes the fields and the last argument is the object they are
    // written to, so the values land in read and not in the shared set.
    ASSERT_TRUE(mpSerializeXML(*set->EnsureRoot(), document.GetFirstChild(), 0, &read));
    EXPECT_TRUE(read.m_bEnabled);
    // The road colour is given as a name and comes back as an enumerator, while the opacity of 64
    // comes back as the same byte value.
    EXPECT_EQ(dtEHighlightColor_RED, read.m_Road.GetColor());
    EXPECT_EQ(64, read.m_Road.GetOpacityByte());
}
