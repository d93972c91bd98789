// The AvatarEditor script table over the avatar editor state: the portrait
// starts its two-frame countdown and the animation switch follows the script.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ascAvatarEditorAPI.h"
#include "ascScriptTablesHarness.h"
#include "cmNameRegistry.h"
#include "ggAvatarHead.h"
#include "oxMem.h"
#include "vbStateAvatarEditor.h"
#include "vbStateManager.h"

namespace
{
// The fixture starts the script harness before it registers the table, and builds no state
// manager, so a test can first call the table without one.
class AvatarEditorTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_oScripts.Start();
        ASSERT_TRUE(m_oApi.Register());
    }
    void TearDown() override
    {
        // Editor() is null when a test stopped before it built the state manager, so this also
        // holds after an early failure. The avatar is let go while its state still exists.
        if (vbStateAvatarEditor* editor = Editor())
            editor->SetAvatar(oxRefPtr<ggAvatarHead>());
        // Teardown runs against the order of setup: the states go first, then the scripts, then
        // the registry.
        m_pStates.reset();
        m_oScripts.Stop();
        m_pRegistry.reset();
    }
    vbStateAvatarEditor* Editor() const
    {
        // The cast gives null when the slot holds no state or a state of another type, so callers
        // test a single result.
        return m_pStates ? dynamic_cast<vbStateAvatarEditor*>(m_pStates->GetStateAt(vbEStateType_AVATAR_EDITOR))
                         : nullptr;
    }

    tfRecordingLog m_oLog;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    ascScriptTablesHarness m_oScripts;
    ascAvatarEditorAPI m_oApi;
    std::unique_ptr<vbStateManager> m_pStates;
};

TEST_F(AvatarEditorTable, PutInGameStartsThePortraitAndTheSwitchFollowsTheScript)
{
    // Without a state manager the calls do nothing.
    m_oScripts.Eval("AvatarEditor:PutInGame()");
    m_pStates = std::make_unique<vbStateManager>();
    ASSERT_TRUE(m_pStates->Init());
    vbStateAvatarEditor* editor = Editor();
    ASSERT_NE(editor, nullptr);
    m_oScripts.Eval("AvatarEditor:PutInGame()");
    EXPECT_EQ(editor->GetShotCountdown(), 0u) << "no avatar: no portrait";
    editor->SetAvatar(oxRefPtr<ggAvatarHead>(OX_NEW(20) ggAvatarHead()));
    m_oScripts.Eval("AvatarEditor:PutInGame()");
    // The call that left the countdown at 0 without an avatar now sets it to 2; no frame has run
    // to lower it.
    EXPECT_EQ(editor->GetShotCountdown(), 2u);
    m_oScripts.Eval("AvatarEditor:SetAnimationState(false)");
    EXPECT_FALSE(editor->GetAnimate());
    m_oScripts.Eval("AvatarEditor:SetAnimationState(true)");
    EXPECT_TRUE(editor->GetAnimate());
}
} // namespace
