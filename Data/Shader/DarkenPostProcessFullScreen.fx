// The darkened picture under the metro view: a full-screen quad multiplies the colour of the
// target by DarkenFactor (one half), the target's alpha kept. Vertices arrive in clip space.
float DarkenFactor = 0.5;

BlendState DarkenBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = ZERO;
    DestBlend = SRC_COLOR;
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

struct QuadIn
{
    float4 Pos : POSITION;
    float2 Uv : TEXCOORD0;
};

struct QuadOut
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
};

QuadOut QuadVS(QuadIn v)
{
    QuadOut o;
    o.Pos = v.Pos;
    o.Uv = v.Uv;
    return o;
}

float4 DarkenPS(QuadOut i) : SV_Target
{
    return float4(DarkenFactor, DarkenFactor, DarkenFactor, 1);
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND QuadVS();
        PS_COMPILE_COMMAND DarkenPS();
        SetBlendState(DarkenBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
