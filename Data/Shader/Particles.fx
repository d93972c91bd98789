// The particles' effect. Every particle is an instance of one quad (corner numbers 0 to 3); its
// record holds the start position, the initial velocity (an oriented particle's facing) and the
// birth time on the scaled clock. Data/Shader/README.md gives how each parameter is drawn.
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

// A hash of 32 bits: the per-particle draws come from the particle's own record, so that one
// particle keeps them over its whole life and every frame.
uint Mix(uint x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float UnitOf(uint h)
{
    return (float)(h >> 8) * (1.0 / 16777216.0);
}

VOut VS(VIn v)
{
    VOut o;
    float life = max(SystemLifeTime, 0.0001);
    float age = ParticlesGameTime.x - v.VelocityBirth.w;
    // A dying particle lives out its current cycle and is not born again.
    bool dying = fDeath > 0.5;
    float a = dying ? age : age - floor(age / life) * life;
    float t = saturate(a / life);
    uint seed = Mix(asuint(v.VelocityBirth.w) ^ Mix(asuint(v.Start.x) ^ Mix(asuint(v.Start.y) ^ Mix(asuint(v.Start.z)))));
    float sizeDraw = UnitOf(seed);
    float speedDraw = UnitOf(Mix(seed));

    // An oriented particle faces along its record's direction and does not travel by it.
    bool oriented = ShapeType == 1;
    float3 dir = v.VelocityBirth.xyz;
    float3 velocity = oriented ? float3(0, 0, 0) : dir * (1 - saturate(fRandomSpeed) * speedDraw);
    // The velocity falls linearly over the life to (1 - slowdown) of its start value.
    float slow = saturate(fVelocitySlowdown);
    float3 p = v.Start + (a - 0.5 * slow * a * a / life) * velocity + 0.5 * a * a * (Wind + Gravity);
    // At infinite projection the particle keeps its place relative to the camera.
    p += saturate(fInfiniteProjection) * float3(InvView[3][0], InvView[3][1], InvView[3][2]);

    float fade = FadeSizeGradientTex.SampleLevel(GradientSampler, float2(t, GradientIndexes.x), 0).r;
    float grow = FadeSizeGradientTex.SampleLevel(GradientSampler, float2(t, GradientIndexes.y), 0).g;
    float4 tint = ColorGradientTex.SampleLevel(GradientSampler, float2(t, GradientIndexes.z), 0);
    float size = (MinParticleSize + (MaxParticleSize - MinParticleSize) * grow) * (1 - saturate(fRandomSize) * sizeDraw);

    float2 c = float2((v.Corner == 1 || v.Corner == 2) ? 0.5 : -0.5, (v.Corner >= 2) ? -0.5 : 0.5);
    float angle = fRotation.x + fRotation.y * a;
    float cs = cos(angle);
    float sn = sin(angle);
    float2 turned = float2(c.x * cs - c.y * sn, c.x * sn + c.y * cs);
    float3 right = float3(InvView[0][0], InvView[0][1], InvView[0][2]);
    float3 up = float3(InvView[1][0], InvView[1][1], InvView[1][2]);
    float length2 = dot(dir, dir);
    if (oriented && length2 > 0)
    {
        float3 n = dir * rsqrt(length2);
        float3 reference = abs(n.z) > 0.999 ? float3(0, 1, 0) : float3(0, 0, 1);
        right = normalize(cross(reference, n));
        up = cross(n, right);
    }
    float3 corner = p + (turned.x * right + turned.y * up) * size;
    o.Pos = mul(float4(corner, 1), ViewProj);
    if (age < 0 || (dying && age > life))
        o.Pos = float4(0, 0, -2, 1);

    // Inside a cone (axis, cosine of its half angle) a particle is the more opaque the nearer
    // its direction lies to the axis; at the cone's edge and outside it is clear.
    float cone = 1;
    float cosCone = clamp(VolumeDepthXYZRatio.w, -1, 1);
    float3 axis = VolumeDepthXYZRatio.xyz;
    if (cosCone != 0 && length2 > 0 && dot(axis, axis) > 0)
        cone = saturate((dot(normalize(dir), normalize(axis)) - cosCone) / max(1 - cosCone, 0.0001));
    o.Color = float4(tint.rgb * LightningIntensity, tint.a * fade * cone);

    // An atlas is played over the life: tile k of n for the k-th n-th of it.
    float2 uv = float2(c.x + 0.5, 0.5 - c.y);
    if (NbTiles > 1.5)
    {
        float tiles = min(NbTiles, 16);
        int tile = (int)min(floor(t * tiles), tiles - 1);
        float4 rect = AtlasTexCoords[tile];
        uv = lerp(rect.xy, rect.zw, uv);
    }
    o.Uv = uv;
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
