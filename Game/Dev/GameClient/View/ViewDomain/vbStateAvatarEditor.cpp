/*
 * Runs the avatar editor: Enter sets up scene, camera, light, loft and avatar, and Leave takes
 * them down and restores the display. A portrait starts from the graphics manager's callback,
 * which calls TakePortrait; the shooter reports the written file to OnPortraitWritten, and a
 * countdown in Update then calls PackAvatar and brings back the camera and the loft. PackAvatar
 * saves the avatar, bundles it with the portrait in a pack and tells Lua the outcome. The avatar
 * hangs directly under the scene root and the loft under m_pRootNode, so that the loft can be
 * detached alone.
 */
#include "vbStateAvatarEditor.h"

#include <cmath>
#include <cstring>

#include "Texture.h"
#include "cglTimeDesc.h"
#include "cmeMessage.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dbDisplayManager.h"
#include "dbScreenshotManager.h"
#include "dsSceneManager.h"
#include "ggAvatarHead.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "lavAvatarManager.h"
#include "ndManager.h"
#include "gsScene.h"
#include "mgCamera.h"
#include "mgScreenShooter.h"
#include "mmQuat.h"
#include "motActorMotion.h"
#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxFilePack.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxSHA1.h"
#include "oxStreamBin.h"
#include "oxStringMap.h"
#include "sbSceneManager.h"
#include "sgGraphEngine.h"
#include "sgNode.h"
#include "snetNetworkManager.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "vbActionMapManager.h"
#include "vbStateManager.h"
#include "vbViewMessenger.h"

namespace
{
const char* const kEditorChannel = "VIEW";
constexpr oxEPathType kEditorProfileType = oxPathTypeValues::E_LOCAL_APPDATA;
constexpr s32 kEditorScene = 4; // sbESceneType AVATAREDITOR

// The state pointer is the editor that Enter registered with the shooter.
void EditorShotWritten(const oxString& path, bool success, void* state)
{
    if (state)
        static_cast<vbStateAvatarEditor*>(state)->OnPortraitWritten(path, success);
}

mgScreenShooter* EditorShooter()
{
    dbScreenshotManager* shots = dbScreenshotManager::s_FindInstance();
    return shots ? shots->GetScreenShooter() : nullptr;
}

// Gives a plain pointer without ownership, valid only as long as the scene keeps its root.
sgNode* EditorSceneRoot()
{
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    gsScenePtr scene = scenes ? scenes->GetCurrentSceneObject() : gsScenePtr();
    return scene ? scene->GetRoot().Get() : nullptr;
}

sgGraphEngine* EditorGraphEngine()
{
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    return scenes ? scenes->GetGraphEngine().Get() : nullptr;
}

bool EditorNightSwitch()
{
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    return graphics && graphics->GetShaderSettings() && graphics->GetShaderSettings()->m_uNight != 0;
}

// One camera frame long enough for the camera to reach the selected camera at once.
void EditorSettleCamera(v3CameraManager& cameras)
{
    cglTimeDesc settle;
    settle.m_fDeltaTime = 1000.0f;
    cameras.Update(settle);
}

v3CursorCamera* EditorCursorCamera()
{
    const v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    return cursors ? cursors->GetCursorCamera() : nullptr;
}

ndManager* EditorNightDay()
{
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    return graphics ? graphics->GetNightDayManager() : nullptr;
}

void EditorSetNightSwitch(bool on)
{
    if (const ggManager* graphics = ggManager::s_GetInstanceIfAny())
        if (graphics->GetShaderSettings())
            graphics->GetShaderSettings()->m_uNight = on ? 1 : 0;
}

// The whole file, checked against its size before anything is allocated.
bool EditorReadFile(const oxString& path, oxEPathType type, std::vector<u8>& out)
{
    oxFile file;
    if (!file.Open(path, "rb", type))
        return false;
    const u32 size = file.GetSize();
    out.resize(size);
    // An empty file counts as read and gives no bytes, so a caller that needs content must test
    // for it.
    const bool read = size == 0 || file.Read(out.data(), 1, size) == size;
    file.Close();
    return read;
}

// A pack entry from bytes in memory.
bool EditorAddEntry(oxFilePack& pack, const char* name, const std::vector<u8>& bytes)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    if (!bytes.empty() && stream.Write(bytes.data(), 1, (u32)bytes.size()) != bytes.size())
        return false;
    // The bytes were just written, so the position stands at their end; without the rewind the
    // pack would start reading there.
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    return pack.AddFile(oxString(name), &stream, (u32)bytes.size(), true);
}
} // namespace

