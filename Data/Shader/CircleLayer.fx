// The circles of a data layer drawn into the layer target seen from above. Each circle quad
// carries its centre (TEXCOORD0), its inner and outer radii (TEXCOORD1) and in its colour the
// normalised value at the centre (red) and the value kept at the rim, as a share of it (green).
// A texel inside a circle receives (value, 0, 0, 1) with the value falling linearly to the rim;
// "tCircleLayerSum" adds the circles, "tCircleLayerMax" keeps the largest.
float4x4 ViewProj;

struct CircleIn
{
    float3 Pos : POSITION;
    float4 Colour : COLOR;
    float2 Centre : TEXCOORD0;
    float2 Radii : TEXCOORD1;
};

struct CircleOut
{
    float4 Pos : SV_Position;
    float4 Colour : COLOR0;
    float2 World : TEXCOORD0;
    float2 Centre : TEXCOORD1;
    float2 Radii : TEXCOORD2;
};

BlendState SumBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = ONE;
    DestBlend = ONE;
    BlendOp = ADD;
    SrcBlendAlpha = ONE;
    DestBlendAlpha = ONE;
    BlendOpAlpha = ADD;
};

BlendState MaxBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = ONE;
    DestBlend = ONE;
    BlendOp = MAX;
    SrcBlendAlpha = ONE;
    DestBlendAlpha = ONE;
    BlendOpAlpha = MAX;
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

CircleOut CircleVS(CircleIn v)
{
    CircleOut o;
    o.Pos = mul(float4(v.Pos, 1), ViewProj);
    o.Colour = v.Colour;
    o.World = v.Pos.xy;
    o.Centre = v.Centre;
    o.Radii = v.Radii;
    return o;
}

float4 CirclePS(CircleOut i) : SV_Target
{
    float d = length(i.World - i.Centre);
    if (d >= i.Radii.y || d < i.Radii.x)
        discard;
    float share = i.Radii.y > 0 ? d / i.Radii.y : 0;
    float value = i.Colour.r * lerp(1, i.Colour.g, share);
    return float4(value, 0, 0, 1);
}

technique11 tCircleLayerSum
{
    pass p0
    {
        VS_COMPILE_COMMAND CircleVS();
        PS_COMPILE_COMMAND CirclePS();
        SetBlendState(SumBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}

technique11 tCircleLayerMax
{
    pass p0
    {
        VS_COMPILE_COMMAND CircleVS();
        PS_COMPILE_COMMAND CirclePS();
        SetBlendState(MaxBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
