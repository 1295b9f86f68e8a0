/*
 * Keeps the ownership tree: a component registers with its owner on construction and takes its own
 * children with it when it is freed.
 */
#include "platform/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent *AOwner) : FOwner(AOwner) {
    if (FOwner)
        FOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    FFreeing = true;
    // Weak pointers from Lifetime() expire here, before the children go.
    FLifetime.reset();
    // Free owned components newest first, the reverse of their creation.
    while (!FComponents.empty()) {
        TComponent *c = FComponents.back();
        FComponents.pop_back();
        // The child's destructor then leaves this list alone.
        c->FOwner = nullptr;
        delete c;
    }
    if (FOwner && !FOwner->FFreeing)
        FOwner->RemoveComponent(this);
}

void TComponent::RemoveComponent(TComponent *c) {
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), c), FComponents.end());
}

void TComponent::Destroying() {
    // The flag stops a repeated walk down the tree.
    if (FDestroying)
        return;
    FDestroying = true;
    for (TComponent *c : FComponents)
        c->Destroying();
}

std::weak_ptr<const void> TComponent::Lifetime() {
    if (!FLifetime)
        FLifetime = std::make_shared<char>(0);
    return FLifetime;
}
