// A static prop, a vehicle and a pedestrian made by the factory from the ".actor" files of
// tests/data/actor, over flat-coloured models written through the graph engine's model writer,
// placed by their actors and drawn by the display frame on the GL back end, seen from the side
// (128 x 128, written as PNG): each model's centre shows its material's colour, and once an actor
// is hidden its place shows the clear colour.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../../Display/DisplayObject/tests/doDisplayPixelFixture.h"
#include "ShapeGeometry.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "cbXMLBank.h"
#include "cglTimeDesc.h"
#include "dlActorCollection.h"
#include "dlActorManager.h"
#include "dsSceneManager.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "lsnActor.h"
#include "lsnDBAnimation.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "mshMesh.h"
#include "oxFileSystem.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "shdStdmat.h"

namespace
{
// Each colour serves twice, as the diffuse of a model's material and as the pixel expected on
// screen, so a change here moves both sides of the comparison.
const u8 k_Prop[3] = {220, 180, 30};
const u8 k_Car[3] = {200, 40, 40};
const u8 k_Walker[3] = {40, 200, 60};

// One sub-mesh of one box from low to high, in a flat colour.
mshMeshPtr ActorPictureBox(const char* key, const u8 colour[3], const P3f& low, const P3f& high)
{
    mshLoadContext context;
    context.m_pTriMesh = mgTriMeshData::s_Create();
    mgTriMeshData box;
    ShaderDx11::ShapeGeometry::MakeBox(box, high.x - low.x, high.y - low.y, high.z - low.z);
    // MakeBox is given sizes only, so the vertices are shifted by the box's centre afterwards. The
    // car, from (-2, -1, 0.5) to (2, 1, 2), is a 4 x 2 x 1.5 box moved by (0, 0, 1.25).
    const P3f centre((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    for (const P3f& p : box.m_vPositions)
        context.m_pTriMesh->m_vPositions.push_back(P3f(p.x + centre.x, p.y + centre.y, p.z + centre.z));
    context.m_pTriMesh->m_vIndices = box.m_vIndices;
    ShaderDx11::GeometryRange range;
    // One range over all indices goes with the single material added below.
    range.m_Min = 0;
    range.m_Max = (u32)context.m_pTriMesh->m_vIndices.size();
    context.m_vIndexRanges.push_back(range);
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_Name = "material";
    material->m_ShaderName = oxFixedString("Placeholder");
    const P4f diffuse(colour[0] / 255.f, colour[1] / 255.f, colour[2] / 255.f, 1.f);
    material->m_Diffuse = diffuse;
    context.m_vMaterials.push_back(material);
    // The deleter pairs OX_DELETE with OX_NEW; a plain shared_ptr would call delete on it.
    mshMeshPtr mesh(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    if (!mesh->InitFromLoadContext(oxString(key), context))
        return mshMeshPtr();
    // Sets the colour again on the materials the mesh itself holds, so the picture does not depend
    // on what the load kept of the context's material.
    for (const boost::shared_ptr<shdStdmat>& own : mesh->GetMaterials())
        if (own)
            own->m_Diffuse = diffuse;
    return mesh;
}

// Runs each test in a temporary directory of its own, so the relative paths given to Save, Spawn
// and the animation database land there. Spawn records its actors in m_Owned, Frame pushes their
// transforms to the display and draws, and SidePixel reads the result back by world position.
// TearDown undoes only what SetUp and the test got as far as making.
class ActorPicture : public doDisplayPixelTest
{
protected:
    ActorPicture() : doDisplayPixelTest(u"ActorPicture", 128, 128) {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        // Leaving here keeps m_bAway false, so TearDown skips everything that was not set up.
        if (!m_bGl || HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        m_Home = fs::current_path();
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        m_Dir = fs::temp_directory_path() / ("tf_actor_picture_" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "models");
        fs::create_directories(m_Dir / "data/design/actor");
        fs::create_directories(m_Dir / "anim");
        // Keeps relative "Data/..." paths working after the chdir. It sits beside the lower-case
        // "data" made above, which needs a case-sensitive file system.
        fs::create_directory_symlink(m_Home / "Data", m_Dir / "Data");
        for (const fs::directory_entry& entry : fs::directory_iterator(tfGoldenPath("LiveActor", "actor")))
            fs::copy_file(entry.path(), m_Dir / "data/design/actor" / entry.path().filename());
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        // Set only once the directory has really changed; it tells TearDown to clean up and go
        // back.
        m_bAway = true;
        m_bMadeBank = cbXMLBank::Create();
        // Must exist before an actor is placed: SetPosition puts the actor on this list and
        // s_PostProcess walks it.
        lsnActor::s_CreateTransformActors(16);
    }
    void TearDown() override
    {
        if (m_bAway)
        {
            m_Factory.Destroy();
            // A test that stopped before m_Database.Init() leaves the database in EState_INSTANCE,
            // and Destroy is skipped.
            if (m_Database.GetInternalState() != clSimpleton::EState_INSTANCE)
                m_Database.Destroy();
            for (lsnActor* actor : m_Owned)
                lsnFactory::DestroyActor(actor);
            if (m_pAnimations)
            {
                m_pAnimations->Shutdown();
                m_pAnimations->Destroy();
                m_pAnimations.reset();
            }
            // Goes after the actors, because an actor that is shut down or destroyed takes itself
            // off this list and reports it when missing.
            lsnActor::s_DestroyTransformActors();
            if (m_bMadeBank)
                cbXMLBank::Destroy();
        }
        doDisplayPixelTest::TearDown();
        if (m_bAway)
        {
            // Back home first, so that the process does not stand in the directory being removed.
            EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
            std::filesystem::remove_all(m_Dir);
        }
        oxFileSystem::DestroyOwnedInstance();
    }
    // A failed ASSERT ends this helper only; the calling test goes on.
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
    // Resolves the file through m_Database and has the factory build the actor; null when the
    // factory gives none. The position is only noted here and reaches the display object at the
    // next Frame. TearDown destroys the actor.
    lsnActor* Spawn(const char* file, const P3f& at)
    {
        lsnSpawnReference reference;
        reference.m_pPrototype = m_Database.Resolve((std::string("data/design/actor/") + file).c_str());
        lsnActor* actor = lsnFactory::Spawn(&reference);
        if (!actor)
            return nullptr;
        m_Owned.push_back(actor);
        // The factory hands actors out hidden; the picture shows them.
        actor->SetVisible(true);
        actor->SetPosition(at);
        return actor;
    }
    // Looking along +y at the point (x, z) = (0, 1), 16 m across.
    void LookFromTheSide()
    {
        m_Camera.m_bOrtho = true;
        // 16 m over 128 pixels makes 8 pixels a metre, at any depth since the view is
        // orthographic. SidePixel repeats the 16 and the centre height of 1, so they must change
        // together.
        m_Camera.m_fOrthoHeight = 16.f;
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = 200.f;
        m_Camera.m_Position = P3f(0.f, -60.f, 1.f);
        m_Camera.m_Target = P3f(0.f, 0.f, 1.f);
        m_Camera.m_Up = P3f(0.f, 0.f, 1.f);
    }
    // Inverse of the camera above, with row 0 at the top: (-5, 1) gives column 24, row 64. x must
    // stay in [-8, 8) and z in (-7, 9], or the index leaves the picture.
    const std::string& SidePixel(f32 x, f32 z) const
    {
        const u32 column = (u32)((x / 16.f + 0.5f) * m_uWidth);
        const u32 row = (u32)((0.5f - (z - 1.f) / 16.f) * m_uHeight);
        return m_Rows[row][column];
    }
    // Allows one step per channel for rounding, so 220 accepts 219 to 221. Alpha has to be present
    // but is not compared.
    static void ExpectColour(const u8 colour[3], const std::string& pixel)
    {
        int r = -1, g = -1, b = -1, a = -1;
        ASSERT_EQ(4, std::sscanf(pixel.c_str(), "%d,%d,%d,%d", &r, &g, &b, &a)) << pixel;
        EXPECT_LE(std::abs(r - colour[0]), 1) << pixel;
        EXPECT_LE(std::abs(g - colour[1]), 1) << pixel;
        EXPECT_LE(std::abs(b - colour[2]), 1) << pixel;
    }
    void Frame()
    {
        // Runs before the drawing, since it hands the positions set since the last pass to the
        // display objects.
        lsnActor::s_PostProcess(cglTimeDesc());
        cglTimeDesc time;
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
    }

    std::filesystem::path m_Home;
    std::filesystem::path m_Dir;
    bool m_bAway = false;
    bool m_bMadeBank = false;
    ceTestStringTable m_Properties;
    std::unique_ptr<lsnDBAnimation> m_pAnimations;
    lsnDBPrototype m_Database{13u};
    lsnFactory m_Factory;
    std::vector<lsnActor*> m_Owned;
};
} // namespace

TEST_F(ActorPicture, APropAVehicleAndAPedestrianShowTheirColoursAndAHiddenOneTheClearColour)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    // With the sky off, the background stays the plain clear colour that the pixels are compared
    // with.
    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    m_pDisplay->GetSceneManager()->SetCurrentScene(sbESceneType_GAME);
    // The models, once the display is up so that their effects take its render passes: a post
    // 1 m wide and 2 m high, a car body 4 m long from 0.5 m to 2 m up, and a walker 1.8 m high.
    const mshMeshPtr prop = ActorPictureBox("prop_L1.msh", k_Prop, P3f(-0.5f, -0.5f, 0.f), P3f(0.5f, 0.5f, 2.f));
    const mshMeshPtr car = ActorPictureBox("car_L1.msh", k_Car, P3f(-2.f, -1.f, 0.5f), P3f(2.f, 1.f, 2.f));
    const mshMeshPtr walker = ActorPictureBox("walker_L1.msh", k_Walker, P3f(-0.4f, -0.4f, 0.f), P3f(0.4f, 0.4f, 1.8f));
    ASSERT_TRUE(prop && car && walker);
    {
        sgNodePtr holder = sgNode::s_Create();
        holder->AddChild(Level("prop_L1", prop));
        Save("models/prop.sgbin", holder);
        holder = sgNode::s_Create();
        holder->AddChild(Level("car_L1", car));
        Save("models/car.sgbin", holder);
        holder = sgNode::s_Create();
        holder->AddChild(Level("walker_L1", walker));
        holder->AddChild(Bone("Bip01", P3f(0.f, 0.f, 1.f)));
        Save("models/c_ma_ca05.sgbin", holder);
    }
    // The pedestrian asks the animation database for its motion set, here empty.
    m_pAnimations = std::make_unique<lsnDBAnimation>("anim", "models");
    ASSERT_TRUE(m_pAnimations->Init());
    m_pAnimations->Start();
    ASSERT_TRUE(m_Database.Init());
    m_Database.SetLoaded(true);
    ASSERT_TRUE(m_Factory.Init());

    // Five metres apart, the models leave gaps: the post covers columns 20 to 28 and the car 48 to
    // 80, so x = -3 (column 40) falls between them.
    lsnActor* post = Spawn("static.actor", P3f(-5.f, 0.f, 0.f));
    lsnActor* vehicle = Spawn("vehicle.actor", P3f(0.f, 0.f, 0.f));
    lsnActor* pedestrian = Spawn("pedestrian.actor", P3f(5.f, 0.f, 0.f));
    ASSERT_NE(nullptr, post);
    ASSERT_NE(nullptr, vehicle);
    ASSERT_NE(nullptr, pedestrian);
    // An actor can start without a display object, for example when its prototype names no model,
    // and would then draw nothing.
    ASSERT_NE(nullptr, post->GetDisplayObject());
    ASSERT_NE(nullptr, vehicle->GetDisplayObject());
    ASSERT_NE(nullptr, pedestrian->GetDisplayObject());

    LookFromTheSide();
    Frame();
    ASSERT_EQ(128u, m_Rows.size());
    ASSERT_TRUE(ThroughPng("ActorPicture.png"));
    // A corner pixel, about (-7.75, 8.75) in the world, far from the models. It is copied because
    // the second picture replaces m_Rows before the last comparisons.
    const std::string clear = m_Rows[2][2];
    // The heights are the middles of the models: 2 / 2 = 1, (0.5 + 2) / 2 = 1.25 and 1.8 / 2 =
    // 0.9.
    ExpectColour(k_Prop, SidePixel(-5.f, 1.f));
    ExpectColour(k_Car, SidePixel(0.f, 1.25f));
    ExpectColour(k_Walker, SidePixel(5.f, 0.9f));
    // Between them, the clear colour.
    EXPECT_EQ(clear, SidePixel(-3.f, 1.f));
    EXPECT_EQ(clear, SidePixel(3.f, 1.f));

    // Hidden through its actor, the vehicle leaves the clear colour; the others stay.
    vehicle->SetVisible(false);
    Frame();
    ASSERT_TRUE(ThroughPng("ActorPictureHidden.png"));
    EXPECT_EQ(clear, SidePixel(0.f, 1.25f));
    // A second point, near the upper corner of the car's body, shows that more than its centre has
    // gone.
    EXPECT_EQ(clear, SidePixel(-1.5f, 1.8f));
    ExpectColour(k_Prop, SidePixel(-5.f, 1.f));
    ExpectColour(k_Walker, SidePixel(5.f, 0.9f));
}
