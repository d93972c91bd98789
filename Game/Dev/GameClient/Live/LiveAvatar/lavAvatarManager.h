#pragma once
// The players' avatars in the city, by name (case-sensitive), and which one is the local
// player's. Its frame handler (group 100 of the game-loop timer) updates every avatar while the
// view is in the play, avatar or visit state. The view layer's avatar manager derives from this
// one and is its instance.
#include <boost/shared_ptr.hpp>

#include <memory>
#include <vector>

#include "cbSettingDecl.h"
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "lavAvatar.h"
#include "lsmManagerParts.h"
#include "mmTransform.h"
#include "mpColor.h"
#include "oxRandom.h"
#include "oxString.h"
#include "oxStringMap.h"

class ceEntity;
class cglTimeDesc;
class lsnActor;
struct mmRay;
struct dbPickHit;
class sgNode;

class lavAvatarManager : public cmBaseManager, public cmManagerInstance<lavAvatarManager>
{
public:
    static constexpr const char* s_szInstanceName = "lavAvatarManager";
    static constexpr const char* s_szInstanceModule = "clSingleton<>";
    static constexpr const char* s_szInstanceTaken = "Corruption!";
    static constexpr const char* s_szMinDistanceToTurnSetting = "Live/Avatar/MinDistanceToTurnToVisitor";
    static constexpr f32 s_fMinDistanceToTurnDefault = 5.0f;
    static constexpr int s_iFrameGroup = 100;

    lavAvatarManager();
    ~lavAvatarManager() override;

    // The settings the avatars read.
    static cbSettingTable s_GetSettings();

    // The base's; the avatar table made empty.
    bool Init() override;
    // A table missing or not empty is a fault (reported); the avatars go all the same.
    bool Exit() override;
    // The base's, then the frame handler connected to the timer, blocked.
    bool Ignite(const cmIgniteContext& context) override;
    // The frame handler disconnected, every avatar gone, then the base's.
    bool Stop() override;
    // Leaving a view state (1) blocks the frame handler; entering the play, avatar or visit
    // state (2) unblocks it.
    void OnNotify(s32 type, s32 param, void* data) override;
    // One empty chunk with tag 0: avatars are never saved or loaded.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;

    // A new avatar registered under its name (one of that name is replaced); empty
    // for an empty name. The local one becomes the local avatar.
    virtual boost::shared_ptr<lavAvatar> Create(const lavAvatarDesc& desc, s32 stamp);
    // False, reported, for a name not in the table.
    virtual bool Destroy(const char* name);
    // Queues a move to the transform; false, reported, for an unknown name.
    virtual bool SetPRS(const char* name, const mmTransform& target, s32 stamp);
    // The instant flag is set, then as above.
    bool SetPRS(const char* name, const mmTransform& target, bool instant, s32 stamp);
    // Both names are looked up (each unknown one reported); true when both exist.
    // The first is sent in front of the second when a place there is found.
    virtual bool SetPRSAvatar(const char* name, const char* other, s32 stamp);
    // Queues an emote with stamp -1; false, reported, for an unknown name.
    virtual bool SetMotion(const char* name, const char* motion, bool loop, s32 stamp);
    // Queues the scene with the caller's stamp; false, reported, for an unknown name.
    virtual bool SetSaynete(const char* name, const char* path, ceEntity* place, s32 stamp);
    // Replaces the description; false, reported, for an unknown name.
    virtual bool AvatarSetDescription(const char* name, const char* description);
    // Queues a chat line facing the named avatar (none for an empty name); false,
    // without report, when either named avatar is unknown.
    virtual bool ChatText(const char* name, const char* other, const oxUniString& text, bool chat, bool red,
                          const mgColor* color);
    // The position of one of the entity's connector points, drawn at random;
    // false when the entity has none.
    virtual bool GetRandomPlace(mmTransform& out, ceEntity* entity);
    // The avatar's target; the identity, reported, for an unknown name.
    virtual mmTransform GetPRS(const char* name);

    boost::shared_ptr<lavAvatar> FindAvatar(const char* name) const;
    boost::shared_ptr<lavAvatar> GetLocalAvatar() const { return m_pLocalAvatar; }
    u32 GetAvatarCount() const { return m_pCtAvatars ? (u32)m_pCtAvatars->size() : 0u; }
    // The local avatar forgotten, every avatar's running scene stopped, the table emptied.
    void ClearAvatars();
    // Whether the actor is the actor of one of the table's avatars.
    bool IsAvatarActor(const lsnActor* actor) const;
    // The actor of the table's avatar whose actor node is the node; empty for none.
    lsnActorPtr FindActorOfNode(const sgNode* node) const;
    // The place in front of an avatar's actor (or of a pedestrian that is an avatar's actor),
    // facing it, at the sum of both actors' box radii; false without a local avatar or for any
    // other actor.
    bool PlaceInFrontOf(const lsnActor* actor, mmTransform& out) const;
    // One pick record per avatar whose actor the ray meets (in table order); how many were added.
    s32 PickAvatars(const mmRay& ray, std::vector<dbPickHit>& results) const;
    // Every avatar's FrameUpdate, in table order.
    void FrameUpdate(const cglTimeDesc& time);
    bool IsFrameBlocked() const { return m_oFrame.IsBlocked(); }

private:
    typedef oxStringHashMapOf<boost::shared_ptr<lavAvatar>> AvatarTable;
    // The avatar stepped down from its stage and deleted.
    static void s_DeleteAvatar(lavAvatar* avatar);

    std::unique_ptr<AvatarTable> m_pCtAvatars;
    boost::shared_ptr<lavAvatar> m_pLocalAvatar;
    lsmProcessHandler m_oFrame;
    oxRandom m_Random;
};
