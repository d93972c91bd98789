// Shader-instanced unit quads in a 64 x 64 pixel space (x right, y down, orthographic). Compiled
// with "_INSTANCING_SHADER" each replicated vertex carries its copy number and is placed by that
// copy's matrix of "WorldMatrices" (rows: x axis, y axis, z axis, translation); without it the
// mesh is drawn where it stands.
RasterizerState NoCull { CullMode = NONE; };
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
#ifdef _INSTANCING_SHADER
row_major float4x4 WorldMatrices[_INSTANCING_SHADER_MAX_GEOMETRY_COUNT];
float4 VS(float3 p : POSITION, int copy : BLENDINDICES) : SV_Position
{
    float4 w = mul(float4(p, 1), WorldMatrices[copy]);
    return float4(w.x / 32 - 1, 1 - w.y / 32, 0, 1);
}
#else
float4 VS(float3 p : POSITION) : SV_Position { return float4(p.x / 32 - 1, 1 - p.y / 32, 0, 1); }
#endif
float4 PS() : SV_Target { return float4(0.2, 0.4, 0.8, 1.0); }
float4 PSShadow() : SV_Target { return float4(1.0, 1.0, 1.0, 1.0); }
technique11 tMain { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
technique11 tShadowMap { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PSShadow(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
