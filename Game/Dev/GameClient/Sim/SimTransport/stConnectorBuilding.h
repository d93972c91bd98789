#pragma once
// The plug of a building on the transport network, as a building position uses
// it: set up, reset and saved, never connected to the network.
#include "mmPnt.h"
#include "stConnectorBase.h"

class cbSave;
class oxStreamIO;

class stConnectorBuilding : public stConnectorBase
{
public:
    enum : u16
    {
        E_BUILDING_CHUNK_VERSION = 5,
    };
    enum : s32
    {
        E_CLASS_TYPE = 3,
    };

    stConnectorBuilding() : stConnectorBase(stEConnectorKind_BUILDING) {}
    ~stConnectorBuilding() override = default;

    bool IsKindOf(stEConnectorKind kind) const override
    {
        return kind == stEConnectorKind_BUILDING || stConnectorBase::IsKindOf(kind);
    }
    void Reset() { m_pOwner = nullptr; }
    using stConnectorBase::Serialize;
    // Its base chunk, empty while it has no plugs.
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);
    bool IsConnected(s32 vehicleType) const;
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
    // The outward direction of the first connected plug, else of the first plug;
    // false (out untouched) without plugs.
    bool GetPlugDirection(P2f& out) const
    {
        (void)out;
        return false;
    }
    // Has every line on its plugs rebuilt; nothing to do without plugs.
    void RefreshLines() {}
};
