#pragma once
// Test control of the headless sound library: the clock, the call log, the state of
// samples, streams and the listener, the output meter and switches that make calls fail.
#include <cstdint>
#include <string>
#include <vector>

#include "tfMilesTypes.h"

struct tfMilesCall
{
    std::string m_sName; // "AIL_start_sample"
    std::string m_sArgs; // arguments as text, ", " separated (handles as their id)
};

struct tfMilesSampleState
{
    bool m_bExists = false;
    uint32_t m_uId = 0;
    uint32_t m_uStatus = 0;
    bool m_bHasData = false;
    int32_t m_iLoopCount = 1;
    int32_t m_iChannels = 0;
    int32_t m_iRate = 0;         // of the data
    int32_t m_iPlaybackRate = 0; // Hz
    int64_t m_iFrames = 0;       // decoded frames of the data
    double m_dFramePosition = 0;
    float m_fVolume = 1, m_fPan = 0.5f;
    float m_fLevelLeft = 1, m_fLevelRight = 1;
    HPROVIDER m_uProcessor = 0; // stage 1
    float m_fRampAt = 1, m_fRampTo = 1, m_fRampTime = 0;
    float m_aPosition[3] = {}, m_aVelocity[3] = {};
    float m_aFace[3] = {0, 0, 1}, m_aUp[3] = {0, 1, 0};
    float m_fConeInner = 360, m_fConeOuter = 360, m_fConeOuterVolume = 1;
    float m_fMinDistance = 1, m_fMaxDistance = 1e9f;
    int32_t m_iAutoWet = 0;
    bool m_bOfStream = false;
};

struct tfMilesStreamState
{
    bool m_bExists = false;
    std::string m_sFileName;
    HSAMPLE m_hSample = nullptr;
    int32_t m_iTotalMs = 0;
    uint32_t m_uServiceCalls = 0;
};

struct tfMilesListenerState
{
    float m_aPosition[3] = {}, m_aVelocity[3] = {};
    float m_aFace[3] = {0, 0, 1}, m_aUp[3] = {0, 1, 0};
    float m_fDistanceFactor = 1, m_fRolloffFactor = 1, m_fDopplerFactor = 1;
};

// Resets everything: no driver, no samples, manual clock at 0, no failures, empty log.
void tfMilesReset();

// Clock: the steady clock by default; a manual clock moved only by tfMilesAdvance.
void tfMilesUseManualClock(bool manual);
// Moves the manual clock forward and plays every playing sample over that time.
void tfMilesAdvance(uint32_t ms);
int64_t tfMilesNowMs();

// Calls made since the last reset or clear, in order.
const std::vector<tfMilesCall>& tfMilesCalls();
void tfMilesClearCalls();
size_t tfMilesCountCalls(const char* name);
const tfMilesCall* tfMilesLastCall(const char* name); // null when never called

bool tfMilesIsStarted();
bool tfMilesHasDriver();
uint32_t tfMilesLivePreference(uint32_t number); // last value set
const std::string& tfMilesRedistDirectory();

tfMilesSampleState tfMilesGetSample(HSAMPLE sample);
tfMilesStreamState tfMilesGetStream(HSTREAM stream);
tfMilesListenerState tfMilesGetListener();
size_t tfMilesLiveSamples(); // allocated samples, those of streams included
size_t tfMilesLiveStreams();

// Highest absolute output per channel over the last advance, or the last device buffer
// (0 left, 1 right).
float tfMilesMeterPeak(int channel);

// Output through SDL for tests: sets SDL_AUDIODRIVER (and, for "disk", SDL_DISKAUDIOFILE
// when a file is given) and the output "sdl"; a null or empty driver unsets it and sets
// "none". A reset sets the output back to "none".
void tfMilesUseDevice(const char* driver, const char* diskFile = nullptr);
bool tfMilesHasDevice();
int64_t tfMilesDeviceFrames(); // frames handed to the device since it opened

// Failure switches (all off after a reset).
void tfMilesFailStartup(bool fail);
void tfMilesFailDriver(bool fail);
void tfMilesFailStreamOpen(bool fail);
void tfMilesFailSampleAllocation(bool fail);
void tfMilesFailFilterLookup(bool fail);
