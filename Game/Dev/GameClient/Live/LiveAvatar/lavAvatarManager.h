#pragma once
// The players' avatars in the city, by name (case-sensitive): each keeps its
// description, the transform it was last sent to and the moves queued for it.
// The view layer's avatar manager derives from this one and is its instance.
#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmTransform.h"
#include "mpColor.h"
#include "oxRandom.h"
#include "oxString.h"

class ceEntity;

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

// The avatar's state: CREATED asks for the actor to be built again.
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

class lavAvatar
{
public:
    enum : s32
    {
        E_COMMAND_MOVE = 4,
        E_COMMAND_MOTION = 5,
        E_COMMAND_SAYNETE = 6,
        E_COMMAND_CHAT = 7,
    };

    explicit lavAvatar(const lavAvatarDesc& desc) : m_Desc(desc) {}

    const lavAvatarDesc& GetDesc() const { return m_Desc; }
    void SetDescription(const oxString& description) { m_Desc.m_strDescription = description; }
    const mmTransform& GetTarget() const { return m_Target; }
    mmTransform GetPRS() const { return m_Target; }
    bool IsInstant() const { return m_bInstant; }
    const std::vector<lavAvatarCommand>& GetCommands() const { return m_vCommands; }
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
    void SetInstant(bool instant) { m_bInstant = instant; }
    // Every change keeps the status it replaces as the previous one.
    void SetStatus(lavEStatus status)
    {
        m_ePreviousStatus = m_eStatus;
        m_eStatus = status;
    }
    lavEStatus GetStatus() const { return m_eStatus; }
    lavEStatus GetPreviousStatus() const { return m_ePreviousStatus; }

private:
    lavAvatarDesc m_Desc;
    mmTransform m_Target;
    bool m_bInstant = false;
    std::vector<lavAvatarCommand> m_vCommands;
    s32 m_iCurrentStamp = -1;
    ceEntity* m_pPlace = nullptr;
    ceEntity* m_pPendingPlace = nullptr;
    oxString m_strMotion;
    bool m_bLoop = true;
    oxString m_strSaynetePath;
    boost::shared_ptr<lavAvatar> m_pFaceTarget;
    oxUniString m_strChatText;
    bool m_bChat = true;
    bool m_bRed = false;
    mgColor m_ChatColor{255, 255, 255, 255};
    f32 m_fHeadHeight = 1.7f;
    std::vector<P3f> m_vGivenPath;
    bool m_bPathGiven = false;
    lavEStatus m_eStatus = lavEStatus_CREATED;
    lavEStatus m_ePreviousStatus = lavEStatus_UNDEFINED;
};

class lavAvatarManager : public cmBaseManager, public cmManagerInstance<lavAvatarManager>
{
public:
    static constexpr const char* s_szInstanceName = "lavAvatarManager";
    static constexpr const char* s_szInstanceModule = "clSingleton<>";
    static constexpr const char* s_szInstanceTaken = "Corruption!";

    lavAvatarManager();
    ~lavAvatarManager() override;

    // The base's; the avatar table starts empty.
    bool Init() override;
    // Avatars left at this point are a fault (reported); they go all the same.
    bool Exit() override;
    // Every avatar goes, then the base's.
    bool Stop() override;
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
    u32 GetAvatarCount() const { return (u32)m_mAvatars.size(); }
    // The local avatar is forgotten and the table emptied.
    void ClearAvatars();

private:
    std::map<std::string, boost::shared_ptr<lavAvatar>> m_mAvatars;
    boost::shared_ptr<lavAvatar> m_pLocalAvatar;
    oxRandom m_Random;
};
