#pragma once
// Finding and starting the WebView2 runtime without Microsoft's loader library, which the
// program may not ship. The runtime registers itself with EdgeUpdate under the client ID
// {F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}: value `pv` is its version and `location` the folder
// that holds one folder per version. The engine library in that version folder,
// EBWebView\x64\EmbeddedBrowserWebView.dll, exports CreateWebViewEnvironmentWithOptionsInternal,
// which is what the documented CreateCoreWebView2EnvironmentWithOptions forwards to.

#include "platform/win32/webview2/WebEngineChoice.h"
#include "platform/win32/webview2/WebView2Api.h"

#include <filesystem>
#include <vector>

// The EdgeUpdate client key of the WebView2 runtime, below SOFTWARE (HKLM, also under
// WOW6432Node) or Software (HKCU).
inline constexpr wchar_t WebView2ClientKey[] =
    L"Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// The engine library, relative to a runtime's version folder.
inline constexpr wchar_t WebView2EngineLibrary[] = L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";

// Every registration found, in the order per machine (32-bit view), per machine, per user.
// Keys without a `pv` value are left out; an empty list means no runtime was ever registered.
std::vector<TRuntimeRegistration> ReadWebView2Registrations();

// The player's local application-data folder (FOLDERID_LocalAppData); empty if unknown.
std::filesystem::path LocalAppDataFolder();

// Starts creating an environment on the runtime in runtimeFolder with its data in
// userDataFolder. The handler is called later from this thread's message loop. A failure here
// (the library does not load, lacks the export, or refuses) comes back as the HRESULT, and the
// caller falls back to the system WebBrowser control. The engine library stays loaded once the
// creation has started, since the environment lives in it.
HRESULT
StartWebView2Environment(const std::filesystem::path &runtimeFolder,
                         const std::filesystem::path &userDataFolder,
                         ICoreWebView2EnvironmentOptions *options,
                         ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *handler);
