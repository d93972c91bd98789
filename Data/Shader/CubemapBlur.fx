// One pass of the cube-map blur: each face of the target is drawn from the inside of the unit
// cube; a texel's direction, turned into the cube texture's frame by DirectionScale, is sampled
// nine times, rotated by Rot[0] to Rot[8] (-4a to 4a about one axis), and weighed by the binomial
// kernel 1, 8, 28, 56, 70, 56, 28, 8, 1 over 256. HighLuminanceFactor brightens the bright parts
// (colour + factor x colour^2; 0 leaves the colour as it is).
float4x4 WorldViewProj;
float4x4 Rot[9];
float3 DirectionScale = float3(1, 1, 1);
float HighLuminanceFactor = 0.0;
TextureCube CubeTex;

SamplerState CubeSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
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

BlendState NoBlend
{
    BlendEnable[0] = FALSE;
};

static const float Weights[9] = {1.0 / 256.0, 8.0 / 256.0, 28.0 / 256.0, 56.0 / 256.0, 70.0 / 256.0,
                                 56.0 / 256.0, 28.0 / 256.0, 8.0 / 256.0, 1.0 / 256.0};

struct VOut
{
    float4 Pos : SV_Position;
    float3 Dir : TEXCOORD0;
};

VOut VS(float3 p : POSITION)
{
    VOut o;
    o.Pos = mul(float4(p, 1), WorldViewProj);
    o.Dir = p;
    return o;
}

float4 PS(VOut i) : SV_Target
{
    float3 d = normalize(i.Dir) * DirectionScale;
    float4 sum = float4(0, 0, 0, 0);
    for (int k = 0; k < 9; ++k)
        sum += Weights[k] * CubeTex.Sample(CubeSampler, mul(d, (float3x3)Rot[k]));
    sum.rgb += HighLuminanceFactor * sum.rgb * sum.rgb;
    return saturate(sum);
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
