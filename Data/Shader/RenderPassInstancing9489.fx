// Instanced unit quads in a 64 x 64 pixel space (x right, y down, orthographic). Compiled with
// "_INSTANCING" each vertex is placed by its instance's world matrix, read as the four rows
// TEXCOORD4 to TEXCOORD7 of stream 1; without it the mesh is drawn where it stands.
RasterizerState NoCull { CullMode = NONE; };
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
#ifdef _INSTANCING
float4 VS(float3 p : POSITION, float4 r0 : TEXCOORD4, float4 r1 : TEXCOORD5, float4 r2 : TEXCOORD6,
          float4 r3 : TEXCOORD7) : SV_Position
{
    float4 w = p.x * r0 + p.y * r1 + p.z * r2 + r3;
    return float4(w.x / 32 - 1, 1 - w.y / 32, 0, 1);
}
#else
float4 VS(float3 p : POSITION) : SV_Position { return float4(p.x / 32 - 1, 1 - p.y / 32, 0, 1); }
#endif
float4 PS() : SV_Target { return float4(0.2, 0.4, 0.8, 1.0); }
float4 PSShadow() : SV_Target { return float4(1.0, 1.0, 1.0, 1.0); }
technique11 tMain { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
technique11 tOther { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
technique11 tShadowMap { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PSShadow(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
