// The live actor display object: its node after Setup (the model's scale and rotation, the
// description's position), the transform, fade, bounds and owner record, the attach node by
// name, carrying another actor and letting it go into the scene current at that moment, the
// teardown, and the class ids of every kind.
#include <gtest/gtest.h>

#include "dlActorTestWorld.h"
#include "mmAABB.h"
#include "sgRenderContext.h"

namespace
{
class ActorDisplayObject : public dlActorWorld
{};

// Compares axis by axis, so a failure shows which one is off. The tolerance takes 5.000005 for 5
// but not 5.0001.
void ExpectNear(const P3f& expected, const P3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}
} // namespace

// Desc asks for a scale of 2 and a turn, yet both kinds must read back scale 1 and no rotation: at
// creation only the position comes from the description. SetTransform then has to replace all
// three parts at once.
TEST_F(ActorDisplayObject, SetupKeepsTheModelsScaleAndRotationAndSetTransformSetsAllThree)
{
    struct Row
    {
        const char* m_szKind;
        dlActor* m_pActor;
        // The plain display keeps the load root (no graphic: its position is not read back);
        // the prop's node is an actor node, a graphic.
        bool m_bGraphic;
    };
    // Both actors are made while the list is being built, so they exist side by side before the
    // first row is checked.
    for (const Row& row : {Row{"actor", Make<dlActor>("models/prop.sgbin"), false},
                           Row{"static", Make<dlStatic>("models/prop.sgbin"), true}})
    {
        SCOPED_TRACE(row.m_szKind);
        dlActor* actor = row.m_pActor;
        ASSERT_NE(nullptr, actor);
        EXPECT_EQ(row.m_bGraphic, actor->GetNodePtr()->IsClassCompatible(sgEObjectClassID_GRAPHIC));
        mmTransform t;
        actor->GetTransform(t);
        ExpectNear(P3f(3.f, 4.f, 5.f), t.m_Position);
        ExpectNear(P3f(1.f, 1.f, 1.f), t.m_Scale);
        EXPECT_TRUE(t.m_Rotation == mmQuat());
        // The model's two graphics hang under the node.
        sgNodePtr sign = actor->FindAttachNode(oxString("sign"));
        EXPECT_NE(actor->GetNodePtr().Get(), sign.Get());
        EXPECT_STREQ("sign", sign->GetName().c_str());

        mmTransform wanted(P3f(-1.f, 2.f, 0.5f), mmQuat(), P3f(3.f, 3.f, 3.f));
        wanted.m_Rotation.SetAxisAngle(P3f(0.f, 0.f, 1.f), 1.f);
        actor->SetTransform(wanted);
        actor->GetTransform(t);
        EXPECT_TRUE(t == wanted);
        // The nines are a marker. For the plain actor GetPosition must leave its argument
        // untouched, so they are still there afterwards; for the static the position just set
        // replaces them.
        P3f position(9.f, 9.f, 9.f);
        actor->GetPosition(position);
        ExpectNear(row.m_bGraphic ? P3f(-1.f, 2.f, 0.5f) : P3f(9.f, 9.f, 9.f), position);
        EXPECT_TRUE(actor->IsVisible());
    }
    EXPECT_EQ(0u, Reports());
}

// The null result is not enough by itself: the count of 0 shows that the failed object was not
// left behind in its collection either.
TEST_F(ActorDisplayObject, AModelThatCannotBeLoadedFailsTheCreation)
{
    EXPECT_EQ(nullptr, Make<dlStatic>("models/nowhere.sgbin"));
    EXPECT_EQ(0u, Collection<dlStatic>().GetObjectCount());
}

