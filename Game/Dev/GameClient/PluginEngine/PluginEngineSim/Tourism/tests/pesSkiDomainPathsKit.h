#pragma once
// A connector of three plugs that it owns, for the domain path tests.
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "strTrackTypes.h"

class pesPathTestConnector : public stConnectorBase
{
public:
    explicit pesPathTestConnector(stEConnectorKind kind) : stConnectorBase(kind)
    {
        for (stConnectorPlug& plug : m_aPlugs)
            plug.SetOwner(this);
    }
    u32 GetPlugCount() const override { return 3; }
    stConnectorPlug* GetPlug(u32 index) const override
    {
        return index < 3 ? const_cast<stConnectorPlug*>(&m_aPlugs[index]) : nullptr;
    }

private:
    stConnectorPlug m_aPlugs[3];
};
