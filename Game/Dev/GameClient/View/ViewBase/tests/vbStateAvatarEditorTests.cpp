// The avatar editor's files: the login name confined, the player's avatar or
// the default, the portrait's digest, the packing two frames after the
// portrait, the Lua handler told with values, and the display switches put
// back on Leave. HOME and the XDG folders point at the tests' own folder.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "cglTimeDesc.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "ggAvatarHead.h"
#include "ggManager.h"
#include "ggShaderSettings.h"
#include "lavAvatarManager.h"
#include "ggRenderFlags.h"
#include "mgEngineTestFixture.h"
#include "mgScreenShooter.h"
#include "motActorMotion.h"
#include "mpPropertyManager.h"
#include "oxFilePack.h"
#include "oxPath.h"
#include "oxSHA1.h"
#include "snetNetworkManager.h"
#include "cglTimerSignal.h"
#include "mgCamera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorManager.h"
#include "vbActionMapManager.h"
#include "vbStateAvatarEditor.h"
#include "vbViewMessenger.h"
#include "vcmCommandBase.h"

namespace
{
std::filesystem::path EditorLocalFolder()
{
    return std::filesystem::path(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA));
}
} // namespace

class AvatarEditor : public mgEngineTest
{
protected:
    AvatarEditor() : mgEngineTest(u"AvatarEditor") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_Local = EditorLocalFolder();
        std::filesystem::remove_all(m_Local / "Live");
        std::filesystem::create_directories(m_Local / "Live/PlayerProfile");
        ASSERT_TRUE(m_Scripts.Init());
        m_Network.SetLoginName("alice");
        // The handler joins its arguments as file|digest|ok. Lua's .. operator accepts strings and
        // numbers but raises an error on a boolean, so ok has to arrive as a number or a string.
        // The closing return '' is there because Eval expects a string result.
        Eval("told = '' function NEWCOMP_Exp(file, digest, ok) told = file .. '|' .. digest .. '|' .. ok end "
             "return ''");
        m_State.SetAvatar(oxRefPtr<ggAvatarHead>(OX_NEW(20) ggAvatarHead()));
    }
    void TearDown() override
    {
        m_State.SetAvatar(oxRefPtr<ggAvatarHead>());
        m_Scripts.Exit();
        std::filesystem::remove_all(m_Local / "Live");
        mgEngineTest::TearDown();
    }
    // Runs a chunk and returns its single result. A chunk that does not compile, that raises an
    // error or that returns no string gives "error". Numbers pass lua_isstring and come back as
    // text.
    std::string Eval(const char* chunk)
    {
        lua_State* L = m_Scripts.GetLuaState()->GetCState();
        const int top = lua_gettop(L);
        std::string out = "error";
        if (luaL_loadstring(L, chunk) == 0 && lua_pcall(L, 0, 1, 0) == 0 && lua_isstring(L, -1))
            out = lua_tostring(L, -1);
        // Drops the result or the error message, so repeated calls leave the Lua stack at the
        // height they found it.
        lua_settop(L, top);
        return out;
    }
    // Reading also clears the record, so each call gives what was told since the last one, and an
    // empty string means the handler was not called.
    std::string Told() { return Eval("local t = told told = '' return t"); }
    std::filesystem::path Profile(const char* name) const { return m_Local / "Live/PlayerProfile" / name; }
    // A portrait written the way the screen shooter writes its pictures.
    void WritePortrait()
    {
        // An ASSERT in a helper ends the helper and not the calling test, though the test is still
        // marked as failed.
        ASSERT_TRUE(mgScreenShooter::SaveBackBuffer(oxString(vbStateAvatarEditor::s_szPortrait),
                                                    oxPathTypeValues::E_LOCAL_APPDATA));
        ASSERT_TRUE(std::filesystem::exists(Profile("avatar.png")));
    }

    std::filesystem::path m_Local;
    csScriptManager m_Scripts;
    snetNetworkManager m_Network;
    vbStateAvatarEditor m_State;
};

