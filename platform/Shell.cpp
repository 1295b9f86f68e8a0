/*
 * Keeps one global shell pointer, which it never deletes.
 */
#include "platform/Shell.h"

namespace {
IShell *gShell = nullptr;
}

IShell *Shell() {
    return gShell;
}

void SetShell(IShell *shell) {
    gShell = shell;
}
