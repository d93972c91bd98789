// The data layer over the picture, drawn as a full-screen quad from the SimInfos target
// (SimInfosTex) that the landscape drew the layer's values into. "tSimInfosPostProcessLayer"
// takes each texel's red value through the layer's gradient (SimInfoGradient, one row) and its
// alpha as the blend weight; "tSimInfosPostProcessSelection" blends the target's own colour.
// Both blend over the target and keep its alpha.
Texture2D SimInfosTex;
Texture2D SimInfoGradient;

SamplerState PointClamp
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
};

BlendState OverBlend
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

float4 LayerPS(QuadOut i) : SV_Target
{
    float4 value = SimInfosTex.Sample(PointClamp, i.Uv);
    float4 colour = SimInfoGradient.Sample(PointClamp, float2(value.r, 0.5));
    return float4(colour.rgb, value.a);
}

float4 SelectionPS(QuadOut i) : SV_Target
{
    return SimInfosTex.Sample(PointClamp, i.Uv);
}

technique11 tSimInfosPostProcessLayer
{
    pass p0
    {
        VS_COMPILE_COMMAND QuadVS();
        PS_COMPILE_COMMAND LayerPS();
        SetBlendState(OverBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}

technique11 tSimInfosPostProcessSelection
{
    pass p0
    {
        VS_COMPILE_COMMAND QuadVS();
        PS_COMPILE_COMMAND SelectionPS();
        SetBlendState(OverBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
