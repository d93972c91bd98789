#pragma once
// One row of the send table: the client writer of a request type. The rows
// are generated from the service definitions; the network thread keys its
// send table on them and wraps each written message in a packet.
#include "oxTypes.h"

class phmServiceId;
class rzsRpcClient;
class vknContainer;

struct vknSendRow
{
    s32 m_iType;                    // request record type id
    const phmServiceId* m_pService; // service whose client writes it
    // Writes the record as one call through the service's client; false when
    // the client or the record is not of the row's service and type.
    bool (*m_pWrite)(rzsRpcClient& client, const vknContainer& record);
};

// Every request row, in type-id order.
const vknSendRow* vknGetSendRows(u32& count);
