// Entity positions: direction and orientation, transforms, the shape, road
// connection, moves and the chunks of the position and its section.
#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "LuaPlus.h"
#include "cmeMessage.h"
#include "mgShape3D.h"
#include "mmAABB.h"
#include "mmTransform.h"
#include "mmMatrix44.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxXML.h"
#include "ceEntity.h"
#include "sbCoEditorPosition.h"
#include "sbCoEntityPosition.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"
#include "sbPlacementQuery.h"
#include "sbPositionCollisionShape.h"
#include "sbPsEntityPosition.h"
#include "sbSimLinks.h"
#include "sbSimMessenger.h"
#include "sclCollisionManager.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "ssfOrientedRect.h"
#include "stConnectorBuilding.h"

namespace
{
// Positions here come straight from the pool with neither entity nor prototype, so a test hands
// them their section itself. Tests that need an entity or a prototype build their own.
class sbEntityPositionTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pPool = m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_oSections.SetName("ENTITYPOSITION");
        m_oSections.SetElementName("EntityPosition");
        m_oSections.SetTypeId(sbPsEntityPosition::E_SECTION_TYPE);
        m_oSections.Init();
    }
    void TearDown() override
    {
        // Destroys whatever NewPosition handed out, so tests need not clean up. The first
        // component is taken each time because the pool shrinks with every call, and this must
        // happen before the world that owns the pool goes.
        while (m_pPool->GetComponentCount() > 0)
            m_pPool->DestroyComponent(m_pPool->GetComponent(0));
        m_oSections.Exit();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }
    // The section arrives after creation, so the collision shape is requested by hand, and only if
    // the section wants one. Without a section there is no shape.
    sbCoEntityPosition* NewPosition(const sbPsEntityPosition* section = nullptr)
    {
        auto* position = static_cast<sbCoEntityPosition*>(m_pPool->CreateComponent(nullptr, nullptr));
        position->SetSection(section);
        if (section && section->m_bUseCollisionShape)
            position->CreateCollisionShape();
        return position;
    }
    static std::string Golden(const char* file) { return tfGoldenPath("SimBase", file); }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceComponentPool* m_pPool = nullptr;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oSections;
};
// A manager holding a road city-link layer that answers one value everywhere: a shape
// layer without shapes whose range is that value alone.
void sbAddFlatCityLinkLayer(slaLayerManager& layers, f32 value)
{
    // std::to_string writes a float with six decimals, so 1 becomes "1.000000". The same text
    // serves as min and max, which leaves the range a single value.
    const std::string v = std::to_string(value);
    oxXML document;
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(document.Parse(("<Layers><Layer>ActiveCityLinkInterCity_road<Range><min>" + v + "</min><max>" + v +
                                "</max></Range></Layer></Layers>")
                                   .c_str()));
    layers.LoadLayers(&document);
}

// Stands for the display: answers the local-bounds request with a fixed box.
class sbBoundsAnswer : public ceComponent
{
public:
    // The name must be the one the test gives to AddPool and to its pattern.
    sbBoundsAnswer() { BindPool("SBBOUNDSANSWER"); }
    void OnMessage(s32, const cmeMessage& message) override
    {
        if (message.GetType() != sbCoEntityPosition::E_MESSAGE_LOCAL_BOUNDS)
            return;
        // The parameter block holds a pointer to the asker's reply, and the reply points to the
        // asker's box, so the answer is written straight into the caller's data. The handled flag
        // makes the caller keep this box and not fall back to its section.
        sbLocalBoundsReply* reply = message.GetParam<sbLocalBoundsReply*>(0);
        reply->m_pBox->Set(P3f(-1.0f, -1.0f, 0.0f), P3f(1.0f, 1.0f, 30.0f));
        reply->m_bHandled = true;
    }
};

// The tolerance applies to each coordinate on its own, and a difference of exactly 1e-5 already
// fails.
bool sbNearPoint(const P3f& a, const P3f& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}
} // namespace

TEST_F(sbEntityPositionTest, SectionIsFoundInItsPrototype)
{
    ceEntityPrototype prototype;
    auto* section = new sbPsEntityPosition();
    section->SetShapeSize(P3f(6, 4, 10));
    prototype.AddSection(section);
    // Given a prototype, the pool's creation finds the section and makes the shape by itself,
    // without the two extra steps of NewPosition.
    auto* position = static_cast<sbCoEntityPosition*>(m_pPool->CreateComponent(nullptr, &prototype));
    EXPECT_EQ(section, position->GetSection());
    EXPECT_NE(nullptr, position->GetCollisionShape());
    EXPECT_EQ(6.0f, position->GetShapeSize().x);
    // Destroyed here because the prototype is a local of this test and would be gone before
    // TearDown reaches the component.
    m_pPool->DestroyComponent(position);
}

