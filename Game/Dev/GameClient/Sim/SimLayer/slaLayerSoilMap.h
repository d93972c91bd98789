#pragma once
// The SOILMAP layer: the common layer data, and the level's soil as its value when
// the level has a soil map (0 without one).
#include <functional>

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
    f32 GetValueAt(const P3f& position) override { return m_fnSoil ? m_fnSoil(position.x, position.y) : 0.0f; }

    typedef std::function<f32(f32 x, f32 y)> SoilSource;
    // Attaches (or, empty, detaches) the level's soil; not saved, the level brings it.
    void SetSoilSource(const SoilSource& source) { m_fnSoil = source; }
    bool HasSoilSource() const { return (bool)m_fnSoil; }

private:
    SoilSource m_fnSoil;
};
