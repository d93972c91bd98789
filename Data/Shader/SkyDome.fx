// The sky dome: a sphere around the eye, lit by daylight scattering ("SkyScattering") or showing
// two cube maps of a cube-map environment blended by the time of day ("SkyCubemap"). It lies on
// the far plane: everything drawn before it stays in front.
//
// Scattering of a view direction v (unit, from the eye), with the sun direction s, c = v . s and
// the distance d = SkyDistance x ScatteringDistanceMultiplier:
//   extinction E = exp(-BetaRPlusBetaM x d x ScatteringExtinction)
//   Rayleigh     R = BetaDashR x 0.75 x (1 + c^2)
//   Mie          M = BetaDashM x HGg.x / (HGg.y - HGg.z x c)^1.5
//   colour       = (R + M) x OneOverBetaRPlusBetaM x (1 - E) x ScatteringSunColorAndIntensity
//                  x ScatteringMultipliers.x x ScatteringDensity
//   haze         h = saturate(1 - (v.z - HazePosition) x HazeHeight) x HazeIntensity
//   result       = saturate(colour + HazeColor.rgb x h x 0.25), alpha 1
float4x4 ViewProj;
float4x4 World;
float3 EyePos;
float ScatteringDistanceMultiplier = 1.0;
float ScatteringDensity = 1.0;
float ScatteringExtinction = 1.0;
float3 BetaRPlusBetaM;
float3 HGg;
float3 BetaDashR;
float3 BetaDashM;
float3 OneOverBetaRPlusBetaM;
float4 ScatteringMultipliers;
float3 ScatteringSunColorAndIntensity;
float3 ScatteringSunDir = float3(0, 0, 1);
float HazeHeight;
float HazePosition;
float4 HazeColor;
float HazeIntensity;
float SkyDistance = 16000.0;
float CubemapBlendFactor = 0.0;
TextureCube CubeMap01;
TextureCube CubeMap02;

SamplerState CubeSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
};

DepthStencilState FarPlane
{
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS_EQUAL;
};

RasterizerState NoCull
{
    CullMode = NONE;
};

BlendState NoBlend
{
    BlendEnable[0] = FALSE;
};

struct VOut
{
    float4 Pos : SV_Position;
    float3 Dir : TEXCOORD0;
};

VOut VS(float3 p : POSITION)
{
    VOut o;
    float4 world = mul(float4(p, 1), World);
    o.Pos = mul(world, ViewProj);
    o.Pos.z = o.Pos.w;
    o.Dir = world.xyz - EyePos;
    return o;
}

float3 Scatter(float3 v)
{
    float c = dot(v, ScatteringSunDir);
    float d = SkyDistance * ScatteringDistanceMultiplier;
    float3 e = exp(-BetaRPlusBetaM * (d * ScatteringExtinction));
    float3 r = BetaDashR * (0.75 * (1.0 + c * c));
    float3 m = BetaDashM * (HGg.x / pow(max(HGg.y - HGg.z * c, 1e-4), 1.5));
    float3 colour = (r + m) * OneOverBetaRPlusBetaM * (1.0 - e) * ScatteringSunColorAndIntensity;
    colour *= ScatteringMultipliers.x * ScatteringDensity;
    float h = saturate(1.0 - (v.z - HazePosition) * HazeHeight) * HazeIntensity;
    return saturate(colour + HazeColor.rgb * (h * 0.25));
}

float4 PSScattering(VOut i) : SV_Target
{
    return float4(Scatter(normalize(i.Dir)), 1);
}

float4 PSCubemap(VOut i) : SV_Target
{
    float3 v = normalize(i.Dir);
    float4 a = CubeMap01.Sample(CubeSampler, v);
    float4 b = CubeMap02.Sample(CubeSampler, v);
    return float4(lerp(a.rgb, b.rgb, CubemapBlendFactor), 1);
}

technique11 SkyScattering
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PSScattering();
        SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(FarPlane, 0);
        SetRasterizerState(NoCull);
    }
}

technique11 SkyCubemap
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PSCubemap();
        SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(FarPlane, 0);
        SetRasterizerState(NoCull);
    }
}
