#pragma once
// The program's own sound on Windows: the process's audio session on the default playback
// device. The system WebBrowser control plays a page's sound inside this process, so silencing
// the process's session is how its pages are muted. No toolkit above this.
//
// Implements: mute and unmute of the session, which the system's volume mixer shows too; the
// session exists before any sound plays, so a mute set early holds for the first sound.
// Does not yet: sessions on other playback devices than the default one.

// Silences the session or gives the sound back. False when the system has no playback device
// or no audio service.
bool SetProcessAudioMuted(bool muted);

// What the session says now; false without a device.
bool ProcessAudioMuted();
