// Updates of the game client and its catalogue. Its messages join with the screens that use them.
include "rzsRpc.thrift"

service vkUpdateClientService extends rzsRpc.rzsRpc
{
} (vk.start = "186", vk.end = "194")
