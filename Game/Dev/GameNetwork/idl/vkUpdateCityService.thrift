// Live updates of the cities of a planet: the client asks for the batches after
// the last one it holds and may stop them; the server sends one batch a message.
//   vk.move = "true"  the handler moves the decoded batch into the queued record
include "rzsRpc.thrift"
include "upcTypes.thrift"

service vkUpdateCityService extends rzsRpc.rzsRpc
{
    oneway void RequestCityUpdate(1: i32 _LastBatchId, 2: i32 _PlanetId) (vk.typeid = "182", vk.dir = "request")
    oneway void StopCityUpdate() (vk.typeid = "183", vk.dir = "request")
    oneway void NotifyCityUpdate(1: upcTypes.upcError _Error, 2: upcTypes.upcBatch _CityBatch, 3: i32 _NbBatchToExpect) (vk.typeid = "184", vk.dir = "notification", vk.move = "true")
} (vk.start = "181", vk.end = "185")
