// The coverage circles of the selected buildings drawn into the layer target seen from above:
// each circle quad (centre in TEXCOORD0, inner and outer radii in TEXCOORD1) fills its disc with
// its own colour; "tCircleSelection" lays later circles over earlier ones.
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

float4 SelectionPS(CircleOut i) : SV_Target
{
    float d = length(i.World - i.Centre);
    if (d >= i.Radii.y || d < i.Radii.x)
        discard;
    return i.Colour;
}

technique11 tCircleSelection
{
    pass p0
    {
        VS_COMPILE_COMMAND CircleVS();
        PS_COMPILE_COMMAND SelectionPS();
        SetBlendState(NULL, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
