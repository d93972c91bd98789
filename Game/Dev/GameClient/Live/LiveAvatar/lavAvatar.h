#pragma once
// A player's avatar in the city: a staged live object that builds its actor from the player's
// look (an actor file, or the resource file put into a private copy of the default avatar
// prototype), carries a name balloon over its head and works through a queue of commands, one
// a frame: moves, emotes, scenes and chat lines. The operation queueing a command writes its
// data into the avatar at once, so a later command of the same kind overwrites the data of an
// earlier one that has not run yet.
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "clSimpleton.h"
#include "fxEffect.h"
#include "ggTextBalloon.h"
#include "lsnActorAttachements.h"
#include "lsnPrototype.h"
#include "mmPnt.h"
#include "mmTransform.h"
#include "mpColor.h"
#include "oxString.h"

class ceEntity;
class cglTimeDesc;
class lsnSaynete;
struct mmRay;

struct lavAvatarDesc
{
    oxString m_strName;
    oxString m_strDescription;
    bool m_bLocal = false;
};

// A queued command: its kind (4 move, 5 motion, 6 saynete, 7 chat) and stamp.
struct lavAvatarCommand
{
    s32 m_iType = 0;
    s32 m_iStamp = -1;
};

// The avatar's state; each value names the step FrameUpdate runs in it.
enum lavEStatus : s32
{
    lavEStatus_UNDEFINED = 0,
    lavEStatus_CREATED,
    lavEStatus_BUILD,
    lavEStatus_IDLE,
    lavEStatus_MOVE,
    lavEStatus_MOTION,
    lavEStatus_SAYNETE,
    lavEStatus_CHAT,
};

class lavAvatar : public clSimpleton
{
public:
    enum : s32
    {
        E_COMMAND_MOVE = 4,
        E_COMMAND_MOTION = 5,
        E_COMMAND_SAYNETE = 6,
        E_COMMAND_CHAT = 7,
    };
    static constexpr const char* s_szDefaultPrototype = "data/design/actor/avatar/default.actor";
    static constexpr const char* s_szMarkerPrototype = "data/design/actor/dummy.actor";
    static constexpr const char* s_szGoto = "data/design/saynete/avatar/cmd_goto.saynete";
    static constexpr const char* s_szRunTo = "data/design/saynete/avatar/cmd_runto.saynete";
    static constexpr const char* s_szGotoRotation = "data/design/saynete/avatar/cmd_gotorotation.saynete";
    static constexpr const char* s_szRunToRotation = "data/design/saynete/avatar/cmd_runtorotation.saynete";
    static constexpr const char* s_szTurnTo = "data/design/saynete/avatar/cmd_turnto.saynete";
    static constexpr const char* s_szEmoteFormat = "data/design/saynete/avatar/emote_%s.saynete";
    static constexpr const char* s_szSendPRSFunction = "AVATAR_SendPRSToVisitors";
    // Moves at most this squared distance or at least this distance long are instant.
    static constexpr f32 s_fInstantSquared = 0.1f;
    static constexpr f32 s_fInstantDistance = 50.0f;
    // From this squared distance on the avatar runs instead of walking.
    static constexpr f32 s_fRunSquared = 444.4f;
    static constexpr f32 s_fChatSeconds = 5.0f;
    static constexpr f32 s_fDefaultHeadHeight = 1.7f;

    lavAvatar();
    ~lavAvatar() override;
    lavAvatar(const lavAvatar&) = delete;
    lavAvatar& operator=(const lavAvatar&) = delete;

    // The empty command list made.
    bool Init() override;
    // The running scene stopped, the list emptied and the actor let go, then the base step.
    bool Shutdown() override;
    // A list missing or not empty is reported ("[lavAvatar] Corruption."); the list freed and the
    // actor let go, then the base step.
    bool Destroy() override;
    // Start, the description taken and, when Start succeeded, CREATED; the result of Start.
    virtual bool Setup(const lavAvatarDesc& desc);

    // One frame of the state machine: at most one command step; the status after it.
    lavEStatus FrameUpdate(const cglTimeDesc& time);

