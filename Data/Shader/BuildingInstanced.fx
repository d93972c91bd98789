// The buildings: geometry in its material's diffuse colour times its diffuse texture (white
// without one), darkened by the building's dirt intensity, and not drawn above its construction
// offset (a height in the model's own units, measured from its base). Drawn one by one, the
// building's values come from the per-object parameters "DirtIntensity",
// "BuildingConstructionOffset" and "HighlightColor" (half way to it by its alpha). Compiled for instancing, each vertex is placed by its instance's
// world matrix (under hardware instancing the rows TEXCOORD4 to TEXCOORD7 of stream 1, under
// shader instancing the copy's matrix of "WorldMatrices", its copy number in BLENDINDICES), and
// the matrix's fourth column carries the instance's values: element 3 the dirt intensity,
// element 7 the construction offset. "tShadowMap": the same placement seen through ViewProj (the
// light's while the shadow map renders), depth alone, both faces; nothing above the cut casts.
#include "Common.fxh"

float4x4 World;
float4x4 ViewProj;
float4 Diffuse = float4(1, 1, 1, 1);
float DirtIntensity = 0;
float BuildingConstructionOffset = 10000;
// The object's highlight colour while it is highlighted (a per-object parameter), else nothing.
float4 HighlightColor = float4(0, 0, 0, 0);
Texture2D DiffTex <string Default = "255,255,255,255";>;

SamplerState DiffSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = WRAP;
    AddressV = WRAP;
};

struct VS_BUILDING_IN
{
    float3 Pos : POSITION;
    float2 Uv : TEXCOORD0;
};

struct VS_OUT
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
    // x: the model height, y: the cut, z: the dirt intensity.
    float3 Values : TEXCOORD1;
};

VS_OUT Placed(float3 world, float2 uv, float height, float cut, float dirt)
{
    VS_OUT o;
    o.Pos = mul(float4(world, 1), ViewProj);
    o.Uv = uv;
    o.Values = float3(height, cut, dirt);
    return o;
}

#if defined(_INSTANCING_HW)
VS_OUT VS(VS_BUILDING_IN v, float4 r0 : TEXCOORD4, float4 r1 : TEXCOORD5, float4 r2 : TEXCOORD6, float4 r3 : TEXCOORD7)
{
    const float3 p = v.Pos;
    return Placed(p.x * r0.xyz + p.y * r1.xyz + p.z * r2.xyz + r3.xyz, v.Uv, p.z, r1.w, r0.w);
}
#elif defined(_INSTANCING_SHADER)
row_major float4x4 WorldMatrices[_INSTANCING_SHADER_MAX_GEOMETRY_COUNT];
VS_OUT VS(VS_BUILDING_IN v, int copy : BLENDINDICES)
{
    const float4x4 m = WorldMatrices[copy];
    const float3 p = v.Pos;
    return Placed(p.x * m[0].xyz + p.y * m[1].xyz + p.z * m[2].xyz + m[3].xyz, v.Uv, p.z, m[1].w, m[0].w);
}
#else
VS_OUT VS(VS_BUILDING_IN v)
{
    VS_OUT o;
    o.Pos = mul(float4(v.Pos, 1), WorldViewProj);
    o.Uv = v.Uv;
    o.Values = float3(v.Pos.z, BuildingConstructionOffset, DirtIntensity);
    return o;
}
#endif

// A highlighted object goes half way to its highlight colour, by that colour's alpha; an
// instanced one is never highlighted (highlighted buildings are drawn one by one).
float4 Highlighted(float4 colour)
{
#if defined(_INSTANCING_HW) || defined(_INSTANCING_SHADER)
    return colour;
#else
    return float4(lerp(colour.rgb, HighlightColor.rgb, 0.5 * HighlightColor.a), colour.a);
#endif
}

float4 PS(VS_OUT i) : SV_Target
{
    clip(i.Values.y - i.Values.x);
    const float4 colour = Diffuse * DiffTex.Sample(DiffSampler, i.Uv);
    return Highlighted(float4(colour.rgb * (1 - 0.5 * saturate(i.Values.z)), colour.a));
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
    }
}

float4 ShadowPS(VS_OUT i) : SV_Target
{
    clip(i.Values.y - i.Values.x);
    return float4(i.Pos.z, i.Pos.z, i.Pos.z, 1);
}

RasterizerState ShadowRaster
{
    CullMode = NONE;
};

technique11 tShadowMap
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND ShadowPS();
        SetRasterizerState(ShadowRaster);
    }
}
