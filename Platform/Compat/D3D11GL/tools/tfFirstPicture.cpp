// Draws a textured quad through the Direct3D 11 stand-in on its GL back end and writes the
// frame as "first-picture.png" in the game's folder of the per-user pictures folder (or the
// path given).
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "oxPath.h"
#include "tfD3D11Gl.h"
#include "tfD3DCompiler.h"

namespace
{
// A float4x4 in a cbuffer is column-major by default, and mul with the vector on the left takes a
// dot product with each column, so the first four floats of the camera array give x and the next
// four give y. The top left corner (-1, 1, 0) becomes x = -0.6 - 0.2 + 0.05 = -0.75 and y = -0.3 +
// 0.7 - 0.1 = 0.3.
const char* kVs = R"(
cbuffer Camera : register(b0) { float4x4 wvp; };
struct VOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VOut main(float3 pos : POSITION, float2 uv : TEXCOORD0) { VOut o; o.pos = mul(float4(pos, 1), wvp); o.uv = uv; return o; }
)";
const char* kPs = R"(
Texture2D image : register(t0);
SamplerState s : register(s0);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0) : SV_Target { return image.Sample(s, uv); }
)";
constexpr UINT kSize = 256;
} // namespace

namespace
{
// The objects the program made, released in the reverse order at every way out, so that the
// program ends holding nothing (a leak check run over it finds none).
struct Made
{
    // Each entry stands for one reference that the program owns, so a pointer is kept once per
    // reference. Entries stand in the order of the Keep calls, which puts views after their
    // textures and everything after the device.
    std::vector<IUnknown*> m_vObjects;
    template <class T>
    T* Keep(T* object)
    {
        // A null pointer is passed through without being stored, so the result of a create call
        // can be kept before anyone knows whether it succeeded.
        if (object)
            m_vObjects.push_back(object);
        return object;
    }
    ~Made()
    {
        for (auto it = m_vObjects.rbegin(); it != m_vObjects.rend(); ++it)
            (*it)->Release();
    }
};
} // namespace

