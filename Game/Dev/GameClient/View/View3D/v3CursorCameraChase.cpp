#include "v3CursorCameraChase.h"

v3CursorCameraChase::v3CursorCameraChase() = default;

v3CursorCameraChase::~v3CursorCameraChase() = default;
