// The terrain. A vertex of a patch sits at PlacementRect.xy + (u, v) * PlacementRect.zw in world
// metres (x and y centred on the map) at its raw height times WorldSize.z, seen through
// ViewProj; streams 0 (u, v, u', v') and 1 (h, h') are the terrain declaration's.
//
// "t0": the baked map colour DiffTex, over which the five height layers blend (band
// LayersHeight.x to .y with edges of LayersHeight.z moved by the noise volume times
// LayersPerturbation.x; each layer mixes its four atlas slots by the noise) and the rock
// textures on slopes steeper than Slope.x (the layers from LayerCount on are left out); the four
// detail textures (DetailTex, one per channel) modulate it near the camera, 128 being neutral:
// DetailMaskTex's red, green and blue weigh
// details 0 to 2, what they leave of 1 weighs detail 3, and its alpha scales all four; the
// result is lit by saturate(N . SunDir) times SunColor, N from NormTex (x in blue, y in alpha, z completing it).
float4x4 ViewProj;
float3 EyePos;
float4 WorldSize = float4(4096, 4096, 4096, 0);
float3 SunDir = float3(0, 0, 1);
float4 SunColor = float4(1, 1, 1, 1);

float4 PlacementRect = float4(0, 0, 1, 1);
float4 LodFactor = float4(0.8333, 0.1667, 1, 0);
float TotalOffset = 0;
float2 Slope = float2(0.5, 5);
float4 LayersMix[5];
float4 LayersNoiseTiling[5];
float4 LayersRect[5];
float4 LayersHeight[5];
float4 LayersPerturbation[5];
float LayerCount = 5;
float4 DetailFarTiling = float4(0.5, 0.5, 0.5, 0.5);
float4 DetailNearTiling = float4(0.5, 0.5, 0.5, 0.5);
float2 DetailDistance = float2(0, 0);
float ReflectionClipHeight;
float4 PatchDebugColor = float4(0, 1, 0, 1);

Texture2D NormTex;
Texture2D DiffTex;
Texture2D DetailMaskTex;
Texture2D DetailTex;
Texture2D AtlasTex0;
Texture2D AtlasTex1;
Texture2D AtlasTex2;
Texture2D AtlasTex3;
Texture2D RockTex0;
Texture2D RockTex1;
Texture2D RockTex2;
Texture2D RockTex3;
Texture3D NoiseTex;
Texture2D SimInfosTex;
Texture2D GameLayersTex;

SamplerState MapSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
};

SamplerState TiledSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Wrap;
    AddressV = Wrap;
    AddressW = Wrap;
};

RasterizerState TerrainRaster
{
    CullMode = NONE;
};

RasterizerState TerrainWire
{
    CullMode = NONE;
    FillMode = WIREFRAME;
};

DepthStencilState TerrainDepth
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS_EQUAL;
};

static const float kNeutralDetail = 128.0 / 255.0;

struct TerrainIn
{
    float2 Uv : POSITION0;
    float2 Target : POSITION1;
    float2 Height : POSITION2;
};

struct TerrainOut
{
    float4 Pos : SV_Position;
    float2 MapUv : TEXCOORD0;
    float3 World : TEXCOORD1;
};

TerrainOut TerrainVS(TerrainIn i)
{
    TerrainOut o;
    float2 xy = PlacementRect.xy + i.Uv * PlacementRect.zw;
    o.World = float3(xy, i.Height.x * WorldSize.z);
    o.Pos = mul(float4(o.World, 1), ViewProj);
    o.MapUv = xy / WorldSize.xy + 0.5;
    return o;
}

float3 TerrainNormal(float2 mapUv)
{
    float4 n = NormTex.Sample(MapSampler, mapUv);
    float2 xy = float2(n.b, n.a) * 2 - 1;
    return float3(xy, sqrt(saturate(1 - dot(xy, xy))));
}

float3 Lighting(float3 normal)
{
    return saturate(dot(normal, SunDir)) * SunColor.rgb;
}

