// The ribbons of the selected entity's paths (technique "tRoadPath"), drawn with hardware
// instancing (_INSTANCING_HW): the quad "vtx/PathGeom" on stream 0 (POSITION: x from 0 at the
// segment's start to 1 at its end, y from -1 to 1 across it) and one 36-byte record per segment
// on stream 1: its start (TEXCOORD4) and end (TEXCOORD5), the pair (0, 0.5) (TEXCOORD6, whose y
// is the half width as a share of PathWidth) and the index of its colour in ColorArray
// (BLENDINDICES0, the first of four unsigned normalised bytes). The ribbon turns about its
// segment to face the camera and is never thinner on screen than 1 / BillboardScaleFactor
// pixels: a pixel at view depth d is NearPlanePixelSize * d / CameraNear wide (NearPlanePixelSize
// alone without a near distance, as under an orthographic camera). Blended over the scene by
// the colour's alpha, tested against the depth without writing it.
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

struct PathIn
{
    float2 Quad : POSITION;
    float3 Start : TEXCOORD4;
    float3 End : TEXCOORD5;
    float2 Pair : TEXCOORD6;
    float4 Color : BLENDINDICES0;
};

struct PathOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
};

PathOut PathVS(PathIn v)
{
    PathOut o;
    float3 along = v.End - v.Start;
    float3 centre = v.Start + along * v.Quad.x;
    float3 side = cross(along, CameraDir);
    if (dot(side, side) < 0.00000001)
        side = cross(along, float3(0, 0, 1));
    if (dot(side, side) < 0.00000001)
        side = float3(0, 1, 0);
    side = normalize(side);
    float depth = max(dot(centre - CameraPos, CameraDir), 0.0);
    float pixel = CameraNear > 0.0 ? NearPlanePixelSize * depth / CameraNear : NearPlanePixelSize;
    float least = BillboardScaleFactor > 0.0 ? 0.5 * pixel / BillboardScaleFactor : 0.0;
    float halfWidth = max(v.Pair.y * PathWidth, least);
    o.Pos = mul(float4(centre + side * (v.Quad.y * halfWidth), 1.0), ViewProj);
    int index = (int)(v.Color.x * 255.0 + 0.5);
    o.Color = ColorArray[clamp(index, 0, 9)];
    return o;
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
