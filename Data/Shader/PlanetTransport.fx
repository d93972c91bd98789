// The planet transport lines: vehicle quads (technique tQuad) and trail ribbons (technique tLine)
// on the unit planet. Each vertex carries its corner (0 or 1 on each axis), the point on the
// planet, a second vector (a quad's heading, a ribbon's span) and a colour; the shapes are
// spread sideways in the plane tangent to the planet, textured by DiffTex and blended.
float4x4 ViewProj;
Texture2D DiffTex;
float QuadSize = 0.02;
float LineWidth = 0.004;

SamplerState TransportSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
};

BlendState TransportBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
    BlendOpAlpha = ADD;
};

DepthStencilState TransportDepth
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS_EQUAL;
};

RasterizerState TransportNoCull
{
    CullMode = NONE;
};

struct VIn
{
    float2 Corner : POSITION;
    float3 Point : TEXCOORD0;
    float3 Vector : TEXCOORD1;
    float4 Color : COLOR0;
};

struct VOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
    float2 Uv : TEXCOORD0;
};

float3 SafeNormal(float3 v, float3 fallback)
{
    float len = length(v);
    return len > 0.000001 ? v / len : fallback;
}

VOut VSQuad(VIn v)
{
    VOut o;
    float3 up = SafeNormal(v.Point, float3(0, 0, 1));
    float3 along = SafeNormal(v.Vector - up * dot(v.Vector, up), float3(1, 0, 0));
    float3 side = cross(up, along);
    float3 pos = v.Point + (along * (v.Corner.x - 0.5) + side * (v.Corner.y - 0.5)) * QuadSize;
    o.Pos = mul(float4(pos, 1), ViewProj);
    o.Color = v.Color;
    o.Uv = v.Corner;
    return o;
}

VOut VSLine(VIn v)
{
    VOut o;
    float3 up = SafeNormal(v.Point, float3(0, 0, 1));
    float3 side = SafeNormal(cross(up, v.Vector), float3(0, 1, 0));
    float3 pos = v.Point + side * (v.Corner.y - 0.5) * LineWidth;
    o.Pos = mul(float4(pos, 1), ViewProj);
    o.Color = v.Color;
    o.Uv = v.Corner;
    return o;
}

float4 PSQuad(VOut i) : SV_Target
{
    return DiffTex.Sample(TransportSampler, i.Uv) * i.Color;
}

float4 PSLine(VOut i) : SV_Target
{
    return i.Color;
}

technique11 tQuad
{
    pass p0
    {
        VS_COMPILE_COMMAND VSQuad();
        PS_COMPILE_COMMAND PSQuad();
        SetBlendState(TransportBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(TransportDepth, 0);
        SetRasterizerState(TransportNoCull);
    }
}

technique11 tLine
{
    pass p0
    {
        VS_COMPILE_COMMAND VSLine();
        PS_COMPILE_COMMAND PSLine();
        SetBlendState(TransportBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(TransportDepth, 0);
        SetRasterizerState(TransportNoCull);
    }
}