int main(int argc, char** argv)
{
    // Declared ahead of the raw pointers below, which only borrow what it holds; each return from
    // here on releases whatever was kept so far.
    Made made;
    // The call answers with the name of a back end, and any answer other than "gl" ends the run,
    // since the picture is meant to come from OpenGL.
    if (std::string(tfD3D11SelectBackend("gl")) != "gl")
    {
        std::fprintf(stderr, "No OpenGL here: %s\n", "see the warning above");
        return 1;
    }
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device,
                                 nullptr, &context)))
        return 1;
    made.Keep(device);
    made.Keep(context);
    ID3DBlob *vsCode = nullptr, *psCode = nullptr, *errors = nullptr;
    // The || stops at the first failure. If the vertex shader fails, psCode is still null and
    // errors holds the vertex shader's text; Keep accepts the null.
    if (FAILED(D3DCompile(kVs, std::strlen(kVs), "quad", nullptr, nullptr, "main", "vs_5_0", 0, 0, &vsCode, &errors)) ||
        FAILED(D3DCompile(kPs, std::strlen(kPs), "quad", nullptr, nullptr, "main", "ps_5_0", 0, 0, &psCode, &errors)))
    {
        made.Keep(vsCode);
        made.Keep(psCode);
        made.Keep(errors);
        std::fprintf(stderr, "%s\n", errors ? static_cast<const char*>(errors->GetBufferPointer()) : "compile failed");
        return 1;
    }
    made.Keep(vsCode);
    made.Keep(psCode);
    made.Keep(errors);
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr, &vs);
    device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, &ps);
    made.Keep(vs);
    made.Keep(ps);
    // Position takes bytes 0 to 11 (three floats) and the texture coordinate bytes 12 to 19, which
    // gives the stride of 20 passed to IASetVertexBuffers.
    const D3D11_INPUT_ELEMENT_DESC elements[] = {{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, 0, 0},
                                                 {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, 0, 0}};
    ID3D11InputLayout* layout = nullptr;
    // The layout is checked against the input signature in the vertex shader's bytecode, so vsCode
    // must still be alive here.
    device->CreateInputLayout(elements, 2, vsCode->GetBufferPointer(), vsCode->GetBufferSize(), &layout);
    made.Keep(layout);
    // Five floats per vertex: x, y, z, u, v. The strip order is top left, top right, bottom left,
    // bottom right, so the first triangle is clockwise and survives the default back-face culling.
    const float quad[] = {-1, 1, 0, 0, 0, 1, 1, 0, 1, 0, -1, -1, 0, 0, 1, 1, -1, 0, 1, 1};
    D3D11_BUFFER_DESC vbd{sizeof(quad), D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA vinit{quad, 0, 0};
    ID3D11Buffer* vb = nullptr;
    device->CreateBuffer(&vbd, &vinit, &vb);
    made.Keep(vb);
    // A slightly turned, shrunken quad (column-major storage).
    const float camera[] = {0.6f, -0.2f, 0, 0.05f, 0.3f, 0.7f, 0, -0.1f, 0, 0, 1, 0, 0, 0, 0, 1};
    // Direct3D 11 wants constant buffer sizes in multiples of 16 bytes; sixteen floats make 64.
    D3D11_BUFFER_DESC cbd{sizeof(camera), D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA cinit{camera, 0, 0};
    ID3D11Buffer* cb = nullptr;
    device->CreateBuffer(&cbd, &cinit, &cb);
    made.Keep(cb);
    std::vector<uint8_t> texels(8 * 8 * 4);
    // Red grows with the column, green with the row, and blue alternates like a chessboard. For i
    // = 10, x = 2 and y = 1, giving red 80, green 48 and blue 200. The largest ramp value is 7 *
    // 32 + 16 = 240, so the byte never overflows.
    for (UINT i = 0; i < 64; ++i)
    {
        const UINT x = i % 8, y = i / 8;
        texels[i * 4 + 0] = (uint8_t)(x * 32 + 16);
        texels[i * 4 + 1] = (uint8_t)(y * 32 + 16);
        texels[i * 4 + 2] = (x + y) % 2 ? 200 : 60;
        texels[i * 4 + 3] = 255;
    }
    D3D11_TEXTURE2D_DESC td{
        8, 8, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    // The row pitch is 8 texels of 4 bytes, 32 in all.
    D3D11_SUBRESOURCE_DATA tinit{texels.data(), 32, 0};
    ID3D11Texture2D* texture = nullptr;
    device->CreateTexture2D(&td, &tinit, &texture);
    made.Keep(texture);
    ID3D11ShaderResourceView* srv = nullptr;
    device->CreateShaderResourceView(texture, nullptr, &srv);
    made.Keep(srv);
    D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_POINT,
                          D3D11_TEXTURE_ADDRESS_CLAMP,
                          D3D11_TEXTURE_ADDRESS_CLAMP,
                          D3D11_TEXTURE_ADDRESS_CLAMP,
                          0.f,
                          1,
                          D3D11_COMPARISON_NEVER,
                          {0, 0, 0, 0},
                          0.f,
                          1000.f};
    ID3D11SamplerState* sampler = nullptr;
    device->CreateSamplerState(&sd, &sampler);
    made.Keep(sampler);
    D3D11_TEXTURE2D_DESC rd{
        kSize, kSize, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0, 0};
    ID3D11Texture2D* target = nullptr;
    device->CreateTexture2D(&rd, nullptr, &target);
    made.Keep(target);
    ID3D11RenderTargetView* rtv = nullptr;
    device->CreateRenderTargetView(target, nullptr, &rtv);
    made.Keep(rtv);
    // CopyResource needs both textures to agree in size and format, so the staging texture starts
    // as a copy of the target's description. Staging textures may have no bind flags, and Map for
    // reading needs the CPU read flag.
    D3D11_TEXTURE2D_DESC sdesc = rd;
    sdesc.BindFlags = 0;
    sdesc.Usage = D3D11_USAGE_STAGING;
    sdesc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ID3D11Texture2D* staging = nullptr;
    device->CreateTexture2D(&sdesc, nullptr, &staging);
    made.Keep(staging);

    const float sky[4] = {0.35f, 0.55f, 0.8f, 1.f};
    context->ClearRenderTargetView(rtv, sky);
    context->OMSetRenderTargets(1, &rtv, nullptr);
    D3D11_VIEWPORT vp{0, 0, (float)kSize, (float)kSize, 0, 1};
    // The viewport must be set by hand, because Direct3D 11 starts with none and the quad would
    // not appear.
    context->RSSetViewports(1, &vp);
    context->IASetInputLayout(layout);
    const UINT stride = 20, offset = 0;
    context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->VSSetConstantBuffers(0, 1, &cb);
    context->PSSetShaderResources(0, 1, &srv);
    context->PSSetSamplers(0, 1, &sampler);
    context->Draw(4, 0);
    context->CopyResource(staging, target);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Mapping without the do-not-wait flag blocks until the draw and the copy are finished, so the
    // pixels read are those of the whole frame.
    if (FAILED(context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped)))
        return 1;

    std::string path;
    if (argc > 1)
        path = argv[1];
    else
    {
        // The game's own folder below the pictures folder, as its screenshots use.
        oxUniFileFunc::StoreApplicationDirName();
        const std::string folder = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_MYPICTURES);
        // With an error_code the call does not throw. If the folder cannot be made, the PNG write
        // below fails and reports it.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        path = folder + "/first-picture.png";
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSize;
    image.height = kSize;
    image.format = PNG_FORMAT_RGBA;
    // The row stride comes from the mapping, since rows may be padded beyond 256 * 4 = 1024 bytes.
    // For 8-bit channels libpng's stride in components equals the pitch in bytes.
    const bool written =
        png_image_write_to_file(&image, path.c_str(), 0, mapped.pData, (png_int_32)mapped.RowPitch, nullptr);
    // Unmapping waits until libpng has read the pixels, and comes before the check so that both
    // outcomes pass through it.
    context->Unmap(staging, 0);
    if (!written)
    {
        std::fprintf(stderr, "Cannot write %s: %s\n", path.c_str(), image.message);
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
