// The particles' effect. Every particle is an instance of one quad (corner numbers 0 to 3); its
// record holds the start position, the initial velocity and the birth time on the scaled clock.
// The age within the current life places it (start + age x velocity + age^2 / 2 x (wind +
// gravity)), sizes it from the green byte of its fade-size gradient row and fades it with the
// red byte; the colour gradient tints the texture. Particles not born yet are dropped.
float4x4 ViewProj;
float4x4 InvView;

Texture2D FadeSizeGradientTex;
Texture2D ColorGradientTex;
Texture2D ParticleDiffTex;

// Vectors first, so that the constant buffer keeps the same layout on every back end.
float4 GradientIndexes = float4(0, 0, 0, 0);
float4 VolumeDepthXYZRatio = float4(0, 0, 0, 0);
float4 AtlasTexCoords[16];
float3 Gravity = float3(0, 0, -9.83);
float MaxParticleSize = 10;
float3 Wind = float3(1, 0, 0);
float MinParticleSize = 0;
float2 fRotation = float2(0, 0);
float2 ParticlesGameTime = float2(0, 1);
int ShapeType = 0;
float fRandomSize = 0;
float fVelocitySlowdown = 0;
float fRandomSpeed = 0;
float fDeath = 0;
float SystemLifeTime = 1;
float LightningIntensity = 1;
float fInfiniteProjection = 0;
float BlendingRatio = 0;
float NbTiles = 1;

SamplerState GradientSampler
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
};

SamplerState DiffSampler
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
};

BlendState AlphaBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
    BlendOpAlpha = ADD;
};

BlendState AddBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = ONE;
    BlendOp = ADD;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
    BlendOpAlpha = ADD;
};

BlendState DarkenBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = ZERO;
    DestBlend = INV_SRC_ALPHA;
    BlendOp = ADD;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
    BlendOpAlpha = ADD;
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
    uint Corner : BLENDINDICES0;
    float3 Start : POSITION0;
    float4 VelocityBirth : TEXCOORD0;
};

struct VOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
    float2 Uv : TEXCOORD0;
};

VOut VS(VIn v)
{
    VOut o;
    float life = max(SystemLifeTime, 0.0001);
    float age = ParticlesGameTime.x - v.VelocityBirth.w;
    float a = age - floor(age / life) * life;
    float t = a / life;
    float3 p = v.Start + a * v.VelocityBirth.xyz + 0.5 * a * a * (Wind + Gravity);
    float fade = FadeSizeGradientTex.SampleLevel(GradientSampler, float2(t, GradientIndexes.x), 0).r;
    float grow = FadeSizeGradientTex.SampleLevel(GradientSampler, float2(t, GradientIndexes.y), 0).g;
    float4 tint = ColorGradientTex.SampleLevel(GradientSampler, float2(t, GradientIndexes.z), 0);
    float size = MinParticleSize + (MaxParticleSize - MinParticleSize) * grow;
    float2 c = float2((v.Corner == 1 || v.Corner == 2) ? 0.5 : -0.5, (v.Corner >= 2) ? -0.5 : 0.5);
    float3 right = float3(InvView[0][0], InvView[0][1], InvView[0][2]);
    float3 up = float3(InvView[1][0], InvView[1][1], InvView[1][2]);
    float3 corner = p + (c.x * right + c.y * up) * size;
    o.Pos = mul(float4(corner, 1), ViewProj);
    if (age < 0)
        o.Pos = float4(0, 0, -2, 1);
    o.Color = float4(tint.rgb * LightningIntensity, tint.a * fade);
    o.Uv = float2(c.x + 0.5, 0.5 - c.y);
    return o;
}

float4 PS(VOut i) : SV_Target
{
    return ParticleDiffTex.Sample(DiffSampler, i.Uv) * i.Color;
}

float4 PSBlack(VOut i) : SV_Target
{
    float4 c = ParticleDiffTex.Sample(DiffSampler, i.Uv) * i.Color;
    return float4(0, 0, 0, c.a);
}

technique11 GPUParticles
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}

technique11 GPUParticlesOnBlack
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PSBlack();
        SetBlendState(DarkenBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
    pass p1
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(AddBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}

technique11 CPUParticles
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        PS_COMPILE_COMMAND PS();
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetDepthStencilState(NoDepth, 0);
        SetRasterizerState(NoCull);
    }
}