vbStateAvatarEditor::vbStateAvatarEditor() : vbState("AvatarEditor", "", vbEActionMap_GAME) {}

vbStateAvatarEditor::~vbStateAvatarEditor()
{
    // The shooter holds a bare pointer to this state and would call into a deleted object if a
    // picture finished later.
    if (mgScreenShooter* shooter = EditorShooter())
        shooter->SetCallback(nullptr, nullptr);
}

// An empty result means that there is no login or that it cannot serve as a file name. The name
// goes straight into paths under the profile folder, so "a/b", "c:d" and ".." are refused.
oxString vbStateAvatarEditor::s_ConfinedLogin()
{
    const snetNetworkManager* network = snetNetworkManager::s_FindInstance();
    const oxString login = network ? network->GetLoginName() : oxString();
    if (login.IsEmpty())
        return oxString();
    const std::string text = login.c_str();
    // One plain name: confined, and no separator or drive part of its own.
    if (!oxIsConfinedPath(text) || text.find_first_of("/\\:") != std::string::npos || text == "." || text == "..")
    {
        OX_ERROR(kEditorChannel, "vbStateAvatarEditor : the login name <%s> cannot name a file", login.c_str());
        return oxString();
    }
    return login;
}

// For the login "player1" this is "player1.avatar" in the profile folder, if that file exists.
// Otherwise it is the default avatar, which lies under another path type: the caller has to tell
// the two apart.
oxString vbStateAvatarEditor::s_AvatarFile(const oxString& login)
{
    if (!login.IsEmpty())
    {
        oxString saved(s_szProfileFolder);
        saved += "/";
        saved += login;
        saved += ".avatar";
        if (oxFileFunc::FileExist(saved, kEditorProfileType))
            return saved;
    }
    return oxString(s_szDefaultAvatar);
}

void vbStateAvatarEditor::SetAvatar(const oxRefPtr<ggAvatarHead>& avatar) { m_pAvatar = avatar; }

bool vbStateAvatarEditor::Enter()
{
    if (mgScreenShooter* shooter = EditorShooter())
        shooter->SetCallback(&EditorShotWritten, this);
    const bool result = vbState::Enter();
    if (dsSceneManager* scenes = dsSceneManager::s_FindInstance())
        scenes->SetCurrentScene((sbESceneType)kEditorScene);
    if (v3CameraManager* cameras = v3CameraManager::s_FindInstance())
    {
        cameras->SelectCameraByName(oxFixedString("AVATAR_EDITOR_HEAD_NEAR"));
        if (v3CursorCamera* cursorCamera = EditorCursorCamera())
            cursorCamera->SetPosition(P3f(0.0f, 0.0f, 0.0f));
        cameras->ApplyCurrentCameraData();
    }
    const sbSceneManager* simScenes = sbSceneManager::s_FindInstance();
    // The scene is asked for only when it is neither created nor already queued, so entering again
    // soon does not request it twice.
    if (!simScenes || !simScenes->IsSceneCreated(kEditorScene))
        if (vbViewMessenger* messenger = vbViewMessenger::s_FindInstance())
            if (!messenger->IsSceneRequestQueued(kEditorScene))
            {
                cmeMessage message;
                message.m_iType = vbEMessageType_ONCREATESCENE;
                message.SetParam<s32>(0, kEditorScene);
                messenger->Send(message);
            }
    ggRenderFlags* flags = ggGetRenderFlags();
    // Both display switches are read before they are changed below, because RestoreDisplay puts
    // these saved values back on Leave.
    m_bSavedShowSky = flags ? flags->Get(ggERenderFlag_ShowSky) : false;
    m_bSavedNightDaySwitch = EditorNightSwitch();
    if (flags)
        flags->Set(ggERenderFlag_ShowSky, true);
    EditorSetNightSwitch(false);
    // The loft is lit at the same moment of the day whatever the city's clock says.
    if (ndManager* nightDay = EditorNightDay())
    {
        nightDay->LoadEnvironment();
        // The remainder keeps the time within one day: a day length of 24 gives about 18.13. The
        // test above keeps out a zero length, for which fmod has no usable result.
        if (nightDay->GetDayLength() > 0.0f)
            nightDay->SetTime(std::fmod(66.12749481201172f, nightDay->GetDayLength()));
    }
    // Must exist before LoadLoft, which adds its nodes to it.
    m_pRootNode = sgNodePtr(OX_NEW(20) sgNode());
    if (sgNode* root = EditorSceneRoot())
        root->AddChild(m_pRootNode);
    LoadLoft();
    LoadAvatar();
    return result;
}

