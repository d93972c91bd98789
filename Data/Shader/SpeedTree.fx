// The trees: one technique "tSpeedTree" whose passes the base trees select by name, one pass a
// geometry kind and its shadow-map form: "Branches", "Fronds", "LeafCards", "LeafMeshes",
// "Billboards1" and "Billboards2" (the pair of 360-degree billboard passes, below) and
// "HorzBillboards", each also with the suffix "ShadowMap".
// The tree manager binds the view-projection "g_mModelViewProj" and the leaf angles
// "g_avLeafAngles". Instances are placed by "g_vTreePosScale" (x, y, z, scale) and turned about the vertical axis
// by "g_vTreeRotationTrig" (sin, cos, -sin, 0). Billboards are drawn instanced: stream 1 holds
// per instance TEXCOORD2 (x, y, z of the tree) and TEXCOORD3 (scale, sin, cos of the rotation,
// billboard fade); the 360-degree images' rectangles are "g_v360TexCoords" (corner 0's u and v,
// then width and height).
// Wind: a vertex's wind values carry a matrix number in their integer part and a weight in
// their fraction; the vertex moves towards its place turned by that wind matrix.
#ifndef NUM_WIND_MATRICES
#define NUM_WIND_MATRICES 4
#endif
#ifndef MAX_NUM_LEAF_ANGLES
#define MAX_NUM_LEAF_ANGLES 4
#endif

float4x4 g_mModelViewProj;
float4 g_vTreePosScale = float4(0, 0, 0, 1);
float4 g_vTreeRotationTrig = float4(0, 1, 0, 0);
float g_fWindMatrixOffset;
float2 g_vBranchLodValues;
float g_fAlphaTest = 0.33;
float4x4 g_amWindMatrices[NUM_WIND_MATRICES];
float g_fDiffuseScale = 1;
float4 g_vLeafAngleScalars = float4(1, 1, 0, 0);
// Per leaf-angle matrix: rock and rustle angles in radians.
float4 g_avLeafAngles[MAX_NUM_LEAF_ANGLES];
float2 g_vCameraAngles;
float4 g_vCameraAzimuthTrig = float4(0, 1, 0, 0);
float g_fSpecialAzimuth;
float g_fBillboardLightAdjust;
float g_fBillboardFadeValue;
float4 g_v360TexCoords[16];
float4x4 g_amBBNormals;
float4x4 g_amBBBinormals;
float4x4 g_amBBTangents;
Texture2D g_tBranchDiffuseMap;
Texture2D g_tBranchNormalMap;
Texture2D g_tCompositeDiffuseLeafMap;
Texture2D g_tCompositeNormalLeafMap;
Texture2D g_tBillboardDiffuseMap;
Texture2D g_tBillboardNormalMap;

SamplerState TreeSampler
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Wrap;
    AddressV = Wrap;
};

RasterizerState NoCull
{
    CullMode = NONE;
};

DepthStencilState TreeDepth
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS_EQUAL;
};

struct TreeOut
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
};

float3 Wind(float3 p, float value)
{
#ifdef WIND
    float slot = fmod(round(floor(value) * NUM_WIND_MATRICES / 10.0) + g_fWindMatrixOffset, NUM_WIND_MATRICES);
    float weight = frac(value) / 0.98;
    float3 moved = mul(float4(p, 0), g_amWindMatrices[(int)slot]).xyz;
    return lerp(p, moved, weight);
#else
    return p;
#endif
}

// A tree-space point scaled, turned and placed.
float4 Place(float3 p)
{
    float3 s = p * g_vTreePosScale.w;
    float3 t = float3(s.x * g_vTreeRotationTrig.y + s.y * g_vTreeRotationTrig.z,
                      s.x * g_vTreeRotationTrig.x + s.y * g_vTreeRotationTrig.y, s.z);
    return mul(float4(t + g_vTreePosScale.xyz, 1), g_mModelViewProj);
}

TreeOut BranchVS(float4 pos : POSITION0, float4 normal : TEXCOORD0, float4 uvWind : TEXCOORD1,
                 float4 tangentFade : TEXCOORD2)
{
    TreeOut o;
    o.Pos = Place(Wind(Wind(pos.xyz, uvWind.z), uvWind.w));
    o.Uv = uvWind.xy;
    return o;
}

