#pragma once
// Objects, components and ownership. A component belongs to its owner and is freed with it,
// so a form frees every control it made.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;

// The exception family that the application's exception dialog shows by message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Thrown to leave a handler quietly: the loop swallows it without a dialog.
class EAbort : public Exception {
public:
    EAbort() : Exception("") {}
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent *AOwner);
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    TComponent *Owner() const { return FOwner; }
    std::string Name;

    // Flags this component and everything it owns as being torn down. Handlers that run
    // during teardown can look at IsDestroying() and leave things alone.
    void Destroying();
    bool IsDestroying() const { return FDestroying; }

    const std::vector<TComponent *> &Components() const { return FComponents; }

    // Expires when this component is freed. Work that may run after that (deferred to the
    // loop, or to a window's first draw) holds it and looks at it before touching the
    // component.
    std::weak_ptr<const void> Lifetime();

private:
    void InsertComponent(TComponent *c) { FComponents.push_back(c); }
    void RemoveComponent(TComponent *c);

    TComponent *FOwner = nullptr;
    std::vector<TComponent *> FComponents;
    bool FDestroying = false;
    bool FFreeing = false;
    std::shared_ptr<const void> FLifetime; // made when first asked for
};
