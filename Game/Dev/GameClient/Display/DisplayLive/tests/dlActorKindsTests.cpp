// The live actor kinds: a vehicle's wheels (numbered without a gap, turned by the distance over
// their height, still at height 0 or while the node's motion is paused), a pedestrian's motion held back while it is not seen, the
// stop of a looping motion, the motion anchor, the pawn's quad and shadow bits and the node
// flags they reach, the avatar's file names, and a static display playing a given motion or one
// of its idle motions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dlActorTestWorld.h"
#include "ggLodActor.h"
#include "ggMiniquadsManager.h"
#include "ggVehicle.h"
#include "mmMatrix44.h"
#include "sgNode.h"

namespace
{
// Runs on the shared actor world: Make creates a display through its collection, Step gives the
// time passed to Update, and Reports, where checked, must stay at zero. The tests compare what a
// display says of itself with what its graph node holds.
class ActorKinds : public dlActorWorld
{};

// The index counts from 0, so wheel "Bip01 w01" is index 0. The list is dereferenced and indexed
// unchecked, so a test asserts its size first.
sgNodePtr WheelOf(const dlVehicle& car, u32 index) { return (*car.GetWheels())[index]; }
} // namespace

TEST_F(ActorKinds, AVehicleTakesTheWheelsNumberedWithoutAGap)
{
    dlVehicle* car = Make<dlVehicle>("models/car.sgbin");
    ASSERT_NE(nullptr, car);
    ASSERT_NE(nullptr, car->GetWheels());
    ASSERT_EQ(2u, car->GetWheels()->size());
    EXPECT_STREQ("Bip01 w01", WheelOf(*car, 0)->GetName().c_str());
    EXPECT_STREQ("Bip01 w02", WheelOf(*car, 1)->GetName().c_str());
    // The cast is unchecked: it relies on a vehicle display holding a ggVehicle node.
    auto& node = static_cast<ggVehicle&>(*car->GetNodePtr());
    EXPECT_EQ(0, node.GetCurrentLod());
    EXPECT_TRUE((mgColor{10, 20, 30, 255}) == node.GetVehicleColour());
    EXPECT_EQ(0u, Reports());
}

TEST_F(ActorKinds, WheelsTurnByTheDistanceOverTheirHeightAndAWheelAtHeightZeroStaysStill)
{
    dlVehicle* car = Make<dlVehicle>("models/car.sgbin");
    ASSERT_NE(nullptr, car);
    ASSERT_EQ(2u, car->GetWheels()->size());
    // The second wheel stands at height 0, where distance over height has no value; its transform
    // is kept to show that the update leaves it alone.
    const mmTransform still = WheelOf(*car, 1)->GetLocalTransform();
    // One second at 10 m/s on a wheel of radius 0.5: 20 radians about its own X axis.
    car->SetWheelDistance(10.f);
    car->Update(Step(1.f));
    // The update uses the distance up: it reads 0 afterwards, so the same metres are not turned
    // twice.
    EXPECT_EQ(0.f, car->GetWheelDistance());
    mmMatrix44 turned;
    WheelOf(*car, 0)->GetLocalMatrix(turned);
    // The turn must leave the wheel where the model puts it, at (1, 0, 0.5); a turn about the
    // parent's origin would swing it away.
    EXPECT_NEAR(1.f, turned.GetTranslation().x, 1e-5f);
    EXPECT_NEAR(0.f, turned.GetTranslation().y, 1e-5f);
    EXPECT_NEAR(0.5f, turned.GetTranslation().z, 1e-5f);
    mmMatrix44 expected;
    expected.SetRotationX(20.f);
    // Compares just the 3 x 3 rotation part: with four floats a row, 4 * i + j skips the fourth
    // column and the translation row.
    for (u32 i = 0; i < 3; ++i)
        for (u32 j = 0; j < 3; ++j)
            EXPECT_NEAR(expected[4 * i + j], turned[4 * i + j], 1e-4f) << i << "," << j;
    // Element 5 is row 1, column 1, the cosine of a turn about X. Checked against std::cos as
    // well, so that the test doesn't rest on SetRotationX alone: 10 / 0.5 = 20 radians gives about
    // 0.408.
    EXPECT_NEAR(std::cos(20.f), turned[5], 1e-4f);
    EXPECT_TRUE(still == WheelOf(*car, 1)->GetLocalTransform());

    // No distance, no turn.
    const mmTransform before = WheelOf(*car, 0)->GetLocalTransform();
    // No new distance was set and the first update cleared the old one, so the wheel must keep its
    // transform exactly.
    car->Update(Step(1.f));
    EXPECT_TRUE(before == WheelOf(*car, 0)->GetLocalTransform());
}

