#pragma once
// The avatar editor (state AVATAR_EDITOR): the player's avatar alone in the
// avatar-editor scene with the loft decor and a head close-up camera. A
// portrait asked for takes a 256 x 256 screenshot; two frames later the avatar,
// the portrait and its DDS form are packed into the player's ".ava" file and
// Lua hears of it through NEWCOMP_Exp.
#include <vector>

#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "vbState.h"

class ggAvatarHead;
class sgNode;

class vbStateAvatarEditor : public vbState
{
public:
    static constexpr const char* s_szProfileFolder = "Live/PlayerProfile";
    static constexpr const char* s_szDefaultAvatar = "Data/gfx/Avatar/Male/Defaults/Default_Avatar.avatar";
    static constexpr const char* s_szAvatarModel = "Data/gfx/Avatar/Male/Z_MA_Avatar01.sgbin";
    static constexpr const char* s_szIdleMotion = "Data/Gfx/Animation/Idle_Avatar.motion";
    static constexpr const char* s_szLoftFolder = "data/gfx/avatar/loft";
    static constexpr const char* s_szPortrait = "Live/PlayerProfile/avatar.png";
    static constexpr u32 s_uPortraitSize = 256;

    vbStateAvatarEditor();
    ~vbStateAvatarEditor() override;

    bool Enter() override;
    bool Leave() override;
    void Update(const cglTimeDesc& time) override;

    // The portrait ("PutInGame"): the screenshot camera, the shot, the loft
    // taken out of the scene; the packing follows at the second Update.
    void TakePortrait();
    void SetAnimate(bool animate) { m_bAnimate = animate; }
    bool GetAnimate() const { return m_bAnimate; }
    // The shot's end: the portrait's digest, or "failed".
    void OnPortraitWritten(const oxString& path, bool success);
    // Writes the player's ".avatar" and ".ava" files and tells Lua.
    void PackAvatar();

    // The login name when it may name files: a plain name, no separators, no
    // "..", no drive; empty (reported) otherwise.
    static oxString s_ConfinedLogin();
    // The player's saved avatar when the login can name it and it exists, else the default.
    static oxString s_AvatarFile(const oxString& login);
    // The Lua handler's arguments of the last packing.
    const oxString& GetPortraitResult() const { return m_PortraitResult; }
    ggAvatarHead* GetAvatar() const { return m_pAvatar.Get(); }
    u8 GetShotCountdown() const { return m_iShotCountdown; }
    // The avatar the editor works on (Enter loads it from the files).
    void SetAvatar(const oxRefPtr<ggAvatarHead>& avatar);
    // The idle animation read from the file and looped on the avatar from its start; false (and
    // the avatar's motion left as it was) without an avatar or when the file does not load.
    bool StartIdleAnimation(const char* path = s_szIdleMotion);
    f32 GetAnimationTime() const { return m_fAnimationTime; }

private:
    // "ShowSky", the night override and the default environment, as before Enter.
    void RestoreDisplay();
    void LoadLoft();
    void LoadAvatar();
    // The DDS form of the portrait bytes; false when they do not read as a picture.
    static bool PortraitToDDS(const std::vector<u8>& png, std::vector<u8>& dds);

    oxRefPtr<ggAvatarHead> m_pAvatar;
    f32 m_fAnimationTime = 0.0f;
    u8 m_iShotCountdown = 0;
    bool m_bRenderModeChanged = false;
    s32 m_iSavedCamera = -1;
    P3f m_vSavedCameraPosition{0.0f, 0.0f, 0.0f};
    std::vector<oxRefPtr<sgNode>> m_vpLoftNode;
    bool m_bSavedShowSky = false;
    bool m_bSavedNightDaySwitch = false;
    oxRefPtr<sgNode> m_pRootNode;
    bool m_bAnimate = true;
    oxString m_PortraitResult;
};
