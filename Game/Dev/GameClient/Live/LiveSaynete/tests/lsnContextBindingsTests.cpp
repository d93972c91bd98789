/*
 * Checks that context components and binding controllers agree about the bindings they share. A
 * binding given to a controller sits in one of its two lists, free or always visible, and, when it
 * has a context, also in that context's singly linked chain. Removal can start from the context,
 * the controller, a destroyed entity or the frame's pending pass, and each route has to clear both
 * places and delete the binding once. Test bindings write their unbinding and deletion into a
 * journal of strings, so the checks can count deletions by name without reading freed memory.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "cglTimeDesc.h"
#include "lsnBinding.h"
#include "lsnCoContext.h"
#include "lsnContextController.h"
#include "oxLog.h"

namespace
{
// A binding that writes its name into the journal when it is unbound and when it is deleted.
class JournalBinding : public lsnBinding
{
public:
    // The flag is set before the binding reaches a controller, because AddBinding files it in the
    // free or the always-visible list according to it.
    JournalBinding(std::vector<std::string>& journal, std::string name, bool alwaysVisible)
        : m_rJournal(journal)
        , m_sName(std::move(name))
    {
        SetAlwaysVisible(alwaysVisible);
    }
    ~JournalBinding() override { m_rJournal.push_back("delete " + m_sName); }
    void OnUnbind() override { m_rJournal.push_back("unbind " + m_sName); }

private:
    // Held by reference and written from the destructor, so the journal must outlive every binding
    // that uses it.
    std::vector<std::string>& m_rJournal;
    std::string m_sName;
};

// Compares addresses and never dereferences them, because the removal test passes a binding that
// is already deleted.
bool Holds(const std::vector<lsnBinding*>& list, const lsnBinding* binding)
{
    for (const lsnBinding* b : list)
        if (b == binding)
            return true;
    return false;
}

// The chain of a context, head first, as the journal names them.
std::vector<lsnBinding*> Chain(const lsnCoContext& context)
{
    std::vector<lsnBinding*> chain;
    for (lsnBinding* b = context.GetFirstBinding(); b; b = b->m_pNextBinding)
        chain.push_back(b);
    return chain;
}

// Gives each test two started controllers over one pattern whose only component is the context, so
// a test can show that work on one controller leaves the other's bindings alone.
class ContextBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pool and the pattern come first: NewContext builds its prototypes from this pattern.
        m_World.AddPool<lsnCoContext>(lsnCoContext::s_szTypeName, lsnCoContext::E_COMPONENT_TYPE);
        m_pPattern = m_World.AddPattern("BUILDING", {lsnCoContext::s_szTypeName});
        for (lsnContextController& controller : m_aControllers)
        {
            ASSERT_TRUE(controller.Init());
            ASSERT_TRUE(controller.Start());
        }
    }
    // Has to empty the controllers while the journal still exists. Members are destroyed in
    // reverse order, so m_vJournal goes before m_aControllers, and a binding deleted only by a
    // controller's destructor would write into a dead vector.
    void TearDown() override
    {
        for (lsnContextController& controller : m_aControllers)
        {
            if (controller.GetInternalState() == clSimpleton::EState_STAGE2)
                controller.Shutdown();
            // The state is read afresh after Shutdown, so a started controller can take both steps
            // in order, while one that a test has already destroyed is left alone.
            if (controller.GetInternalState() == clSimpleton::EState_STAGE1)
                controller.Destroy();
        }
        // The entities go after the controllers, so the contexts still exist while the controllers
        // unlink their bindings from them.
        ceTestWorld::DestroyEntities(m_vEntities);
    }
    // The context component of a new enabled entity of the pattern.
    lsnCoContext* NewContext()
    {
        // m_vEntities owns the entity, and the returned component lives only as long as it does.
        // The check below is an EXPECT because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        EXPECT_TRUE(m_vEntities.back()->Init(m_World.AddPrototype(m_pPattern)));
        m_vEntities.back()->Enable();
        return static_cast<lsnCoContext*>(m_vEntities.back()->GetComponent(lsnCoContext::E_COMPONENT_TYPE));
    }
    // The controller owns the binding from AddBinding on, so the returned pointer dangles once the
    // binding is removed. With a null context the binding is only in the controller's list, in no
    // chain.
    JournalBinding* Add(lsnContextController& controller, lsnCoContext* context, const char* name,
                        bool alwaysVisible = false)
    {
        auto* binding = new JournalBinding(m_vJournal, name, alwaysVisible);
        controller.AddBinding(context, binding);
        return binding;
    }
    // Matches the whole line, so "loose" does not count "loose visible", and a result of 2 would
    // reveal a double deletion.
    size_t Deletions(const std::string& name) const
    {
        size_t count = 0;
        for (const std::string& line : m_vJournal)
            count += line == "delete " + name;
        return count;
    }

    ceTestWorld m_World;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    lsnContextController m_aControllers[2];
    std::vector<std::string> m_vJournal;
    tfRecordingLog m_Log;
};

TEST_F(ContextBindings, AddedBindingsAreActivatedOwnedListedAndLinkedAtTheHead)
{
    lsnCoContext* context = NewContext();
    ASSERT_NE(nullptr, context);
    lsnContextController& controller = m_aControllers[0];
    EXPECT_LE((size_t)lsnContextController::s_uListRoom, controller.GetFreeBindings().capacity());
    JournalBinding* free = Add(controller, context, "free");
    JournalBinding* visible = Add(controller, context, "visible", true);
    JournalBinding* orphan = Add(controller, nullptr, "orphan");
    for (lsnBinding* b : {static_cast<lsnBinding*>(free), static_cast<lsnBinding*>(visible)})
    {
        EXPECT_TRUE(b->IsActivated());
        EXPECT_EQ(&controller, b->m_pController);
        EXPECT_EQ(context, b->GetContext());
    }
    EXPECT_EQ(nullptr, orphan->GetContext());
    // The two orders differ: the chain links each new binding at its head, giving visible then
    // free, while the controller's list appends, giving free then orphan.
    EXPECT_EQ((std::vector<lsnBinding*>{visible, free}), Chain(*context));
    EXPECT_EQ((std::vector<lsnBinding*>{free, orphan}), controller.GetFreeBindings());
    EXPECT_EQ((std::vector<lsnBinding*>{visible}), controller.GetAlwaysVisibleBindings());
    EXPECT_TRUE(context->HasAlwaysVisibleBinding());
    // Activation goes through the controller for the bindings that are not activated.
    free->SetActivated(false);
    context->ActivateBindings();
    EXPECT_TRUE(free->IsActivated());
    // Updating all keeps the always-visible binding and removes the other.
    context->UpdateAllBindings();
    EXPECT_EQ((std::vector<lsnBinding*>{visible}), Chain(*context));
    // From here on the pointer to the free binding dangles, so only its name is used.
    EXPECT_EQ(1u, Deletions("free"));
    EXPECT_EQ(0u, Deletions("visible"));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(ContextBindings, RemovalFromEitherSideDeletesOnceAndLeavesBothSides)
{
    const struct
    {
        bool fromContext;
        bool alwaysVisible;
    } rows[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& row : rows)
    {
        // The previous row ended by removing its other binding, which left two more lines that
        // would spoil the exact comparison below.
        m_vJournal.clear();
        lsnCoContext* context = NewContext();
        lsnContextController& controller = m_aControllers[0];
        JournalBinding* other = Add(controller, context, "other", row.alwaysVisible);
        JournalBinding* binding = Add(controller, context, "b", row.alwaysVisible);
        // Queued first, so that the direct removal also has to withdraw the pending entry.
        controller.QueueRemoval(binding);
        if (row.fromContext)
            context->RemoveBinding(binding);
        else
            controller.RemoveBinding(binding);
        EXPECT_EQ((std::vector<std::string>{"unbind b", "delete b"}), m_vJournal) << row.fromContext;
        EXPECT_EQ((std::vector<lsnBinding*>{other}), Chain(*context));
        EXPECT_FALSE(Holds(controller.GetFreeBindings(), binding));
        EXPECT_FALSE(Holds(controller.GetAlwaysVisibleBindings(), binding));
        // The queued removal went with it: the frame's pass does not reach the deleted binding.
        EXPECT_TRUE(controller.GetPendingRemovals().empty());
        controller.FrameUpdate(cglTimeDesc());
        EXPECT_EQ(2u, m_vJournal.size());
        // Removing a binding that is not in the chain does nothing on the context's side.
        lsnBinding stranger;
        context->RemoveBinding(&stranger);
        EXPECT_EQ((std::vector<lsnBinding*>{other}), Chain(*context));
        controller.RemoveBinding(other);
    }
}

TEST_F(ContextBindings, DropFreeBindingsDeletesTheFreeOnesAndKeepsTheAlwaysVisible)
{
    lsnCoContext* context = NewContext();
    lsnContextController& controller = m_aControllers[0];
    Add(controller, context, "free1");
    JournalBinding* visible = Add(controller, context, "visible", true);
    // Has no context, so dropping it must work without a chain to unlink it from.
    Add(controller, nullptr, "free2");
    controller.DropFreeBindings();
    EXPECT_EQ(1u, Deletions("free1"));
    EXPECT_EQ(1u, Deletions("free2"));
    EXPECT_EQ(0u, Deletions("visible"));
    EXPECT_TRUE(controller.GetFreeBindings().empty());
    EXPECT_EQ((std::vector<lsnBinding*>{visible}), controller.GetAlwaysVisibleBindings());
    EXPECT_EQ((std::vector<lsnBinding*>{visible}), Chain(*context));
}

TEST_F(ContextBindings, RemoveBindingsOfRemovesOnlyThatControllersAndKeepsTheChain)
{
    lsnCoContext* context = NewContext();
    lsnContextController& first = m_aControllers[0];
    lsnContextController& second = m_aControllers[1];
    Add(first, context, "a1");
    JournalBinding* b1 = Add(second, context, "b1");
    Add(first, context, "a2", true);
    JournalBinding* b2 = Add(second, context, "b2");
    context->RemoveBindingsOf(&first);
    // The chain was b2, a2, b1, a1: one removal comes from the middle and one from the tail, and
    // the survivors keep their order.
    EXPECT_EQ((std::vector<lsnBinding*>{b2, b1}), Chain(*context));
    EXPECT_EQ(1u, Deletions("a1"));
    EXPECT_EQ(1u, Deletions("a2"));
    EXPECT_TRUE(first.GetFreeBindings().empty());
    EXPECT_TRUE(first.GetAlwaysVisibleBindings().empty());
    EXPECT_EQ((std::vector<lsnBinding*>{b1, b2}), second.GetFreeBindings());
}

TEST_F(ContextBindings, ADestroyedComponentAndADestroyedControllerRemoveAllTheirBindings)
{
    // Created first, so its entity is the front of m_vEntities below.
    lsnCoContext* doomed = NewContext();
    lsnCoContext* kept = NewContext();
    lsnContextController& first = m_aControllers[0];
    lsnContextController& second = m_aControllers[1];
    Add(first, doomed, "d1");
    Add(second, doomed, "d2", true);
    JournalBinding* k1 = Add(first, kept, "k1");
    Add(second, kept, "k2");
    // The entity goes: its context's OnDestroy removes its bindings from both controllers.
    m_vEntities.front()->Disable();
    m_vEntities.front()->Destroy();
    EXPECT_EQ(1u, Deletions("d1"));
    EXPECT_EQ(1u, Deletions("d2"));
    EXPECT_EQ((std::vector<lsnBinding*>{k1}), first.GetFreeBindings());
    EXPECT_TRUE(second.GetAlwaysVisibleBindings().empty());
    // The second controller goes: its binding leaves the kept context, the other stays.
    second.Shutdown();
    second.Destroy();
    EXPECT_FALSE(second.HasLists());
    EXPECT_EQ(1u, Deletions("k2"));
    EXPECT_EQ((std::vector<lsnBinding*>{k1}), Chain(*kept));
    EXPECT_EQ(0u, Deletions("k1"));
}

TEST_F(ContextBindings, AControllerDeletedWithoutItsDestroyStepLeavesNoBindingBehind)
{
    lsnCoContext* context = NewContext();
    {
        // Only initialised, never started: bindings can already be added, and the end of this
        // scope leaves their deletion to the destructor.
        lsnContextController controller;
        ASSERT_TRUE(controller.Init());
        Add(controller, context, "loose");
        Add(controller, context, "loose visible", true);
    }
    EXPECT_EQ(1u, Deletions("loose"));
    EXPECT_EQ(1u, Deletions("loose visible"));
    EXPECT_EQ(nullptr, context->GetFirstBinding());
}

TEST_F(ContextBindings, PendingRemovalsRunLastQueuedFirstAtTheFramesEnd)
{
    lsnCoContext* context = NewContext();
    lsnContextController& controller = m_aControllers[0];
    JournalBinding* a = Add(controller, context, "a");
    JournalBinding* b = Add(controller, context, "b");
    JournalBinding* c = Add(controller, context, "c");
    // Queued as a, c, b, which is neither the order of adding nor its reverse, so the expected b,
    // c, a can only come from walking the queue backwards.
    controller.QueueRemoval(a);
    controller.QueueRemoval(c);
    controller.QueueRemoval(b);
    // Queueing alone unbinds and deletes nothing.
    EXPECT_TRUE(m_vJournal.empty());
    controller.FrameUpdate(cglTimeDesc());
    EXPECT_EQ((std::vector<std::string>{"unbind b", "delete b", "unbind c", "delete c", "unbind a", "delete a"}),
              m_vJournal);
    EXPECT_EQ(nullptr, context->GetFirstBinding());
}

TEST_F(ContextBindings, MisuseIsReportedAndTheCallGoesOnSafely)
{
    lsnCoContext* context = NewContext();
    lsnContextController& controller = m_aControllers[0];
    controller.UpdateBinding(nullptr);
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == "LIVE" && r.m_sCondition == "_pBinding" &&
               r.m_sText == "NULL pointer!";
    }));
    // A binding still linked elsewhere is reported and linked at the head all the same.
    JournalBinding* first = Add(controller, context, "first");
    lsnBinding linked;
    linked.m_pNextBinding = first;
    context->AddBinding(&linked);
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == "LIVE" &&
               r.m_sCondition == "( NULL == _pBinding->m_pNextBinding )" && r.m_sText == "Corruption!";
    }));
    EXPECT_EQ(&linked, context->GetFirstBinding());
    EXPECT_EQ(context, linked.GetContext());
    // Needed before the test ends: this binding is on the stack, and the context would otherwise
    // keep a pointer to it into TearDown.
    context->RemoveBinding(&linked); // no controller: unlinked only
    EXPECT_EQ(first, context->GetFirstBinding());
    EXPECT_EQ(nullptr, linked.GetContext());
    // A null binding leaves the chain as it was.
    context->AddBinding(nullptr);
    EXPECT_EQ(first, context->GetFirstBinding());
}
} // namespace
