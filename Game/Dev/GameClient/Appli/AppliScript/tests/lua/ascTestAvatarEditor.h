#pragma once
// The Test table's avatar editor probes (ascTestAvatarEditor.cpp).
class ascTestAPI;

// Registers Test:AvatarEditorStart(), Test:AvatarEditorStop() and Test:AvatarBone(name, index,
// right) on the Test table.
void ascRegisterAvatarEditorProbes();