void vbStateAvatarEditor::LoadLoft()
{
    m_vpLoftNode.clear();
    sgGraphEngine* engine = EditorGraphEngine();
    if (!engine || !oxFileFunc::IsDirectory(oxString(s_szLoftFolder)))
        return;
    oxStringList files;
    oxFileFunc::ListFiles(files, oxString(s_szLoftFolder), oxString("*.sgbin"), false, true, false);
    for (const oxString& file : files)
    {
        sgNodePtr loft = engine->LoadGraph(file, true);
        OX_ASSERT_TEXT(loft, kEditorChannel, "loftElement",
                       "sgGraphEngine::LoadGraph('%s') failed to return a non null pointer", file.c_str());
        // A file that fails to load is left out and the rest of the loft still appears.
        if (!loft)
            continue;
        m_pRootNode->AddChild(loft);
        m_vpLoftNode.push_back(loft);
    }
}

void vbStateAvatarEditor::RestoreDisplay()
{
    if (ggRenderFlags* flags = ggGetRenderFlags())
        flags->Set(ggERenderFlag_ShowSky, m_bSavedShowSky);
    EditorSetNightSwitch(m_bSavedNightDaySwitch);
    if (ndManager* nightDay = EditorNightDay())
    {
        // The name is set first because the load that follows has to bring in that environment.
        nightDay->SetEnvironmentName(oxString("DefaultEnvironment"));
        nightDay->LoadEnvironment();
    }
}

// Leaves m_pAvatar null unless an avatar was really loaded, from the saved or default file or else
// from the plain model. Update and TakePortrait do nothing while it is null.
void vbStateAvatarEditor::LoadAvatar()
{
    m_pAvatar = oxRefPtr<ggAvatarHead>();
    sgGraphEngine* engine = EditorGraphEngine();
    if (!engine || !oxFileFunc::FileExist(oxString(s_szAvatarModel)))
        return;
    const oxString login = s_ConfinedLogin();
    const oxString file = s_AvatarFile(login);
    // The same type must serve the existence test and the opening, since a saved avatar lies in
    // the local application data and the default one does not.
    const oxEPathType type = file == oxString(s_szDefaultAvatar) ? 0 : kEditorProfileType;
    oxRefPtr<ggAvatarHead> avatar(OX_NEW(20) ggAvatarHead());
    avatar->SetGraphEngine(engine);
    bool loaded = false;
    oxFile stream;
    if (oxFileFunc::FileExist(file, type) && stream.Open(file, "rb", type))
    {
        loaded = avatar->Load(stream);
        stream.Close();
    }
    if (!loaded)
    {
        // No readable avatar file: the same head object is filled from the model graph instead.
        sgNodePtr model = engine->LoadGraph(oxString(s_szAvatarModel), true);
        OX_ASSERT_TEXT(model, kEditorChannel, "pNewNode", "Unable to load: %s", s_szAvatarModel);
        if (!model || !avatar->LoadFromNode(model, *engine))
            return;
    }
    m_pAvatar = avatar;
    if (sgNode* root = EditorSceneRoot())
        root->AddChild(sgNodePtr(m_pAvatar.Get()));
    mmQuat turn;
    // A turn of minus 45 degrees about the vertical axis.
    turn.SetAxisAngle(P3f(0.0f, 0.0f, 1.0f), -0.7853982f);
    m_pAvatar->SetLocalTransform(P3f(0.0f, 0.0f, 0.0f), turn, P3f(1.0f, 1.0f, 1.0f));
    StartIdleAnimation();
    if (ggManager* graphics = ggManager::s_GetInstanceIfAny())
    {
        graphics->SetAvatarEditorScene(sgNodePtr(m_pAvatar.Get()));
        // The callback captures this state, so Leave clears it when it lets the avatar go.
        graphics->SetAvatarEditorSceneCallback([this]() { TakePortrait(); });
    }
}

