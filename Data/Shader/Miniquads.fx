// Miniquads: flat quads laid in the world (the vehicles' ground shadows), four vertices of
// position, colour and texture coordinate each; the miniquad atlas times the vertex colour,
// blended over the target, depth tested without writing.
float4x4 ViewProj;
Texture2D MiniquadsTex;

SamplerState MiniquadsSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
};

BlendState MiniquadsBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
    BlendOpAlpha = ADD;
};

DepthStencilState DepthNoWrite
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS_EQUAL;
};

RasterizerState NoCull
{
    CullMode = NONE;
};

struct VIn
{
    float3 Pos : POSITION;
    float4 Color : COLOR0;
    float2 Uv : TEXCOORD0;
};

struct VOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
    float2 Uv : TEXCOORD0;
};

VOut VS(VIn v)
{
    VOut o;
    o.Pos = mul(float4(v.Pos, 1), ViewProj);
    o.Color = v.Color;
    o.Uv = v.Uv;
    return o;
}

float4 PS(VOut i) : SV_Target
{
    return MiniquadsTex.Sample(MiniquadsSampler, i.Uv) * i.Color;
}

technique11 tMinishadows
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(MiniquadsBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(DepthNoWrite, 0);
        SetRasterizerState(NoCull);
    }
}
