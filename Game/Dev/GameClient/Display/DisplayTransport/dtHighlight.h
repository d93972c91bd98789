#pragma once
// The road highlight colours: turns a highlight colour and an opacity into a horizontal
// coordinate of the highlight strip texture (inside the colour's atlas cell), and such a
// coordinate back into a colour read from the strip's first texel row.
#include "dtHighlightState.h"
#include "mpColor.h"
#include "oxString.h"
#include "oxVector.h"

class taAtlas;

class dtHighlight
{
public:
    static constexpr const char* k_AtlasPath = "Data/Engine/Road/road_highlight_atlas.xml";
    static constexpr const char* k_RampPath = "Data/Engine/Road/road_highlight_atlas.tga";
    // Wider strips are refused: the shaders sample one row of at most this many texels.
    static constexpr u32 k_MaxRampWidth = 4096;

    dtHighlight();
    ~dtHighlight();
    dtHighlight(const dtHighlight&) = delete;
    dtHighlight& operator=(const dtHighlight&) = delete;

    // Creates the atlas and loads the road highlight atlas file into it; true (a file that does
    // not load leaves an atlas without cells, so every colour gets the half-texel coordinate).
    bool Init();
    bool InitFromFile(const char* atlasPath);
    bool ReloadRamp();
    bool LoadRamp(const oxString& path);

    // Opacity t (0 to 1) inside the colour's cell; 0 before Init. A colour outside the
    // thirteen named ones is refused (reported once) and gets half a texel.
    f32 GetCoordinate(dtEHighlightColor color, f32 t);
    mgColor GetRampColor(f32 u) const;

    const oxVector<mgColor>& GetRamp() const { return m_vRamp; }
    const taAtlas* GetAtlas() const { return m_pAtlas; }

private:
    f32 HalfTexel() const;

    taAtlas* m_pAtlas = nullptr;
    f32 m_aCache[dtEHighlightColor_COUNT][2];
    oxVector<mgColor> m_vRamp;
    bool m_bReportedBadColor = false;
};
