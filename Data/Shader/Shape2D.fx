// Lines and filled rectangles of the 2D shape drawer. Vertices carry pixel positions from the
// top-left corner of the viewport, whose size places them, and their colour.
float2 ViewportSize = float2(800, 600);

BlendState ShapeBlend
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
};

VOut VS(VIn v)
{
    VOut o;
    o.Pos = float4(v.Pos.x / ViewportSize.x * 2.0 - 1.0, 1.0 - v.Pos.y / ViewportSize.y * 2.0, v.Pos.z, 1.0);
    o.Color = v.Color;
    return o;
}

float4 PS(VOut i) : SV_Target
{
    return i.Color;
}

technique11 tShape
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(ShapeBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
