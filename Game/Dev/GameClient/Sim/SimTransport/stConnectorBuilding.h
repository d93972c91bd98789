#pragma once
// The plug of a building on the transport network. Its plugs come later; here
// the least a building position needs: set up, reset, saved, never connected.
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
    void* GetOwner() const { return m_pOwner; }

private:
    void* m_pOwner = nullptr;
};
