// A vehicle with two wheels and a hidden pedestrian, made by their live displays from models
// written through the graph engine's model writer, drawn by the display frame on the GL back end
// and seen from the side: the body and the wheels show their flat materials' colours where the
// model puts them, the hidden pedestrian's place the clear colour; a pedestrian's debug axes
// while the live debug view is on.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
#include "ShapeGeometry.h"
#include "TestSupport/ceTestWorld.h"
#include "cglTimeDesc.h"
#include "dlActorCollection.h"
#include "dlActorManager.h"
#include "doObjectDesc.h"
#include "dsSceneManager.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "mshMesh.h"
#include "oxFileSystem.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "shManager.h"
#include "shdStdmat.h"

namespace
{
// The flat colours of the test materials.
const u8 k_Body[3] = {200, 40, 40};
const u8 k_Wheel[3] = {30, 30, 200};
const u8 k_Walker[3] = {40, 200, 60};
// The debug axes' colours: x red, z blue.
const u8 k_AxisRed[3] = {255, 0, 0};
const u8 k_AxisBlue[3] = {0, 0, 255};

// The box's corners appended to the triangles, its indices shifted past the ones there.
void ActorPixelAppendBox(mgTriMeshData& into, const P3f& low, const P3f& high)
{
    mgTriMeshData box;
    ShaderDx11::ShapeGeometry::MakeBox(box, high.x - low.x, high.y - low.y, high.z - low.z);
    const P3f centre((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    const u32 base = (u32)into.m_vPositions.size();
    for (const P3f& p : box.m_vPositions)
        into.m_vPositions.push_back(P3f(p.x + centre.x, p.y + centre.y, p.z + centre.z));
    for (u16 index : box.m_vIndices)
        into.m_vIndices.push_back((u16)(base + index));
}

boost::shared_ptr<shdStdmat> ActorPixelMaterial(const u8 colour[3])
{
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_Name = "material";
    material->m_ShaderName = oxFixedString("Placeholder");
    material->m_Diffuse = P4f(colour[0] / 255.f, colour[1] / 255.f, colour[2] / 255.f, 1.f);
    return material;
}

// A mesh of one sub-mesh per group of boxes, each group in its own flat colour.
mshMeshPtr ActorPixelMesh(const char* key,
                          const std::vector<std::pair<const u8*, std::vector<std::pair<P3f, P3f>>>>& groups)
{
    mshLoadContext context;
    context.m_pTriMesh = mgTriMeshData::s_Create();
    for (const auto& [colour, boxes] : groups)
    {
        ShaderDx11::GeometryRange range;
        range.m_Min = (u32)context.m_pTriMesh->m_vIndices.size();
        for (const auto& [low, high] : boxes)
            ActorPixelAppendBox(*context.m_pTriMesh, low, high);
        range.m_Max = (u32)context.m_pTriMesh->m_vIndices.size();
        context.m_vIndexRanges.push_back(range);
        context.m_vMaterials.push_back(ActorPixelMaterial(colour));
    }
    mshMeshPtr mesh(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    if (!mesh->InitFromLoadContext(oxString(key), context))
        return mshMeshPtr();
    // The mesh keeps materials of its own: they take the colours.
    u32 index = 0;
    for (const boost::shared_ptr<shdStdmat>& material : mesh->GetMaterials())
        if (material && index < groups.size())
        {
            const u8* colour = groups[index++].first;
            material->m_Diffuse = P4f(colour[0] / 255.f, colour[1] / 255.f, colour[2] / 255.f, 1.f);
        }
    return mesh;
}

class ActorDisplayPixels : public doDisplayPixelTest
{
protected:
    ActorDisplayPixels() : doDisplayPixelTest(u"ActorDisplayPixels", 128, 128) {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        m_Home = std::filesystem::current_path();
        m_Dir = std::filesystem::temp_directory_path() / ("tf_actor_pixels_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir / "models");
        std::filesystem::create_directory_symlink(m_Home / "Data", m_Dir / "Data");
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        m_bAway = true;
    }
    void TearDown() override
    {
        if (m_bAway)
        {
            EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
            std::filesystem::remove_all(m_Dir);
        }
        doDisplayPixelTest::TearDown();
        oxFileSystem::DestroyOwnedInstance();
    }
    void Save(const char* file, const sgNodePtr& holder)
    {
        sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
        ASSERT_TRUE(engine->SaveGraph(oxString(file), holder)) << file;
    }
    static sgNodePtr Level(const char* name, const mshMeshPtr& mesh)
    {
        sgMeshPtr level = sgMesh::s_Create();
        level->SetMesh(mesh->GetKey(), mesh);
        level->SetName(name);
        return sgNodePtr(level);
    }
    static sgNodePtr Bone(const char* name, const P3f& at)
    {
        sgNodePtr node = sgNode::s_Create();
        node->SetName(name);
        node->SetLocalTransform(at, mmQuat(), P3f(1.f, 1.f, 1.f));
        return node;
    }
    // The display up in the game scene, without sky. The meshes are built once it is up, so that
    // their effects take its render passes.
    void StartDisplay()
    {
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        ASSERT_TRUE(m_pDisplay->Init());
        ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
        m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
        m_pDisplay->SetDomainLinks(nullptr, nullptr);
        m_pDisplay->GetSceneManager()->SetCurrentScene(sbESceneType_GAME);
    }
    // The pedestrian's model "models/walker.sgbin": a box 0.8 m wide and 1.8 m high, its bone
    // 1 m up.
    void SaveWalker()
    {
        const mshMeshPtr walker =
            ActorPixelMesh("walker_L1.msh", {{k_Walker, {{P3f(-0.4f, -0.4f, 0.f), P3f(0.4f, 0.4f, 1.8f)}}}});
        ASSERT_TRUE(walker);
        sgNodePtr holder = sgNode::s_Create();
        holder->AddChild(Level("walker_L1", walker));
        holder->AddChild(Bone("Bip01", P3f(0.f, 0.f, 1.f)));
        Save("models/walker.sgbin", holder);
    }
    // An actor of the model file in scene 0.
    static doObjectDesc ActorDesc(const char* file)
    {
        doObjectDesc desc;
        desc.m_strResourceFile = file;
        desc.m_strPlaceholderFile = desc.m_strResourceFile;
        desc.m_iScene = 0;
        return desc;
    }
    // The side view: looking along +y at the point (x, z) = (0, 1), 16 m across.
    void LookFromTheSide()
    {
        m_Camera.m_bOrtho = true;
        m_Camera.m_fOrthoHeight = 16.f; // 8 pixels a metre
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = 200.f;
        m_Camera.m_Position = P3f(0.f, -60.f, 1.f);
        m_Camera.m_Target = P3f(0.f, 0.f, 1.f);
        m_Camera.m_Up = P3f(0.f, 0.f, 1.f);
    }
    // The pixel showing the world point (x, ·, z).
    const std::string& SidePixel(f32 x, f32 z) const
    {
        const u32 column = (u32)((x / 16.f + 0.5f) * m_uWidth);
        const u32 row = (u32)((0.5f - (z - 1.f) / 16.f) * m_uHeight);
        return m_Rows[row][column];
    }
    static void ExpectColour(const u8 colour[3], const std::string& pixel)
    {
        int r = -1, g = -1, b = -1, a = -1;
        ASSERT_EQ(4, std::sscanf(pixel.c_str(), "%d,%d,%d,%d", &r, &g, &b, &a)) << pixel;
        EXPECT_LE(std::abs(r - colour[0]), 1) << pixel;
        EXPECT_LE(std::abs(g - colour[1]), 1) << pixel;
        EXPECT_LE(std::abs(b - colour[2]), 1) << pixel;
    }

    std::filesystem::path m_Home;
    std::filesystem::path m_Dir;
    bool m_bAway = false;
    // The class property sets registered meanwhile go with the property manager at the end.
    ceTestStringTable m_Properties;
};
} // namespace

TEST_F(ActorDisplayPixels, TheVehiclesBodyAndWheelsShowTheirColoursAndTheHiddenPedestrianTheClearColour)
{
    if (!m_bGl)
        return;
    ASSERT_NO_FATAL_FAILURE(StartDisplay());
    // The car: a body 4 m long and 2 m wide from 0.5 m to 2 m up, and two wheels 1 m high that
    // stand out of its sides, their nodes at their centres.
    const mshMeshPtr car = ActorPixelMesh(
        "car_L1.msh",
        {{k_Body, {{P3f(-2.f, -1.f, 0.5f), P3f(2.f, 1.f, 2.f)}}},
         {k_Wheel, {{P3f(-1.7f, -1.2f, 0.f), P3f(-0.7f, 1.2f, 1.f)}, {P3f(0.7f, -1.2f, 0.f), P3f(1.7f, 1.2f, 1.f)}}}});
    ASSERT_TRUE(car);
    ASSERT_NO_FATAL_FAILURE(SaveWalker());
    {
        sgNodePtr holder = sgNode::s_Create();
        holder->AddChild(Level("car_L1", car));
        holder->AddChild(Bone("Bip01 w01", P3f(-1.2f, 0.f, 0.5f)));
        holder->AddChild(Bone("Bip01 w02", P3f(1.2f, 0.f, 0.5f)));
        Save("models/car.sgbin", holder);
    }

    doObjectDesc carDesc = ActorDesc("models/car.sgbin");
    dlVehicle* vehicle = m_pDisplay->GetActorManager()->CreateObject<dlVehicle>(carDesc);
    ASSERT_NE(nullptr, vehicle);
    ASSERT_NE(nullptr, vehicle->GetWheels());
    EXPECT_EQ(2u, vehicle->GetWheels()->size());
    doObjectDesc walkerDesc = ActorDesc("models/walker.sgbin");
    walkerDesc.m_oTransform.m_Position = P3f(5.f, 0.f, 0.f);
    dlPedestrian* pedestrian = m_pDisplay->GetActorManager()->CreateObject<dlPedestrian>(walkerDesc);
    ASSERT_NE(nullptr, pedestrian);
    pedestrian->SetVisible(false);

    LookFromTheSide();
    cglTimeDesc time;
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ASSERT_EQ(128u, m_Rows.size());
    ASSERT_TRUE(ThroughPng("ActorDisplayPixels.png"));
    const std::string clear = m_Rows[2][2];
    // The body above the wheels, each wheel's centre and its lower half, below the body.
    ExpectColour(k_Body, SidePixel(0.f, 1.5f));
    ExpectColour(k_Body, SidePixel(-1.8f, 1.8f));
    for (const P3f& wheel : {P3f(-1.2f, 0.f, 0.5f), P3f(1.2f, 0.f, 0.5f)})
    {
        ExpectColour(k_Wheel, SidePixel(wheel.x, wheel.z));
        ExpectColour(k_Wheel, SidePixel(wheel.x, 0.2f));
    }
    // Between the wheels, under the body: the clear colour; so is the hidden pedestrian's place.
    EXPECT_EQ(clear, SidePixel(0.f, 0.2f));
    EXPECT_EQ(clear, SidePixel(5.f, 1.f));
    EXPECT_EQ(clear, SidePixel(5.f, 0.3f));
    // Shown again, the pedestrian is drawn in its colour.
    pedestrian->SetVisible(true);
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ExpectColour(k_Walker, SidePixel(5.f, 1.f));

    m_pDisplay->GetActorManager()->DestroyObject<dlPedestrian>(pedestrian);
    m_pDisplay->GetActorManager()->DestroyObject<dlVehicle>(vehicle);
}

// While the live debug view is on, the pedestrian's update queues its axes and its motion
// node's on the shape manager, which the frame draws after its passes: x red, z blue, seen from
// the side; with the view off nothing of them is drawn.
TEST_F(ActorDisplayPixels, ThePedestriansDebugAxesAreDrawnWhileTheLiveDebugViewIsOn)
{
    if (!m_bGl)
        return;
    ASSERT_NO_FATAL_FAILURE(StartDisplay());
    ggRenderFlags& flags = m_pDisplay->GetGraphicsManager()->GetRenderFlags();
    ASSERT_NO_FATAL_FAILURE(SaveWalker());
    doObjectDesc desc = ActorDesc("models/walker.sgbin");
    // Both nodes stand on pixel centres (8 pixels a metre) so that each axis covers whole pixels.
    desc.m_oTransform.m_Position = P3f(3.0625f, 0.f, -0.0625f);
    desc.m_oTransform.m_Scale = P3f(1.f, 1.f, 1.f);
    dlPedestrian* pedestrian = m_pDisplay->GetActorManager()->CreateObject<dlPedestrian>(desc);
    ASSERT_NE(nullptr, pedestrian);
    // The motion node stands apart, up and to the left.
    const sgNodePtr motion = Bone("Motion", P3f(-5.9375f, 0.f, 3.9375f));
    pedestrian->SetMotionNode(motion);
    shManager* shapes = shManager::s_GetInstance();
    ASSERT_NE(nullptr, shapes);
    shapes->SetAxisLength(3.f);
    LookFromTheSide();
    cglTimeDesc time;
    // The first frames load the pedestrian's level.
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    for (const bool on : {false, true, false})
    {
        SCOPED_TRACE(on ? "debug view on" : "debug view off");
        flags.Set(ggERenderFlag_DebugLiveContext, on);
        m_pDisplay->GetActorManager()->Update(time);
        m_pDisplay->OnFrame(time);
        ASSERT_EQ(128u, m_Rows.size());
        const std::string clear = m_Rows[2][2];
        // The display node's x axis 3 m long to the right, its z axis 3 m up; the motion
        // node's the same from its own place.
        const struct
        {
            f32 m_fX, m_fZ;
            const u8* m_pColour;
        } points[] = {{5.f, -0.0625f, k_AxisRed},
                      {3.0625f, 2.5f, k_AxisBlue},
                      {-4.f, 3.9375f, k_AxisRed},
                      {-5.9375f, 6.f, k_AxisBlue}};
        for (const auto& point : points)
        {
            const std::string& pixel = SidePixel(point.m_fX, point.m_fZ);
            if (on)
            {
                ExpectColour(point.m_pColour, pixel);
            }
            else
            {
                EXPECT_EQ(clear, pixel) << point.m_fX << ", " << point.m_fZ;
            }
        }
        ExpectColour(k_Walker, SidePixel(3.3f, 1.f));
        EXPECT_EQ(0u, shapes->GetQueuedCount()) << "the frame drew and dropped them";
        if (on)
        {
            ASSERT_TRUE(ThroughPng("PedestrianDebugAxes.png"));
        }
    }
    m_pDisplay->GetActorManager()->DestroyObject<dlPedestrian>(pedestrian);
}
