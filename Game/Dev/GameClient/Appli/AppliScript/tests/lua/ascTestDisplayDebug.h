#pragma once
// The Test table's probes of the DisplayDebug rows (ascTestDisplayDebug.cpp).

// Registers on the Test table:
// Test:RenderSwitches(): every render switch in declaration order as "0" or "1";
// Test:StatsBits() and Test:SetStatsBits(mask): the engine's statistics word;
// Test:LightDevice(on): installs (or takes away) a stand-in lighting device and has the
// lighting manager load its library again; Test:LightCalls(): what the stand-in was told since,
// as "mask:colour" (hexadecimal) and "update" entries joined by blanks;
// Test:InstancingSwitches(): the instancing controller's scene and shadow switches as "1 1";
// Test:WatchFrames(on): reads every presented picture, counts the terraforming debug drawing
// the display's frames ask for, and has the next frame drawn (off: as before);
// Test:FramesSeen(): what the frames since then did, as "world W interface I presents P
// advances A displays D terraforming T lit L picture H" (frames that drew the 3D world, the
// interface, presented; movie advances and displays of the interface kit; terraforming debug
// drawings; the last picture's pixels, sampled at 64 x 64, that differ from the clear colour,
// and a hash of their colours, 0 for no picture), then starts counting again and has the next
// frame drawn.
void ascRegisterDisplayDebugProbes();
