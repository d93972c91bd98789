// The game's terrain: every technique of Landscape.fx, and the sim-info views of the game.
// "tSimInfosLandscape": the lit terrain under the game's data layers (GameLayersTex, over the
// map, blended by its alpha); "tSimInfosTextureLandscape": the sim-info texture (SimInfosTex)
// over the map, lit; "tReliefLandscape": the relief alone, a grey lit by the sun.
#include "Landscape.fx"

float4 SimInfosLandscapePS(TerrainOut i) : SV_Target
{
    float4 terrain = TerrainPS(i);
    float4 layer = GameLayersTex.Sample(MapSampler, i.MapUv);
    return float4(lerp(terrain.rgb, layer.rgb, layer.a), 1);
}

float4 ReliefPS(TerrainOut i) : SV_Target
{
    return float4(0.75 * Lighting(TerrainNormal(i.MapUv)), 1);
}

technique11 tSimInfosLandscape
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND SimInfosLandscapePS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 tSimInfosTextureLandscape
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND SimInfosEditorPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 tReliefLandscape
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND ReliefPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}
