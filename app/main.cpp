// The launcher's process entry. It reads no command line: the channel is fixed by the build.

#include "Version.h"
#include "app/Launcher.h"

#define TARVESSA_TEXT2(x) #x
#define TARVESSA_TEXT(x) TARVESSA_TEXT2(x)

// What the program is, readable without a display (strings tarvessa-launcher | grep channel):
// an operator can tell which channel a program file serves before shipping it. Players see
// the same on the version label's tooltip.
[[gnu::used]] static const char kBuildTag[] =
    "tarvessa-launcher " TARVESSA_VERSION
    "+ch" TARVESSA_TEXT(CHANNEL_ID) ", channel " TARVESSA_TEXT(CHANNEL_ID);

#ifdef _WIN32
// A GUI program with the wide-character entry (-municode); the command line is not read.
int wmain() {
#else
int main() {
#endif
    LauncherOptions options;
    options.Channel = CHANNEL_ID;
    options.Accounts = TARVESSA_ACCOUNTS;
    return RunLauncher(options);
}
