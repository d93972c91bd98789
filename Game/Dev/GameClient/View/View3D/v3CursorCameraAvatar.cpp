#include "v3CursorCameraAvatar.h"

v3CursorCameraAvatar::v3CursorCameraAvatar() = default;

v3CursorCameraAvatar::~v3CursorCameraAvatar() = default;