bool vbStateAvatarEditor::StartIdleAnimation(const char* path)
{
    if (!m_pAvatar || !path)
        return false;
    // The deleter pairs OX_NEW with OX_DELETE; the pointer's default delete would not match the
    // allocation.
    const motActorMotionPtr idle(OX_NEW(0) motActorMotion(), [](motActorMotion* motion) { OX_DELETE(motion); });
    if (!idle->Load(oxString(path)))
        return false;
    // Update hands the avatar the accumulated time and not the frame's step, so a new motion has
    // to start again from zero.
    m_fAnimationTime = 0.0f;
    m_pAvatar->PlayMotionLoop(idle, 0);
    return true;
}

void vbStateAvatarEditor::Update(const cglTimeDesc& time)
{
    if (!m_pAvatar)
        return;
    if (m_bAnimate)
    {
        m_fAnimationTime += time.m_fDeltaTime;
        m_pAvatar->Update(m_fAnimationTime);
    }
    if (m_iShotCountdown == 0)
        return;
    // TakePortrait sets the countdown to 2. The first Update only lowers it to 1, and the second
    // one packs, restores the view and reaches 0, so a whole update lies between the request and
    // the reading of the picture.
    if (m_iShotCountdown == 1)
    {
        PackAvatar();
        if (v3CameraManager* cameras = v3CameraManager::s_FindInstance())
            if (m_iSavedCamera >= 0)
                cameras->SelectCamera(m_iSavedCamera);
        if (v3CursorCamera* cursorCamera = EditorCursorCamera())
            cursorCamera->SetPosition(m_vSavedCameraPosition);
        if (v3CameraManager* cameras = v3CameraManager::s_FindInstance())
            EditorSettleCamera(*cameras);
        if (m_pRootNode)
            if (sgNode* root = EditorSceneRoot())
                root->AddChild(m_pRootNode);
    }
    --m_iShotCountdown;
}

void vbStateAvatarEditor::TakePortrait()
{
    if (!m_pAvatar)
        return;
    v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    if (cameras)
    {
        // Saved before SetCamera below replaces the selection; Update restores both values.
        m_iSavedCamera = (s32)cameras->GetCurrentCameraIndex();
        if (const v3CursorCamera* cursorCamera = EditorCursorCamera())
            m_vSavedCameraPosition = cursorCamera->GetPosition();
        cameras->SetCamera(oxFixedString("AVATAR_EDITOR_WEB_SCREENSHOT"));
        // Without this step the engine camera read next could still be on its way from the editing
        // view.
        EditorSettleCamera(*cameras);
    }
    const mgCamera* current = cameras ? cameras->GetEngineCamera() : nullptr;
    OX_ASSERT_TEXT(current, kEditorChannel, "pCurCamera", "%s", "There should be a current camera!");
    dbScreenshotManager* shots = dbScreenshotManager::s_FindInstance();
    if (current && shots)
    {
        // The portrait camera looks at the avatar's face from the current camera's distance.
        mgCamera& camera = shots->GetCaptureCamera();
        const P3f& v = current->m_Position;
        // The horizontal distance from the vertical axis through the origin. A camera at (3, 4, 2)
        // gives 5, and with a face direction of (0, -1, 0) the portrait camera stands at (0, -5,
        // 2).
        const f32 d = std::sqrt(v.x * v.x + v.y * v.y);
        const P3f a = -m_pAvatar->GetWorldMatrix().GetAxisY();
        camera.m_Position = P3f(a.x * d, a.y * d, v.z + a.z * d);
        camera.m_Target = current->m_Target;
        camera.m_Up = current->m_Up;
        // The picture is square, so the field of view is divided by the old aspect: 1.2 at an
        // aspect of 1.5 becomes 0.8. A zero aspect leaves it unchanged.
        camera.m_fFov = current->m_fAspect != 0.0f ? current->m_fFov / current->m_fAspect : current->m_fFov;
        camera.m_fAspect = 1.0f;
        camera.m_fNear = current->m_fNear;
        camera.m_fFar = current->m_fFar;
        camera.m_bOrtho = false;
        camera.UpdateMatrices();
    }
    // Stands until OnPortraitWritten replaces it with the digest of the new picture.
    m_PortraitResult = "failed";
    // The shooter never replaces a picture: the last portrait goes first, and the
    // profile folder is made when the player has none yet.
    const oxString portrait(s_szPortrait);
    oxFileFunc::CreateDirectory(oxString(s_szProfileFolder), kEditorProfileType);
    // Removing the old file also means that a failed shot leaves nothing for PackAvatar to read,
    // so an outdated portrait does not end up in the pack.
    if (oxFileFunc::FileExist(portrait, kEditorProfileType))
        oxFileFunc::DeleteFile(portrait, kEditorProfileType);
    mgScreenShooter* shooter = EditorShooter();
    if (!current || !shooter || !shooter->RequestShot(portrait, s_uPortraitSize, s_uPortraitSize, kEditorProfileType))
        OX_ERROR(kEditorChannel, "vbStateAvatarEditor : the portrait could not be asked for");
    // Takes the loft out of the scene for the picture; the avatar stays because it is not under
    // this node.
    if (m_pRootNode)
        m_pRootNode->DetachFromParent();
    // Set even when the request failed, so that the view is still restored and Lua still hears of
    // the failure.
    m_iShotCountdown = 2;
}

