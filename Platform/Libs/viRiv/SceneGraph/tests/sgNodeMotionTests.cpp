// Motion channels on nodes: the factor forms of ApplyChannel, blending channels and motions over
// a tree, and the channel handling of graphics, cameras and lights.
#include <gtest/gtest.h>

#include <cmath>

#include "mgLight.h"
#include "motActorMotion.h"
#include "mgTriMeshData.h"
#include "mshMesh.h"
#include "mshSkin.h"
#include "oxMem.h"
#include "sgCamera.h"
#include "sgGraphic.h"
#include "sgLight.h"
#include "sgMesh.h"
#include "sgNode.h"
#include "sgPropertyTestFixture.h"

namespace
{
// A transform channel of the bone moving from `from` at frame 0 to `to` at frame 2.
motMotionPtr NodeMotionChannel(const char* bone, const P3f& from, const P3f& to, f32 scale = 1.f)
{
    // The static_cast below is unchecked, so the factory must return a motTransformMotion for this
    // kind.
    motMotionPtr channel = motMotionFactory::Create(motEKind_TRANSFORM);
    auto& transform = static_cast<motTransformMotion&>(*channel);
    transform.SetName(oxString(bone));
    transform.AddPositionKey(from, 0.f);
    transform.AddPositionKey(to, 2.f);
    // Rotation and scale get a single key each, so the frame changes nothing but the position:
    // from (0, 0, 0) to (0, 0, 8), frame 1 gives (0, 0, 4). The channel is returned unevaluated,
    // and a test that hands it to ApplyChannel calls Evaluate first.
    mmQuat turn;
    turn.SetAxisAngle(P3f(0.f, 0.f, 1.f), 0.5f);
    transform.AddRotationKey(turn, 0.f);
    transform.AddScaleKey(P3f(scale, scale, scale), 0.f);
    return channel;
}

// Makes a channel with one key at frame 0, for kinds built as float or factor motions. A kind of
// neither class gets no key and no report.
motMotionPtr NodeMotionFloatChannel(u32 kind, const char* name, f32 value)
{
    motMotionPtr channel = motMotionFactory::Create(kind);
    channel->SetName(oxString(name));
    if (auto* floats = dynamic_cast<motFloatMotion*>(channel.get()))
        floats->GetTrack().AddKey(0.f, value);
    else if (auto* factor = dynamic_cast<motFactorMotion*>(channel.get()))
        factor->GetTrack().AddKey(0.f, value);
    // ApplyChannel is given no time, so the value has to be sampled here; callers pass the result
    // straight on.
    channel->Evaluate(0.f);
    return channel;
}

class sgNodeMotionTest : public sgPropertyTest
{
protected:
    static sgNodePtr Named(const char* name)
    {
        sgNodePtr node = sgNode::s_Create();
        node->SetName(name);
        return node;
    }
    // Compares the local position, not the world one, so the check itself does not bring the world
    // matrix up to date and a later NeedsWorldUpdate still tells what the tested call did.
    static void ExpectPosition(const P3f& expected, const sgNode& node, const char* what)
    {
        const P3f& p = node.GetLocalTransform().m_Position;
        EXPECT_NEAR(expected.x, p.x, 1e-5f) << what;
        EXPECT_NEAR(expected.y, p.y, 1e-5f) << what;
        EXPECT_NEAR(expected.z, p.z, 1e-5f) << what;
    }
};
} // namespace