float3 AtlasSample(int slot, float2 uv)
{
    if (slot == 0)
        return AtlasTex0.Sample(TiledSampler, uv).rgb;
    if (slot == 1)
        return AtlasTex1.Sample(TiledSampler, uv).rgb;
    if (slot == 2)
        return AtlasTex2.Sample(TiledSampler, uv).rgb;
    return AtlasTex3.Sample(TiledSampler, uv).rgb;
}

// Layer L's four slots mixed by the noise: 1 with 2, 3 with 4, then the two results.
float3 LayerColour(int L, float3 world)
{
    float2 tile = frac(world.xy / WorldSize.xy * LayersRect[L].z * 64);
    float2 uv = LayersRect[L].xy + tile * float2(0.25, 0.5);
    float4 tiling = LayersNoiseTiling[L];
    float n12 = NoiseTex.Sample(TiledSampler, world * 0.001 * tiling.y).r;
    float n34 = NoiseTex.Sample(TiledSampler, world * 0.001 * tiling.z).g;
    float nMain = NoiseTex.Sample(TiledSampler, world * 0.001 * tiling.x).b;
    float sharp = 1 / max(tiling.w, 0.0001);
    float m12 = saturate((n12 - LayersMix[L].y) * sharp + 0.5);
    float m34 = saturate((n34 - LayersMix[L].z) * sharp + 0.5);
    float mMain = saturate((nMain - LayersMix[L].x) * sharp + 0.5);
    float3 c12 = lerp(AtlasSample(0, uv), AtlasSample(1, uv), m12);
    float3 c34 = lerp(AtlasSample(2, uv), AtlasSample(3, uv), m34);
    return lerp(c12, c34, mMain);
}

// 1 inside the layer's band, 0 outside it, with edges of the band's transition moved by noise.
float LayerWeight(int L, float3 world)
{
    float raw = world.z / max(WorldSize.z, 0.0001);
    float noise = NoiseTex.Sample(TiledSampler, world * 0.001 * LayersPerturbation[L].y).a;
    float h = raw + (noise - 0.5) * LayersPerturbation[L].x;
    float edge = max(LayersHeight[L].z, 0.0001);
    return saturate((h - LayersHeight[L].x) / edge + 1) * saturate((LayersHeight[L].y - h) / edge + 1);
}

// The layers 0 to LayerCount - 1 blend in order. The terrain shader leaves out the layers after
// the last one a drawn height can reach (their weight is 0 on every pixel, so the colour is the
// same); the count bounds a loop rather than gating a branch because a software rasteriser steps
// over a loop none of its pixels enters but runs both sides of a branch (a bound the compiler
// could see, such as min(count, 5), would let it unroll the loop back into branches).
float3 Layers(float3 colour, float3 world)
{
    int count = (int)LayerCount;
    [loop] for (int L = 0; L < count; ++L)
    {
        float w = LayerWeight(L, world);
        colour = lerp(colour, LayerColour(L, world), w);
    }
    return colour;
}

float3 Rock(float3 colour, float3 world, float3 normal)
{
    float w = saturate(((1 - normal.z) - Slope.x) * Slope.y);
    float2 uv = world.xy * 0.01;
    float3 rock = (RockTex0.Sample(TiledSampler, uv).rgb + RockTex1.Sample(TiledSampler, uv).rgb +
                   RockTex2.Sample(TiledSampler, uv).rgb + RockTex3.Sample(TiledSampler, uv).rgb) * 0.25;
    return lerp(colour, rock, w);
}

