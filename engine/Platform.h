// Device, screen and quality settings as plain state: tests and the runner set the device
// facts; game code reads them and changes screen and quality settings.
#pragma once
#include <string>

namespace engine {

struct DeviceInfo {
    int systemMemoryMB = 4096;
    bool networkReachable = true;
};

struct ScreenState {
    int width = 1920;
    int height = 1080;
    bool fullScreen = true;
    int sleepTimeout = -2;  // -1: never sleep, -2: the system setting
    int resolutionChanges = 0;
    void SetResolution(int w, int h, bool full) {
        width = w;
        height = h;
        fullScreen = full;
        ++resolutionChanges;
    }
};

struct QualityState {
    int globalTextureMipmapLimit = 0;
    int pixelLightCount = 4;
};

struct PlatformState {
    DeviceInfo device;
    ScreenState screen;
    QualityState quality;
    int downloadCacheClears = 0;
    void ClearDownloadCache() { ++downloadCacheClears; }
};

/// The current world's platform state.
PlatformState& Platform();

}  // namespace engine
