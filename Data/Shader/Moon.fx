// The moon: one quad facing the camera, its texture blended over the sky by the day's moon
// blending (the texture's alpha shapes the disc).
float4x4 WorldViewProj;
float MoonBlending = 0.3;
Texture2D DiffTex;

SamplerState MoonSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
};

BlendState MoonBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
    BlendOpAlpha = ADD;
};

// On the far plane behind what is already drawn, like the sky dome.
DepthStencilState NoDepthWrite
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
    float2 Uv : TEXCOORD0;
};

struct VOut
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
};

VOut VS(VIn v)
{
    VOut o;
    o.Pos = mul(float4(v.Pos, 1), WorldViewProj);
    o.Pos.z = o.Pos.w;
    o.Uv = v.Uv;
    return o;
}

float4 PS(VOut i) : SV_Target
{
    float4 texel = DiffTex.Sample(MoonSampler, i.Uv);
    return float4(texel.rgb, texel.a * saturate(MoonBlending));
}

technique11 RenderMoon
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(MoonBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepthWrite, 0);
        SetRasterizerState(NoCull);
    }
}
