#include "lbLiveController.h"

// The live managers and the random source join here with the live layer; the
// steps below keep their places in the order.
lbLiveController::lbLiveController() = default;

lbLiveController::~lbLiveController() = default;

bool lbLiveController::Init() { return clLiveController::Init(); }

bool lbLiveController::Ignite(const cmIgniteContext& context) { return clLiveController::Ignite(context); }

bool lbLiveController::Shutdown() { return clLiveController::Shutdown(); }

bool lbLiveController::Destroy() { return clLiveController::Destroy(); }
