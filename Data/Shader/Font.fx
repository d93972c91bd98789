// The bitmap fonts' effect. Vertices arrive in clip space with their colour; a glyph page
// holds the coverage in its red channel, which scales the colour's alpha. Texels are taken
// as they are (point sampling), blended over the target, whose alpha is kept.
Texture2D FontTex;

SamplerState FontSampler
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
};

BlendState TextBlend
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
    float4 Pos : POSITION;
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
    o.Pos = v.Pos;
    o.Color = v.Color;
    o.Uv = v.Uv;
    return o;
}

float4 PS(VOut i) : SV_Target
{
    float coverage = FontTex.Sample(FontSampler, i.Uv).r;
    return float4(i.Color.rgb, i.Color.a * coverage);
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(TextBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
