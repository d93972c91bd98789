// The cube-map view: an unfolded cube texture on the screen. Vertices carry a screen position
// in pixels (x, y), a depth and the cube direction they show.
float4x4 Screen;
TextureCube DiffCubeTex;

SamplerState CubeSampler
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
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

struct VIn
{
    float3 Pos : POSITION;
    float3 Dir : TEXCOORD0;
};

struct VOut
{
    float4 Pos : SV_Position;
    float3 Dir : TEXCOORD0;
};

VOut VS(VIn v)
{
    VOut o;
    o.Pos = mul(float4(v.Pos.xy, 0, 1), Screen);
    o.Pos.z = v.Pos.z;
    o.Dir = v.Dir;
    return o;
}

float4 PS(VOut i) : SV_Target
{
    return DiffCubeTex.Sample(CubeSampler, i.Dir);
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
