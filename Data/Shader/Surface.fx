// The surfaces laid on the terrain (zones, parks, plazas, carpets). A vertex is a world position
// in metres and TEXCOORD0 (u, v in texture units of 40 m, then the surface's texture scales u and
// v); it is raised by SurfaceBias so that it shows above the terrain it follows, seen through
// ViewProj.
//
// The colour is DiffTex at (u, v) times the scales ("OrientedScaled" techniques: the coordinates
// turned by DetailRotationOrientation (cos, -sin, sin, w) first), modulated near the camera by
// DetailTex (128 neutral) with a weight falling from 1 at DetailDistanceNF_NearTile_FarTile.x to 0
// at .y, tiled by .z near and .w far; detail coordinates are turned when the rotation's w is 1.
// The terrain's normal map NormTex lights the colour by NormalMapIntensity (0: unlit). The
// "Highlighted" techniques take the colour half way to SurfaceHighlightColor.
float4x4 ViewProj;
float3 EyePos;
float4 WorldSize = float4(4096, 4096, 4096, 0);
float3 SunDir = float3(0, 0, 1);
float4 SunColor = float4(1, 1, 1, 1);
float SurfaceBias = 0.1;
float4 DetailDistanceNF_NearTile_FarTile = float4(0, 0, 1, 1);
float4 DetailRotationOrientation = float4(1, 0, 0, 1);
float NormalMapIntensity = 0;
float4 SurfaceHighlightColor = float4(1, 1, 1, 0);

Texture2D DiffTex;
Texture2D DetailTex;
Texture2D NormTex;

SamplerState TiledSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Wrap;
    AddressV = Wrap;
};

SamplerState MapSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
};

RasterizerState SurfaceRaster
{
    CullMode = NONE;
};

DepthStencilState SurfaceDepth
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS_EQUAL;
};

struct SurfaceIn
{
    float3 Pos : POSITION0;
    float4 Uv : TEXCOORD0;
};

struct SurfaceOut
{
    float4 Pos : SV_Position;
    float4 Uv : TEXCOORD0;
    float3 World : TEXCOORD1;
};

SurfaceOut SurfaceVS(SurfaceIn i)
{
    SurfaceOut o;
    o.World = i.Pos + float3(0, 0, SurfaceBias);
    o.Pos = mul(float4(o.World, 1), ViewProj);
    o.Uv = i.Uv;
    return o;
}

float2 Turned(float2 uv)
{
    float4 r = DetailRotationOrientation;
    return float2(dot(uv, r.xy), dot(uv, float2(r.z, r.x)));
}

float3 SurfaceColor(SurfaceOut i, bool oriented)
{
    float2 uv = oriented ? Turned(i.Uv.xy) : i.Uv.xy;
    float3 colour = DiffTex.Sample(TiledSampler, uv * i.Uv.zw).rgb;

    float4 d = DetailDistanceNF_NearTile_FarTile;
    float range = d.y - d.x;
    float weight = range > 0 ? 1 - saturate((distance(i.World, EyePos) - d.x) / range) : 0;
    float2 detailUv = lerp(i.Uv.xy, Turned(i.Uv.xy), DetailRotationOrientation.w) * lerp(d.w, d.z, weight);
    float3 detail = DetailTex.Sample(TiledSampler, detailUv).rgb * 2;
    colour *= lerp(float3(1, 1, 1), detail, weight);

    float4 n = NormTex.Sample(MapSampler, i.World.xy / WorldSize.xy + 0.5);
    float2 nxy = float2(n.b, n.a) * 2 - 1;
    float3 normal = float3(nxy, sqrt(saturate(1 - dot(nxy, nxy))));
    float3 light = saturate(dot(normal, SunDir)) * SunColor.rgb;
    return colour * lerp(float3(1, 1, 1), light, NormalMapIntensity);
}

float4 DefaultPS(SurfaceOut i) : SV_Target
{
    return float4(SurfaceColor(i, false), 1);
}

float4 OrientedPS(SurfaceOut i) : SV_Target
{
    return float4(SurfaceColor(i, true), 1);
}

float4 DefaultHighlightedPS(SurfaceOut i) : SV_Target
{
    return float4(lerp(SurfaceColor(i, false), SurfaceHighlightColor.rgb, 0.5), 1);
}

float4 OrientedHighlightedPS(SurfaceOut i) : SV_Target
{
    return float4(lerp(SurfaceColor(i, true), SurfaceHighlightColor.rgb, 0.5), 1);
}

technique11 DefaultSurface
{
    pass p0
    {
        VS_COMPILE_COMMAND SurfaceVS();
        PS_COMPILE_COMMAND DefaultPS();
        SetRasterizerState(SurfaceRaster);
        SetDepthStencilState(SurfaceDepth, 0);
    }
}

technique11 OrientedScaledSurface
{
    pass p0
    {
        VS_COMPILE_COMMAND SurfaceVS();
        PS_COMPILE_COMMAND OrientedPS();
        SetRasterizerState(SurfaceRaster);
        SetDepthStencilState(SurfaceDepth, 0);
    }
}

technique11 DefaultSurfaceHighlighted
{
    pass p0
    {
        VS_COMPILE_COMMAND SurfaceVS();
        PS_COMPILE_COMMAND DefaultHighlightedPS();
        SetRasterizerState(SurfaceRaster);
        SetDepthStencilState(SurfaceDepth, 0);
    }
}

technique11 OrientedScaledSurfaceHighlighted
{
    pass p0
    {
        VS_COMPILE_COMMAND SurfaceVS();
        PS_COMPILE_COMMAND OrientedHighlightedPS();
        SetRasterizerState(SurfaceRaster);
        SetDepthStencilState(SurfaceDepth, 0);
    }
}