// A design file gives the section its own <EntityPosition> element (a prototype's
// child), a section document the element inside its root, older design files the values
// one element further in: each form reads the values.
TEST_F(sbEntityPositionTest, SectionReadsItsOwnElementOfADesignFile)
{
    struct Row
    {
        const char* m_szName;
        const char* m_szXml;
        bool m_bInner; // the section element is the root's grandchild
    };
    const Row rows[] = {
        {"design file",
         "<Prototype><EntityPosition><MustConnectToRoad>false</MustConnectToRoad>"
         "<RoadBuilding>1</RoadBuilding></EntityPosition></Prototype>",
         true},
        {"section document",
         "<ENTITYPOSITION><EntityPosition><MustConnectToRoad>false</MustConnectToRoad>"
         "<RoadBuilding>1</RoadBuilding></EntityPosition></ENTITYPOSITION>",
         false},
        {"design file, values one element further in",
         "<Prototype><EntityPosition><EntityPosition><MustConnectToRoad>false</MustConnectToRoad>"
         "<RoadBuilding>1</RoadBuilding></EntityPosition></EntityPosition></Prototype>",
         true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        oxXML document;
        ASSERT_TRUE(document.Parse(row.m_szXml));
        // For a section document Create gets the root; for both design file forms it gets the
        // root's first child.
        oxXMLElement* element = document.GetFirstChild();
        if (row.m_bInner)
            element = element->GetFirstChild();
        sbPsEntityPosition section;
        EXPECT_TRUE(section.Create(&document, element));
        // The default is true, so false proves that the element was read and not just accepted.
        EXPECT_FALSE(section.m_bMustConnectToRoad);
        EXPECT_TRUE(section.m_bRoadBuilding);
    }
}

TEST_F(sbEntityPositionTest, SectionAndPositionProperties)
{
    oxXML document;
    // Dimension fills x and y of the shape size and Height fills z. The flags appear both as words
    // and as digits, and both spellings must be understood.
    ASSERT_TRUE(document.Parse("<ENTITYPOSITION><EntityPosition><CollisionShape><Dimension>12 8</Dimension>"
                               "<Height>30</Height><Use>0</Use></CollisionShape>"
                               "<MustConnectToRoad>false</MustConnectToRoad><RoadBuilding>1</RoadBuilding>"
                               "</EntityPosition></ENTITYPOSITION>"));
    sbPsEntityPosition section;
    EXPECT_TRUE(section.Create(&document, document.GetFirstChild()));
    EXPECT_EQ(12.0f, section.GetShapeSize().x);
    EXPECT_EQ(8.0f, section.GetShapeSize().y);
    EXPECT_EQ(30.0f, section.GetShapeSize().z);
    EXPECT_FALSE(section.m_bUseCollisionShape);
    EXPECT_FALSE(section.m_bMustConnectToRoad);
    EXPECT_TRUE(section.m_bRoadBuilding);
    // The document does not mention the fundament height, so this is the section's default.
    EXPECT_EQ(40.0f, section.m_fFundamentHeight);
    for (const char* path :
         {"EntityPosition/CollisionShape/Dimension", "EntityPosition/SnapOnTerrainOnly",
          "EntityPosition/PlugValidationMustMatchTracks", "EntityPosition/CollisionShape/FundamentHeight"})
        EXPECT_NE(nullptr, section.GetProperty(path)) << path;

    sbCoEntityPosition* position = NewPosition();
    position->SetPositionAndDirection(P3f(1, 2, 3), P2f(0, -1));
    mpProperty* orientation = position->GetProperty("EntityPosition/Orientation");
    ASSERT_NE(nullptr, orientation);
    f32 radians = 0;
    ASSERT_TRUE(orientation->GetVariable(position)->GetAsF32(radians));
    // Direction (0, -1) is three quarters of a turn, 3 * pi / 2 = 4.712. The property gives the
    // positive angle, not -pi / 2.
    EXPECT_NEAR(4.71238898f, radians, 1e-5f);
    EXPECT_TRUE(orientation->GetVariable(position)->HasFlag(mpEFlag_READONLY));
    mpProperty* where = position->GetProperty("EntityPosition/Position");
    ASSERT_NE(nullptr, where);
    oxString text;
    ASSERT_TRUE(where->GetVariable(position)->ToString(text));
    // Looks only for the digit of z = 3, so the exact text format of a position stays free.
    EXPECT_NE(nullptr, std::strstr(text.c_str(), "3")) << text.c_str();
}

TEST_F(sbEntityPositionTest, DirectionsAndOrientations)
{
    sbCoEntityPosition* position = NewPosition();
    ASSERT_NE(nullptr, position->GetPlug());
    const struct
    {
        // A direction is stored at length 1: (3, 4) has length 5 and becomes (0.6, 0.8). The zero
        // vector has no length to divide by and is kept as zero.
        P2f direction;
        P2f stored;
    } directions[] = {{P2f(0, 0), P2f(0, 0)}, {P2f(3, 4), P2f(0.6f, 0.8f)}, {P2f(-2, 0), P2f(-1, 0)}};
    for (const auto& d : directions)
    {
        position->SetDirection(d.direction);
        EXPECT_FLOAT_EQ(d.stored.x, position->GetDirection().x) << d.direction.x;
        EXPECT_FLOAT_EQ(d.stored.y, position->GetDirection().y) << d.direction.y;
    }
    // Minus a quarter turn gives direction (0, -1) and reads back as 2 * pi - pi / 2 = 4.712, so
    // the angle that was set is not always the one returned.
    position->SetOrientation(-1.5707963267948966f);
    EXPECT_NEAR(0.0f, position->GetDirection().x, 1e-6f);
    EXPECT_FLOAT_EQ(-1.0f, position->GetDirection().y);
    EXPECT_NEAR(4.71238898f, position->GetOrientation(), 1e-5f);
    P2f forward, left;
    position->GetAxes(forward, left);
    // Left is forward turned a quarter counterclockwise: forward (0, -1) gives left (1, 0).
    EXPECT_FLOAT_EQ(1.0f, left.x);
}

TEST_F(sbEntityPositionTest, LocalToWorldAndMatrix)
{
    sbCoEntityPosition* position = NewPosition();
    position->SetPositionAndDirection(P3f(10, 20, 5), P2f(0, 1));
    sbPlacementQuery in, out;
    P3f inDir(1, 0, 2), outDir;
    in.m_oPoint = P3f(1, 0, 0);
    // The query keeps the addresses of the direction vectors, so the result lands in outDir and
    // both vectors must outlive the queries.
    in.Set(&inDir, nullptr, 0, 0);
    out.Set(&outDir, nullptr, 0, 0);
    EXPECT_TRUE(position->LocalToWorld(out, in, 0, 0));
    // The local x axis points along (0, 1), so the point (1, 0, 0) lands at (10, 20 + 1, 5). The
    // direction (1, 0, 2) is turned to (0, 1, 2) but not shifted by the position.
    EXPECT_FLOAT_EQ(10.0f, out.m_oPoint.x);
    EXPECT_FLOAT_EQ(21.0f, out.m_oPoint.y);
    EXPECT_FLOAT_EQ(5.0f, out.m_oPoint.z);
    EXPECT_NEAR(0.0f, outDir.x, 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, outDir.y);
    EXPECT_FLOAT_EQ(2.0f, outDir.z);
    mmMatrix44 m;
    position->GetMatrix(m);
    EXPECT_EQ(10.0f, m.GetTranslation().x);
    // The matrix has the left axis as its y axis: for forward (0, 1) that is (-1, 0).
    EXPECT_EQ(-1.0f, m.GetAxisY().x);
    f32 altitude = 0;
    // Starts at a value the call does not give, so the 0 below shows that the level was written.
    s32 level = -5;
    position->GetAltitude(altitude, level, nullptr);
    EXPECT_EQ(5.0f, altitude);
    EXPECT_EQ(0, level);
}

TEST_F(sbEntityPositionTest, ShapeFollowsThePositionAndTheSection)
{
    sbPsEntityPosition section;
    section.SetShapeSize(P3f(20, 4, 40));
    sbCoEntityPosition* position = NewPosition(&section);
    auto* shape = static_cast<sbPositionCollisionShape*>(position->GetCollisionShape());
    ASSERT_NE(nullptr, shape);
    position->SetPositionAndDirection(P3f(100, 100, 7), P2f(1, 1));
    f32 bottom, top;
    shape->GetVerticalRange(bottom, top);
    // The range runs from the fundament below the position to the height above it. Both are 40
    // here, the first by default and the second from the shape size.
    EXPECT_EQ(7.0f - 40.0f, bottom);
    EXPECT_EQ(7.0f + 40.0f, top);
    // The shape was made before these changes and still follows them, so it reads its section on
    // each call: 7 - 2 = 5 and 7 + 10 = 17.
    section.m_fFundamentHeight = 2;
    section.m_fHeight = 10;
    shape->GetVerticalRange(bottom, top);
    EXPECT_EQ(5.0f, bottom);
    EXPECT_EQ(17.0f, top);
    EXPECT_TRUE(shape->ContainsPoint(P2f(100, 100)));
    // The offset (6, -6) is at right angles to the direction (1, 1) and about 8.5 long, far beyond
    // the half width of 2. The bounding box reaches (10 + 2) / sqrt(2), about 8.5, along each
    // axis, so it still holds the point.
    EXPECT_FALSE(shape->ContainsPoint(P2f(106, 94))); // in its box, not in its rectangle
    sclBox2D box;
    shape->GetBoundingBox(box, 1);
    EXPECT_LT(box.x0, 92.0f);
    EXPECT_GT(box.x1, 108.0f);
    // The area is that of the ground rectangle, 20 * 4; the height plays no part.
    EXPECT_EQ(80.0f, shape->GetArea());
    std::vector<sclEdgeDistance> edges;
    shape->CollectNearestEdges(edges, P2f(100, 100));
    ASSERT_EQ(4u, edges.size());
    // The edges come sorted, nearest first. From the centre the nearest is a long side at half the
    // width, 4 / 2 = 2.
    EXPECT_LE(edges[0].m_fDistance, edges[3].m_fDistance);
    EXPECT_NEAR(2.0f, edges[0].m_fDistance, 1e-4f);
    EXPECT_TRUE(shape->IsType(sclECollisionType_ENTITYPOS));
    // A section that asks for no shape gives none.
    sbPsEntityPosition noShape;
    noShape.m_bUseCollisionShape = false;
    EXPECT_EQ(nullptr, NewPosition(&noShape)->GetCollisionShape());
}

// The debug box stands on the building's position, turned with it: drawn by the shape,
// and by the collision grid's patch display on the display's shape drawer.
TEST_F(sbEntityPositionTest, DebugBoxIsTheSectionBoxInTheBuildingsFrame)
{
    sbPsEntityPosition section;
    section.SetShapeSize(P3f(20, 10, 30));
    sbCoEntityPosition* position = NewPosition(&section);
    auto* shape = static_cast<sbPositionCollisionShape*>(position->GetCollisionShape());
    ASSERT_NE(nullptr, shape);
    position->SetPositionAndDirection(P3f(100, 50, 5), P2f(0, 1));
    mmMatrix44 frame;
    position->GetMatrix(frame);
    // Shared by both ways of drawing, so the shape and the grid must give the same box. A failed
    // ASSERT inside leaves only the lambda.
    auto expectBox = [&](const mgShape3D& shapes) {
        ASSERT_EQ(1u, shapes.GetShapes().size());
        const mgShape3D::Shape& box = shapes.GetShapes()[0];
        EXPECT_EQ(mgShape3D::Shape::E_OBJECT_BOX, box.m_eKind);
        EXPECT_EQ(frame, box.m_Frame);
        ASSERT_EQ(2u, box.m_vPoints.size());
        // The box is centred on the position in x and y but stands on it in z: half of 20 and of
        // 10 to each side, and 0 to 30 upwards.
        EXPECT_EQ(P3f(-10, -5, 0), box.m_vPoints[0]);
        EXPECT_EQ(P3f(10, 5, 30), box.m_vPoints[1]);
        EXPECT_EQ(mgColor(0, 0, 255, 60), box.m_Color);
        // The box's far corner lies along the building's axes: x along (0, 1), y along (-1, 0).
        P3f corner;
        mmMatrix44::TransformPoint(corner, box.m_Frame, box.m_vPoints[1]);
        // From (100, 50, 5) go 10 along (0, 1), 5 along (-1, 0) and 30 up, which gives (95, 60,
        // 35).
        EXPECT_EQ(P3f(95, 60, 35), corner);
    };
    {
        mgShape3D shapes;
        shape->DebugDraw(shapes);
        expectBox(shapes);
    }
    sclCollisionManager grid;
    // The grid is ignited before the shape goes in, and the shape is taken out again before Stop.
    // The shape belongs to the position, which outlives this local grid.
    grid.Ignite(cmIgniteContext());
    ASSERT_TRUE(grid.InsertShape(shape));
    {
        mgShape3D shapes;
        grid.Render(&shapes);
        EXPECT_TRUE(shapes.GetShapes().empty()); // the patch display is off
        grid.SetPatchDisplayOn(true);
        grid.Render(&shapes);
        expectBox(shapes);    // without a box drawer only the position draws
        grid.Render(nullptr); // no shape drawer: nothing, no fault
    }
    grid.RemoveShape(shape);
    grid.Stop();
}

TEST_F(sbEntityPositionTest, RoadConnection)
{
    sbPsEntityPosition noRoad, road;
    noRoad.m_bMustConnectToRoad = false;
    // A position without a section counts as needing a road. Not needing one already counts as
    // connected, while one that needs a road is not connected here because nothing was plugged in.
    const struct
    {
        const sbPsEntityPosition* section;
        bool needs;
        bool connected;
    } cases[] = {{&noRoad, false, true}, {&road, true, false}, {nullptr, true, false}};
    for (const auto& c : cases)
    {
        sbCoEntityPosition* position = NewPosition(c.section);
        EXPECT_EQ(c.needs, position->NeedsRoad());
        EXPECT_EQ(c.connected, position->IsConnected());
    }
}

TEST_F(sbEntityPositionTest, EveryChangeIsAnnouncedWithTheMatrix)
{
    tfRecordingLog log;
    // The position is never given this grid manager; it finds it by itself, so the grid must exist
    // before the first move.
    sbGridManager grid(nullptr);
    std::vector<P3f> heard;
    auto connection = grid.ConnectMoveCallback([&](ceEntity*, const sbMoveContext& move) {
        // Failing here ends only the callback, not the test; the count of three below would then
        // show the gap.
        ASSERT_NE(nullptr, move.m_pMatrix);
        EXPECT_FALSE(move.m_bPlacement);
        heard.push_back(move.m_pMatrix->GetTranslation());
    });
    sbCoEntityPosition* position = NewPosition();
    // Three setters and three announcements: each change is reported once, and a turn counts as a
    // change too. The second entry would still show the place (1, 2, 3).
    position->SetPosition(P3f(1, 2, 3));
    position->SetOrientation(0.5f);
    mmMatrix44 m;
    m.SetIdentity();
    m.SetTranslation(P3f(7, 8, 9));
    position->SetMatrix(m);
    ASSERT_EQ(3u, heard.size());
    EXPECT_EQ(1.0f, heard[0].x);
    EXPECT_EQ(7.0f, heard[2].x);
    EXPECT_EQ(7.0f, position->GetPosition().x);
    // The callback holds a reference to a local vector, so it is cut off before that vector goes.
    connection.disconnect();
}

TEST_F(sbEntityPositionTest, SectionChunksOfEachVersion)
{
    sbPsEntityPosition section;
    section.SetShapeSize(P3f(12, 8, 30));
    section.m_bGardenAsCarpet = true;
    section.m_bMustConnectToRoad = false;
    section.m_fFundamentHeight = 3;
    section.m_bSnapOnTerrainOnly = true;
    // The newest layout comes from Serialize itself; the older ones are written by hand, since
    // Serialize writes only the newest.
    for (s32 version = 8; version >= 0; --version)
    {
        SCOPED_TRACE(version);
        auto out = NewWriter();
        if (version == 8)
            ASSERT_TRUE(section.Serialize(*out));
        else
        {
            // The older layouts: the fields of their versions only.
            cbSerializeTag tag(*out, (u16)version);
            // These three floats are in each layout and make up the whole payload of version 0.
            f32 size[3] = {12, 8, 30};
            for (f32& v : size)
                out->SerializeF32(v);
            const u8 flags[] = {1, 1, 1};
            // Versions 1 to 3 add one flag byte each, so a version 2 chunk has two of them and a
            // version 4 chunk still has three.
            for (s32 i = 1; i <= version && i <= 3; ++i)
            {
                u8 b = flags[i - 1];
                out->SerializeU8(b);
            }
            // Version 4 adds two bytes and a float, which brings the payload to 12 + 3 + 6 = 21
            // bytes.
            if (version >= 4)
            {
                u8 use = 1, must = 0;
                f32 fundament = 3;
                out->SerializeU8(use);
                out->SerializeU8(must);
                out->SerializeF32(fundament);
            }
            // One more byte for each version from 5 on. Only the byte of version 7 is set, and
            // version 8 never gets here.
            for (s32 i = 5; i <= version; ++i)
            {
                u8 b = i == 7 ? 1 : 0;
                out->SerializeU8(b);
            }
        }
        const std::string name = "entityposition_section_v" + std::to_string(version) + ".bin";
        tfExpectGolden(Golden(name.c_str()), BytesOf(*out));
        auto in = ReaderOf(*out);
        sbPsEntityPosition read;
        ASSERT_TRUE(read.Serialize(*in));
        // The reader must end exactly at the end. Bytes left over would mean that it skipped a
        // field of this layout.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(12.0f, read.GetShapeSize().x);
        EXPECT_EQ(30.0f, read.GetShapeSize().z);
        // A field that the layout lacks keeps its default: below version 4 the road is required
        // and the fundament height is 40, although the section that served as the model has false
        // and 3.
        EXPECT_EQ(version >= 1, read.m_bGardenAsCarpet);
        EXPECT_EQ(version >= 4 ? false : true, read.m_bMustConnectToRoad);
        EXPECT_EQ(version >= 4 ? 3.0f : 40.0f, read.m_fFundamentHeight);
        EXPECT_EQ(version >= 8, read.m_bSnapOnTerrainOnly);
    }
}

TEST_F(sbEntityPositionTest, PositionChunksOfEachVersion)
{
    sbPsEntityPosition section;
    sbCoEntityPosition* position = NewPosition(&section);
    position->SetPositionAndDirection(P3f(1, 2, 3), P2f(0, 1));
    auto out = NewWriter();
    // The position's Serialize takes a save object along with the stream, and the save is bound to
    // the same stream.
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(position->Serialize(*out, &save));
    tfExpectGolden(Golden("entity_position_v2.bin"), BytesOf(*out));
    for (u16 version : {(u16)1, (u16)0})
    {
        auto old = NewWriter();
        {
            // The inner block ends the tag's life before the bytes are compared.
            cbSerializeTag tag(*old, version);
            // The direction (0, -1) already has length 1, so storing it as is does not conflict
            // with the rule for directions.
            f32 values[5] = {4, 5, 6, 0, -1}; // position, then a direction stored as is
            for (f32& v : values)
                old->SerializeF32(v);
            // In version 1 a plug follows the five floats; version 0 ends after them.
            if (version == 1)
            {
                stConnectorBuilding plug;
                plug.Serialize(*old, nullptr);
            }
        }
        const std::string name = "entity_position_v" + std::to_string(version) + ".bin";
        tfExpectGolden(Golden(name.c_str()), BytesOf(*old));
    }
    // The x value tells the sources apart: 1 was written by the live position, 4 by the hand-made
    // chunks.
    const struct
    {
        const char* file;
        f32 x;
        bool shape;
    } reads[] = {
        {"entity_position_v2.bin", 1, true}, {"entity_position_v1.bin", 4, true}, {"entity_position_v0.bin", 4, true}};
    for (const auto& r : reads)
    {
        SCOPED_TRACE(r.file);
        std::vector<u8> bytes;
        ASSERT_TRUE(tfReadGolden(Golden(r.file), bytes));
        // Reads the golden file and not the bytes just written, so this is a true test of stored
        // data.
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        sbCoEntityPosition* loaded = NewPosition(&section);
        ASSERT_TRUE(loaded->Serialize(*in, &load));
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(r.x, loaded->GetPosition().x);
        // NewPosition has already made the shape because the section wants one; loading any of the
        // three layouts must leave one in place.
        EXPECT_EQ(r.shape, loaded->GetCollisionShape() != nullptr);
        EXPECT_NE(nullptr, loaded->GetPlug()); // the plug made at creation stays
        if (r.x == 4)
        {
            // Checked for the hand-made chunks only; the direction of the live position is (0, 1).
            EXPECT_EQ(-1.0f, loaded->GetDirection().y);
        }
    }
}

TEST_F(sbEntityPositionTest, EditorPositionAnnouncesOnceAndSavesBothMatrices)
{
    tfRecordingLog log;
    m_pWorld->AddPool<sbCoEditorPosition>("SBCOEDITORPOSITION", sbCoEditorPosition::E_COMPONENT_TYPE);
    sbGridManager grid(nullptr);
    sbCoEditorPosition editor;
    u32 heard = 0;
    auto connection = grid.ConnectMoveCallback([&](ceEntity*, const sbMoveContext& move) {
        ++heard;
        EXPECT_NE(nullptr, move.m_pMatrix);
        // This move happens while the first is still being announced. It takes effect but is not
        // announced itself, which keeps the callback from calling itself forever; hence one call
        // heard and a final x of 9.
        editor.SetPosition(P3f(9, 9, 9)); // moves it again from inside the announcement
    });
    editor.SetPosition(P3f(1, 2, 3));
    EXPECT_EQ(1u, heard);
    P3f at;
    editor.CopyTranslation(at);
    EXPECT_EQ(9.0f, at.x);
    // Cut before the next move, since the callback would set the place back to 9.
    connection.disconnect();
    // Takes the present matrix, at 9, as the validated one. The move to (4, 5, 6) then changes the
    // current matrix alone, so the two differ when they are saved.
    editor.Validate();
    editor.SetPosition(P3f(4, 5, 6));
    mmMatrix44 validated;
    editor.GetValidatedMatrix(validated, true);
    EXPECT_EQ(9.0f, validated.GetTranslation().x);

    auto out = NewWriter();
    // The editor position is saved and loaded without a save object.
    ASSERT_TRUE(editor.Serialize(*out, nullptr));
    tfExpectGolden(Golden("editor_position_v0.bin"), BytesOf(*out));
    auto in = ReaderOf(*out);
    sbCoEditorPosition loaded;
    ASSERT_TRUE(loaded.Serialize(*in, nullptr));
    EXPECT_EQ(in->GetSize(), in->Tell());
    mmMatrix44 local;
    loaded.GetMatrix(local, true);
    // Each matrix comes back in its own role: 4 is the current one, 9 the validated one. Had they
    // been swapped, both checks would fail.
    EXPECT_EQ(4.0f, local.GetTranslation().x);
    loaded.GetValidatedMatrix(validated, true);
    EXPECT_EQ(9.0f, validated.GetTranslation().x);
    EXPECT_TRUE(loaded.IsValidated());
}

TEST_F(sbEntityPositionTest, RoadAccessGoesToTheSectionThenTheCityLinkLayer)
{
    sbPsEntityPosition noRoad, road;
    noRoad.m_bMustConnectToRoad = false;
    // layer: -1 no layer manager, 0 manager without the layer, else a layer of that value.
    const struct
    {
        const sbPsEntityPosition* section;
        f32 layer;
        // A section that needs no road settles the answer before any layer is asked. Otherwise a
        // layer value above zero is needed, and no manager or no layer means no access. A position
        // without a section is treated like one that needs a road.
        bool access;
    } cases[] = {{&noRoad, -1.0f, true}, {&road, -1.0f, false}, {nullptr, -1.0f, false}, {&road, 0.0f, false},
                 {&road, 1.0f, true},    {nullptr, 2.0f, true}, {&noRoad, 0.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.layer);
        std::unique_ptr<slaLayerManager> layers;
        if (c.layer >= 0.0f)
        {
            // Made without a links block, and reached by the position on its own. It lives for one
            // row only, so the next row starts without a layer manager.
            layers = std::make_unique<slaLayerManager>(nullptr);
            layers->Init();
            if (c.layer > 0.0f)
                sbAddFlatCityLinkLayer(*layers, c.layer);
        }
        sbCoEntityPosition* position = NewPosition(c.section);
        EXPECT_EQ(c.access, position->HasRoadAccess());
        // Exit comes before the unique_ptr deletes the manager at the end of the row.
        if (layers)
            layers->Exit();
    }
}

TEST_F(sbEntityPositionTest, PlugDirectionAndLinesWithoutPlugs)
{
    sbCoEntityPosition* position = NewPosition();
    // Starts away from zero so that the zeros below prove the call writes its result even without
    // a plug to ask.
    P2f direction(7.0f, 7.0f);
    position->GetPlugDirection(direction);
    EXPECT_EQ(0.0f, direction.x);
    EXPECT_EQ(0.0f, direction.y);
    // There is no result to check here; the call only has to get through without a connected plug.
    position->RefreshPlugLines();
    // After Destroy the same two calls must still work on a position that has given up its parts.
    position->Destroy();
    direction = P2f(3.0f, 3.0f);
    position->GetPlugDirection(direction);
    EXPECT_EQ(0.0f, direction.x);
    position->RefreshPlugLines();
}

TEST_F(sbEntityPositionTest, LocalBoundsFromTheSectionOrEmpty)
{
    sbPsEntityPosition section;
    section.SetShapeSize(P3f(6.0f, 4.0f, 10.0f));
    // A messenger is there, but these positions have no entity, so no display can answer and the
    // section decides.
    sbSimMessenger messenger;
    const struct
    {
        const sbPsEntityPosition* section;
        bool empty;
        // The section's box is centred in all three directions, half of 6, 4 and 10 to each side.
        // The debug box differs: it stands on z = 0.
        P3f min, max;
    } cases[] = {{&section, false, P3f(-3, -2, -5), P3f(3, 2, 5)}, {nullptr, true, P3f(), P3f()}};
    for (const auto& c : cases)
    {
        sbCoEntityPosition* position = NewPosition(c.section);
        position->SetPosition(P3f(100.0f, 50.0f, 8.0f)); // the box stays local
        // Filled beforehand, so an empty result shows that the call cleared the box and did not
        // just leave it alone.
        mmAABB box(P3f(1, 1, 1), P3f(2, 2, 2));
        position->GetLocalBounds(box);
        EXPECT_EQ(c.empty, box.IsEmpty());
        if (!c.empty)
        {
            EXPECT_TRUE(sbNearPoint(c.min, box.GetMin()));
            EXPECT_TRUE(sbNearPoint(c.max, box.GetMax()));
        }
    }
}

TEST_F(sbEntityPositionTest, ScriptInformationFillsTheEntityPositionTable)
{
    LuaPlus::LuaState* state = LuaPlus::LuaState::Create(false);
    ASSERT_NE(nullptr, state);
    sbPsEntityPosition noRoad, road;
    noRoad.m_bMustConnectToRoad = false;
    const struct
    {
        // Type 13 asks for script information. The other types must leave the table without an
        // entry, even with a section at hand.
        s32 type;
        const sbPsEntityPosition* section;
        bool filled;
    } cases[] = {{13, &road, true}, {13, &noRoad, true}, {13, nullptr, true}, {15, &road, false}, {0, nullptr, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        sbCoEntityPosition* position = NewPosition(c.section);
        // The table lives for one row, so no reference to the state is left when the state is
        // destroyed at the end.
        LuaPlus::LuaObject table;
        table.AssignNewTable(state->GetCState());
        cmeMessage message(c.type, nullptr);
        // The message carries a pointer to the table, so the position fills the test's own object.
        message.SetParam<LuaPlus::LuaObject*>(0, &table);
        position->OnMessage(0, message);
        LuaPlus::LuaObject info = table["EntityPosition"];
        ASSERT_EQ(c.filled, info.IsTable());
        if (c.filled)
        {
            // No plug is ever connected, whatever the section says.
            ASSERT_TRUE(info["IsPluggedToRoad"].IsBoolean());
            EXPECT_FALSE(info["IsPluggedToRoad"].GetBoolean());
        }
    }
    // No table, or a value that is not one: nothing happens.
    sbCoEntityPosition* position = NewPosition(&road);
    // First a message with no parameter at all, then one whose object is nil. Both must be
    // ignored, and the nil object must not be turned into a table.
    cmeMessage empty(13, nullptr);
    position->OnMessage(0, empty);
    LuaPlus::LuaObject number;
    number.AssignNil(state->GetCState());
    empty.SetParam<LuaPlus::LuaObject*>(0, &number);
    position->OnMessage(0, empty);
    EXPECT_TRUE(number.IsNil());
    // The object still refers to the state, so it is emptied before the state is destroyed.
    number = LuaPlus::LuaObject();
    LuaPlus::LuaState::Destroy(state);
}

TEST(sbPlacementQueryTest, MatrixOfBothDirectionsAndItsInverse)
{
    // The first direction becomes the matrix's y axis and the second, reversed, its x axis. With
    // (0, 1, 0) and (-1, 0, 0) the result is therefore unturned.
    P3f first(0.0f, 1.0f, 0.0f), second(-1.0f, 0.0f, 0.0f);
    sbPlacementQuery query;
    query.m_oPoint = P3f(5.0f, 6.0f, 7.0f);
    mmMatrix44 matrix;
    query.GetMatrix(matrix);
    EXPECT_TRUE(sbNearPoint(P3f(1, 0, 0), matrix.GetAxisX())); // identity without directions
    // Without directions the point is left out as well: the whole matrix is the identity, not just
    // its axes.
    EXPECT_TRUE(sbNearPoint(P3f(0, 0, 0), matrix.GetTranslation()));
    // One direction is not enough; the matrix stays the identity until both are given.
    query.Set(&first, nullptr, 0, 0);
    query.GetMatrix(matrix);
    EXPECT_TRUE(sbNearPoint(P3f(0, 0, 0), matrix.GetTranslation()));

    query.Set(&first, &second, 3, 4);
    query.GetMatrix(matrix);
    EXPECT_TRUE(sbNearPoint(P3f(1, 0, 0), matrix.GetAxisX()));
    EXPECT_TRUE(sbNearPoint(P3f(0, 1, 0), matrix.GetAxisY()));
    EXPECT_TRUE(sbNearPoint(P3f(0, 0, 1), matrix.GetAxisZ()));
    EXPECT_TRUE(sbNearPoint(P3f(5, 6, 7), matrix.GetTranslation()));

    // Back from a scaled, turned matrix: unit directions, each where there is a place.
    mmMatrix44 turned;
    turned.SetIdentity();
    // The lengths 2 and 3 must drop out. The y axis (-3, 0, 0) gives the first direction (-1, 0,
    // 0), and the reversed x axis gives the second, (0, -1, 0).
    turned.SetAxisX(P3f(0.0f, 2.0f, 0.0f));
    turned.SetAxisY(P3f(-3.0f, 0.0f, 0.0f));
    turned.SetTranslation(P3f(1.0f, 2.0f, 3.0f));
    const struct
    {
        bool withFirst, withSecond;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases)
    {
        // The nines mark vectors that were not handed over; a row without one of them must find it
        // unchanged, while the point is set in each row.
        P3f a(9, 9, 9), b(9, 9, 9);
        sbPlacementQuery back;
        back.Set(c.withFirst ? &a : nullptr, c.withSecond ? &b : nullptr, 0, 0);
        back.SetMatrix(turned);
        EXPECT_TRUE(sbNearPoint(P3f(1, 2, 3), back.m_oPoint));
        EXPECT_TRUE(sbNearPoint(c.withFirst ? P3f(-1, 0, 0) : P3f(9, 9, 9), a));
        EXPECT_TRUE(sbNearPoint(c.withSecond ? P3f(0, -1, 0) : P3f(9, 9, 9), b));
    }
    // SetMatrix undoes GetMatrix.
    P3f a, b;
    sbPlacementQuery round;
    round.Set(&a, &b, 0, 0);
    // Uses the matrix built above from first and second, so the two directions and the point must
    // come back.
    round.SetMatrix(matrix);
    EXPECT_TRUE(sbNearPoint(first, a));
    EXPECT_TRUE(sbNearPoint(second, b));
    EXPECT_TRUE(sbNearPoint(P3f(5, 6, 7), round.m_oPoint));
}

TEST(sbPlacementQueryTest, TransformGoesThroughItsMatrix)
{
    mmTransform transform;
    transform.m_Position = P3f(4.0f, -2.0f, 1.0f);
    // A quarter turn about z. The same transform goes in once directly and once as its matrix, and
    // both ways must give the same directions.
    transform.SetRotationAxisAngle(P3f(0.0f, 0.0f, 1.0f), 1.5707963f);
    mmMatrix44 matrix;
    transform.GetMatrix(matrix);
    P3f a, b, c, d;
    sbPlacementQuery byTransform, byMatrix;
    byTransform.Set(&a, &b, 0, 0);
    byMatrix.Set(&c, &d, 0, 0);
    byTransform.SetTransform(transform);
    byMatrix.SetMatrix(matrix);
    EXPECT_TRUE(sbNearPoint(P3f(4, -2, 1), byTransform.m_oPoint));
    EXPECT_TRUE(sbNearPoint(c, a));
    EXPECT_TRUE(sbNearPoint(d, b));
    EXPECT_NEAR(1.0f, std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), 1e-5f);
    // An ignored rotation would give exactly (0, 1, 0), and the two comparisons above would not
    // notice if both ways ignored it.
    EXPECT_FALSE(sbNearPoint(P3f(0, 1, 0), a)); // turned, not the identity's second axis
}

TEST_F(sbEntityPositionTest, LocalBoundsAnsweredByTheEntityDisplay)
{
    // The type number only has to differ from that of the position, the other component in this
    // world.
    m_pWorld->AddPool<sbBoundsAnswer>("SBBOUNDSANSWER", 91);
    ceEntityPattern* pattern = m_pWorld->AddPattern("BOXED", {"SBCOENTITYPOSITION", "SBBOUNDSANSWER"});
    ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
    auto* section = new sbPsEntityPosition();
    section->SetShapeSize(P3f(6.0f, 4.0f, 10.0f));
    prototype->AddSection(section);
    ceEntity entity;
    ASSERT_TRUE(entity.Init(prototype));
    auto* position = static_cast<sbCoEntityPosition*>(entity.GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, position);
    // The display's box wins over the section's; without a messenger only the section is read.
    const struct
    {
        bool messenger;
        // The display's box comes from sbBoundsAnswer. The second is the section's size of 6, 4
        // and 10 halved to each side of the origin.
        P3f min, max;
    } cases[] = {{true, P3f(-1, -1, 0), P3f(1, 1, 30)}, {false, P3f(-3, -2, -5), P3f(3, 2, 5)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.messenger);
        // Lives for one row, so the second row really runs without a messenger and the request
        // cannot reach the display.
        std::unique_ptr<sbSimMessenger> messenger;
        if (c.messenger)
            messenger = std::make_unique<sbSimMessenger>();
        mmAABB box;
        position->GetLocalBounds(box);
        EXPECT_TRUE(sbNearPoint(c.min, box.GetMin()));
        EXPECT_TRUE(sbNearPoint(c.max, box.GetMax()));
    }
    // The entity is a local, not one of the positions TearDown collects. It gives its components
    // back while the world and its pools still exist.
    entity.Destroy();
}
