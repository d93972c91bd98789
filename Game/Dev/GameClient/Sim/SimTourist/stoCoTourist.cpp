#include "stoCoTourist.h"

stoCoTourist::stoCoTourist() { BindPool("STOCOTOURIST"); }

stoCoTourist::~stoCoTourist() = default;