TreeOut FrondVS(float3 pos : POSITION0, float3 normal : TEXCOORD0, float4 uvWind : TEXCOORD1,
                float4 tangentFade : TEXCOORD2)
{
    TreeOut o;
    o.Pos = Place(Wind(Wind(pos, uvWind.z), uvWind.w));
    o.Uv = uvWind.xy;
    return o;
}

// Leaf cards face the camera across the ground: corner 0 right top, 1 left top, 2 left bottom,
// 3 right bottom, moved by the card's pivot.
TreeOut LeafCardVS(float4 centre : POSITION0, float3 normal : NORMAL0, float4 uvWind : TEXCOORD0,
                   float4 sizePivot : TEXCOORD1, float4 angles : TEXCOORD2, float3 tangent : TEXCOORD3)
{
    float corner = centre.w;
    float cx = (corner < 0.5 || corner > 2.5) ? 0.5 : -0.5;
    float cy = corner < 1.5 ? 0.5 : -0.5;
    float a = g_vCameraAngles.x;
    float3 right = float3(sin(a), -cos(a), 0);
    float3 up = float3(0, 0, 1);
    float3 offset = right * ((cx - sizePivot.z) * sizePivot.x) + up * ((cy - sizePivot.w) * sizePivot.y);
    TreeOut o;
    o.Pos = Place(Wind(Wind(centre.xyz, uvWind.z), uvWind.w) + offset * g_vLeafAngleScalars.x);
    o.Uv = uvWind.xy;
    return o;
}

// Leaf meshes: the mesh vertex in the leaf's frame, whose x and z rows are given (the y row is
// their cross product).
TreeOut LeafMeshVS(float4 pos : POSITION0, float3 normal : NORMAL0, float4 uvAngle : TEXCOORD0,
                   float3 rowX : TEXCOORD1, float3 rowZ : TEXCOORD2, float4 centre : TEXCOORD3,
                   float3 tangent : TEXCOORD4)
{
    float3 rowY = cross(rowZ, rowX);
    float3 v = float3(dot(rowX, pos.xyz), dot(rowY, pos.xyz), dot(rowZ, pos.xyz));
    TreeOut o;
    o.Pos = Place(Wind(Wind(centre.xyz, pos.w), centre.w) + v * g_vLeafAngleScalars.y);
    o.Uv = uvAngle.xy;
    return o;
}

// The 360-degree billboards, drawn as a pair of passes over the same quad: the camera's turn about
// the tree falls between two neighbouring images (slot = turn x count); "Billboards1" draws the
// image at floor(slot), "Billboards2" the next one, each with its share of the blend between
// them. A share of a half or more keeps the whole image, below that the image's alpha is scaled
// by twice the share, so the second image dissolves in over the first as the camera turns and the
// first is gone when the slot reaches the next whole number. The instance's fade (stream 1) and
// the quad's alpha-test value set the alpha a pixel must reach.
struct BillboardOut
{
    float4 Pos : SV_Position;
    float2 Uv : TEXCOORD0;
    float2 Cut : TEXCOORD1; // x: the alpha scale of the image's share, y: the alpha to reach
};

BillboardOut Billboard360(float3 sizeCorner, float3 images, float3 place, float4 scaleTrig, float second)
{
    float corner = sizeCorner.z;
    float left = (corner > 0.5 && corner < 2.5) ? 1 : 0;
    float bottom = corner > 1.5 ? 1 : 0;
    float a = g_vCameraAngles.x;
    float3 right = float3(sin(a), -cos(a), 0);
    float3 p = right * ((0.5 - left) * sizeCorner.x) + float3(0, 0, (1 - bottom) * sizeCorner.y);
    float turn = frac((a + atan2(scaleTrig.y, scaleTrig.z)) / 6.2831853);
    float count = max(images.y, 1);
    float slot = turn * count;
    float first = floor(slot);
    float blend = slot - first;
    float image = fmod(first + second, count);
    float share = second > 0.5 ? blend : 1 - blend;
    float4 rect = g_v360TexCoords[(int)clamp(image, 0, count - 1)];
    BillboardOut o;
    o.Pos = mul(float4(p * scaleTrig.x + place, 1), g_mModelViewProj);
    o.Uv = float2(rect.x - left * rect.z, rect.y - bottom * rect.w);
    o.Cut = float2(saturate(2 * share), max(images.z, (1 - scaleTrig.w) * 0.99));
    return o;
}