    const lavAvatarDesc& GetDesc() const { return m_Desc; }
    void SetDescription(const oxString& description) { m_Desc.m_strDescription = description; }
    const mmTransform& GetTarget() const { return m_Target; }
    mmTransform GetPRS() const { return m_Target; }
    bool IsInstant() const { return m_bInstant; }
    void SetInstant(bool instant) { m_bInstant = instant; }
    // The visitor flag the avatar cursor sets: true for a right click, false for a left one.
    void SetVisitorFlag(bool visitor) { m_bVisitor = visitor; }
    bool GetVisitorFlag() const { return m_bVisitor; }
    // The queued commands; empty while the list does not exist.
    const std::vector<lavAvatarCommand>& GetCommands() const;
    const oxString& GetMotionName() const { return m_strMotion; }
    bool IsMotionLooped() const { return m_bLoop; }
    const oxString& GetSaynetePath() const { return m_strSaynetePath; }
    ceEntity* GetPlace() const { return m_pPlace; }
    ceEntity* GetPendingPlace() const { return m_pPendingPlace; }
    boost::shared_ptr<lavAvatar> GetFaceTarget() const { return m_pFaceTarget; }
    const oxUniString& GetChatText() const { return m_strChatText; }
    bool IsChatFlag() const { return m_bChat; }
    bool IsRed() const { return m_bRed; }
    const mgColor& GetChatColor() const { return m_ChatColor; }
    f32 GetHeadHeight() const { return m_fHeadHeight; }
    s32 GetCurrentStamp() const { return m_iCurrentStamp; }
    bool HasGivenPath() const { return m_bPathGiven; }
    std::vector<P3f> GetGivenPath() const { return m_vGivenPath; }
    // The points become the given path and the path-given flag is raised; the next move empties
    // both. Test seam: nothing in the game gives the avatar a path; the GOTO bloc's tests do.
    void SetGivenPath(const std::vector<P3f>& points)
    {
        m_vGivenPath = points;
        m_bPathGiven = true;
    }
    lsnActorPtr GetActor() const { return m_pActor; }
    // The actor's position into out; out unchanged without an actor.
    void GetActorPosition(P3f& out) const;
    const lsnPrototypePtr& GetOwnPrototype() const { return m_pOwnPrototype; }
    lsnSaynete* GetRunningSaynete() const { return m_pSaynete; }
    const ggTextBalloonPtr& GetNameBalloon() const { return m_pNameBalloon; }
    const fxEffectPtr& GetChatBalloon() const { return m_pChatBalloon; }

    // The target becomes the transform and a move is queued with the stamp.
    void QueuePRS(const mmTransform& target, s32 stamp);
    // The target becomes the transform and a move is queued with stamp -1.
    void QueueMove(const mmTransform& target) { QueuePRS(target, -1); }
    // The emote's name and loop flag are kept and an emote queued with the stamp.
    void QueueMotion(const oxString& motion, bool loop, s32 stamp);
    // The pending place becomes the entity (the current place when null), the
    // path is kept and a scene queued with the stamp.
    void QueueSaynete(const oxString& path, ceEntity* place, s32 stamp);
    // The face target, text and flags are kept, the colour is white unless one
    // is given, and a chat line is queued with stamp -1.
    void QueueChat(const boost::shared_ptr<lavAvatar>& faceTarget, const oxUniString& text, bool chat, bool red,
                   const mgColor* color);

    // A scene from the saynete database whose "x01" is the actor and whose place is the pending
    // place, replacing the running one; false (the running one kept) when none starts.
    bool StartSaynete(const char* path);
    // With an actor and a running scene: the scene ended and, unless a move waits in the list,
    // the position told to the visitors.
    void StopSaynete();
    // When the actor stands elsewhere than the target position, the target position becomes the
    // actor's and the visitors are told.
    void SendPRSToVisitors();
    // The first point of the actor's box the ray's segment meets; false without an actor.
    bool RayTest(const mmRay& ray, P3f& hit) const;

    // Every change keeps the status it replaces as the previous one.
    void SetStatus(lavEStatus status)
    {
        m_ePreviousStatus = m_eStatus;
        m_eStatus = status;
    }
    lavEStatus GetStatus() const { return m_eStatus; }
    lavEStatus GetPreviousStatus() const { return m_ePreviousStatus; }

    // The global Lua function "AVATAR_SendPRSToVisitors" called without arguments; a missing
    // function is an Error on "SCRIPT", a Lua error goes to the script state's report.
    static void s_CallSendPRSToVisitors();
    // Whether a motion name can be put into an emote scene's file name: not empty, no folder
    // separator, no "..".
    static bool s_IsMotionNameSafe(const oxString& motion);

private:
    void StepBuild();
    // True when a command was taken.
    bool StepIdle(const cglTimeDesc& time);
    void StepMove();
    void StepMotion();
    void StepSaynete();
    void StepChat();
    void RunCommandStep();
    bool IsLocalOrFacedByLocal() const;
    void HideChatBalloon();
    void DestroySaynete();
    // The actor of the prototype, with its attachments, in a factory handle; empty without one.
    static lsnActorPtr SpawnFrom(const lsnPrototypePtr& prototype);

    lavAvatarDesc m_Desc;
    lsnPrototypePtr m_pOwnPrototype;
    lsnActorPtr m_pActor;
    lavEStatus m_eStatus = lavEStatus_UNDEFINED;
    lavEStatus m_ePreviousStatus = lavEStatus_UNDEFINED;
    std::unique_ptr<std::vector<lavAvatarCommand>> m_pCtCommands;
    s32 m_iCurrentStamp = -1;
    ceEntity* m_pPlace = nullptr;
    ceEntity* m_pPendingPlace = nullptr;
    mmTransform m_Target;
    oxString m_strMotion;
    bool m_bLoop = true;
    oxString m_strSaynetePath;
    lsnSaynete* m_pSaynete = nullptr;
    boost::shared_ptr<lavAvatar> m_pFaceTarget;
    oxUniString m_strChatText;
    bool m_bChat = true;
    bool m_bRed = false;
    mgColor m_ChatColor{255, 255, 255, 255};
    ggTextBalloonPtr m_pNameBalloon;
    f32 m_fHeadHeight = s_fDefaultHeadHeight;
    std::vector<P3f> m_vGivenPath;
    bool m_bPathGiven = false;
    bool m_bInstant = false;
    bool m_bVisitor = false;
    fxEffectPtr m_pChatBalloon;
    oxString m_strRefusedDescription;
};
