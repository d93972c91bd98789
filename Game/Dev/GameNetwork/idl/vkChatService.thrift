// Chat lines, channels, the list of players present and abuse reports.
include "rzsRpc.thrift"

service vkChatService extends rzsRpc.rzsRpc
{
    oneway void Chat(1: string _strMsg) (vk.typeid = "62", vk.dir = "request")
    oneway void Who() (vk.typeid = "63", vk.dir = "request")
    oneway void Report(1: i32 _AbuseType, 2: string _AbusingPlayer, 3: string _Message) (vk.typeid = "64", vk.dir = "request")
    oneway void NotifyChat(1: i32 _iType, 2: string _strFrom, 3: string _strMsg, 4: i8 _eFlag) (vk.typeid = "65", vk.dir = "notification")
    oneway void NotifyChatChannel(1: i32 _iId, 2: string _strFrom, 3: string _strMsg, 4: i8 _eFlag) (vk.typeid = "66", vk.dir = "notification")
    oneway void NotifyReport(1: bool _Status, 2: string _ErrorMessage) (vk.typeid = "67", vk.dir = "notification")
    oneway void NotifyUnknownName(1: string _Name) (vk.typeid = "68", vk.dir = "notification")
    oneway void NotifyWho(1: list<string> _UserList) (vk.typeid = "69", vk.dir = "notification")
} (vk.start = "61", vk.end = "70")
