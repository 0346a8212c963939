// Named steps at which a test can stop the process, to prove that a kill there loses nothing.
#pragma once

#include <QString>

#include <functional>

namespace vemo {

// The exit status of a process stopped at a fault point.
inline constexpr int kFaultExitStatus = 86;

// Stops the process with _exit(kFaultExitStatus) when `name` is the step chosen by
// set_fault_point() or by the environment variable VEMO_FAULT_AT; "name#n" stops at its n-th
// pass. Costs one comparison otherwise.
void fault_point(const char* name);

// Chooses the step (empty: none); for tests that run the operation in a child process.
void set_fault_point(const QString& name);

// Runs `action` at the chosen step instead of stopping the process, for tests that do
// something to the world there (stop a server) and go on; an empty action stops again.
void set_fault_action(std::function<void()> action);

}  // namespace vemo
