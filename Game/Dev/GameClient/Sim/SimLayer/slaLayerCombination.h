#pragma once
// The COMBINATION layer in its least form: the kind, its chunk, and the base
// behaviour for values and shapes.
#include "slaLayerBase.h"

class slaLayerCombination : public slaLayerBase
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };

    slaLayerCombination();
    ~slaLayerCombination() override;

    // Version 3 and later hold the common part; version 2 nothing; older ones are skipped.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_COMBINATION; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_COMBINATION; }
};
