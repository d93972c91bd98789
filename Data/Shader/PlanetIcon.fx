// The planet view's clickable icons: the Icon.fx quad (the icon's point, half its size in
// pixels, its corner index), every size times the active camera's PlanetIconScale. The atlas
// texture is drawn as it is, blended over the target, without depth.
float4x4 ViewProj;
float2 ScreenSize = float2(1024, 768);
float PlanetIconScale = 1.0;
Texture2D DiffTex;

SamplerState IconSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
};

BlendState IconBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
    BlendOpAlpha = ADD;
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

struct VIn
{
    float3 Pos : POSITION;
    float HalfSize : TEXCOORD0;
    float2 Uv : TEXCOORD1;
    int Corner : BLENDINDICES;
};

struct VOut
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
};

VOut VS(VIn v)
{
    VOut o;
    float2 side = float2(v.Corner >= 2 ? 1.0 : -1.0, (v.Corner == 1 || v.Corner == 2) ? -1.0 : 1.0);
    float4 p = mul(float4(v.Pos, 1), ViewProj);
    p.xy += side * v.HalfSize * PlanetIconScale * 2.0 / ScreenSize * p.w;
    o.Pos = p;
    o.Uv = v.Uv;
    return o;
}

float4 PS(VOut i) : SV_Target
{
    return DiffTex.Sample(IconSampler, i.Uv);
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(IconBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
