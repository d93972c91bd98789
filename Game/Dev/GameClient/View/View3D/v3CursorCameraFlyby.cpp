#include "v3CursorCameraFlyby.h"

v3CursorCameraFlyby::v3CursorCameraFlyby() = default;

v3CursorCameraFlyby::~v3CursorCameraFlyby() = default;
