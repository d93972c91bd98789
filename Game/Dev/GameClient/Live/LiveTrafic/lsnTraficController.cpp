#include "lsnTraficController.h"

lsnTraficController::~lsnTraficController() = default;

bool lsnTraficController::TryBind(lsnCoContext*, bool) { return false; }

void lsnTraficController::ResetBindings() {}

void lsnTraficController::RebuildContext(lsnCoContext*) {}