TEST_F(AvatarEditor, LoginNamesThatLeaveTheProfileAreRefused)
{
    struct Case
    {
        const char* m_szLogin;
        bool m_bKept;
    };
    // Both kinds of slash, a drive colon, a bare ".." and an empty name are refused, while a dot
    // inside a name, as in bob.smith, is kept.
    const Case cases[] = {{"alice", true}, {"../x", false}, {"a/b", false}, {"a\\b", false},
                          {"C:x", false},  {"..", false},   {"", false},    {"bob.smith", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szLogin);
        m_Network.SetLoginName(c.m_szLogin);
        // A refused name comes back as an empty string, so callers can test for that.
        EXPECT_STREQ(vbStateAvatarEditor::s_ConfinedLogin().c_str(), c.m_bKept ? c.m_szLogin : "");
    }
    EXPECT_GE(m_Log.Count(oxLogType_ERROR, "vbStateAvatarEditor : the login name <../x> cannot name a file"), 1u);
}

TEST_F(AvatarEditor, ThePlayersSavedAvatarIsUsedWhenItExistsElseTheDefault)
{
    EXPECT_STREQ(vbStateAvatarEditor::s_AvatarFile(oxString("alice")).c_str(), vbStateAvatarEditor::s_szDefaultAvatar);
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the next lookup.
    std::ofstream(Profile("alice.avatar")) << "x";
    EXPECT_STREQ(vbStateAvatarEditor::s_AvatarFile(oxString("alice")).c_str(), "Live/PlayerProfile/alice.avatar");
    // An empty login gets the default even though alice.avatar now exists.
    EXPECT_STREQ(vbStateAvatarEditor::s_AvatarFile(oxString()).c_str(), vbStateAvatarEditor::s_szDefaultAvatar);
}

// The shipped idle animation is looped on the avatar from its start and advanced by the real
// time while the avatar animates; a file that does not load leaves the avatar's motion alone.
TEST_F(AvatarEditor, TheIdleAnimationLoopsOnTheAvatarAndAdvancesWhileItAnimates)
{
    ggAvatarHead& avatar = *m_State.GetAvatar();
    EXPECT_FALSE(m_State.StartIdleAnimation("Data/Gfx/Animation/Missing_Avatar.motion"));
    EXPECT_FALSE(avatar.GetMainPlayer().m_pMotion);
    ASSERT_TRUE(m_State.StartIdleAnimation());
    const sgActorMotionPtr idle = avatar.GetMainPlayer().m_pMotion;
    ASSERT_TRUE(idle);
    EXPECT_EQ(avatar.GetMainPlayer().m_eMode, (s32)E_OOR_LOOP);
    EXPECT_GT(idle->GetDuration(), 0.0f);
    // The same failing load as above, now with a motion playing: the idle animation must stay in
    // place and not be cleared.
    EXPECT_FALSE(m_State.StartIdleAnimation("Data/Gfx/Animation/Missing_Avatar.motion"));
    EXPECT_EQ(avatar.GetMainPlayer().m_pMotion, idle);

    cglTimeDesc frame;
    frame.m_fDeltaTime = 0.25f;
    struct Row
    {
        bool m_bAnimate;
        f32 m_fElapsed;
    };
    // Each frame adds 0.25 while animating: 0.25, then 0.5. The third row is paused and holds 0.5,
    // and the fourth goes on to 0.75, so a pause neither resets the time nor lets it catch up.
    const Row rows[] = {{true, 0.25f}, {true, 0.5f}, {false, 0.5f}, {true, 0.75f}};
    for (const Row& row : rows)
    {
        m_State.SetAnimate(row.m_bAnimate);
        m_State.Update(frame);
        EXPECT_FLOAT_EQ(m_State.GetAnimationTime(), row.m_fElapsed);
        // The state's time and the avatar's player must agree, paused or not.
        EXPECT_FLOAT_EQ(avatar.GetMainPlayer().m_fElapsed, row.m_fElapsed);
    }
    // A new start plays from the beginning again.
    ASSERT_TRUE(m_State.StartIdleAnimation());
    EXPECT_FLOAT_EQ(m_State.GetAnimationTime(), 0.0f);

    // A state that was never given an avatar has nothing to animate and must refuse.
    vbStateAvatarEditor empty;
    EXPECT_FALSE(empty.StartIdleAnimation());
}