BillboardOut Billboard1VS(float3 sizeCorner : POSITION0, float3 images : TEXCOORD0, float3 light : TEXCOORD1,
                          float3 place : TEXCOORD2, float4 scaleTrig : TEXCOORD3)
{
    return Billboard360(sizeCorner, images, place, scaleTrig, 0);
}

BillboardOut Billboard2VS(float3 sizeCorner : POSITION0, float3 images : TEXCOORD0, float3 light : TEXCOORD1,
                          float3 place : TEXCOORD2, float4 scaleTrig : TEXCOORD3)
{
    return Billboard360(sizeCorner, images, place, scaleTrig, 1);
}

TreeOut HorzBillboardVS(float3 pos : POSITION0, float3 uvValue : TEXCOORD0, float3 light : TEXCOORD1,
                        float3 place : TEXCOORD2, float4 scaleTrig : TEXCOORD3)
{
    float3 s = pos * scaleTrig.x;
    float3 t = float3(s.x * scaleTrig.z - s.y * scaleTrig.y, s.x * scaleTrig.y + s.y * scaleTrig.z, s.z);
    TreeOut o;
    o.Pos = mul(float4(t + place, 1), g_mModelViewProj);
    o.Uv = uvValue.xy;
    return o;
}

float4 BranchPS(TreeOut i) : SV_Target
{
    float4 c = g_tBranchDiffuseMap.Sample(TreeSampler, i.Uv);
    clip(c.a - g_fAlphaTest);
    return float4(c.rgb, 1);
}

float4 LeafPS(TreeOut i) : SV_Target
{
    float4 c = g_tCompositeDiffuseLeafMap.Sample(TreeSampler, i.Uv);
    clip(c.a - g_fAlphaTest);
    return float4(c.rgb * g_fDiffuseScale, 1);
}

float4 BillboardPS(TreeOut i) : SV_Target
{
    float4 c = g_tBillboardDiffuseMap.Sample(TreeSampler, i.Uv);
    clip(c.a - g_fBillboardFadeValue * 0.99);
    return float4(c.rgb, 1);
}

float4 Billboard360PS(BillboardOut i) : SV_Target
{
    float4 c = g_tBillboardDiffuseMap.Sample(TreeSampler, i.Uv);
    clip(c.a * i.Cut.x - i.Cut.y);
    return float4(c.rgb, 1);
}

// The shadow keeps the pair's outline.
float4 Billboard360ShadowPS(BillboardOut i) : SV_Target
{
    float4 c = g_tBillboardDiffuseMap.Sample(TreeSampler, i.Uv);
    clip(c.a * i.Cut.x - i.Cut.y);
    return float4(1, 1, 1, 1);
}

float4 ShadowPS(TreeOut i) : SV_Target
{
    return float4(1, 1, 1, 1);
}

#define TREE_PASS(name, vs, ps)                                                                                        \
    pass name                                                                                                          \
    {                                                                                                                  \
        VS_COMPILE_COMMAND vs();                                                                                       \
        PS_COMPILE_COMMAND ps();                                                                                       \
        SetRasterizerState(NoCull);                                                                                    \
        SetDepthStencilState(TreeDepth, 0);                                                                            \
    }

technique11 tSpeedTree
{
    TREE_PASS(Branches, BranchVS, BranchPS)
    TREE_PASS(BranchesShadowMap, BranchVS, ShadowPS)
    TREE_PASS(Fronds, FrondVS, LeafPS)
    TREE_PASS(FrondsShadowMap, FrondVS, ShadowPS)
    TREE_PASS(LeafCards, LeafCardVS, LeafPS)
    TREE_PASS(LeafCardsShadowMap, LeafCardVS, ShadowPS)
    TREE_PASS(LeafMeshes, LeafMeshVS, LeafPS)
    TREE_PASS(LeafMeshesShadowMap, LeafMeshVS, ShadowPS)
    TREE_PASS(Billboards1, Billboard1VS, Billboard360PS)
    TREE_PASS(Billboards1ShadowMap, Billboard1VS, Billboard360ShadowPS)
    TREE_PASS(Billboards2, Billboard2VS, Billboard360PS)
    TREE_PASS(Billboards2ShadowMap, Billboard2VS, Billboard360ShadowPS)
    TREE_PASS(HorzBillboards, HorzBillboardVS, BillboardPS)
    TREE_PASS(HorzBillboardsShadowMap, HorzBillboardVS, ShadowPS)
}
