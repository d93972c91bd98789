// The light avatars shown in the city: one mesh drawn with its baked diffuse map, lit from the
// camera direction (the specular and normal maps it also carries are not read here).
float4x4 World;
float4x4 ViewProj;
float3 CameraPos;
Texture2D DiffTex;

SamplerState MapSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
    AddressU = Wrap;
    AddressV = Wrap;
};

struct AvatarIn
{
    float3 Pos : POSITION;
    float3 Normal : NORMAL;
    float2 Uv : TEXCOORD0;
};

struct AvatarOut
{
    float4 Pos : SV_Position;
    float3 Normal : TEXCOORD0;
    float3 ToCamera : TEXCOORD1;
    float2 Uv : TEXCOORD2;
};

AvatarOut AvatarVS(AvatarIn v)
{
    AvatarOut o;
    float4 world = mul(float4(v.Pos, 1), World);
    o.Pos = mul(world, ViewProj);
    o.Normal = mul(v.Normal, (float3x3)World);
    o.ToCamera = CameraPos - world.xyz;
    o.Uv = v.Uv;
    return o;
}

float4 AvatarPS(AvatarOut i) : SV_Target
{
    float3 n = normalize(i.Normal + float3(0, 0, 1e-6));
    float3 e = normalize(i.ToCamera + float3(0, 0, 1e-6));
    float light = 0.5 + 0.5 * abs(dot(n, e));
    float4 diffuse = DiffTex.Sample(MapSampler, i.Uv);
    return float4(diffuse.rgb * light, diffuse.a);
}

technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND AvatarVS();
        PS_COMPILE_COMMAND AvatarPS();
    }
}
