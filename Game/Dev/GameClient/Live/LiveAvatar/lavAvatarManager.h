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
    };

    explicit lavAvatar(const lavAvatarDesc& desc) : m_Desc(desc) {}

    const lavAvatarDesc& GetDesc() const { return m_Desc; }
    void SetDescription(const oxString& description) { m_Desc.m_strDescription = description; }
    const mmTransform& GetTarget() const { return m_Target; }
    bool IsInstant() const { return m_bInstant; }
    const std::vector<lavAvatarCommand>& GetCommands() const { return m_vCommands; }

    // The target becomes the transform and a move is queued with stamp -1.
    void QueueMove(const mmTransform& target);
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
    // Every avatar goes.
    bool Exit() override;

    // A new avatar registered under its name (one of that name is replaced); empty
    // for an empty name. The local one becomes the local avatar.
    virtual boost::shared_ptr<lavAvatar> Create(const lavAvatarDesc& desc, s32 stamp);
    // False, reported, for a name not in the table.
    virtual bool Destroy(const char* name);
    // Queues a move to the transform; false, reported, for an unknown name.
    virtual bool SetPRS(const char* name, const mmTransform& target, s32 stamp);
    // The instant flag is set, then as above.
    bool SetPRS(const char* name, const mmTransform& target, bool instant, s32 stamp);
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
