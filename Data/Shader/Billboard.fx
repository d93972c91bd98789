// Billboards: every vertex of a quad carries the quad's centre, its half size (the XY layout: half
// width and half height, and a colour) and its corner index (0 top-left, 1 bottom-left,
// 2 bottom-right, 3 top-right); the vertex shader moves the corner out from the centre.
//   BILLBOARD_2D            the size is in pixels of the viewport: the icon keeps its size on screen;
//   BILLBOARD_3D            the size is in world units across the camera's right and up axes;
//   BILLBOARD_3D_VERTICAL   with BILLBOARD_3D: the quad stands upright, turned about the world's z;
//   BILLBOARD_XY            the quads of the XY layout: half extents per axis and a colour.
// The atlas texture ("DiffTex", the material's first map) is blended over the target, tested
// against the depth without writing it (technique tZTest, the default) or drawn over everything
// (tNoZTest).
float4x4 ViewProj;
float2 ViewportSize = float2(1024, 768);
float4 QuadCornerCoords[4];
float4 BillboardingOffsets[4];
float3 BillboardingVerticalOffsetX = float3(1, 0, 0);
float3 BillboardingVerticalOffsetY = float3(0, 0, 1);
Texture2D DiffTex < string Default = "255,255,255"; >;

SamplerState BillboardSampler
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
};

BlendState BillboardBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
    SrcBlendAlpha = ONE;
    DestBlendAlpha = INV_SRC_ALPHA;
    BlendOpAlpha = ADD;
};

DepthStencilState DepthTestOnly
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS_EQUAL;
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

struct BillboardIn
{
    float3 Pos : POSITION;
#ifdef BILLBOARD_XY
    float4 Color : COLOR0;
    float2 Half : TEXCOORD0;
#else
    float Half : TEXCOORD0;
#endif
    float2 Uv : TEXCOORD1;
    int Corner : BLENDINDICES;
};

struct BillboardOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
    float2 Uv : TEXCOORD0;
};

BillboardOut BillboardVS(BillboardIn v)
{
    BillboardOut o;
    float2 corner = QuadCornerCoords[v.Corner].xy;
#ifdef BILLBOARD_XY
    float2 half = v.Half;
    o.Color = v.Color;
#else
    float2 half = float2(v.Half, v.Half);
    o.Color = float4(1, 1, 1, 1);
#endif
#if defined(BILLBOARD_3D) && defined(BILLBOARD_3D_VERTICAL)
    float3 world = v.Pos + BillboardingVerticalOffsetX * (corner.x * half.x) + BillboardingVerticalOffsetY * (corner.y * half.y);
    o.Pos = mul(float4(world, 1), ViewProj);
#elif defined(BILLBOARD_3D)
    // The offsets are the unit diagonals of the camera's right and up axes: sqrt(2) times the
    // half size reaches the corner of a square of that half side.
    float3 world = v.Pos + BillboardingOffsets[v.Corner].xyz * (half.x * 1.41421356);
    o.Pos = mul(float4(world, 1), ViewProj);
#else
    float4 p = mul(float4(v.Pos, 1), ViewProj);
    p.xy += corner * half * 2.0 / ViewportSize * p.w;
    o.Pos = p;
#endif
    o.Uv = v.Uv;
    return o;
}

float4 BillboardPS(BillboardOut i) : SV_Target
{
    return DiffTex.Sample(BillboardSampler, i.Uv) * i.Color;
}

technique11 tZTest
{
    pass p0
    {
        VS_COMPILE_COMMAND BillboardVS();
        PS_COMPILE_COMMAND BillboardPS();
        SetBlendState(BillboardBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(DepthTestOnly, 0);
        SetRasterizerState(NoCull);
    }
}

technique11 tNoZTest
{
    pass p0
    {
        VS_COMPILE_COMMAND BillboardVS();
        PS_COMPILE_COMMAND BillboardPS();
        SetBlendState(BillboardBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
