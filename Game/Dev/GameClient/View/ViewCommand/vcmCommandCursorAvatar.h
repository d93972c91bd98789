#pragma once
// The avatar cursor's clicks: the player's avatar walks to the point under the pointer (the
// terrain, another avatar's place in front of it, or a walkable city object), or says that it
// cannot go there. A right click also marks the avatar as visiting.
#include <vector>

#include "cbSettingDecl.h"
#include "mmPnt.h"
#include "sgNode.h"
#include "vcmCommandBase.h"

class lsnActor;

class vcmCommandCursorAvatar : public vcmCommandBase
{
public:
    static constexpr const char* s_szMinDistanceToTrackSetting = "Live/Avatar/MinDistanceToTrack";
    static constexpr const char* s_szCannotGo = "I can't go there!";
    // Hits under a node whose parent is of these scene graph kinds are skipped.
    static constexpr u32 s_uSkippedKindA = 39;
    static constexpr u32 s_uSkippedKindB = 41;
    // Below this |N.Z| a hit on a city object is too steep to walk to.
    static constexpr f32 s_fMinSlope = 0.2f;

    // One hit along the pointer: its node, point, normal and distance along the ray; the
    // terrain's hits and the avatars' actors are told apart at picking time.
    struct Hit
    {
        sgNodePtr m_pNode;
        P3f m_Position = P3f(0.f, 0.f, 0.f);
        P3f m_Normal = P3f(0.f, 0.f, 1.f);
        f32 m_fDistance = 0.f;
        bool m_bTerrain = false;
        const lsnActor* m_pActor = nullptr;
    };

    // The settings the command reads.
    static cbSettingTable s_GetSettings();

    // The distance kept from "Live/Avatar/MinDistanceToTrack" (1.0 without it).
    explicit vcmCommandCursorAvatar(ccmCommandDesc* desc);
    ~vcmCommandCursorAvatar() override;
    // MOUSEDOWNLEFT and MOUSEDOWNRIGHT: the local avatar's visitor flag set for a right click,
    // then MoveAvatar. Every other event false.
    bool Execute() override;
    ccmCommand* Clone() override;
    // "MouseDownLeft" or "MouseDownRight" (without case), then the display cursor's ray; anything
    // else fails.
    bool Init(const oxString* first, const oxString* second) override;
    bool IsBlocking() override { return false; }

    // The terrain's, the avatars' and the display's hits along the ray, by distance.
    static void s_PickAlongRay(const P3f& origin, const P3f& direction, std::vector<Hit>& out);
    // The hits walked in order to the target: false when nothing walkable is there (a steep or
    // unwalkable city object makes the local avatar say so); true with the local avatar sent
    // there and the visitors told.
    static bool s_MoveAlong(const std::vector<Hit>& hits);
    bool MoveAvatar() const;

    const P3f& GetRayOrigin() const { return m_vRayOrigin; }
    const P3f& GetRayDirection() const { return m_vRayDirection; }
    s32 GetEvent() const { return m_iEvent; }
    f32 GetMinDistanceToTrack() const { return m_fMinDistanceToTrack; }

private:
    P3f m_vRayOrigin = P3f(0.f, 0.f, 0.f);
    P3f m_vRayDirection = P3f(0.f, 0.f, 0.f);
    s32 m_iEvent = -1;
    f32 m_fMinDistanceToTrack = 1.0f;
};
