// Live updates of the cities of a planet. Its messages join with the screens that use them.
include "rzsRpc.thrift"

service vkUpdateCityService extends rzsRpc.rzsRpc
{
} (vk.start = "181", vk.end = "185")
