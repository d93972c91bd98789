#pragma once
// One data layer over the map, known by its layer name value. The height layer
// answers the terrain height of the landscape attached to it, 0 without one.
#include <functional>

#include "mmPnt.h"
#include "oxString.h"
#include "oxTypes.h"

class sbCoBasePosition;

enum : s32
{
    slaELayerName_ActiveCityLinkInterCity_road = 1,
    slaELayerName_Heightmap = 15,
    slaELayerName_Soilmap = 29,
};

class slaLayerBase
{
public:
    typedef std::function<f32(f32 x, f32 y)> HeightSource;

    explicit slaLayerBase(s32 layerName, const char* name = "") : m_iLayerName(layerName), m_sName(name ? name : "") {}
    virtual ~slaLayerBase() = default;

    s32 GetLayerName() const { return m_iLayerName; }
    // The layer's name as the data and the scripts spell it.
    const oxString& GetName() const { return m_sName; }
    // The terrain height at (x, y); 0 when no landscape is attached.
    f32 GetHeight(f32 x, f32 y) const { return m_fnLandscape ? m_fnLandscape(x, y) : 0.0f; }
    // Attaches (or, empty, detaches) the landscape's height map.
    void SetLandscape(const HeightSource& source) { m_fnLandscape = source; }

    // The value at the position of a component (the second argument is unused).
    virtual f32 GetValue(sbCoBasePosition* position, void* unused) const;
    // The value at a point (x and y used); 0 for a layer without data.
    virtual f32 GetValueAt(const P3f& position) const;

private:
    s32 m_iLayerName;
    oxString m_sName;
    HeightSource m_fnLandscape;
};
