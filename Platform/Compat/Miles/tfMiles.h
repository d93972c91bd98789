#pragma once
// Sound library stand-in: the digital driver, 2D/3D samples, streams, the 3D listener
// and the volume ramp filter. The mixed sound plays through an SDL audio device when the
// output setting asks for one and one opens; otherwise a clock moves playback forward and
// the playing samples are mixed into a level meter (see tfMilesControl.h).
#include <cstdint>

#include "tfMilesTypes.h"

// Sample and stream statuses.
enum : uint32_t
{
    SMP_FREE = 1,
    SMP_DONE = 2,
    SMP_PLAYING = 4,
    SMP_STOPPED = 8,
};

enum : int32_t
{
    DIG_F_USE_SPEAKER_CONFIG = 16, // channel argument: the system's speakers
};

struct AILSOUNDINFO
{
    int32_t format;   // 1 for PCM
    const void* data; // first sample byte inside the image
    uint32_t data_len;
    uint32_t rate;
    int32_t bits;
    int32_t channels;
    uint32_t samples; // frames
    uint32_t block_size;
};

// The output the next digital driver opens ("Platform/Sound"): "auto" (an SDL audio
// device when one opens, else headless with one Info), "sdl" (a device is required: an
// Error when none opens, the driver still opens headless) or "none" (the default: never a
// device). Any other text is "none" with a Warning.
void tfMilesSetOutput(const char* mode);

// Start-up and driver
void AIL_set_redist_directory(const char* dir);
int32_t AIL_startup();
void AIL_shutdown();
int32_t AIL_set_preference(uint32_t number, int32_t value);
HDIGDRIVER AIL_open_digital_driver(uint32_t rate, int32_t bits, int32_t channels, uint32_t flags);
void AIL_close_digital_driver(HDIGDRIVER driver);
void AIL_set_digital_master_volume_level(HDIGDRIVER driver, float level);
float AIL_digital_master_volume_level(HDIGDRIVER driver);

// Listener (one per driver)
void AIL_set_listener_3D_position(HDIGDRIVER driver, float x, float y, float z);
void AIL_listener_3D_position(HDIGDRIVER driver, float* x, float* y, float* z);
void AIL_set_listener_3D_velocity_vector(HDIGDRIVER driver, float x, float y, float z);
void AIL_listener_3D_velocity(HDIGDRIVER driver, float* x, float* y, float* z);
void AIL_set_listener_3D_orientation(HDIGDRIVER driver, float fx, float fy, float fz, float ux, float uy, float uz);
void AIL_listener_3D_orientation(HDIGDRIVER driver, float* fx, float* fy, float* fz, float* ux, float* uy, float* uz);
void AIL_set_3D_distance_factor(HDIGDRIVER driver, float factor);
float AIL_3D_distance_factor(HDIGDRIVER driver);
void AIL_set_3D_rolloff_factor(HDIGDRIVER driver, float factor);
float AIL_3D_rolloff_factor(HDIGDRIVER driver);
void AIL_set_3D_doppler_factor(HDIGDRIVER driver, float factor);
float AIL_3D_doppler_factor(HDIGDRIVER driver);
// Moves the listener by its velocity (units per millisecond) over the given milliseconds.
void AIL_update_listener_3D_position(HDIGDRIVER driver, float elapsedMs);

// Format of a WAV image in memory; 0 when the image is not a readable WAV.
// The image's byte count bounds every read.
int32_t AIL_WAV_info(const void* image, uint32_t imageBytes, AILSOUNDINFO* info);

// Samples
HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver);
void AIL_release_sample_handle(HSAMPLE sample);
// Gives the sample a sound file image (WAV or Ogg); 0 when it cannot be read. The image
// must stay alive while the sample uses it; reads never pass imageBytes.
int32_t AIL_set_sample_file(HSAMPLE sample, const void* image, int32_t block, uint32_t imageBytes);
uint32_t AIL_sample_status(HSAMPLE sample);
void AIL_set_sample_loop_count(HSAMPLE sample, int32_t count);
int32_t AIL_sample_loop_count(HSAMPLE sample);
void AIL_start_sample(HSAMPLE sample);
void AIL_stop_sample(HSAMPLE sample);
void AIL_resume_sample(HSAMPLE sample);
void AIL_end_sample(HSAMPLE sample);
void AIL_set_sample_position(HSAMPLE sample, uint32_t bytes);
uint32_t AIL_sample_position(HSAMPLE sample);
void AIL_set_sample_playback_rate(HSAMPLE sample, int32_t rate);
int32_t AIL_sample_playback_rate(HSAMPLE sample);
void AIL_set_sample_volume_pan(HSAMPLE sample, float volume, float pan);
void AIL_sample_volume_pan(HSAMPLE sample, float* volume, float* pan);
void AIL_set_sample_volume_levels(HSAMPLE sample, float left, float right);
void AIL_sample_volume_levels(HSAMPLE sample, float* left, float* right);

// Sample stages and filters
enum : int32_t
{
    SP_FILTER_0 = 1, // first filter stage
};
HPROVIDER AIL_sample_processor(HSAMPLE sample, int32_t stage);
HPROVIDER AIL_set_sample_processor(HSAMPLE sample, int32_t stage, HPROVIDER provider);
// Non-zero when a filter of that name exists; its provider goes to *provider.
int32_t AIL_find_filter(const char* name, HPROVIDER* provider);
// Float properties of a stage's filter: reads into before, writes newValue when given,
// reads the result into after. Non-zero when the property exists.
int32_t AIL_sample_stage_property(HSAMPLE sample, int32_t stage, const char* name, void* before, const void* newValue,
                                  void* after);

// 3D samples
void AIL_set_sample_3D_position(HSAMPLE sample, float x, float y, float z);
void AIL_sample_3D_position(HSAMPLE sample, float* x, float* y, float* z);
void AIL_set_sample_3D_velocity_vector(HSAMPLE sample, float x, float y, float z);
void AIL_sample_3D_velocity(HSAMPLE sample, float* x, float* y, float* z);
void AIL_set_sample_3D_cone(HSAMPLE sample, float innerAngle, float outerAngle, float outerVolume);
void AIL_sample_3D_cone(HSAMPLE sample, float* innerAngle, float* outerAngle, float* outerVolume);
void AIL_set_sample_3D_orientation(HSAMPLE sample, float fx, float fy, float fz, float ux, float uy, float uz);
void AIL_sample_3D_orientation(HSAMPLE sample, float* fx, float* fy, float* fz, float* ux, float* uy, float* uz);
void AIL_set_sample_3D_distances(HSAMPLE sample, float maxDistance, float minDistance, int32_t autoWet);
void AIL_sample_3D_distances(HSAMPLE sample, float* maxDistance, float* minDistance, int32_t* autoWet);

// Streams
HSTREAM AIL_open_stream(HDIGDRIVER driver, const char* fileName, int32_t streamMemory);
void AIL_close_stream(HSTREAM stream);
HSAMPLE AIL_stream_sample_handle(HSTREAM stream);
uint32_t AIL_stream_status(HSTREAM stream);
void AIL_set_stream_loop_count(HSTREAM stream, int32_t count);
void AIL_start_stream(HSTREAM stream);
void AIL_pause_stream(HSTREAM stream, int32_t onOff);
void AIL_set_stream_position(HSTREAM stream, uint32_t bytes);
int32_t AIL_service_stream(HSTREAM stream, int32_t fillUp);
void AIL_stream_ms_position(HSTREAM stream, int32_t* totalMs, int32_t* currentMs);
void AIL_set_stream_ms_position(HSTREAM stream, int32_t ms);
