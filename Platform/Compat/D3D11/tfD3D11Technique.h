#pragma once
// Naming of the effect technique bound to a context of the Direct3D 11 stand-in, for its call log.
#include "tfD3D11.h"

// Names the technique of the effect pass bound to the context (the Effects stand-in calls it when
// a pass is applied): the draws that follow carry the name in the call log until a shader is set
// directly, the state is cleared or another name is given. Null clears the name. The caller's
// string need not outlive the call; a context of another kind is left alone.
void tfD3D11SetTechnique(ID3D11DeviceContext* context, const char* name);