// With flag value 2 clear, the sample's position is taken whatever the factor. With 2 set, a
// factor of 0 or more keeps the node's own position, unless 4 is set too: then the sample's
// position is taken and a factor above 0 scales its z, 6 * 0.5 = 3. A negative factor takes the
// sample's position unscaled. Rotation and scale come from the sample in each row.
TEST_F(sgNodeMotionTest, ApplyChannelFactorForms)
{
    const motMotionPtr channel = NodeMotionChannel("Bip01", P3f(2.f, 4.f, 6.f), P3f(2.f, 4.f, 6.f), 3.f);
    ASSERT_TRUE(channel->Evaluate(0.f));
    const mmTransform& sample = static_cast<const motTransformMotion&>(*channel).GetTransform();
    // Differs from the sample in x, y and z, so a position that was kept cannot pass for one that
    // was applied.
    const P3f own(-1.f, -1.f, -1.f);
    struct Case
    {
        u8 m_uFlags;
        f32 m_fFactor;
        P3f m_Position;
    };
    const Case cases[] = {
        {0, 0.5f, P3f(2.f, 4.f, 6.f)},
        {0, -1.f, P3f(2.f, 4.f, 6.f)},
        {2, 0.5f, own},
        {2, 0.f, own},
        {2, -1.f, P3f(2.f, 4.f, 6.f)},
        {6, 0.f, P3f(2.f, 4.f, 6.f)},
        {6, 0.5f, P3f(2.f, 4.f, 3.f)},
        {6, -1.f, P3f(2.f, 4.f, 6.f)},
        {7, 2.f, P3f(2.f, 4.f, 12.f)},
    };
    for (const Case& c : cases)
    {
        sgNodePtr node = Named("Bip01");
        node->SetLocalTransform(own, mmQuat(), P3f(1.f, 1.f, 1.f));
        node->SetUserFlags(c.m_uFlags);
        // Brings the node up to date first; otherwise NeedsWorldUpdate below could be true without
        // ApplyChannel having invalidated anything.
        node->GetWorldMatrix();
        node->ApplyChannel(channel, c.m_fFactor);
        const std::string what = "flags " + std::to_string(c.m_uFlags) + " factor " + std::to_string(c.m_fFactor);
        ExpectPosition(c.m_Position, *node, what.c_str());
        EXPECT_EQ(sample.m_Rotation, node->GetLocalTransform().m_Rotation) << what;
        EXPECT_EQ(sample.m_Scale, node->GetLocalTransform().m_Scale) << what;
        EXPECT_TRUE(node->NeedsWorldUpdate()) << what;
    }

    // Channels of other kinds leave a plain node alone.
    sgNodePtr node = Named("Bip01");
    node->ApplyChannel(NodeMotionFloatChannel(2, "Bip01", 9.f), 1.f);
    // A null channel is accepted and changes nothing.
    node->ApplyChannel(motMotionPtr(), 1.f);
    EXPECT_EQ(mmTransform(), node->GetLocalTransform());
}

// BlendChannels samples both channels itself at the frames it is given, so they are not evaluated
// here. It writes the local transform without marking the node, so a caller that needs the world
// matrix afterwards has to invalidate it.
TEST_F(sgNodeMotionTest, BlendChannelsInterpolatesWithoutInvalidating)
{
    const motMotionPtr a = NodeMotionChannel("Bip01", P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, 8.f));
    const motMotionPtr b = NodeMotionChannel("Bip01", P3f(2.f, 4.f, 6.f), P3f(4.f, 4.f, 4.f));
    sgNodePtr node = Named("Bip01");
    node->GetWorldMatrix();
    ASSERT_FALSE(node->NeedsWorldUpdate());
    // A at frame 1 is (0, 0, 4), B at frame 0 is (2, 4, 6).
    node->BlendChannels(a, 1.f, b, 0.f, 0.5f);
    ExpectPosition(P3f(1.f, 2.f, 5.f), *node, "half way");
    EXPECT_FALSE(node->NeedsWorldUpdate());

    const mmTransform before = node->GetLocalTransform();
    // A transform channel paired with a float channel cannot be blended, and the node keeps the
    // transform of the blend before.
    node->BlendChannels(a, 1.f, NodeMotionFloatChannel(1, "Bip01", 3.f), 0.f, 0.5f);
    EXPECT_EQ(before, node->GetLocalTransform());
}

