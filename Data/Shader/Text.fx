// The text manager's glyph quads. Corners arrive in back-buffer pixels with y negated (x
// right, y up from the top edge) and their depth; ScreenSize turns them into clip space. The
// font page TextTex holds the coverage in its red channel, which scales the colour's alpha.
// Texels are taken as they are (point sampling), blended over the target, whose alpha is kept;
// the depth is tested against the scene (a label behind a nearer wall is hidden) but not written.
float2 ScreenSize = float2(1024, 768);
Texture2D TextTex;

SamplerState TextSampler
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

DepthStencilState TestDepth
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
    o.Pos = float4(v.Pos.x / ScreenSize.x * 2.0 - 1.0, v.Pos.y / ScreenSize.y * 2.0 + 1.0, v.Pos.z, 1.0);
    o.Color = v.Color;
    o.Uv = v.Uv;
    return o;
}

float4 PS(VOut i) : SV_Target
{
    float coverage = TextTex.Sample(TextSampler, i.Uv).r;
    return float4(i.Color.rgb, i.Color.a * coverage);
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(TextBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(TestDepth, 0);
        SetRasterizerState(NoCull);
    }
}
