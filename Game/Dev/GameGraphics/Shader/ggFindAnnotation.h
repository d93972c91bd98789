#pragma once
// The value following an annotation name in a list of name and value strings (names compared
// without case), or null when the name is absent. An odd list is reported ("The annotation
// vector should have 2n elements.") and read up to its last whole pair.
#include "ParamFactory.h"

inline const char* ggFindAnnotation(const oxVString& annotations, const char* name)
{
    return ShaderDx11::ParamFactory::GetAnnotation(annotations, name);
}
