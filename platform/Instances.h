#pragma once
// One running program per profile. A second start of the launcher while it runs must not open
// a second program on the same cookie store: it hands over to the running one, which brings its
// window forward. Where the build allows several accounts, a second start plays another account
// instead, with a profile of its own, up to kMaxAccounts. Engine-neutral: each backend keeps the
// names (a lock and a socket on Linux, a mutex and a message window on Windows).

#include <functional>
#include <string>
#include <string_view>

inline constexpr int kMaxAccounts = 4;

// The name a running program holds for its channel, profile and account: a short text of
// letters, digits and dashes, the same for every start on the same profile. dataHome is the
// folder the system keeps the player's data under, so two users (or two homes) never meet.
std::string InstanceName(int channel, std::string_view dataHome, int account);

// The operator's setting as the program takes it: below 1 is 1, above kMaxAccounts is the most.
int AllowedAccounts(int setting);

// The account this start plays: the first of 1..allowed that claim() takes (claim holds the
// account for this program's life). 0 when every allowed account already runs: this start hands
// over to the first account's program.
int ChooseAccount(int allowed, const std::function<bool(int account)> &claim);

// The profile folder of an account inside the channel's data (or cache) folder: the folder
// itself for the first account, so a single player's data stays where it always was; a
// subfolder "account<N>" for the others.
std::string AccountSubfolder(int account);

// Another start asked the running program to come forward. The backend calls this on the GUI
// thread; the program's handler decides which window that is.
void SetOtherStartHandler(std::function<void()> handler);
void OtherStartArrived();