TEST_F(ActorKinds, WheelsStandStillWhileTheNodesMotionIsPausedAndTurnAgainOnceResumed)
{
    dlVehicle* car = Make<dlVehicle>("models/car.sgbin");
    ASSERT_NE(nullptr, car);
    ASSERT_EQ(2u, car->GetWheels()->size());
    const sgNodePtr node = car->GetNodePtr();
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->IsMotionPaused());
    const mmTransform before = WheelOf(*car, 0)->GetLocalTransform();
    node->PauseMotion();
    EXPECT_TRUE(node->IsMotionPaused());
    // Set while paused, and not set again below: the paused update must neither turn the wheel nor
    // drop this distance.
    car->SetWheelDistance(10.f);
    car->Update(Step(1.f));
    EXPECT_TRUE(before == WheelOf(*car, 0)->GetLocalTransform());

    node->ResumeMotion();
    EXPECT_FALSE(node->IsMotionPaused());
    // The distance of 10 kept through the pause is turned now, in one go. Had the paused update
    // cleared it, the wheel would stand still here and the check against cos(20) would fail.
    car->Update(Step(1.f));
    EXPECT_EQ(0.f, car->GetWheelDistance());
    mmMatrix44 turned;
    WheelOf(*car, 0)->GetLocalMatrix(turned);
    EXPECT_NEAR(std::cos(20.f), turned[5], 1e-4f);
    EXPECT_FALSE(before == WheelOf(*car, 0)->GetLocalTransform());
    EXPECT_EQ(0u, Reports());
}

TEST_F(ActorKinds, AHiddenPedestriansMotionStartsAtTheFirstSeenUpdateAtTheTimeReachedMeanwhile)
{
    dlPedestrian* walker = Make<dlPedestrian>("models/walker.sgbin");
    ASSERT_NE(nullptr, walker);
    auto& node = static_cast<ggCharacter&>(*walker->GetNodePtr());
    EXPECT_TRUE((mgColor{10, 20, 30, 255}) == node.GetQuadColor());
    const sgActorMotionPtr motion = Motion();
    dlMotionRequest request;
    request.m_pMotion = motion;
    request.m_fStartTime = 0.5f;
    request.m_fSpeed = 2.f;
    walker->PlayMotionRequest(request);
    // The request is accepted but held back: the display has its motion flag set, while the node's
    // main player has no motion yet.
    EXPECT_FALSE(walker->IsMotionStarted());
    EXPECT_EQ(dlStatic::eFlag_MOTION, walker->GetObjectFlags() & dlStatic::eFlag_MOTION);
    EXPECT_EQ(nullptr, node.GetMainPlayer().m_pMotion.get());
    struct Row
    {
        // What the step sets (seen or not), then the motion time and started state expected after
        // it.
        bool m_bSeen;
        f32 m_fTime;
        bool m_bStarted;
    };
    // Each step is 0.25 s of game time at speed 2.
    for (const Row& row :
         {Row{false, 1.f, false}, Row{false, 1.5f, false}, Row{true, 2.f, true}, Row{true, 2.5f, true}})
    {
        SCOPED_TRACE(row.m_fTime);
        // Set before the update, which decides by the node's visibility whether the held motion
        // may start.
        node.SetVisible(row.m_bSeen);
        walker->Update(Step(0.25f));
        // The time runs on while hidden: 0.5 + 0.25 * 2 = 1, then 1.5, so the motion starts at 2
        // in the third step and not at 0.5. These values are exact in binary, hence the plain
        // comparison.
        EXPECT_EQ(row.m_fTime, walker->GetMotionTime());
        EXPECT_EQ(row.m_bStarted, walker->IsMotionStarted());
        EXPECT_EQ(row.m_bStarted ? motion.get() : nullptr, node.GetMainPlayer().m_pMotion.get());
    }
}

