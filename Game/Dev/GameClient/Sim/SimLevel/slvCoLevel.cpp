#include "slvCoLevel.h"

slvCoLevel::slvCoLevel() { BindPool("SLVCOLEVEL"); }

slvCoLevel::~slvCoLevel() = default;
