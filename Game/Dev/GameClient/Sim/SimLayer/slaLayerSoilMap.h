#pragma once
// The SOILMAP layer: the common layer data only, no values of its own.
#include "slaLayerBase.h"

class slaLayerSoilMap : public slaLayerBase
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    slaLayerSoilMap();
    ~slaLayerSoilMap() override;

    // A chunk of version 0 holding nothing.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_SOILMAP; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_SOILMAP; }
};
