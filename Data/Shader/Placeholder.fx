// The placeholder models: geometry in the flat colour of its material's diffuse value, half way
// to its highlight colour (by that colour's alpha) while it is highlighted. A building
// under construction is not drawn above its construction offset (world height). Compiled for
// instancing, each vertex is placed by its instance's world matrix: under hardware instancing the
// rows TEXCOORD4 to TEXCOORD7 of stream 1, under shader instancing the copy's matrix of
// "WorldMatrices" (its copy number in BLENDINDICES). Only the first three columns of an instance
// matrix place the vertex: the fourth carries per-instance values (a foundation's 1000.0).
// "tShadowMap": the same placement seen through ViewProj (the light's while the shadow map
// renders), depth alone, both faces; nothing above the construction offset casts.
#include "Common.fxh"

float4x4 World;
float4x4 ViewProj;
float4 Diffuse = float4(1, 1, 1, 1);
float BuildingConstructionOffset = 10000;
// The object's highlight colour while it is highlighted (a per-object parameter), else nothing.
float4 HighlightColor = float4(0, 0, 0, 0);

struct VS_OUT
{
    float4 Pos : SV_Position;
    float Height : TEXCOORD0;
};

VS_OUT Placed(float3 world)
{
    VS_OUT o;
    o.Pos = mul(float4(world, 1), ViewProj);
    o.Height = world.z;
    return o;
}

#if defined(_INSTANCING_HW)
VS_OUT VS(float3 p : POSITION, float4 r0 : TEXCOORD4, float4 r1 : TEXCOORD5, float4 r2 : TEXCOORD6,
          float4 r3 : TEXCOORD7)
{
    return Placed(p.x * r0.xyz + p.y * r1.xyz + p.z * r2.xyz + r3.xyz);
}
#elif defined(_INSTANCING_SHADER)
row_major float4x4 WorldMatrices[_INSTANCING_SHADER_MAX_GEOMETRY_COUNT];
VS_OUT VS(float3 p : POSITION, int copy : BLENDINDICES)
{
    const float4x4 m = WorldMatrices[copy];
    return Placed(p.x * m[0].xyz + p.y * m[1].xyz + p.z * m[2].xyz + m[3].xyz);
}
#else
VS_OUT VS(VS_POS_IN v)
{
    VS_OUT o;
    o.Pos = mul(float4(v.Pos, 1), WorldViewProj);
    o.Height = mul(float4(v.Pos, 1), World).z;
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
    clip(BuildingConstructionOffset - i.Height);
    return Highlighted(Diffuse);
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
    clip(BuildingConstructionOffset - i.Height);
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
