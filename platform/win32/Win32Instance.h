#pragma once
// The running program's name on Windows (platform/Instances.h): a named mutex in the session's
// namespace, and a message-only window of that name that other starts post to.
//
// Implements: the name held by the mutex for the program's life (the system releases it when
// the process ends, however it ends); another start finds the holder's window and posts it a
// message, which the holder answers by bringing its window forward (OtherStartArrived); the
// holder is allowed to take the foreground from the start that asked.
// Does not yet: carry anything in the message.

// Takes the name for this program; false when another running program holds it.
bool Win32ClaimInstance(int channel, int account);
// Asks the name's holder to come forward; false when no holder answered within a few seconds.
bool Win32TellInstance(int channel, int account);