// Channels find their nodes by name, starting at the root and going down to its child. Both
// motions are finished after their last AddChannel and before they are used.
TEST_F(sgNodeMotionTest, MotionsApplyAndBlendOverTheTree)
{
    motActorMotion walk;
    walk.AddChannel(NodeMotionChannel("Bip01", P3f(0.f, 0.f, 0.f), P3f(2.f, 0.f, 0.f)));
    walk.AddChannel(NodeMotionChannel("Bip01 Pelvis", P3f(0.f, 0.f, 0.f), P3f(0.f, 2.f, 0.f)));
    walk.Finish();
    motActorMotion run;
    run.AddChannel(NodeMotionChannel("Bip01", P3f(10.f, 0.f, 0.f), P3f(10.f, 0.f, 0.f)));
    // The extra channel gives the root two channels in run against one in walk, while the pelvis
    // has one in each.
    run.AddChannel(NodeMotionFloatChannel(5, "Bip01", 1.f));
    run.AddChannel(NodeMotionChannel("Bip01 Pelvis", P3f(0.f, 10.f, 0.f), P3f(0.f, 10.f, 0.f)));
    run.Finish();

    sgNodePtr root = Named("Bip01");
    sgNodePtr pelvis = Named("Bip01 Pelvis");
    root->AddChild(pelvis);
    // One frame is 1/30 s.
    root->ApplyMotion(walk, 1.f / 30.f, 0, 1.f);
    ExpectPosition(P3f(1.f, 0.f, 0.f), *root, "applied root");
    ExpectPosition(P3f(0.f, 1.f, 0.f), *pelvis, "applied child");

    // The root's lists differ in length: run's channels are applied; the child's are blended.
    root->BlendMotions(walk, 1.f / 30.f, run, 0.f, 0.5f, 0);
    ExpectPosition(P3f(10.f, 0.f, 0.f), *root, "blended root");
    // Walk at frame 1 gives y = 1 and run gives y = 10, so half way is 5.5. The root shows 10, not
    // the blended 5.5.
    ExpectPosition(P3f(0.f, 5.5f, 0.f), *pelvis, "blended child");
}

TEST_F(sgNodeMotionTest, GraphicVisibilityChannel)
{
    sgGraphicPtr graphic = sgGraphic::s_Create();
    struct Case
    {
        f32 m_fValue;
        bool m_bHidden;
    };
    // The limit lies at 0.01: that value still hides, 0.02 shows. One graphic takes the values in
    // turn, so the rows also check that it can be shown and hidden again.
    for (const Case& c : {Case{0.f, true}, Case{1.f, false}, Case{0.01f, true}, Case{0.02f, false}})
    {
        graphic->ApplyChannel(NodeMotionFloatChannel(motEKind_FACTOR, "box", c.m_fValue), 1.f);
        EXPECT_EQ(c.m_bHidden, graphic->IsHidden()) << c.m_fValue;
    }
    // A graphic handles the visibility channel itself but must still take transform channels as a
    // plain node does.
    const motMotionPtr move = NodeMotionChannel("box", P3f(3.f, 0.f, 0.f), P3f(3.f, 0.f, 0.f));
    move->Evaluate(0.f);
    graphic->ApplyChannel(move, 1.f);
    ExpectPosition(P3f(3.f, 0.f, 0.f), *graphic, "graphic transform");
}

// Kind 1 sets the roll, 2 the field of view, 7 the near and 8 the far distance. The values are
// stored unchanged, hence the exact comparisons.
TEST_F(sgNodeMotionTest, CameraChannelsSetItsModel)
{
    sgCameraPtr camera = sgCamera::s_Create();
    const mmTransform start = camera->GetLocalTransform();
    camera->ApplyChannel(NodeMotionFloatChannel(1, "cam", 0.25f), 1.f);
    camera->ApplyChannel(NodeMotionFloatChannel(2, "cam", 0.9f), 1.f);
    camera->ApplyChannel(NodeMotionFloatChannel(7, "cam", 0.5f), 1.f);
    camera->ApplyChannel(NodeMotionFloatChannel(8, "cam", 900.f), 1.f);
    EXPECT_EQ(0.25f, camera->GetCamera().m_fRoll);
    EXPECT_EQ(0.9f, camera->GetCamera().m_fFov);
    EXPECT_EQ(0.5f, camera->GetCamera().m_fNear);
    EXPECT_EQ(900.f, camera->GetCamera().m_fFar);
    // Channels for the camera's model must not move the node.
    EXPECT_EQ(start, camera->GetLocalTransform());

    const motMotionPtr move = NodeMotionChannel("cam", P3f(0.f, 5.f, 0.f), P3f(0.f, 5.f, 0.f));
    move->Evaluate(0.f);
    camera->ApplyChannel(move, 1.f);
    ExpectPosition(P3f(0.f, 5.f, 0.f), *camera, "camera transform");
}