TEST_F(ActorKinds, APedestrianIsNotSeenWhileTheMiniquadsHidePedestrians)
{
    dlPedestrian* walker = Make<dlPedestrian>("models/walker.sgbin");
    ASSERT_NE(nullptr, walker);
    ggMiniquadsManager* quads = ggMiniquadsManager::s_GetInstance();
    ASSERT_NE(nullptr, quads);
    // The node itself is visible throughout, so the forced quads alone decide the result.
    static_cast<sgGraphic&>(*walker->GetNodePtr()).SetVisible(true);
    // The last pass checks that the pedestrian is seen again once the force is lifted, and leaves
    // the manager unforced.
    for (bool forced : {false, true, false})
    {
        quads->SetForce(forced, ggMiniquadsManager::E_ENTRY_CHARACTERS);
        walker->UpdateVisibility();
        EXPECT_EQ(!forced, walker->IsSeen());
    }
}

TEST_F(ActorKinds, ANonForcedStopOfALoopingMotionChangesOnlyTheStopBit)
{
    dlPedestrian* walker = Make<dlPedestrian>("models/walker.sgbin");
    ASSERT_NE(nullptr, walker);
    // Seen first, because a hidden pedestrian holds its motion back and the started check in the
    // loop would fail.
    static_cast<sgGraphic&>(*walker->GetNodePtr()).SetVisible(true);
    walker->UpdateVisibility();
    const sgActorMotionPtr motion = Motion();
    struct Row
    {
        bool m_bLoop;
        bool m_bForce;
        bool m_bKeepsPlaying;
    };
    // A loop stopped without force plays on; a forced stop, or any stop of a motion that doesn't
    // loop, drops it. The first row leaves its motion playing, so the second request arrives over
    // a running one.
    for (const Row& row : {Row{true, false, true}, Row{true, true, false}, Row{false, false, false}})
    {
        SCOPED_TRACE(::testing::Message() << "loop " << row.m_bLoop << ", force " << row.m_bForce);
        dlMotionRequest request;
        request.m_pMotion = motion;
        request.m_bLoop = row.m_bLoop;
        walker->PlayMotionRequest(request);
        ASSERT_TRUE(walker->IsMotionStarted());
        const u32 before = walker->GetObjectFlags();
        walker->StopMotion(row.m_bForce);
        const u32 after = walker->GetObjectFlags();
        EXPECT_EQ(dlStatic::eFlag_STOP, after & dlStatic::eFlag_STOP);
        if (row.m_bKeepsPlaying)
        {
            // The exclusive or leaves the bits that differ: equal to the stop bit, it shows that
            // this bit went from clear to set and no other flag changed.
            EXPECT_EQ((u32)dlStatic::eFlag_STOP, before ^ after);
            EXPECT_EQ(motion.get(), walker->GetMotion().get());
        }
        else
        {
            EXPECT_EQ(0u, after & dlStatic::eFlag_MOTION);
            EXPECT_EQ(nullptr, walker->GetMotion().get());
            // The motion must go from the node's player too, not just from the display.
            EXPECT_EQ(nullptr, static_cast<sgActor&>(*walker->GetNodePtr()).GetMainPlayer().m_pMotion.get());
        }
    }
}

