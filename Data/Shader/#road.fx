// The road meshes, corners, ribbons and junction decks. A road vertex (28 bytes: position, normal
// and tangent packed into four bytes each, texture coordinates) is given in the model's frame (x
// along the model, 0 to MeshLength; y lateral; z up) and bent between the two ends of its
// instance record, four float4 per instance:
//   r0 start point, start abscissa; r1 end point, end abscissa;
//   r2 start shear, start lateral, end shear, end lateral;
//   r3 start cut, end cut, texture translation, highlight coordinate.
// With _INSTANCING_HW the record comes on stream 1 (TEXCOORD4 to TEXCOORD7); otherwise the
// copy number of the replicated geometry (BLENDINDICES0, first byte) picks it from
// FrameMatrixArray, 40 records of four registers. The side vector of an end is the shear
// along the road's direction plus the unit normal of that direction. A vertex whose abscissa
// lies outside the cut range is clipped. A highlight coordinate above 0 reads the first row of
// the highlight strip; its colour covers the road by its alpha.
// Decks read their outline from JunctionArray: StrideJunction registers per instance, the
// points (x, y) first, then the centre (x, y), then the height and the highlight coordinate;
// the fan's vertex (instance, point) comes in BLENDINDICES0 (first and second byte), the point
// count standing for the centre.
float4x4 ViewProj;
float MeshLength = 40.0;
float g_AlphaValue = 1.0;
float ReflectionClipHeight;
float4 FrameMatrixArray[160];
float4 JunctionArray[160];
float StrideJunction = 5.0;
float StrideJunctionInfo = 4.0;
float2 JunctionTextureRatio = float2(40.0, 40.0);
float4 RoadColor = float4(0.4, 0.4, 0.45, 1.0);
float4 DeckColor = float4(0.5, 0.5, 0.5, 1.0);
Texture2D DiffTex;
Texture2D HighlightTex < string DefaultTex = "Data/Engine/Road/road_highlight_atlas.tga"; >;

SamplerState Linear
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Wrap;
    AddressV = Wrap;
};
SamplerState Point
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
};

BlendState Blended
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
};
BlendState Opaque
{
    BlendEnable[0] = FALSE;
};
DepthStencilState Depth
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS_EQUAL;
};
DepthStencilState DepthNoWrite
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS_EQUAL;
};
RasterizerState NoCull
{
    CullMode = NONE;
};

struct RoadIn
{
    float3 Pos : POSITION0;
    float4 Normal : NORMAL0;
    float4 Tangent : TANGENT0;
    float2 Uv : TEXCOORD0;
#ifdef _INSTANCING_HW
    float4 R0 : TEXCOORD4;
    float4 R1 : TEXCOORD5;
    float4 R2 : TEXCOORD6;
    float4 R3 : TEXCOORD7;
#else
    float4 Copy : BLENDINDICES0;
#endif
};

struct RoadOut
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
    // x: abscissa, y: lower cut, z: upper cut, w: highlight coordinate.
    float4 Clip : TEXCOORD1;
    float Height : TEXCOORD2;
};

RoadOut Warp(float3 p, float2 uv, float4 r0, float4 r1, float4 r2, float4 r3)
{
    RoadOut o;
    float t = p.x / max(MeshLength, 0.0001);
    float3 centre = lerp(r0.xyz, r1.xyz, t);
    float2 along = r1.xy - r0.xy;
    float span = length(along);
    along = span > 0.000001 ? along / span : float2(1.0, 0.0);
    float2 normal = float2(-along.y, along.x);
    float2 side0 = r2.x * along + normal;
    float2 side1 = r2.z * along + normal;
    float2 side = lerp(side0, side1, t);
    float3 world = float3(centre.xy + p.y * side, centre.z + p.z);
    o.Pos = mul(float4(world, 1.0), ViewProj);
    o.Uv = float2(uv.x + r3.z, uv.y);
    o.Clip = float4(lerp(r0.w, r1.w, t), min(r3.x, r3.y), max(r3.x, r3.y), r3.w);
    o.Height = world.z;
    return o;
}

RoadOut RoadVS(RoadIn v)
{
#ifdef _INSTANCING_HW
    return Warp(v.Pos, v.Uv, v.R0, v.R1, v.R2, v.R3);
#else
    int base = (int)(v.Copy.z * 255.0 + 0.5) * 4;
    return Warp(v.Pos, v.Uv, FrameMatrixArray[base], FrameMatrixArray[base + 1], FrameMatrixArray[base + 2],
                FrameMatrixArray[base + 3]);
#endif
}

float4 Highlighted(float4 colour, float coordinate)
{
    // Coordinate 0: no highlight (the strip may not even be bound).
    if (coordinate <= 0.0)
        return colour;
    float4 h = HighlightTex.SampleLevel(Point, float2(coordinate, 0.0), 0);
    return float4(lerp(colour.rgb, h.rgb, h.a), colour.a);
}

void ClipRoad(RoadOut i)
{
    clip(i.Clip.x - i.Clip.y + 0.00000012);
    clip(i.Clip.z + 0.00000012 - i.Clip.x);
    clip(i.Height - ReflectionClipHeight);
}

