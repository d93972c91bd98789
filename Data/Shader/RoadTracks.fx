// The track display's lines: the traffic lines of the track filters (technique "tRoadTracks")
// and the flow lines of a transport line's paths, forward, reversed or both ways (techniques
// "tRoadPathsForward", "tRoadPathsReversed", "tRoadPathsBothWays"). World-space corners through
// ViewProj, the vertex colour times the texel of the quad's rectangle ("DiffTex", the material's
// first map), blended over the scene by its alpha, tested against the depth without writing it.
// TEXCOORD1 carries the line's length.
float4x4 ViewProj;
Texture2D DiffTex < string Default = "255,255,255"; >;

// The top level only: a ribbon a few pixels wide would otherwise read the small levels of the
// texture across its width and lose its band.
SamplerState Linear
{
    Filter = MIN_MAG_LINEAR_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
    MaxLOD = 0;
};
RasterizerState NoCull
{
    CullMode = NONE;
};
DepthStencilState DepthTestOnly
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS_EQUAL;
};
BlendState AlphaBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
};

struct LineIn
{
    float3 Pos : POSITION;
    float4 Color : COLOR0;
    float2 Uv : TEXCOORD0;
    float Length : TEXCOORD1;
};

struct LineOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
    float2 Uv : TEXCOORD0;
};

LineOut LineVS(LineIn v)
{
    LineOut o;
    o.Pos = mul(float4(v.Pos, 1), ViewProj);
    o.Color = v.Color;
    o.Uv = v.Uv;
    return o;
}

float4 LinePS(LineOut i) : SV_Target
{
    return DiffTex.Sample(Linear, i.Uv) * i.Color;
}

technique11 tRoadTracks
{
    pass p0
    {
        VS_COMPILE_COMMAND LineVS();
        PS_COMPILE_COMMAND LinePS();
        SetRasterizerState(NoCull);
        SetDepthStencilState(DepthTestOnly, 0);
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}

technique11 tRoadPathsForward
{
    pass p0
    {
        VS_COMPILE_COMMAND LineVS();
        PS_COMPILE_COMMAND LinePS();
        SetRasterizerState(NoCull);
        SetDepthStencilState(DepthTestOnly, 0);
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}

technique11 tRoadPathsReversed
{
    pass p0
    {
        VS_COMPILE_COMMAND LineVS();
        PS_COMPILE_COMMAND LinePS();
        SetRasterizerState(NoCull);
        SetDepthStencilState(DepthTestOnly, 0);
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}

technique11 tRoadPathsBothWays
{
    pass p0
    {
        VS_COMPILE_COMMAND LineVS();
        PS_COMPILE_COMMAND LinePS();
        SetRasterizerState(NoCull);
        SetDepthStencilState(DepthTestOnly, 0);
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
