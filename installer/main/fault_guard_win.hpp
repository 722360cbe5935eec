// The fault guard: a fault on any thread (a crash, or a library failure that cannot be a value in
// a program built without exceptions) ends the run. The wizard shows "启动失败: ..." and ends with
// code 0; a quiet or passive run ends at once with the code of a failure without a cause of its own.
#pragma once

// Declared only: gcc_runtime_win.cpp, which replaces library internals, must not see the
// library headers that the record needs.
namespace state {
struct WizardState;
}

namespace fault {

// Installs the crash filter for every thread of the process. Quiet: no box, the process ends with
// the exit code of a failure without a cause of its own. The box is owned by the wizard's window
// while the record given has one.
void arm(bool quiet = false, const state::WizardState* wizard = nullptr);

// Ends the process for a fault described by a UTF-8 text.
[[noreturn]] void report(const char* description);

}   // namespace fault