TEST_F(ActorKinds, TheMotionAnchorCarriesThePedestrianAndOnlyAnAnchorIsLeft)
{
    dlPedestrian* walker = Make<dlPedestrian>("models/walker.sgbin");
    ASSERT_NE(nullptr, walker);
    // A shared pointer keeps the node alive while it is moved between parents.
    const sgNodePtr node = walker->GetNodePtr();
    sgNode* root = node->GetParent();
    ASSERT_NE(nullptr, root);

    // A parent not named "MotionAnchor": nothing moves.
    const mmTransform placed = node->GetLocalTransform();
    walker->DetachMotionAnchor();
    EXPECT_EQ(root, node->GetParent());
    EXPECT_TRUE(placed == node->GetLocalTransform());

    const mmTransform at(P3f(5.f, -2.f, 1.f), mmQuat(), P3f(1.f, 1.f, 1.f));
    walker->AttachMotionAnchor(at);
    // Held, so that the anchor the detach lets go can still be asked for its parent.
    const sgNodePtr anchor(node->GetParent());
    ASSERT_TRUE(anchor);
    EXPECT_STREQ("MotionAnchor", anchor->GetName().c_str());
    EXPECT_EQ(root, anchor->GetParent());
    // The anchor now carries the placement, so the node's own transform becomes the identity;
    // keeping the old one would apply a second offset.
    EXPECT_TRUE(node->GetLocalTransform() == mmTransform());

    walker->DetachMotionAnchor();
    EXPECT_EQ(root, node->GetParent());
    EXPECT_EQ(nullptr, anchor->GetParent());
    // The detach hands the anchor's placement back to the node: under the root again, it stands at
    // (5, -2, 1) instead of jumping to the origin.
    const P3f position = node->GetLocalTransform().m_Position;
    EXPECT_NEAR(5.f, position.x, 1e-5f);
    EXPECT_NEAR(-2.f, position.y, 1e-5f);
    EXPECT_NEAR(1.f, position.z, 1e-5f);
    EXPECT_EQ(0u, Reports());
}

TEST_F(ActorKinds, QuadAndShadowAreBitsSixteenAndSeventeenAndReachTheNodesFlagsUnlessCarried)
{
    dlPawn pawn;
    // The flags a new pawn starts with. The checks below add bits to them, so they also show that
    // the quad bit starts clear and that neither setter touches another flag.
    const u32 others = pawn.GetObjectFlags();
    pawn.SetQuad(false);
    pawn.SetShadow(true);
    EXPECT_EQ(others | dlStatic::eFlag_SHADOW, pawn.GetObjectFlags());
    pawn.SetQuad(true);
    EXPECT_EQ(others | dlStatic::eFlag_SHADOW | dlStatic::eFlag_QUAD, pawn.GetObjectFlags());
    sgActorPtr none;
    // A plain pawn has no actor to give: the pointer stays empty and an error is logged. It
    // refuses a node as well.
    pawn.GetActor(none);
    EXPECT_FALSE(none);
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR_BUILD, "[dlPawn] can't supply an actor."));
    EXPECT_FALSE(pawn.SetNode(sgNode::s_Create()));

    dlPedestrian* walker = Make<dlPedestrian>("models/walker.sgbin");
    dlVehicle* car = Make<dlVehicle>("models/car.sgbin");
    ASSERT_NE(nullptr, walker);
    ASSERT_NE(nullptr, car);
    auto& person = static_cast<ggCharacter&>(*walker->GetNodePtr());
    auto& vehicle = static_cast<ggVehicle&>(*car->GetNodePtr());
    struct Row
    {
        bool m_bQuad;
        bool m_bShadow;
        // The two low bits expected in the node's flags: quad is 1, shadow is 2, both are 3.
        u8 m_uBits;
    };
    for (const Row& row : {Row{true, false, 1}, Row{false, true, 2}, Row{true, true, 3}, Row{false, false, 0}})
    {
        SCOPED_TRACE((u32)row.m_uBits);
        // Masks out the two low bits, so that the checks also catch a change to any higher flag of
        // the node.
        const u8 personHigh = (u8)(person.GetFlags() & ~3u);
        const u8 vehicleHigh = (u8)(vehicle.GetVehicleFlags() & ~3u);
        walker->SetQuad(row.m_bQuad);
        walker->SetShadow(row.m_bShadow);
        car->SetQuad(row.m_bQuad);
        car->SetShadow(row.m_bShadow);
        EXPECT_EQ(personHigh | row.m_uBits, person.GetFlags());
        EXPECT_EQ(vehicleHigh | row.m_uBits, vehicle.GetVehicleFlags());
        // Attaching clears both bits on the node and detaching brings them back from the display's
        // own flags. With both set, the low bits go 3, 0, 3.
        walker->OnAttached();
        car->OnAttached();
        EXPECT_EQ(personHigh, person.GetFlags());
        EXPECT_EQ(vehicleHigh, vehicle.GetVehicleFlags());
        walker->OnDetached();
        car->OnDetached();
        EXPECT_EQ(personHigh | row.m_uBits, person.GetFlags());
        EXPECT_EQ(vehicleHigh | row.m_uBits, vehicle.GetVehicleFlags());
    }
}

