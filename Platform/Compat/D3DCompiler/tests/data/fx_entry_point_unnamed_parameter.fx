
float4x4 WorldViewProj < string UIName = "wvp"; >;
float Alpha = 0.5f;
int OmniCount = 2;
Texture2D DiffTex;
SamplerState DiffSampler { Filter = MIN_MAG_MIP_POINT; AddressU = Wrap; };
BlendState AlphaBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; };
#define SCALE(x) ((x) * 2)
struct VOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VOut VS(float3:p : POSITION, float2 uv : TEXCOORD0)
{
    VOut o;
    o.pos+= mul(float4(p, 1), WorldViewProj);
    o.uv = uv;
    return o;
}
float4 PS(VOut i) : SV_Target { return DiffTex.Sample(DiffSampler, i.uv) * Alpha * SCALE(OmniCount); }
technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        SetPixelShader(CompileShader(ps_5_0, PS()));
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
