#pragma once
// The small scene of the scene shot: a white unit box at (-2, 0, 0), a second one at (2, 0, 0)
// below a graphic holder, a 2 x 2 quad at (-2, 0, 1) blended over the first box in the "Alpha"
// pass, and an orthographic camera 8 units high looking down the z axis.
#include "mgCamera.h"
#include "mgTriMeshData.h"
#include "mshMesh.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"

class sgSceneShotScene
{
public:
    // Opaque meshes ("Shape3D") draw in the "Opac" pass only, the quad ("TransparentMesh") in
    // the "Alpha" pass only. Needs a running engine; false when a mesh cannot be built.
    bool Build(u32 width, u32 height);
    // Culls from the camera and draws the default passes into the current target; answers the
    // number of nodes drawn from.
    u32 Render();
    // Renders into the back buffer (cleared black first) and saves a copy of it through the
    // screenshot tool under the name and path type (an existing file is not replaced).
    bool RenderAndSave(const oxString& fileName, u32 pathType);

    static mshMeshPtr BuildMesh(const char* key, const mgTriMeshData& triangles, const char* shader);
    // Lets the meshes of the shader take part in one pass number only; false without a parser.
    static bool RegisterPassShader(const char* shader, u32 pass);
    static mgTriMeshData Quad(f32 size);

    sgGraphEnginePtr m_pGraph;
    sgMeshPtr m_pLeft;
    sgMeshPtr m_pRight;
    sgGraphicPtr m_pHolder;
    sgMeshPtr m_pQuad;
    mgCamera m_Camera;
};
