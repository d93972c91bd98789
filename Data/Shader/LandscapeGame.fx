// The game's terrain: every technique of Landscape.fx, and the sim-info views of the game.
// "tSimInfosLandscape": the lit terrain under the game's data layers: GameLayersTex, the layer
// target seen from above, covers the square of side DimensionParams.y centred on
// DimensionParams2 (its top row at the largest y); its red value is coloured through the
// sim-info gradient (SimInfosGradientTex, read along its middle row) and laid over the terrain
// by its alpha; without a layer target (DimensionParams.y 0) the terrain is as "t0" draws it.
// "tSimInfosTextureLandscape": the sim-info texture (SimInfosTex) over the map, lit;
// "tReliefLandscape": the relief alone, a grey lit by the sun.
#include "Landscape.fx"

Texture2D SimInfosGradientTex;
float3 DimensionParams;
float2 DimensionParams2;

SamplerState GradientSampler
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 SimInfosLandscapePS(TerrainOut i) : SV_Target
{
    float4 terrain = TerrainPS(i);
    if (DimensionParams.y <= 0)
        return terrain;
    float2 offset = (i.World.xy - DimensionParams2) / DimensionParams.y;
    float4 layer = GameLayersTex.Sample(MapSampler, float2(0.5 + offset.x, 0.5 - offset.y));
    float4 colour = SimInfosGradientTex.Sample(GradientSampler, float2(saturate(layer.r), 0.5));
    return float4(lerp(terrain.rgb, colour.rgb, saturate(layer.a)), 1);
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
