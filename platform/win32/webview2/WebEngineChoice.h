#pragma once
// Which web engine a player gets on Windows, as a rule of plain values so that it is tested
// without a runtime: WebView2 when the registry says a runtime version is installed and its
// engine library is on disk, the system WebBrowser control otherwise. The registry reading
// that feeds it is in WebView2Loader.h.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

enum class TWebEngine { WebView2, SystemWebBrowser };

// One registration of the WebView2 runtime as the registry holds it (per machine, per machine
// for 32-bit programs, or per user).
struct TRuntimeRegistration {
    std::string where;            // which key it came from, for the version label's tooltip
    std::string version;          // the `pv` value, e.g. "120.0.2210.91"
    std::filesystem::path folder; // the runtime's version folder
    bool engineFound = false;     // the engine library is in that folder
};

struct TWebEngineChoice {
    TWebEngine engine = TWebEngine::SystemWebBrowser;
    std::string version;          // the runtime version started, empty for the system control
    std::filesystem::path folder; // the runtime's version folder, empty for the system control
};

// A `pv` that names an installed runtime: four dotted numbers, not all zero. An uninstalled
// runtime leaves "0.0.0.0" or an empty value behind.
bool IsInstalledRuntimeVersion(std::string_view version);

// WebView2 from the newest installed registration whose engine is on disk; the system control
// when there is none.
TWebEngineChoice ChooseWebEngine(const std::vector<TRuntimeRegistration> &registrations);

// One line for the version label's tooltip: "WebView2 <version>" or "WebBrowser control".
std::string DescribeWebEngine(const TWebEngineChoice &choice);

// The engine's user-data folder for a channel: <local application data>\Tarvessa\ch<N>\WebView2.
// One per channel, so each operator's cookies (and the player's login) persist apart.
std::filesystem::path WebView2UserDataFolder(const std::filesystem::path &localAppData,
                                             int channel);
