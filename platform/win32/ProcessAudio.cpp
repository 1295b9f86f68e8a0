#include "platform/win32/ProcessAudio.h"

#include <windows.h>

#include <audiopolicy.h>
#include <mmdeviceapi.h>

namespace {

// The default session of this process on the default playback device, or null.
ISimpleAudioVolume *OpenSessionVolume() {
    // COM is started once for the thread; a second start only counts up.
    static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)com;
    IMMDeviceEnumerator *devices = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                __uuidof(IMMDeviceEnumerator),
                                reinterpret_cast<void **>(&devices))))
        return nullptr;
    IMMDevice *device = nullptr;
    ISimpleAudioVolume *volume = nullptr;
    if (SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eMultimedia, &device))) {
        IAudioSessionManager *sessions = nullptr;
        if (SUCCEEDED(device->Activate(__uuidof(IAudioSessionManager), CLSCTX_ALL, nullptr,
                                       reinterpret_cast<void **>(&sessions)))) {
            // No session GUID: the process's default session, the one its streams join.
            if (FAILED(sessions->GetSimpleAudioVolume(nullptr, FALSE, &volume)))
                volume = nullptr;
            sessions->Release();
        }
        device->Release();
    }
    devices->Release();
    return volume;
}

// Kept for the program's life once had: Wine forgets a session's state when its last
// reference goes, and the session is the program's for as long as it runs anyway.
ISimpleAudioVolume *SessionVolume() {
    static ISimpleAudioVolume *volume = nullptr;
    if (!volume)
        volume = OpenSessionVolume();
    return volume;
}

} // namespace

bool SetProcessAudioMuted(bool muted) {
    ISimpleAudioVolume *volume = SessionVolume();
    return volume && SUCCEEDED(volume->SetMute(muted ? TRUE : FALSE, nullptr));
}

bool ProcessAudioMuted() {
    ISimpleAudioVolume *volume = SessionVolume();
    BOOL muted = FALSE;
    return volume && SUCCEEDED(volume->GetMute(&muted)) && muted;
}
