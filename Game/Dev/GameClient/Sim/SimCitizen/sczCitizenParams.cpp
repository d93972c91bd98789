#include "sczCitizenParams.h"

sczCitizenParams::sczCitizenParams() = default;

sczCitizenParams::~sczCitizenParams() = default;

bool sczCitizenParams::Ignite()
{
    m_bIgnited = true;
    return true;
}
