// Multinationals and achievements of the player's cities.
include "rzsRpc.thrift"

struct simError
{
    1: i32 m_nCode
    2: string m_strMsg
}

struct simMultinational
{
    1: i32 m_iId
    2: string m_strAlias
    3: i32 m_iTokenId
} (netapi.vector = "simMultinationalVector")

struct simMultiUnlockProgress
{
    1: i32 m_iMultiId
    2: i32 m_iProgress
} (netapi.vector = "simMultiUnlockProgressVector")

struct simAchievement
{
    1: i32 m_iId
    2: string m_strAlias
} (netapi.vector = "simAchievementVector")

service vkSimService extends rzsRpc.rzsRpc
{
    oneway void InitMulti() (vk.typeid = "196", vk.dir = "request")
    oneway void NotifyInitMulti(1: list<simMultinational> _vMultiDesc, 2: simError _Error) (vk.typeid = "197", vk.dir = "notification")
    oneway void PrepareBuildMulti(1: i32 _iCityId, 2: i32 _iMultiId) (vk.typeid = "198", vk.dir = "request")
    oneway void NotifyPrepareBuildMulti(1: simError _Error) (vk.typeid = "199", vk.dir = "notification")
    oneway void BuildMulti(1: i32 _iCityId, 2: i32 _iMultiId) (vk.typeid = "200", vk.dir = "request")
    oneway void NotifyBuildMulti(1: simError _Error) (vk.typeid = "201", vk.dir = "notification")
    oneway void GetMultiProgress(1: i32 _iCityId) (vk.typeid = "202", vk.dir = "request")
    oneway void NotifyMultiProgress(1: i32 _iCityId, 2: list<simMultiUnlockProgress> _vProgressList, 3: simError _Error) (vk.typeid = "203", vk.dir = "notification")
    oneway void InitAchievements() (vk.typeid = "204", vk.dir = "request")
    oneway void NotifyInitAchievements(1: list<simAchievement> _vMultiDesc, 2: simError _Error) (vk.typeid = "205", vk.dir = "notification")
    oneway void CheckAchievement(1: i32 _iCityId, 2: i32 _strAchievementId) (vk.typeid = "206", vk.dir = "request")
    oneway void NotifyAchievement(1: simError _Error, 2: i32 _iCityId, 3: i32 _iAchievementId) (vk.typeid = "207", vk.dir = "notification")
    oneway void GetPlayerAchievements() (vk.typeid = "208", vk.dir = "request")
    oneway void NotifyPlayerAchievements(1: list<i32> _vAchievements) (vk.typeid = "209", vk.dir = "notification")
} (vk.start = "195", vk.end = "210")
