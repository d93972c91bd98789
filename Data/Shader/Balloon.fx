// Balloon quads over world points, the same size on screen whatever the distance. t0, the
// bus-line badges: every corner carries the point, its place around the quad's centre and the
// centre's offset, both in pixels (x right, y up). tBalloon, the balloon frames: every corner
// carries the anchor, its place in frame units (the outer rectangle spans -1 to +1, y up) and the
// frame's outer size in pixels. The atlas texture is multiplied by the corner's colour.
float4x4 ViewProj;
float2 ScreenSize = float2(1024, 768);
Texture2D tIconBus;
Texture2D BalloonTex;

SamplerState BalloonSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
};

BlendState BalloonBlend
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
    float4 Color : COLOR0;
    float2 Uv : TEXCOORD0;
    float2 Corner : TEXCOORD1;
    float2 Offset : TEXCOORD2;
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
    float4 p = mul(float4(v.Pos, 1), ViewProj);
    p.xy += (v.Corner + v.Offset) * 2.0 / ScreenSize * p.w;
    o.Pos = p;
    o.Color = v.Color;
    o.Uv = v.Uv;
    return o;
}

float4 PS(VOut i) : SV_Target
{
    return tIconBus.Sample(BalloonSampler, i.Uv) * i.Color;
}

VOut VSBalloon(VIn v)
{
    VOut o;
    float4 p = mul(float4(v.Pos, 1), ViewProj);
    // Frame units to pixels (half the outer size a unit), pixels to clip space.
    p.xy += v.Corner * v.Offset / ScreenSize * p.w;
    o.Pos = p;
    o.Color = v.Color;
    o.Uv = v.Uv;
    return o;
}

float4 PSBalloon(VOut i) : SV_Target
{
    return BalloonTex.Sample(BalloonSampler, i.Uv) * i.Color;
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(BalloonBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}

technique11 tBalloon
{
    pass p0
    {
        VS_COMPILE_COMMAND VSBalloon();
        PS_COMPILE_COMMAND PSBalloon();
        SetBlendState(BalloonBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
