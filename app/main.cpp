// The launcher's process entry. It reads no command line: the channel is fixed by the build.

#include "app/Launcher.h"

#ifndef CHANNEL_ID
#define CHANNEL_ID 83
#endif

int main() {
    return RunLauncher(LauncherOptions{CHANNEL_ID, {}});
}
