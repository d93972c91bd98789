// The boxes far vehicles are drawn as: world-space corners with a colour each, drawn opaque
// with depth (technique "tVehiclesMiniboxes").
float4x4 ViewProj;

struct BoxIn
{
    float3 Pos : POSITION;
    float4 Color : COLOR0;
};

struct BoxOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
};

BoxOut BoxVS(BoxIn v)
{
    BoxOut o;
    o.Pos = mul(float4(v.Pos, 1), ViewProj);
    o.Color = v.Color;
    return o;
}

float4 BoxPS(BoxOut i) : SV_Target
{
    return i.Color;
}

technique11 tVehiclesMiniboxes
{
    pass p0
    {
        VS_COMPILE_COMMAND BoxVS();
        PS_COMPILE_COMMAND BoxPS();
    }
}

// The terraforming display's boxes: the same corners with a normal, blended by their alpha,
// tested against the depth without writing it ("tTerraformMiniboxes") or drawn over everything
// ("tTerraformMiniboxesNoZTest").
struct TerraformBoxIn
{
    float3 Pos : POSITION;
    float4 Color : COLOR0;
    float3 Normal : NORMAL;
};

BoxOut TerraformBoxVS(TerraformBoxIn v)
{
    BoxOut o;
    o.Pos = mul(float4(v.Pos, 1), ViewProj);
    o.Color = v.Color;
    return o;
}

BlendState AlphaBlend
{
    BlendEnable = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
};

DepthStencilState DepthTestNoWrite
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

RasterizerState BoxNoCull
{
    CullMode = NONE;
};

technique11 tTerraformMiniboxes
{
    pass p0
    {
        VS_COMPILE_COMMAND TerraformBoxVS();
        PS_COMPILE_COMMAND BoxPS();
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(DepthTestNoWrite, 0);
        SetRasterizerState(BoxNoCull);
    }
}

technique11 tTerraformMiniboxesNoZTest
{
    pass p0
    {
        VS_COMPILE_COMMAND TerraformBoxVS();
        PS_COMPILE_COMMAND BoxPS();
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(BoxNoCull);
    }
}