TEST_F(AvatarEditor, APortraitPacksAtTheSecondUpdateWithItsDigest)
{
    WritePortrait();
    // The path reported by the shooter has a leading folder that does not exist here. It is still
    // taken as the portrait, and the digest comes from the file in the profile folder.
    m_State.OnPortraitWritten(oxString("/somewhere/Live/PlayerProfile/avatar.png"), true);
    std::ifstream in(Profile("avatar.png"), std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    u8 digest[E_OX_SHA1_SIZE];
    ASSERT_TRUE(oxSHA1::Compute(png.data(), png.size(), digest));
    const std::string expected = oxSHA1::ToString(digest).c_str();
    EXPECT_EQ(std::string(m_State.GetPortraitResult().c_str()), expected);
    // SHA-1 gives 20 bytes, written as two hex digits each.
    EXPECT_EQ(expected.size(), 40u);

    // Called directly, without the countdown, which the next test covers.
    m_State.PackAvatar();
    EXPECT_EQ(Told(), "alice.ava|" + expected + "|1");
    EXPECT_TRUE(std::filesystem::exists(Profile("alice.avatar")));
    oxFilePack pack;
    ASSERT_TRUE(pack.Open(oxString("Live/PlayerProfile/alice.ava"), "rb", false, oxPathTypeValues::E_LOCAL_APPDATA));
    // The pack holds the looks, the picture in two formats and an entry named after the login.
    for (const char* entry : {"avatar.avatar", "avatar.png", "avatar.dds", "alice"})
    {
        oxFileInfo info;
        EXPECT_TRUE(pack.GetFileInfo(pack.GetKey(oxString(entry)), info)) << entry;
    }
    pack.Close();
}

TEST_F(AvatarEditor, TheCountdownPacksOnlyAtTheSecondUpdate)
{
    // The last portrait goes (the shooter never replaces a picture), and a missing
    // profile folder is made.
    WritePortrait();
    // Removes the profile folder together with the portrait, so the request below has to make the
    // folder again.
    std::filesystem::remove_all(m_Local / "Live");
    m_State.TakePortrait();
    EXPECT_TRUE(std::filesystem::is_directory(m_Local / "Live/PlayerProfile"));
    WritePortrait();
    // This second request finds a portrait on disk and must delete it. It also sets the countdown
    // to 2 again; it does not add to what the first request left.
    m_State.TakePortrait();
    EXPECT_FALSE(std::filesystem::exists(Profile("avatar.png")));
    EXPECT_EQ(m_State.GetShotCountdown(), 2u);
    // The first update takes the countdown from 2 to 1 and tells Lua nothing; the next takes it to
    // 0 and packs.
    m_State.Update(cglTimeDesc());
    EXPECT_EQ(Told(), "");
    m_State.Update(cglTimeDesc());
    EXPECT_EQ(m_State.GetShotCountdown(), 0u);
    // Without a camera there was no shot, and no portrait file: the packing fails.
    EXPECT_EQ(Told(), "alice.ava|failed|0");
    // The looks are saved before the outcome of the packing matters, so the avatar file exists
    // although Lua was told 0.
    EXPECT_TRUE(std::filesystem::exists(Profile("alice.avatar")));
    // At zero the countdown is idle: further updates must not pack or call the handler again.
    m_State.Update(cglTimeDesc());
    EXPECT_EQ(Told(), "");
}

TEST_F(AvatarEditor, AFailedShotStillPacksAndTellsFailed)
{
    WritePortrait();
    // The picture is on disk, but the shot is reported as failed. The digest becomes "failed"
    // while the packing, which finds its file, still ends with 1: the handler's last argument
    // tells of the packing and not of the shot.
    m_State.OnPortraitWritten(oxString("Live/PlayerProfile/avatar.png"), false);
    EXPECT_STREQ(m_State.GetPortraitResult().c_str(), "failed");
    m_State.PackAvatar();
    EXPECT_EQ(Told(), "alice.ava|failed|1");
    // Another picture's end leaves the portrait's result alone.
    m_State.OnPortraitWritten(oxString("Shots/other.png"), true);
    EXPECT_STREQ(m_State.GetPortraitResult().c_str(), "failed");
}

TEST_F(AvatarEditor, ARefusedLoginWritesNothingAndTellsLuaItFailed)
{
    // The refused name is reduced to an empty one, which is why Lua is told of ".ava" with nothing
    // before the dot.
    m_Network.SetLoginName("../x");
    WritePortrait();
    m_State.PackAvatar();
    EXPECT_EQ(Told(), ".ava|failed|0");
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "vbStateAvatarEditor : failed to access file system."), 1u);
    // Used as it stands, "../x" would climb out of PlayerProfile and land in Live, so that is
    // where stray files are looked for.
    EXPECT_FALSE(std::filesystem::exists(m_Local / "Live/x.ava"));
    EXPECT_FALSE(std::filesystem::exists(m_Local / "Live/x.avatar"));
    // Counts the files in the whole tree, which also catches a file written under a name not
    // foreseen above.
    u32 files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Local / "Live"))
        files += entry.is_regular_file() ? 1u : 0u;
    EXPECT_EQ(files, 1u) << "the portrait alone";
}

