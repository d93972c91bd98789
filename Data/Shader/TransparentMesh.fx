// Meshes (position and normal) in one colour blended over what is drawn by the colour's alpha;
// the destination alpha is kept. The scene graph's scene shot draws its transparent quad with it.
float4x4 World;
float4x4 ViewProj;
float4 MeshColor = float4(1, 0, 0, 0.2);

RasterizerState NoCull
{
    CullMode = NONE;
};

BlendState AlphaOver
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
};

struct MeshIn
{
    float3 Pos : POSITION;
    float3 Normal : NORMAL;
};

struct ColorOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
};

ColorOut MeshVS(MeshIn v)
{
    ColorOut o;
    o.Pos = mul(mul(float4(v.Pos, 1), World), ViewProj);
    // The normal keeps its place in the layout; the factor is exactly 1.
    o.Color = MeshColor * min(1.0, 1.0 + abs(v.Normal.x));
    return o;
}

float4 ColorPS(ColorOut i) : SV_Target
{
    return i.Color;
}

technique11 BlendedMesh
{
    pass p0
    {
        VS_COMPILE_COMMAND MeshVS();
        PS_COMPILE_COMMAND ColorPS();
        SetRasterizerState(NoCull);
        SetBlendState(AlphaOver, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
