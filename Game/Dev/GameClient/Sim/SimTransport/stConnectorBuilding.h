#pragma once
// The plug of a building on the transport network. Its plugs come later; here
// the least a building position needs: set up, reset, saved, never connected.
#include "mmPnt.h"
#include "oxTypes.h"

class cbSave;
class oxStreamIO;

class stConnectorBuilding
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 5,
    };
    enum : s32
    {
        E_CLASS_TYPE = 3,
    };

    stConnectorBuilding() = default;
    virtual ~stConnectorBuilding() = default;

    bool Init(void* owner)
    {
        m_pOwner = owner;
        return true;
    }
    void Reset() { m_pOwner = nullptr; }
    // Its base chunk, empty while it has no plugs.
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);
    bool IsConnected(s32 vehicleType) const;
    u32 GetPlugCount() const { return 0; }
    // The outward direction of the first connected plug, else of the first plug;
    // false (out untouched) without plugs.
    bool GetPlugDirection(P2f& out) const
    {
        (void)out;
        return false;
    }
    // Has every line on its plugs rebuilt; nothing to do without plugs.
    void RefreshLines() {}
    void* GetOwner() const { return m_pOwner; }

private:
    void* m_pOwner = nullptr;
};
