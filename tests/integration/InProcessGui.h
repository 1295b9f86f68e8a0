#pragma once
// For GUI tests whose windows live in the test process itself: a GoogleTest environment that
// gives the whole binary a home folder of its own (HOME and the XDG data, cache and config
// folders inside a fresh temporary folder, removed at the end) and installs the GTK backend
// once. A binary adds one with gui::AddInProcessEnvironment, or derives from it for set-up of
// its own around the backend.

#include "platform/Types.h"
#include "platform/gtk/GtkBackend.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

class TApplication;

namespace desk {
class SessionBus;
}

namespace gui {

class InProcessEnvironment : public testing::Environment {
public:
    // name: a word for the temporary folder, to tell test runs apart in /tmp.
    explicit InProcessEnvironment(std::string name, TGtkBackendOptions options = {})
        : FName(std::move(name)), FOptions(std::move(options)) {}

    void SetUp() override;
    void TearDown() override;
    const std::string &Home() const { return FHome; }

protected:
    // Before the home folder and the backend exist: nothing has started a thread yet.
    virtual void BeforeBackend() {}
    // The options the backend is installed with.
    virtual TGtkBackendOptions BackendOptions() { return FOptions; }
    // After the backend is installed; an ASSERT here fails the whole binary.
    virtual void AfterBackend() {}
    // Before the home folder is removed.
    virtual void BeforeCleanup() {}

private:
    std::string FName;
    TGtkBackendOptions FOptions;
    std::string FHome;
};

// The screen position of this process's visible popup menu, if one is up.
std::optional<TPoint> ShownMenuAt();

// An in-process environment on a session bus of its own with no tray on it, made before
// anything could look for the desktop's.
class OwnBusEnvironment : public InProcessEnvironment {
public:
    using InProcessEnvironment::InProcessEnvironment;
    ~OwnBusEnvironment() override;

protected:
    void BeforeBackend() override;
    void BeforeCleanup() override;

private:
    std::unique_ptr<desk::SessionBus> FBus;
};

// An in-process environment whose engine sends all web traffic through a loopback server of
// the binary's own, which answers for every host.
class ProxiedEnvironment : public InProcessEnvironment {
public:
    using InProcessEnvironment::InProcessEnvironment;
    LoopbackServer &Server() const { return *FServer; }

protected:
    TGtkBackendOptions BackendOptions() override;

private:
    // Never freed: the engine's processes may still be talking to it while the binary ends.
    LoopbackServer *FServer = nullptr;
};

// Registers an environment with GoogleTest (which owns it) and returns it.
template <class T> T *AddInProcessEnvironment(T *environment) {
    testing::AddGlobalTestEnvironment(environment);
    return environment;
}

// A test whose forms live in this process, made the way start-up makes them.
class FormsTest : public testing::Test {
protected:
    // A fresh application with the launcher for that channel (none without one), then the game
    // window, then the cleaner when asked; returns once every view has finished its blank page.
    void MakeForms(std::optional<int> launcherChannel, bool cleaner = false);
    // Ends the application and its forms as the program's exit does, and lets the engine settle
    // before the next test makes new ones.
    void EndForms();
    void TearDown() override { EndForms(); }

    std::unique_ptr<TApplication> App;
};

} // namespace gui