TEST_F(AvatarEditor, LeavingPutsTheSkySwitchAndTheNightOverrideBack)
{
    ggManagerPtr graphics(OX_NEW(0) ggManager());
    ASSERT_TRUE(graphics->GetShaderSettings());
    ggRenderFlags flags;
    // The state reaches the flags through this published pointer. They are a local of this test,
    // so the pointer is withdrawn again at the end.
    ggPublishRenderFlags(&flags);
    // Both starting values are tried because Enter forces sky on and night 0. With sky off and
    // night 1, Leave has to change both back; with sky on and night 0, it must leave them alone.
    for (const bool before : {false, true})
    {
        SCOPED_TRACE(before);
        flags.Set(ggERenderFlag_ShowSky, before);
        graphics->GetShaderSettings()->m_uNight = before ? 0 : 1;
        m_State.Enter();
        EXPECT_TRUE(flags.Get(ggERenderFlag_ShowSky));
        EXPECT_EQ(graphics->GetShaderSettings()->m_uNight, 0u);
        m_State.Leave();
        EXPECT_EQ(flags.Get(ggERenderFlag_ShowSky), before);
        EXPECT_EQ(graphics->GetShaderSettings()->m_uNight, before ? 0u : 1u);
    }
    ggPublishRenderFlags(nullptr);
}

// Leaving the editor asks the city's local avatar to be built again with the new looks; another
// player's avatar keeps its state, and without an avatar manager leaving still works.
TEST_F(AvatarEditor, LeavingAsksTheLocalAvatarToBeBuiltAgain)
{
    // This first round runs before an avatar manager exists, which covers leaving without one.
    m_State.Enter();
    m_State.Leave();
    lavAvatarManager avatars;
    ASSERT_TRUE(avatars.Init());
    lavAvatarDesc mine;
    mine.m_strName = "Me";
    mine.m_bLocal = true;
    lavAvatarDesc theirs;
    theirs.m_strName = "Bob";
    const boost::shared_ptr<lavAvatar> local = avatars.Create(mine, 1);
    const boost::shared_ptr<lavAvatar> other = avatars.Create(theirs, 2);
    ASSERT_TRUE(local && other);
    ASSERT_EQ(local, avatars.GetLocalAvatar());
    // The two avatars get different states, neither of them CREATED, so that a change to either
    // one shows.
    local->SetStatus(lavEStatus_IDLE);
    other->SetStatus(lavEStatus_MOVE);
    m_State.Enter();
    // Entering must not touch the local avatar; the rebuild is asked for by Leave.
    EXPECT_EQ(lavEStatus_IDLE, local->GetStatus());
    m_State.Leave();
    EXPECT_EQ(lavEStatus_CREATED, local->GetStatus());
    // The previous status shows the avatar went straight from IDLE to CREATED.
    EXPECT_EQ(lavEStatus_IDLE, local->GetPreviousStatus());
    EXPECT_EQ(lavEStatus_MOVE, other->GetStatus());
    EXPECT_TRUE(avatars.Exit());
}

