// The line quads of the shapes (the arrows' arcs): world-space corners through ViewProj, the
// vertex colour times the texture's texel of the quad's rectangle ("DiffTex", the material's
// first map), blended over the scene by its alpha, tested against the depth without writing it
// (technique "tShape"). TEXCOORD1 carries the line's length.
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

technique11 tShape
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