void vbStateAvatarEditor::OnPortraitWritten(const oxString& path, bool success)
{
    // The shooter may report other pictures too, and the path may carry a folder in front, hence
    // the search for the portrait's name within it.
    if (!std::strstr(path.c_str(), s_szPortrait))
        return;
    m_PortraitResult = "failed";
    if (!success)
        return;
    std::vector<u8> bytes;
    u8 digest[E_OX_SHA1_SIZE];
    // The result becomes the SHA-1 digest of the file only if the whole file was read and hashed;
    // otherwise "failed" remains.
    if (EditorReadFile(oxString(s_szPortrait), kEditorProfileType, bytes) &&
        oxSHA1::Compute(bytes.data(), bytes.size(), digest))
        m_PortraitResult = oxSHA1::ToString(digest);
}

// Decodes the picture into a texture and saves that as DDS. The output vector is assigned only at
// the end, so a failure leaves it as it was.
bool vbStateAvatarEditor::PortraitToDDS(const std::vector<u8>& png, std::vector<u8>& dds)
{
    oxStreamBin in;
    in.CopyFromBuffer(png.data(), (u32)png.size());
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    boost::shared_ptr<WrapperDx11::Texture> texture = WrapperDx11::Texture::s_Create();
    if (!texture || !texture->CreateFromStream(in, 1))
        return false;
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    if (!texture->SaveDDS(out))
        return false;
    dds.assign((const u8*)out.GetBuffer(), (const u8*)out.GetBuffer() + out.GetSize());
    return true;
}