// The detail textures faded out between the near and far distances of the camera. A draw
// whose every pixel lies at or beyond a fade's distance leaves that fade's samples out (near:
// false, or far and near: false): the term they weigh is exactly 0 there.
float3 DetailTerms(float3 colour, float3 world, float2 mapUv, bool farTerm, bool nearTerm)
{
    if (!farTerm && !nearTerm)
        return colour;
    float distance = length(world - EyePos);
    float farFade = saturate(1 - distance * DetailDistance.x);
    float nearFade = saturate(1 - distance * DetailDistance.y);
    float4 far = float4(DetailTex.Sample(TiledSampler, world.xy * DetailFarTiling.x).r,
                        DetailTex.Sample(TiledSampler, world.xy * DetailFarTiling.y).g,
                        DetailTex.Sample(TiledSampler, world.xy * DetailFarTiling.z).b,
                        DetailTex.Sample(TiledSampler, world.xy * DetailFarTiling.w).a);
    float4 near = float4(0, 0, 0, 0);
    if (nearTerm)
        near = float4(DetailTex.Sample(TiledSampler, world.xy * DetailNearTiling.x).r,
                      DetailTex.Sample(TiledSampler, world.xy * DetailNearTiling.y).g,
                      DetailTex.Sample(TiledSampler, world.xy * DetailNearTiling.z).b,
                      DetailTex.Sample(TiledSampler, world.xy * DetailNearTiling.w).a);
    float4 mask = DetailMaskTex.Sample(MapSampler, mapUv);
    float4 weights = float4(mask.rgb, saturate(1 - mask.r - mask.g - mask.b)) * mask.a;
    float amount = dot(far - kNeutralDetail, weights) * farFade;
    if (nearTerm)
        amount = dot(far - kNeutralDetail, weights) * farFade + dot(near - kNeutralDetail, weights) * nearFade;
    return colour * (1 + 2 * amount);
}

// The terrain's colour with the layers, the rock and the detail terms each drawn or left out.
float4 TerrainShade(TerrainOut i, bool layers, bool rock, bool farDetail, bool nearDetail)
{
    float3 normal = TerrainNormal(i.MapUv);
    float3 colour = DiffTex.Sample(MapSampler, i.MapUv).rgb;
    if (layers)
        colour = Layers(colour, i.World);
    if (rock)
        colour = Rock(colour, i.World, normal);
    colour = DetailTerms(colour, i.World, i.MapUv, farDetail, nearDetail);
    return float4(colour * Lighting(normal), 1);
}

float4 TerrainPS(TerrainOut i) : SV_Target { return TerrainShade(i, true, true, true, true); }

// The variants of "t0" the terrain's pass renderer picks per draw: each leaves out only terms
// whose weight is 0 on every pixel of that draw (no layer reached, no rock, a detail fade past
// its distance), so each draws the pixels "t0" draws there.
float4 t0FarDetailPS(TerrainOut i) : SV_Target { return TerrainShade(i, true, true, true, false); }
float4 t0NoDetailPS(TerrainOut i) : SV_Target { return TerrainShade(i, true, true, false, false); }
float4 t0NoRockPS(TerrainOut i) : SV_Target { return TerrainShade(i, true, false, true, true); }
float4 t0NoRockFarDetailPS(TerrainOut i) : SV_Target { return TerrainShade(i, true, false, true, false); }
float4 t0NoRockNoDetailPS(TerrainOut i) : SV_Target { return TerrainShade(i, true, false, false, false); }
float4 t0NoLayersPS(TerrainOut i) : SV_Target { return TerrainShade(i, false, true, true, true); }
float4 t0NoLayersFarDetailPS(TerrainOut i) : SV_Target { return TerrainShade(i, false, true, true, false); }
float4 t0NoLayersNoDetailPS(TerrainOut i) : SV_Target { return TerrainShade(i, false, true, false, false); }
float4 t0NoLayersNoRockPS(TerrainOut i) : SV_Target { return TerrainShade(i, false, false, true, true); }
float4 t0NoLayersNoRockFarDetailPS(TerrainOut i) : SV_Target { return TerrainShade(i, false, false, true, false); }
float4 t0NoLayersNoRockNoDetailPS(TerrainOut i) : SV_Target { return TerrainShade(i, false, false, false, false); }

float4 WireframePS(TerrainOut i) : SV_Target
{
    return PatchDebugColor;
}

