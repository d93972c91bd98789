#pragma once
// The HEIGHTMAP layer: the terrain height as a layer. The landscape, above the
// simulation, installs its height function; without one the height is 0.
#include <functional>

#include "slaLayerBase.h"

class slaLayerHeightmap : public slaLayerBase
{
public:
    typedef std::function<f32(f32 x, f32 y)> HeightSource;
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };

    slaLayerHeightmap();
    ~slaLayerHeightmap() override;

    // A chunk of version 1 holding nothing; a version-0 chunk holds a nested one, skipped.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_HEIGHTMAP; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_HEIGHTMAP; }
    f32 GetValueAt(const P3f& position) override { return GetHeight(position.x, position.y); }

    // The terrain height at (x, y); 0 without a landscape.
    f32 GetHeight(f32 x, f32 y) const { return m_fnLandscape ? m_fnLandscape(x, y) : 0.0f; }
    // Attaches (or, empty, detaches) the landscape's height function with the map's
    // width in world units.
    void SetLandscape(const HeightSource& source, f32 size = 0.0f)
    {
        m_fnLandscape = source;
        m_fLandscapeSize = source ? size : 0.0f;
    }
    bool HasLandscape() const { return (bool)m_fnLandscape; }
    // The landscape's map width; 0 without a landscape.
    f32 GetLandscapeSize() const { return m_fLandscapeSize; }

private:
    HeightSource m_fnLandscape;
    f32 m_fLandscapeSize = 0.0f;
};