namespace
{
// The avatar editor with the shipped cameras, their cursor cameras and the view messenger.
class AvatarEditorCameras : public AvatarEditor
{
protected:
    void SetUp() override
    {
        AvatarEditor::SetUp();
        // The camera data's class property set lives with a property manager the test owns.
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwnsProperties = true;
        }
        ASSERT_TRUE(m_Messenger.Init());
        // The cursor and camera managers below are built with this context, so the messenger is
        // initialised and set first.
        m_Context.m_pViewMessenger = &m_Messenger;
        ASSERT_TRUE(m_Mapper.Init());
        m_pCursors = std::make_unique<v3CursorManager>(&m_Context);
        ASSERT_TRUE(m_pCursors->Init());
        ASSERT_TRUE(m_pCursors->Ignite(cmIgniteContext()));
        m_pCameras = std::make_unique<v3CameraManager>(&m_Context, "Data/Config/Camera.cfg",
                                                       "Data/Config/CameraList.cfg", "Data/Config/CameraEx.cfg");
        ASSERT_TRUE(m_pCameras->Init());
        m_Ignition.m_pActionMapper = &m_Mapper;
        m_Ignition.m_pFirstSignal = &m_Signal;
        ASSERT_TRUE(m_pCameras->Ignite(m_Ignition));
        // Gives the tests a known starting camera, settled in place, to compare the portrait
        // camera with and to return to.
        m_pCameras->SelectCameraByName(oxFixedString("AVATAR_EDITOR_HEAD_NEAR"));
        Settle();
    }
    void TearDown() override
    {
        // Cameras go before the cursors, and both before the mapper and messenger they were given.
        m_pCameras->Stop();
        m_pCameras->Exit();
        m_pCameras.reset();
        m_pCursors->Stop();
        m_pCursors->Exit();
        m_pCursors.reset();
        m_Mapper.Exit();
        m_Messenger.Exit();
        if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
        m_bOwnsProperties = false;
        AvatarEditor::TearDown();
    }
    // Advances the cameras by one very long frame, so that a movement still under way runs to its
    // end. If the eye stays put, the camera had already arrived.
    void Settle()
    {
        cglTimeDesc time;
        time.m_fDeltaTime = 1000.0f;
        m_pCameras->Update(time);
    }
    P3f Eye() const { return m_pCameras->GetEngineCamera()->m_Position; }
    static f32 Apart(const P3f& a, const P3f& b)
    {
        const P3f d(a.x - b.x, a.y - b.y, a.z - b.z);
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }

    vbViewMessenger m_Messenger;
    vcmViewContext m_Context;
    vbActionMapManager m_Mapper;
    cglTimerSignal m_Signal;
    cmIgniteContext m_Ignition;
    std::unique_ptr<v3CursorManager> m_pCursors;
    std::unique_ptr<v3CameraManager> m_pCameras;
    bool m_bOwnsProperties = false;
};
} // namespace

// The portrait's camera is reached within TakePortrait, and the camera of before (selected again)
// within the packing Update: one camera frame each, after which a further long frame moves
// nothing.
TEST_F(AvatarEditorCameras, ThePortraitCameraAndTheCameraOfBeforeAreReachedAtOnce)
{
    ASSERT_NE(nullptr, m_pCameras->GetEngineCamera());
    const u32 before = m_pCameras->GetCurrentCameraIndex();
    const P3f near = Eye();
    u32 updates = m_pCameras->GetCameraUpdateCount();
    m_State.TakePortrait();
    // The one extra camera update happens inside TakePortrait itself, as nothing else here updates
    // the cameras.
    EXPECT_EQ(updates + 1, m_pCameras->GetCameraUpdateCount());
    EXPECT_STREQ("AVATAR_EDITOR_WEB_SCREENSHOT", m_pCameras->GetCurrentCameraData()->GetName().c_str());
    const P3f portrait = Eye();
    // Without a real distance between the two cameras, the check after Settle would pass even if
    // no move had been made.
    EXPECT_GT(Apart(portrait, near), 0.1f);
    Settle();
    EXPECT_LT(Apart(Eye(), portrait), 1e-3f);

    m_State.Update(cglTimeDesc());
    // Read after the first update, so that the difference below counts the packing update alone.
    updates = m_pCameras->GetCameraUpdateCount();
    m_State.Update(cglTimeDesc());
    EXPECT_EQ(updates + 1, m_pCameras->GetCameraUpdateCount());
    // The camera chosen before the portrait is selected again by index, in the same update that
    // packs.
    EXPECT_EQ(before, m_pCameras->GetCurrentCameraIndex());
    const P3f back = Eye();
    Settle();
    EXPECT_LT(Apart(Eye(), back), 1e-3f);
}