void vbStateAvatarEditor::PackAvatar()
{
    const oxString login = s_ConfinedLogin();
    bool packed = false;
    oxString packName = login;
    packName += ".ava";
    const oxString folder(s_szProfileFolder);
    oxString base = folder;
    base += "/";
    base += login;
    oxString packPath = base;
    packPath += ".ava";
    oxString avatarPath = base;
    avatarPath += ".avatar";
    oxFilePack pack;
    // The order matters: the pack is opened last, so an empty login never creates a file named
    // just ".ava".
    if (login.IsEmpty() || !oxFileFunc::IsDirectory(folder, kEditorProfileType) ||
        !pack.Open(packPath, "wb", false, kEditorProfileType))
        OX_ERROR(kEditorChannel, "vbStateAvatarEditor : failed to access file system.");
    else
    {
        oxFile saved;
        bool serialised = false;
        // This is the path s_AvatarFile looks for, so the next LoadAvatar finds the avatar saved
        // here.
        if (m_pAvatar && saved.Open(avatarPath, "wb", kEditorProfileType))
        {
            saved.SetSerializeMode(oxStreamIO::E_IO_WRITE);
            serialised = m_pAvatar->SerializeAvatar(saved);
            saved.Close(!serialised);
        }
        if (!serialised)
            OX_ERROR(kEditorChannel, "vbStateAvatarEditor : failed to serialize the avatar.");
        else
        {
            oxStreamBin memory;
            memory.SetSerializeMode(oxStreamIO::E_IO_WRITE);
            // Serialised a second time, into memory, because pack entries are built from bytes.
            // From here each step runs only if the ones before it succeeded.
            bool ok = m_pAvatar->SerializeAvatar(memory);
            const std::vector<u8> avatarBytes((const u8*)memory.GetBuffer(),
                                              (const u8*)memory.GetBuffer() + memory.GetSize());
            ok = ok && EditorAddEntry(pack, "avatar.avatar", avatarBytes);
            std::vector<u8> portrait;
            // EditorReadFile accepts an empty file, so emptiness is refused here.
            ok = ok && EditorReadFile(oxString(s_szPortrait), kEditorProfileType, portrait) && !portrait.empty();
            ok = ok && EditorAddEntry(pack, "avatar.png", portrait);
            std::vector<u8> dds;
            ok = ok && PortraitToDDS(portrait, dds) && EditorAddEntry(pack, "avatar.dds", dds);
            // The live avatars know the player by the nickname, else by the login; an
            // entry name stays a plain name.
            const snetNetworkManager* network = snetNetworkManager::s_FindInstance();
            // The nickname has not been through s_ConfinedLogin, which is why the chosen name is
            // checked again below.
            const oxString liveName = network && !network->GetNickname().IsEmpty() ? network->GetNickname() : login;
            const std::string live = liveName.c_str();
            ok = ok && oxIsConfinedPath(live) && live.find_first_of("/\\:") == std::string::npos;
            // The entry's name carries the information; its content is a single byte of value 1.
            ok = ok && EditorAddEntry(pack, live.c_str(), std::vector<u8>(1, 1));
            packed = ok;
        }
        // A pack without entries leaves no file.
        packed = pack.Close() && packed;
        // A failed serialisation was already logged above and gets no second error.
        if (serialised && !packed)
            OX_ERROR(kEditorChannel, "vbStateAvatarEditor : failed to pack the avatar.");
    }
    // Lua hears of every packing, failed ones included: the names travel as values.
    if (csScriptManager* scripts = csScriptManager::s_FindInstance())
        if (csLuaState* lua = scripts->GetLuaState())
            lua->DoMethod(nullptr, "NEWCOMP_Exp", "ssi", packName.c_str(), packed ? m_PortraitResult.c_str() : "failed",
                          packed ? 1 : 0);
}

bool vbStateAvatarEditor::Leave()
{
    if (m_pAvatar)
    {
        // The scene root holds the avatar as well, so dropping the member alone would leave it in
        // the scene.
        m_pAvatar->DetachFromParent();
        m_pAvatar = oxRefPtr<ggAvatarHead>();
        if (m_pRootNode)
            m_pRootNode->DetachFromParent();
        m_vpLoftNode.clear();
        m_pRootNode = sgNodePtr();
        RestoreDisplay();
        if (ggManager* graphics = ggManager::s_GetInstanceIfAny())
        {
            // Ends the portrait requests and releases the graphics manager's hold on the avatar.
            graphics->SetAvatarEditorSceneCallback(nullptr);
            graphics->SetAvatarEditorScene(sgNodePtr());
        }
    }
    else
    {
        if (m_pRootNode)
            m_pRootNode->DetachFromParent();
        m_vpLoftNode.clear();
        m_pRootNode = sgNodePtr();
        // Without an avatar the loft and the display switches set by Enter still have to be
        // undone.
        RestoreDisplay();
    }
    // Drops a portrait still waiting to be packed; a leftover count would make Update pack during
    // the next stay.
    m_iShotCountdown = 0;
    if (mgScreenShooter* shooter = EditorShooter())
        shooter->SetCallback(nullptr, nullptr);
    // The player may have changed their looks: the local avatar in the city is built again.
    if (lavAvatarManager* avatars = lavAvatarManager::s_FindInstance())
        if (const boost::shared_ptr<lavAvatar> local = avatars->GetLocalAvatar())
            local->SetStatus(lavEStatus_CREATED);
    // The base class goes last and closes the screen and pops the map that its Enter had set up.
    return vbState::Leave();
}
