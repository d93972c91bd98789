// The ribbons of the selected entity's paths (technique "tRoadPath"): the quad "vtx/PathGeom"
// (POSITION: x from 0 at the segment's start to 1 at its end, y from -1 to 1 across it) and one
// 36-byte record per segment: its start, its end, the pair (0, 0.5) (whose y is the half width
// as a share of PathWidth) and the index of its colour in ColorArray. With _INSTANCING_HW the
// records come on stream 1 (TEXCOORD4, TEXCOORD5, TEXCOORD6 and BLENDINDICES0, the first of
// four unsigned normalised bytes); otherwise the quad is replicated 40 times, each copy's number
// in BLENDINDICES0 (first byte), and copy i reads record i of InstancingArray, 40 records packed
// nine floats apart. The ribbon turns about its segment to face the camera and is never thinner
// on screen than 1 / BillboardScaleFactor pixels: a pixel at view depth d is
// NearPlanePixelSize * d / CameraNear wide (NearPlanePixelSize alone without a near distance, as
// under an orthographic camera). Blended over the scene by the colour's alpha, tested against
// the depth without writing it.
float4x4 ViewProj;
float3 CameraDir = float3(0, 0, 1);
float3 CameraPos = float3(0, 0, 0);
float CameraNear = 0;
float NearPlanePixelSize = 0;
float BillboardScaleFactor = 0.3;
float PathWidth = 3.5;
float4 ColorArray[10];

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

#ifdef _INSTANCING_HW
struct PathIn
{
    float2 Quad : POSITION;
    float3 Start : TEXCOORD4;
    float3 End : TEXCOORD5;
    float2 Pair : TEXCOORD6;
    float4 Color : BLENDINDICES0;
};
#else
float4 InstancingArray[90];

struct PathIn
{
    float2 Quad : POSITION;
    float4 Copy : BLENDINDICES0;
};

// Float i of the packed records. The component is chosen by comparisons: a vector component
// indexed at run time reads nothing once translated for the GL back end.
float RecordFloat(int i)
{
    float4 e = InstancingArray[i / 4];
    int c = i - (i / 4) * 4;
    return c == 0 ? e.x : (c == 1 ? e.y : (c == 2 ? e.z : e.w));
}
#endif

struct PathOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
};

PathOut Ribbon(float2 quad, float3 start, float3 end, float2 pair, int index)
{
    PathOut o;
    float3 along = end - start;
    float3 centre = start + along * quad.x;
    float3 side = cross(along, CameraDir);
    if (dot(side, side) < 0.00000001)
        side = cross(along, float3(0, 0, 1));
    if (dot(side, side) < 0.00000001)
        side = float3(0, 1, 0);
    side = normalize(side);
    float depth = max(dot(centre - CameraPos, CameraDir), 0.0);
    float pixel = CameraNear > 0.0 ? NearPlanePixelSize * depth / CameraNear : NearPlanePixelSize;
    float least = BillboardScaleFactor > 0.0 ? 0.5 * pixel / BillboardScaleFactor : 0.0;
    float halfWidth = max(pair.y * PathWidth, least);
    o.Pos = mul(float4(centre + side * (quad.y * halfWidth), 1.0), ViewProj);
    o.Color = ColorArray[clamp(index, 0, 9)];
    return o;
}

PathOut PathVS(PathIn v)
{
#ifdef _INSTANCING_HW
    return Ribbon(v.Quad, v.Start, v.End, v.Pair, (int)(v.Color.x * 255.0 + 0.5));
#else
    int base = (int)(v.Copy.z * 255.0 + 0.5) * 9;
    float3 start = float3(RecordFloat(base), RecordFloat(base + 1), RecordFloat(base + 2));
    float3 end = float3(RecordFloat(base + 3), RecordFloat(base + 4), RecordFloat(base + 5));
    float2 pair = float2(RecordFloat(base + 6), RecordFloat(base + 7));
    return Ribbon(v.Quad, start, end, pair, (int)(asuint(RecordFloat(base + 8)) & 255));
#endif
}

float4 PathPS(PathOut i) : SV_Target
{
    return i.Color;
}

technique11 tRoadPath
{
    pass p0
    {
        VS_COMPILE_COMMAND PathVS();
        PS_COMPILE_COMMAND PathPS();
        SetRasterizerState(NoCull);
        SetDepthStencilState(DepthTestOnly, 0);
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
