// Textured screen rectangles of the 2D shape drawer. Vertices arrive in clip space with a
// colour per corner that multiplies the texture; one texel per pixel when the rectangle
// asks for it (point sampling, repeating), blended over the target, whose alpha is kept.
Texture2D DiffTex;

SamplerState QuadSampler
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Wrap;
    AddressV = Wrap;
};

BlendState QuadBlend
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
    return DiffTex.Sample(QuadSampler, i.Uv) * i.Color;
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(QuadBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