TEST_F(ActorDisplayObject, FadeVisibilityAndBoundsFollowTheGraphicNode)
{
    // An actor that was never set up has no node: a fade given to it is dropped and reads back as
    // 1, and its bounds are a default box whose low corner is at -0.5 on each axis.
    dlActor bare;
    EXPECT_EQ(1.f, bare.GetFade());
    bare.SetFade(0.25f);
    EXPECT_EQ(1.f, bare.GetFade());
    mmAABB box;
    bare.GetBoundingBox(box);
    EXPECT_EQ(P3f(-0.5f, -0.5f, -0.5f), box.p0);

    dlStatic* prop = Make<dlStatic>("models/prop.sgbin");
    ASSERT_NE(nullptr, prop);
    // The cast relies on a static's node being a graphic, which the setup test checks through the
    // class id.
    sgGraphic& node = static_cast<sgGraphic&>(*prop->GetNodePtr());
    // Without shader values the fade stays 1; with them it is their first alpha.
    prop->SetFade(0.25f);
    EXPECT_EQ(1.f, prop->GetFade());
    // From here on the node has the shader values that hold the fade, so the same 0.25 that read
    // back as 1 a moment ago must now be kept. The comparison can be exact because 0.25 has an
    // exact float form.
    node.GetOrCreateDisplayState();
    prop->SetFade(0.25f);
    EXPECT_EQ(0.25f, prop->GetFade());
    EXPECT_EQ(0.25f, node.GetDisplayState()->m_fAlphaFirst);
    prop->SetVisible(false);
    EXPECT_TRUE(node.IsHidden());
    prop->SetVisible(true);
    EXPECT_FALSE(node.IsHidden());
    // The bounds are read from the node when asked for, so a box set on the node directly must
    // come back through the actor.
    node.SetBoundingBox(mmAABB(P3f(-1.f, -2.f, 0.f), P3f(1.f, 2.f, 3.f)));
    prop->GetBoundingBox(box);
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), box.p1);
}

TEST_F(ActorDisplayObject, TheOwnerRecordHangsOnTheNodeForPickingUntilTheOwnerIsCleared)
{
    dlStatic* prop = Make<dlStatic>("models/prop.sgbin");
    ASSERT_NE(nullptr, prop);
    // Only the address matters: the record hands back the pointer it was given, so a plain int can
    // act as the owner.
    int owner = 0;
    prop->SetOwner(dsNodeUserData::eOwner_LIVE_ACTOR, &owner);
    // The node must point at the very record that GetOwnerRecord returns, not at a copy. That is
    // why the pointer has to be gone from a node that lives on after its actor, as the end of the
    // test wants.
    auto* record = static_cast<dsNodeUserData*>(prop->GetNodePtr()->GetUserData());
    ASSERT_EQ(&prop->GetOwnerRecord(), record);
    EXPECT_EQ(&owner, record->GetOwner());
    EXPECT_EQ(dsNodeUserData::eOwner_LIVE_ACTOR, record->GetOwnerKind());
    prop->SetOwner(dsNodeUserData::eOwner_LIVE_ACTOR, nullptr);
    EXPECT_EQ(nullptr, prop->GetNodePtr()->GetUserData());

    // Shutdown takes the node out of the scene and the owner off it.
    prop->SetOwner(dsNodeUserData::eOwner_LIVE_ACTOR, &owner);
    // This reference keeps the node alive past Remove, so its parent and user data can still be
    // read. The actor pointer itself is not used again after the removal.
    const sgNodePtr node = prop->GetNodePtr();
    EXPECT_TRUE(Collection<dlStatic>().Remove(prop));
    EXPECT_EQ(nullptr, node->GetParent());
    EXPECT_EQ(nullptr, node->GetUserData());
}

TEST_F(ActorDisplayObject, AChildHangsUnderTheNamedNodeOrTheActorsOwnNode)
{
    struct Row
    {
        const char* m_szAttach;
        const char* m_szParent; // null: the carrier's own node
    };
    // The first row finds its node. The empty name and the unknown name both fall back to the
    // carrier's own node, so a wrong name does not stop the attachment.
    for (const Row& row : {Row{"sign", "sign"}, Row{"", nullptr}, Row{"no such node", nullptr}})
    {
        SCOPED_TRACE(row.m_szAttach);
        dlStatic* carrier = Make<dlStatic>("models/prop.sgbin");
        dlStatic* carried = Make<dlStatic>("models/prop.sgbin", P3f(7.f, 7.f, 7.f));
        ASSERT_NE(nullptr, carrier);
        ASSERT_NE(nullptr, carried);
        carrier->AttachChild(carried, oxString(row.m_szAttach));
        const sgNodePtr node = carried->GetNodePtr();
        sgNode* expected =
            row.m_szParent ? carrier->FindAttachNode(oxString(row.m_szParent)).Get() : carrier->GetNodePtr().Get();
        EXPECT_EQ(expected, node->GetParent());
        // The carried prop was made at (7, 7, 7). Attaching resets its local transform to
        // identity, so it sits exactly on its new parent and that position is lost.
        EXPECT_TRUE(node->GetLocalTransform() == mmTransform());
        // The carried object goes first, while the node it hangs under still belongs to a live
        // carrier.
        EXPECT_TRUE(Collection<dlStatic>().Remove(carried));
        EXPECT_TRUE(Collection<dlStatic>().Remove(carrier));
    }
}

