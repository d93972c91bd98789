// Main menu. Its messages join with the screens that use them.
include "rzsRpc.thrift"

service vkMainMenuService extends rzsRpc.rzsRpc
{
} (vk.start = " planets, regions and cities of the player", vk.end = "110:180")
