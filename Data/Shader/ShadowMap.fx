// The sun's shadow map. "tShadowMap": a mesh's depth seen from the light (POSITION through World
// and the light's ViewProj), nothing but depth written. "tShadowTerm": a surface in SurfaceColor
// times the shadow term at its place, read from ShadowTex as the shadow manager published it.
//
// The shadow term: the slice is the first whose far distance (SplitDist) lies beyond the point's
// distance from ShadowCameraPos; the point goes through that slice's ShadowViewProjMatrix into the
// slice's quadrant of the map (centre SplitOffsetArray, half size the first offset: 0.25 for the
// four quadrants, 0.5 for the single map); it is in shadow when its light depth, less the bias
// ShadowBias.x / 1000, lies behind the stored one. In shadow the term is ShadowAttenuation, lit 1;
// beyond the last split it is 1.
float4x4 World;
float4x4 ViewProj;
float4 SurfaceColor = float4(1, 1, 1, 1);

Texture2D ShadowTex;
float4x4 ShadowViewProjMatrix[4];
float4 SplitDist;
float SplitOffsetArray[8];
float3 ShadowBias = float3(0.1, 50, 0);
float3 ShadowCameraPos;

static const float ShadowAttenuation = 0.5;

SamplerState ShadowPoint
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
};

RasterizerState ShadowRaster
{
    CullMode = NONE;
};

DepthStencilState ShadowDepth
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS_EQUAL;
};

struct MeshIn
{
    float3 Pos : POSITION0;
    float2 Uv : TEXCOORD0;
};

struct DepthOut
{
    float4 Pos : SV_Position;
};

DepthOut DepthVS(MeshIn i)
{
    DepthOut o;
    o.Pos = mul(mul(float4(i.Pos, 1), World), ViewProj);
    return o;
}

float4 DepthPS(DepthOut i) : SV_Target
{
    return float4(i.Pos.z, i.Pos.z, i.Pos.z, 1);
}

float ShadowTerm(float3 world)
{
    float distance = length(world - ShadowCameraPos);
    int slice = 4;
    if (distance < SplitDist.w) slice = 3;
    if (distance < SplitDist.z) slice = 2;
    if (distance < SplitDist.y) slice = 1;
    if (distance < SplitDist.x) slice = 0;
    if (slice > 3)
        return 1;
    float4 light = mul(float4(world, 1), ShadowViewProjMatrix[slice]);
    light.xyz = light.xyz / light.w;
    float half_size = SplitOffsetArray[0];
    float2 uv = float2(SplitOffsetArray[slice * 2], SplitOffsetArray[slice * 2 + 1]) +
                light.xy * float2(half_size, -half_size);
    float stored = ShadowTex.Sample(ShadowPoint, uv).r;
    return light.z - ShadowBias.x * 0.001 > stored ? ShadowAttenuation : 1;
}

struct TermOut
{
    float4 Pos : SV_Position;
    float3 World : TEXCOORD0;
};

TermOut TermVS(MeshIn i)
{
    TermOut o;
    float4 world = mul(float4(i.Pos, 1), World);
    o.World = world.xyz;
    o.Pos = mul(world, ViewProj);
    return o;
}

float4 TermPS(TermOut i) : SV_Target
{
    return float4(SurfaceColor.rgb * ShadowTerm(i.World), SurfaceColor.a);
}

technique11 tShadowMap
{
    pass p0
    {
        VS_COMPILE_COMMAND DepthVS();
        PS_COMPILE_COMMAND DepthPS();
        SetRasterizerState(ShadowRaster);
        SetDepthStencilState(ShadowDepth, 0);
    }
}

technique11 tShadowTerm
{
    pass p0
    {
        VS_COMPILE_COMMAND TermVS();
        PS_COMPILE_COMMAND TermPS();
        SetRasterizerState(ShadowRaster);
        SetDepthStencilState(ShadowDepth, 0);
    }
}
