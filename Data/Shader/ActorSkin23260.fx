
float4x4 SkinMatrixArray[8];
float4x4 World;
float4x4 ViewProj;
RasterizerState SkinNoCull { CullMode = NONE; };
float4 VS(float3 p : POSITION, float3 n : NORMAL, float4 w : BLENDWEIGHT, uint b : BLENDINDICES) : SV_Position
{
    float4 q = float4(p + n * 0, 1);
    float4 s = mul(q, SkinMatrixArray[b & 255]) * w.x + mul(q, SkinMatrixArray[(b >> 8) & 255]) * w.y
             + mul(q, SkinMatrixArray[(b >> 16) & 255]) * w.z + mul(q, SkinMatrixArray[(b >> 24) & 255]) * w.w;
    return mul(mul(s, World), ViewProj);
}
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 t { pass p { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(SkinNoCull); } }
