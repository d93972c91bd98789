// Main menu: planets, regions and cities of the player. Its messages join
// with the screens that use them.
include "rzsRpc.thrift"

service vkMainMenuService extends rzsRpc.rzsRpc
{
} (vk.start = "110", vk.end = "180")