float4 SimInfosEditorPS(TerrainOut i) : SV_Target
{
    float3 lit = Lighting(TerrainNormal(i.MapUv));
    return float4(SimInfosTex.Sample(MapSampler, i.MapUv).rgb * lit, 1);
}

// The layers alone, straight from the atlases, as the material editor shows them.
float4 MaterialEditPS(TerrainOut i) : SV_Target
{
    float3 normal = TerrainNormal(i.MapUv);
    float3 colour = LayerColour(0, i.World);
    colour = Layers(colour, i.World);
    colour = Rock(colour, i.World, normal);
    return float4(colour * Lighting(normal), 1);
}

// The underwater map: one full-screen triangle over a target of one texel per height sample.
// HeightMapTex holds the raw samples of the rectangle RenderDiffuseRect (x0, y0, width, height,
// normalised to the map) drawn; a texel's red is the depth of the ground below WaterHeight in
// steps of 0.1 m, saturate((WaterHeight - h x WorldSize.z) / 25.5), 0 on dry ground and 1 from
// 25.5 m down.
Texture2D HeightMapTex;
float4 RenderDiffuseRect = float4(0, 0, 1, 1);
float WaterHeight = 0;

SamplerState HeightSampler
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
};

DepthStencilState NoDepth
{
    DepthEnable = FALSE;
    DepthWriteMask = ZERO;
};

struct UnderwaterOut
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
};

// Vertices 0, 1 and 2 at uv (0, 0), (2, 0) and (0, 2): the triangle covers the whole target,
// uv (0, 0) at its top left.
UnderwaterOut UnderwaterVS(uint id : SV_VertexID)
{
    UnderwaterOut o;
    o.Uv = float2((id << 1) & 2, id & 2);
    o.Pos = float4(o.Uv.x * 2 - 1, 1 - o.Uv.y * 2, 0, 1);
    return o;
}

float4 UnderwaterHeightPS(UnderwaterOut i) : SV_Target
{
    float h = HeightMapTex.Sample(HeightSampler, i.Uv).r * WorldSize.z;
    float depth = saturate((WaterHeight - h) / 25.5);
    return float4(depth, depth, depth, 1);
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND TerrainPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 t0FarDetail
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND t0FarDetailPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 t0NoDetail
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND t0NoDetailPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 t0NoRock
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND t0NoRockPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 t0NoRockFarDetail
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND t0NoRockFarDetailPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 t0NoRockNoDetail
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND t0NoRockNoDetailPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 t0NoLayers
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND t0NoLayersPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 t0NoLayersFarDetail
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND t0NoLayersFarDetailPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 t0NoLayersNoDetail
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND t0NoLayersNoDetailPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 t0NoLayersNoRock
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND t0NoLayersNoRockPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 t0NoLayersNoRockFarDetail
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND t0NoLayersNoRockFarDetailPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 t0NoLayersNoRockNoDetail
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND t0NoLayersNoRockNoDetailPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

// "tShadowMap": the patches' depth seen through ViewProj, the light's while the shadow map renders.
float4 TerrainShadowPS(TerrainOut i) : SV_Target
{
    return float4(i.Pos.z, i.Pos.z, i.Pos.z, 1);
}

technique11 tShadowMap
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND TerrainShadowPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 tWireframe
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND WireframePS();
        SetRasterizerState(TerrainWire);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 tSimInfosTextureLandscapeEditor
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND SimInfosEditorPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 tMaterialEdit
{
    pass p0
    {
        VS_COMPILE_COMMAND TerrainVS();
        PS_COMPILE_COMMAND MaterialEditPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(TerrainDepth, 0);
    }
}

technique11 tRenderUnderwaterHeight
{
    pass p0
    {
        VS_COMPILE_COMMAND UnderwaterVS();
        PS_COMPILE_COMMAND UnderwaterHeightPS();
        SetRasterizerState(TerrainRaster);
        SetDepthStencilState(NoDepth, 0);
    }
}
