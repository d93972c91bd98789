// Updates of the game client and its catalogue: bench data and the game status
// go out as the scripts give them; the patch descriptions that come back are
// only carried, nothing here fetches or opens the files they name.
include "rzsRpc.thrift"
include "upcliTypes.thrift"

service vkUpdateClientService extends rzsRpc.rzsRpc
{
    oneway void SendBenchData(1: string _strBenchData) (vk.typeid = "187", vk.dir = "request")
    oneway void SendGameStatus(1: i32 _MyVersionNumber, 2: string _strGameData) (vk.typeid = "188", vk.dir = "request")
    oneway void RequestGameClientUpdateInfo(1: i32 _MyVersionNumber, 2: i32 _TargetVersionNumber = -1) (vk.typeid = "189", vk.dir = "request")
    oneway void RequestGameCatalogueUpdateInfo(1: i32 _MyVersionNumber, 2: i32 _TargetVersionNumber = -1) (vk.typeid = "190", vk.dir = "request")
    oneway void NotifyGameClientUpdateInfo(1: upcliTypes.upcliError _rErr, 2: i32 _VersionNumber, 3: list<upcliTypes.upcliPatchInfo> _ListPatchInfo) (vk.typeid = "191", vk.dir = "notification")
    oneway void NotifyGameCatalogueUpdateInfo(1: upcliTypes.upcliError _rErr, 2: i32 _VersionNumber, 3: list<upcliTypes.upcliCatalogueUpdateInfo> _ListCatalogueUpdateInfo) (vk.typeid = "192", vk.dir = "notification")
    oneway void NotifySendGameStatus(1: upcliTypes.upcliError _rErr) (vk.typeid = "193", vk.dir = "notification")
} (vk.start = "186", vk.end = "194")