TEST_F(ActorKinds, AnAvatarFileNeedsNoExtensionOrAnAvatarOne)
{
    struct Row
    {
        const char* m_szFile;
        bool m_bAccepted;
    };
    // The case of the extension doesn't matter, the whole extension must match (".avatars" fails),
    // and a dot in a folder name, as in "players.d/me", starts no extension.
    for (const Row& row : {Row{"players/me", true}, Row{"players/me.ava", true}, Row{"players/me.AVATAR", true},
                           Row{"players/me.txt", false}, Row{"players.d/me", true}, Row{"players/me.avatars", false}})
    {
        SCOPED_TRACE(row.m_szFile);
        dlAvatar* avatar = Make<dlAvatar>(row.m_szFile);
        EXPECT_EQ(row.m_bAccepted, avatar != nullptr);
        if (avatar)
        {
            // An accepted avatar has no node yet at this point, so a caller can't count on one.
            EXPECT_FALSE(avatar->GetNodePtr());
            EXPECT_TRUE(Collection<dlAvatar>().Remove(avatar));
        }
    }
}

// Without a motion, the display plays one drawn from its idle motions (nothing when there are
// none); a motion given is played as it is, the list left alone.
TEST_F(ActorKinds, PlayOrRandomPlaysTheMotionGivenOrOneOfTheIdleMotions)
{
    dlStatic* prop = Make<dlStatic>("models/prop.sgbin");
    ASSERT_NE(nullptr, prop);
    dlMotionRequest request;
    request.m_fSpeed = 2.f;
    prop->PlayOrRandom(request);
    EXPECT_EQ(0u, prop->GetObjectFlags() & dlStatic::eFlag_MOTION);
    EXPECT_FALSE(prop->GetMotion());

    const std::vector<sgActorMotionPtr> idles = {Motion(), Motion(), Motion()};
    prop->GetIdleMotions() = idles;
    std::vector<bool> drawn(idles.size(), false);
    // With an even draw, the chance that 60 draws miss one of the three motions is about 3 *
    // (2/3)^60, below one in a billion.
    for (int i = 0; i < 60; ++i)
    {
        // The same request serves each pass and must keep its empty motion: if the drawn one were
        // stored in it, later passes would repeat the first draw.
        prop->PlayOrRandom(request);
        ASSERT_TRUE(prop->GetMotion());
        EXPECT_EQ((u32)dlStatic::eFlag_MOTION, prop->GetObjectFlags() & dlStatic::eFlag_MOTION);
        for (size_t k = 0; k < idles.size(); ++k)
            if (idles[k] == prop->GetMotion())
                drawn[k] = true;
    }
    EXPECT_EQ(std::vector<bool>(idles.size(), true), drawn);

    // A fourth motion, not in the idle list, so that it can't be mistaken for a drawn one.
    const sgActorMotionPtr given = Motion();
    request.m_pMotion = given;
    prop->PlayOrRandom(request);
    EXPECT_EQ(given, prop->GetMotion());
    EXPECT_EQ(3u, prop->GetIdleMotions().size());
    EXPECT_TRUE(Collection<dlStatic>().Remove(prop));
}