float4 RoadPS(RoadOut i) : SV_Target
{
    ClipRoad(i);
    float4 colour = Highlighted(RoadColor, i.Clip.w);
    return float4(colour.rgb, colour.a * g_AlphaValue);
}

float4 ShadowPS(RoadOut i) : SV_Target
{
    ClipRoad(i);
    return float4(1.0, 1.0, 1.0, 1.0);
}

float4 OccluderPS(RoadOut i) : SV_Target
{
    ClipRoad(i);
    return float4(0.0, 0.0, 0.0, 0.0);
}

struct DeckIn
{
    float4 Index : BLENDINDICES0;
};

struct DeckOut
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
    float Highlight : TEXCOORD1;
};

DeckOut DeckVS(DeckIn v)
{
    DeckOut o;
    int stride = (int)(StrideJunction + 0.5);
    int instance = (int)(v.Index.z * 255.0 + 0.5);
    int corner = (int)(v.Index.y * 255.0 + 0.5);
    int count = stride - 2;
    int base = instance * stride;
    // The fan's centre vertex (number count) takes the centre register.
    float2 xy = JunctionArray[base + min(corner, count)].xy;
    float4 info = JunctionArray[base + (int)(StrideJunctionInfo + 0.5)];
    float3 world = float3(xy, info.x);
    o.Pos = mul(float4(world, 1.0), ViewProj);
    o.Uv = xy / max(JunctionTextureRatio, float2(0.0001, 0.0001));
    o.Highlight = info.y;
    return o;
}

float4 DeckPS(DeckOut i) : SV_Target
{
    float4 colour = Highlighted(DeckColor, i.Highlight);
    return float4(colour.rgb, colour.a * g_AlphaValue);
}

float4 DeckShadowPS(DeckOut i) : SV_Target
{
    return float4(1.0, 1.0, 1.0, 1.0);
}

// Passes: 0 opaque with depth, 1 blended by g_AlphaValue without depth writes, 2 opaque seen
// from above (no culling), 3 opaque without depth.
#define ROAD_PASSES(PS)                                                                                              \
    pass p0                                                                                                           \
    {                                                                                                                 \
        VS_COMPILE_COMMAND RoadVS();                                                                                  \
        PS_COMPILE_COMMAND PS();                                                                                      \
        SetBlendState(Opaque, float4(0, 0, 0, 0), 0xFFFFFFFF);                                                        \
        SetDepthStencilState(Depth, 0);                                                                               \
        SetRasterizerState(NoCull);                                                                                   \
    }                                                                                                                 \
    pass p1                                                                                                           \
    {                                                                                                                 \
        VS_COMPILE_COMMAND RoadVS();                                                                                  \
        PS_COMPILE_COMMAND PS();                                                                                      \
        SetBlendState(Blended, float4(0, 0, 0, 0), 0xFFFFFFFF);                                                       \
        SetDepthStencilState(DepthNoWrite, 0);                                                                        \
        SetRasterizerState(NoCull);                                                                                   \
    }                                                                                                                 \
    pass p2                                                                                                           \
    {                                                                                                                 \
        VS_COMPILE_COMMAND RoadVS();                                                                                  \
        PS_COMPILE_COMMAND PS();                                                                                      \
        SetBlendState(Opaque, float4(0, 0, 0, 0), 0xFFFFFFFF);                                                        \
        SetDepthStencilState(NULL, 0);                                                                                \
        SetRasterizerState(NoCull);                                                                                   \
    }                                                                                                                 \
    pass p3                                                                                                           \
    {                                                                                                                 \
        VS_COMPILE_COMMAND RoadVS();                                                                                  \
        PS_COMPILE_COMMAND PS();                                                                                      \
        SetBlendState(Opaque, float4(0, 0, 0, 0), 0xFFFFFFFF);                                                        \
        SetDepthStencilState(NULL, 0);                                                                                \
        SetRasterizerState(NoCull);                                                                                   \
    }

technique11 tRoad { ROAD_PASSES(RoadPS) }
technique11 tCorner { ROAD_PASSES(RoadPS) }
technique11 tRibbon { ROAD_PASSES(RoadPS) }
technique11 tShadowRoad { ROAD_PASSES(ShadowPS) }
technique11 tShadowCorner { ROAD_PASSES(ShadowPS) }
technique11 tShadowRibbon { ROAD_PASSES(ShadowPS) }
technique11 tOccluder { ROAD_PASSES(OccluderPS) }

technique11 tDeck
{
    pass p0
    {
        VS_COMPILE_COMMAND DeckVS();
        PS_COMPILE_COMMAND DeckPS();
        SetBlendState(Opaque, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(Depth, 0);
        SetRasterizerState(NoCull);
    }
    pass p1
    {
        VS_COMPILE_COMMAND DeckVS();
        PS_COMPILE_COMMAND DeckPS();
        SetBlendState(Blended, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(DepthNoWrite, 0);
        SetRasterizerState(NoCull);
    }
}

technique11 tShadowDeck
{
    pass p0
    {
        VS_COMPILE_COMMAND DeckVS();
        PS_COMPILE_COMMAND DeckShadowPS();
        SetRasterizerState(NoCull);
    }
}
