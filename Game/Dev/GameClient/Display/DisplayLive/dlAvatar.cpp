#include "dlAvatar.h"

#include "doObjectDesc.h"

bool dlAvatar::Setup(const doObjectDesc& desc)
{
    const oxString& file = desc.m_strResourceFile;
    const char* text = file.c_str() ? file.c_str() : "";
    const char* dot = nullptr;
    for (const char* p = text; *p; ++p)
        if (*p == '.')
            dot = p;
        else if (*p == '/' || *p == '\\')
            dot = nullptr;
    if (dot && dot[1])
    {
        const oxString extension(dot + 1);
        if (!extension.EqualsNoCase("ava") && !extension.EqualsNoCase("avatar"))
            return false;
    }
    return doObject::Setup(desc);
}
