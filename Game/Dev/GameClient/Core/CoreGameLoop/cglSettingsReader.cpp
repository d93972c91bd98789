#include "cglSettingsReader.h"

namespace
{
const cglSettingsReader* s_pReader = nullptr;
}

cglSettingsReader::~cglSettingsReader()
{
    if (s_pReader == this)
        s_pReader = nullptr;
}

void cglSettingsReader::s_SetInstance(const cglSettingsReader* reader)
{
    s_pReader = reader;
}

const cglSettingsReader* cglSettingsReader::s_GetInstance()
{
    return s_pReader;
}

bool cglSettingsReader::s_GetFloat(const char* path, f32& value)
{
    return s_pReader ? s_pReader->GetFloat(path, value) : false;
}
