// The terrain seen as its quadtree: every patch in the flat colour of the mesh level it draws
// ("PatchDebugColor"). A vertex sits at PlacementRect.xy + (u, v) * PlacementRect.zw on the
// map (map units, 0 to 1) at its raw height times HeightScale, seen through ViewProj.
float4x4 ViewProj;
float4 PlacementRect = float4(0, 0, 1, 1);
float4 PatchDebugColor = float4(0, 1, 0, 1);
float HeightScale = 1;

RasterizerState NoCull
{
    CullMode = NONE;
};

DepthStencilState NoDepth
{
    DepthEnable = FALSE;
    DepthWriteMask = ZERO;
};

struct PatchIn
{
    float2 Uv : POSITION0;
    float2 Target : POSITION1;
    float2 Height : POSITION2;
};

struct PatchOut
{
    float4 Pos : SV_Position;
};

PatchOut PatchVS(PatchIn i)
{
    PatchOut o;
    float2 p = PlacementRect.xy + i.Uv * PlacementRect.zw;
    o.Pos = mul(float4(p, i.Height.x * HeightScale, 1), ViewProj);
    return o;
}

float4 PatchPS(PatchOut i) : SV_Target
{
    return PatchDebugColor;
}

technique11 PatchDebug
{
    pass p0
    {
        VS_COMPILE_COMMAND PatchVS();
        PS_COMPILE_COMMAND PatchPS();
        SetRasterizerState(NoCull);
        SetDepthStencilState(NoDepth, 0);
    }
}
