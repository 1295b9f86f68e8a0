#pragma once
// The page a browser control shows when its page's process has ended twice in a short time.

#include "platform/Types.h"
#include "platform/web/CrashRecovery.h"

#include <string>
#include <string_view>

// A short message and a button that loads the address again.
std::string CrashPage(std::string_view address);
