// The class-wide view context of the view commands (set by the view manager
// while it lives) and the construction of an edition command.
#include <gtest/gtest.h>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ccmCommandDesc.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "vbViewManager.h"
#include "vcmCommandBase.h"
#include "vcmCommandEdition.h"
#include "vcmViewReceivers.h"

namespace
{
// The smallest edition command that can be created: Do and Undo succeed without acting, and both
// copying methods pass on the descriptor and the record flag.
class vcmContextEdition : public vcmCommandEdition
{
public:
    vcmContextEdition(ccmCommandDesc* desc, bool record) : vcmCommandEdition(desc, record) {}
    ccmCommand* Clone() override { return OX_NEW(E_POOL) vcmContextEdition(m_pDesc, m_bRecord); }
    vcmCommandEdition* Duplicate() override { return OX_NEW(E_POOL) vcmContextEdition(m_pDesc, m_bRecord); }
    bool Do() override { return true; }
    bool Undo() override { return true; }
};

class ViewContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        mpPropertyManager::Create(false);
        // The context belongs to the class and not to a command, so it is emptied before and after
        // each test to keep one test's pointers out of the next.
        vcmCommandBase::s_SetViewContext(nullptr);
    }
    void TearDown() override
    {
        vcmCommandBase::s_SetViewContext(nullptr);
        mpPropertyManager::Destroy();
    }
    // Has to name each pointer of the context; one added to the struct but not here would go
    // unchecked.
    static bool IsEmpty(const vcmViewContext& c)
    {
        return !c.m_pSimManager && !c.m_pViewManager && !c.m_pDisplayManager && !c.m_pViewMessenger && !c.m_pReceivers;
    }
    // Distinct addresses that are only compared.
    template <class T>
    static T* Fake(uintptr_t n)
    {
        return reinterpret_cast<T*>(n * 64);
    }

    // Declared before m_Desc, so it already exists when the descriptor's fixed string is built.
    tfStringTableLog m_Log;
    ccmCommandDesc m_Desc{oxFixedString("EDIT"), 0};
};
} // namespace

TEST_F(ViewContext, FreshEditionCommandKeepsItsRecordFlagAndIsNoUndo)
{
    for (bool record : {true, false})
    {
        SCOPED_TRACE(record ? "record" : "no record");
        vcmContextEdition command(&m_Desc, record);
        EXPECT_FALSE(command.IsUndo());
        EXPECT_EQ(record, command.IsRecord());
    }
}

TEST_F(ViewContext, SetCopiesTheRecordAndNullEmptiesIt)
{
    vcmViewReceivers receivers;
    vcmViewContext record;
    record.m_pViewManager = Fake<vbViewManager>(1);
    record.m_pReceivers = &receivers;
    vcmCommandBase::s_SetViewContext(&record);
    record.m_pViewManager = Fake<vbViewManager>(2); // a copy was kept
    EXPECT_EQ(Fake<vbViewManager>(1), vcmCommandBase::GetViewContext().m_pViewManager);
    // The context is copied but the receivers are not: the same object comes back by address, so
    // it must live as long as the context is set.
    EXPECT_EQ(&receivers, &vcmCommandBase::GetReceivers());
    vcmCommandBase::s_SetViewContext(nullptr);
    EXPECT_TRUE(IsEmpty(vcmCommandBase::GetViewContext()));
    // GetReceivers returns a reference even with no context, so a command can call it without a
    // null check.
    EXPECT_NE(&receivers, &vcmCommandBase::GetReceivers()); // the shared empty receivers
}

TEST_F(ViewContext, ViewManagerSetsItsOwnContextWhileItLives)
{
    const struct
    {
        const char* label;
        bool linkBeforeInit;
    } cases[] = {
        {"linked after Init, as the domain controller does", false},
        {"linked before Init", true},
    };
    // Both orders must end with the same context: links given before Init are kept until Init
    // publishes them, and links given later update a context that is already set.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        dbDisplayManager* display = Fake<dbDisplayManager>(3);
        sbSimManager* sim = Fake<sbSimManager>(4);
        vbViewManager view;
        // On the second pass this also shows that Exit of the first view manager left nothing
        // behind.
        EXPECT_TRUE(IsEmpty(vcmCommandBase::GetViewContext())); // null before Init
        if (c.linkBeforeInit)
            view.SetDomainLinks(display, sim);
        ASSERT_TRUE(view.Init());
        // After Init alone the context already names the view manager, whether or not the links
        // are known yet.
        EXPECT_EQ(&view, vcmCommandBase::GetViewContext().m_pViewManager);
        if (!c.linkBeforeInit)
            view.SetDomainLinks(display, sim);
        const vcmViewContext& context = vcmCommandBase::GetViewContext();
        EXPECT_EQ(&view, context.m_pViewManager);
        EXPECT_EQ(sim, context.m_pSimManager);
        EXPECT_EQ(display, context.m_pDisplayManager);
        view.Exit();
        // Exit must empty the context while the view manager still exists, or the class would keep
        // a pointer to a dead object.
        EXPECT_TRUE(IsEmpty(vcmCommandBase::GetViewContext()));
    }
    // Links given to a manager that is not initialised do not become the context.
    vbViewManager idle;
    idle.SetDomainLinks(Fake<dbDisplayManager>(5), Fake<sbSimManager>(6));
    EXPECT_TRUE(IsEmpty(vcmCommandBase::GetViewContext()));
}
