#include "sczCoCitizenHome.h"

sczCoCitizenHome::sczCoCitizenHome() { BindPool("SCZCOCITIZENHOME"); }

sczCoCitizenHome::~sczCoCitizenHome() = default;
