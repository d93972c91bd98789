// The far roads: one flat quad over each far road section, showing the rectangle of the LOD
// road texture (DiffTex) where the section's ground-level pieces were drawn once from above.
// Texels no piece covered are transparent and let the ground show. A highlight coordinate
// above 0 reads the first row of the highlight strip, whose colour covers the road by its
// alpha. Vertex (28 bytes): position, normal as a B8G8R8A8 colour, texture coordinates in the
// LOD road texture, highlight coordinate.
// Passes: 0 opaque with depth, 1 blended by AlphaValue without depth writes.
float4x4 ViewProj;
float AlphaValue = 1.0;
Texture2D DiffTex;
Texture2D HighlightTex < string DefaultTex = "Data/Engine/Road/road_highlight_atlas.tga"; >;

SamplerState LodLinear
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
};
SamplerState LodPoint
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
};

BlendState LodOpaque
{
    BlendEnable[0] = FALSE;
};
BlendState LodBlended
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
};
DepthStencilState LodDepth
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS_EQUAL;
};
DepthStencilState LodDepthNoWrite
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS_EQUAL;
};
RasterizerState LodNoCull
{
    CullMode = NONE;
};

struct LodIn
{
    float3 Pos : POSITION0;
    float4 Normal : NORMAL0;
    float2 Uv : TEXCOORD0;
    float Highlight : TEXCOORD1;
};

struct LodOut
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
    float Highlight : TEXCOORD1;
};

LodOut LodVS(LodIn v)
{
    LodOut o;
    o.Pos = mul(float4(v.Pos, 1.0), ViewProj);
    o.Uv = v.Uv;
    o.Highlight = v.Highlight;
    return o;
}

float4 LodColour(LodOut i)
{
    float4 colour = DiffTex.Sample(LodLinear, i.Uv);
    if (i.Highlight > 0.0)
    {
        float4 h = HighlightTex.SampleLevel(LodPoint, float2(i.Highlight, 0.0), 0);
        colour.rgb = lerp(colour.rgb, h.rgb, h.a);
    }
    return colour;
}

float4 LodOpaquePS(LodOut i) : SV_Target
{
    float4 colour = LodColour(i);
    clip(colour.a - 0.5);
    return float4(colour.rgb, 1.0);
}

float4 LodBlendedPS(LodOut i) : SV_Target
{
    float4 colour = LodColour(i);
    return float4(colour.rgb, colour.a * AlphaValue);
}

technique11 tLodRoad
{
    pass p0
    {
        VS_COMPILE_COMMAND LodVS();
        PS_COMPILE_COMMAND LodOpaquePS();
        SetBlendState(LodOpaque, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(LodDepth, 0);
        SetRasterizerState(LodNoCull);
    }
    pass p1
    {
        VS_COMPILE_COMMAND LodVS();
        PS_COMPILE_COMMAND LodBlendedPS();
        SetBlendState(LodBlended, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(LodDepthNoWrite, 0);
        SetRasterizerState(LodNoCull);
    }
}
