// Presence on the online servers: login, profile, avatar, friends, private messages, assets.
include "rzsRpc.thrift"

struct logError
{
    1: i32 m_nCode
    2: string m_strMsg
}

struct logFriend
{
    1: i32 m_Id
    2: string m_Name
} (netapi.vector = "logFriendVector")

struct logPM
{
    1: string m_From
    2: string m_Message
}

struct logThriftAsset
{
    1: i32 m_Id
    2: string m_Name
    3: string m_Description
    4: string m_URL
    5: i32 m_Price
    6: string m_Expiration
} (netapi.vector = "logAssetVector")

struct logPlayerProfile
{
    1: string m_strNickname
    2: i32 m_uPOExpirationDate
    3: i32 m_uCredits
    4: i32 m_uPendingMessages
    5: string m_strCountry
}

// Ids 32 and 47 name no message.
service vkLoginService extends rzsRpc.rzsRpc
{
    oneway void Ping(1: i32 _EmitDate) (vk.typeid = "26", vk.dir = "request")
    oneway void GetServerKey() (vk.typeid = "27", vk.dir = "request")
    oneway void Login(1: string _Login, 2: string _Password, 3: string _MacAddress) (vk.typeid = "28", vk.dir = "request")
    oneway void Login2(1: string _strLogin, 2: string _strPassword, 3: string _strMacAddress, 4: string _strCookie) (vk.typeid = "29", vk.dir = "request")
    oneway void ReLogin(1: string _Login, 2: string _Cookie, 3: string _MacAddress) (vk.typeid = "30", vk.dir = "request")
    oneway void Logout() (vk.typeid = "31", vk.dir = "request")
    oneway void GetMyNickname() (vk.typeid = "33", vk.dir = "request")
    oneway void GetMyProfile() (vk.typeid = "34", vk.dir = "request")
    oneway void GetAvatar(1: string _Nickname) (vk.typeid = "35", vk.dir = "request")
    oneway void SetAvatar(1: string _Login, 2: string _Avatar) (vk.typeid = "36", vk.dir = "request")
    oneway void SetPublicKey(1: string _PubMod, 2: string _PubExp) (vk.typeid = "37", vk.dir = "request")
    oneway void ListFriends() (vk.typeid = "38", vk.dir = "request")
    oneway void AddFriend(1: string _Name, 2: string _Message) (vk.typeid = "39", vk.dir = "request")
    oneway void DelFriend(1: string _Name, 2: string _Message) (vk.typeid = "40", vk.dir = "request")
    oneway void SendPrivateMessage(1: string _Name, 2: string _Message) (vk.typeid = "41", vk.dir = "request")
    oneway void RetrievePrivateMessage() (vk.typeid = "42", vk.dir = "request")
    oneway void GetAssetList() (vk.typeid = "43", vk.dir = "request")
    oneway void NotifyPing(1: i32 _EmitDate) (vk.typeid = "44", vk.dir = "notification")
    oneway void NotifyLogin(1: logError _Error, 2: string _strCookie) (vk.typeid = "45", vk.dir = "notification")
    oneway void NotifyLogout(1: logError _Error) (vk.typeid = "46", vk.dir = "notification")
    oneway void NotifyPlayerLoginAction(1: string _strNickname, 2: i32 _eAction) (vk.typeid = "48", vk.dir = "notification")
    oneway void NotifyServerKey(1: string _ServerMod, 2: string _ServerExp) (vk.typeid = "49", vk.dir = "notification")
    oneway void NotifyGetMyNickname(1: logError _Error, 2: string _MyNickname) (vk.typeid = "50", vk.dir = "notification")
    oneway void NotifyGetMyProfile(1: logError _Error, 2: logPlayerProfile _Profile) (vk.typeid = "51", vk.dir = "notification")
    oneway void NotifyGetAvatar(1: logError _Error, 2: string _Nickname, 3: string _Filename, 4: string _Filehash) (vk.typeid = "52", vk.dir = "notification")
    oneway void NotifySetAvatar(1: logError _Error) (vk.typeid = "53", vk.dir = "notification")
    oneway void NotifyListFriends(1: list<logFriend> _Friends, 2: logError _Error) (vk.typeid = "54", vk.dir = "notification")
    oneway void NotifyAddFriend(1: logError _Error) (vk.typeid = "55", vk.dir = "notification")
    oneway void NotifySendPrivateMessage(1: logError _Error) (vk.typeid = "56", vk.dir = "notification")
    oneway void NotifyReceivePrivateMessages(1: list<logPM> _Messages, 2: logError _Error) (vk.typeid = "57", vk.dir = "notification")
    oneway void NotifySetPublicKey(1: logError _Error) (vk.typeid = "58", vk.dir = "notification")
    oneway void NotifyGetAssetList(1: list<logThriftAsset> _AssetList, 2: logError _Error) (vk.typeid = "59", vk.dir = "notification")
} (vk.start = "25", vk.end = "60")
