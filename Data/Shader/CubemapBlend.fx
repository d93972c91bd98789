// Two cube maps blended into the faces of a target cube: LerpCoef 0 gives CubeTex0, 1 gives
// CubeTex1. Each face is drawn from the inside of the unit cube, the texel's direction turned
// into the cube texture's frame by DirectionScale.
float4x4 WorldViewProj;
float3 DirectionScale = float3(1, 1, 1);
float LerpCoef = 0.0;
TextureCube CubeTex0;
TextureCube CubeTex1;

SamplerState CubeSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
};

DepthStencilState NoDepth
{
    DepthEnable = FALSE;
    DepthWriteMask = ZERO;
};

RasterizerState NoCull
{
    CullMode = NONE;
};

BlendState NoBlend
{
    BlendEnable[0] = FALSE;
};

struct VOut
{
    float4 Pos : SV_Position;
    float3 Dir : TEXCOORD0;
};

VOut VS(float3 p : POSITION)
{
    VOut o;
    o.Pos = mul(float4(p, 1), WorldViewProj);
    o.Dir = p;
    return o;
}

float4 PS(VOut i) : SV_Target
{
    float3 d = normalize(i.Dir) * DirectionScale;
    return lerp(CubeTex0.Sample(CubeSampler, d), CubeTex1.Sample(CubeSampler, d), LerpCoef);
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
