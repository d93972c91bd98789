// Trading of tokens, contracts and blueprints. Its messages join with the screens that use them.
include "rzsRpc.thrift"

service vkTradingService extends rzsRpc.rzsRpc
{
} (vk.start = "71", vk.end = "109")