TEST_F(sgNodeMotionTest, LightCompoundChannelSetsWhatItsMaskNames)
{
    sgLightPtr light = sgLight::s_Create();
    // Start values differ from those keyed later, so a field that was wrongly written shows.
    light->SetRange(10.f);
    light->SetHotspot(0.3f);
    light->SetFalloff(0.6f);
    light->SetIntensity(2.f);
    motMotionPtr channel = motMotionFactory::Create(motEKind_COMPOUND);
    auto& compound = static_cast<motCompoundMotion&>(*channel);
    compound.GetFloatTrack(0).AddKey(0.f, 25.f);
    compound.GetVectorTrack().AddKey(0.f, P3f(1.f, 0.5f, 0.f));
    ASSERT_TRUE(channel->Evaluate(0.f));
    // 9 is 1 + 8: bit 0 for float track 0, which sets the range, and bit 3 for the vector track,
    // which sets the colours. Fields whose bits are clear keep the values set above.
    ASSERT_EQ(9u, compound.GetMask());
    light->ApplyChannel(channel, 1.f);
    EXPECT_EQ(25.f, light->GetRange());
    EXPECT_EQ(0.3f, light->GetHotspot());
    EXPECT_EQ(0.6f, light->GetFalloff());
    EXPECT_EQ(2.f, light->GetIntensity());
    // Both colours of the light take the vector. 0.5 * 255 = 127.5 is cut to 127, not rounded, and
    // alpha becomes 255.
    for (u32 index : {0u, 1u})
    {
        const mgColor& color = light->GetColor(index);
        EXPECT_EQ(255, color.r) << index;
        EXPECT_EQ(127, color.g) << index;
        EXPECT_EQ(0, color.b) << index;
        EXPECT_EQ(255, color.a) << index;
    }

    compound.GetFloatTrack(1).AddKey(0.f, 0.1f);
    compound.GetFloatTrack(2).AddKey(0.f, 0.2f);
    compound.GetFloatTrack(4).AddKey(0.f, 7.f);
    // New keys count after another Evaluate, which samples the added tracks; tracks 1, 2 and 4
    // then set hotspot, falloff and intensity.
    channel->Evaluate(0.f);
    light->ApplyChannel(channel, 1.f);
    EXPECT_EQ(0.1f, light->GetHotspot());
    EXPECT_EQ(0.2f, light->GetFalloff());
    EXPECT_EQ(7.f, light->GetIntensity());

    light->ApplyChannel(NodeMotionFloatChannel(1, "lamp", 1.25f), 1.f);
    EXPECT_EQ(1.25f, light->GetModel()->m_fRoll);
    EXPECT_EQ(mmTransform(), light->GetLocalTransform());
}

// Applying a channel refits the bounds from the skinned output, whose positions are in world
// space, so they have to be taken back into the node's space: (13, 3, 2) becomes (3, 3, 2).
TEST_F(sgNodeMotionTest, SkinnedMeshFitsItsBoundsToTheSkinnedVertices)
{
    mshMeshPtr mesh(new mshMesh());
    mshSkinMdl* model = OX_NEW(0) mshSkinMdl();
    model->m_pOutput = mgTriMeshDataPtr(new mgTriMeshData());
    // World positions; the node sits at (10, 0, 0).
    for (const P3f& p : {P3f(9.f, -1.f, 0.f), P3f(13.f, 3.f, 2.f), P3f(11.f, 0.f, -2.f)})
        model->m_pOutput->m_vPositions.push_back(p);
    mesh->SetSkinMdl(model);
    sgMeshPtr node(OX_NEW(20) sgMesh());
    node->SetMesh(oxString("body"), mesh);
    node->SetLocalTransform(P3f(10.f, 0.f, 0.f), mmQuat(), P3f(1.f, 1.f, 1.f));
    node->GetWorldMatrix();

    // The value 1 keeps the mesh visible, as checked at the end.
    node->ApplyChannel(NodeMotionFloatChannel(motEKind_FACTOR, "body", 1.f), 1.f);
    // Local box (-1, -1, -2) to (3, 3, 2): centre (1, 1, 0), half its diagonal of (4, 4, 4).
    const mmSphere& sphere = node->GetBoundingSphere();
    EXPECT_NEAR(1.f, sphere.center.x, 1e-5f);
    EXPECT_NEAR(1.f, sphere.center.y, 1e-5f);
    EXPECT_NEAR(0.f, sphere.center.z, 1e-5f);
    // sqrt(48) / 2 is about 3.464.
    EXPECT_NEAR(std::sqrt(16.f + 16.f + 16.f) * 0.5f, sphere.radius, 1e-5f);
    EXPECT_FALSE(node->IsHidden());
}