TEST_F(ActorDisplayObject, AChildWithoutNodeIsNotAttachedNorUnlinked)
{
    dlStatic* carrier = Make<dlStatic>("models/prop.sgbin");
    ASSERT_NE(nullptr, carrier);
    // An avatar gets its node from LoadAvatar, which is not called here, so creation succeeds and
    // leaves a child with nothing to attach.
    dlAvatar* nodeless = Make<dlAvatar>("players/me.ava");
    ASSERT_NE(nullptr, nodeless);
    // Counted before the two calls, so that neither the avatar without a node nor the null child
    // may change the number.
    const u32 children = carrier->GetNodePtr()->GetNbChild();
    carrier->AttachChild(nodeless, oxString(""));
    carrier->AttachChild(nullptr, oxString(""));
    EXPECT_EQ(children, carrier->GetNodePtr()->GetNbChild());
    // The refused avatar must also stay in its own collection, as a failed attachment may not take
    // it out.
    EXPECT_EQ(&Collection<dlAvatar>(), nodeless->GetCollection());
    // A carrier without node takes nothing either: the child stays under its root.
    dlActor bare;
    dlStatic* child = Make<dlStatic>("models/prop.sgbin");
    bare.AttachChild(child, oxString(""));
    EXPECT_EQ(Collection<dlStatic>().GetSceneNode(sbESceneType_GAME).Get(), child->GetNodePtr()->GetParent());
}

TEST_F(ActorDisplayObject, DetachLinksTheActorAgainInTheSceneCurrentAtThatMoment)
{
    struct Row
    {
        sbESceneType m_eScene;
    };
    for (const Row& row : {Row{sbESceneType_GAME}, Row{sbESceneType_EARTHVIEW}, Row{sbESceneType_BUILDINGEDITOR}})
    {
        SCOPED_TRACE((s32)row.m_eScene);
        // Both props are made and joined with the game scene current, and the scene changes only
        // afterwards. A parent in another scene can therefore come only from the scene that is
        // current when Detach runs.
        Scenes().SetCurrentScene(sbESceneType_GAME);
        dlStatic* carrier = Make<dlStatic>("models/prop.sgbin");
        dlStatic* carried = Make<dlStatic>("models/prop.sgbin");
        ASSERT_NE(nullptr, carrier);
        ASSERT_NE(nullptr, carried);
        carrier->AttachChild(carried, oxString("body"));
        Scenes().SetCurrentScene(row.m_eScene);
        carried->Detach();
        EXPECT_EQ(Collection<dlStatic>().GetSceneNode(row.m_eScene).Get(), carried->GetNodePtr()->GetParent());
        Scenes().SetCurrentScene(sbESceneType_GAME);
        EXPECT_TRUE(Collection<dlStatic>().Remove(carried));
        EXPECT_TRUE(Collection<dlStatic>().Remove(carrier));
    }
}

TEST_F(ActorDisplayObject, EachKindAnswersForItsOwnIdAndItsBasesIds)
{
    // Built directly, without a model or a node, since the class ids must answer without either.
    dlActor actor;
    dlStatic prop;
    dlPawn pawn;
    dlVehicle car;
    dlPedestrian walker;
    dlAvatar avatar;
    struct Row
    {
        const char* m_szKind;
        const dlActor* m_pDisplay;
        const char* m_szAnswers; // for ids 0 to 5
    };
    // The character at position n is the answer for id n. The pedestrian's "111010" says yes to 0,
    // 1, 2 and 4 but no to 3, so it is not taken for a vehicle; the avatar adds 5 to the
    // pedestrian's set.
    const Row rows[] = {
        {"actor", &actor, "100000"}, {"static", &prop, "110000"},       {"pawn", &pawn, "111000"},
        {"vehicle", &car, "111100"}, {"pedestrian", &walker, "111010"}, {"avatar", &avatar, "111011"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szKind);
        std::string answers;
        for (s32 id = 0; id < 6; ++id)
            answers += row.m_pDisplay->IsActorClass(id) ? '1' : '0';
        EXPECT_EQ(row.m_szAnswers, answers);
        // 6 and -1 are the nearest ids outside the range on either side, and both must be answered
        // with a plain no.
        EXPECT_FALSE(row.m_pDisplay->IsActorClass(6));
        EXPECT_FALSE(row.m_pDisplay->IsActorClass(-1));
    }
}
