// The start-up fault guard: a fault on the UI thread (a crash, or a library failure that cannot
// be a value in a program built without exceptions) is shown as "启动失败: ..." and the process
// ends with code 0. Faults on the task threads end the process at once.
#pragma once

// Declared only: gcc_runtime_win.cpp, which replaces library internals, must not see the
// library headers that the record needs.
namespace state {
struct WizardState;
}

namespace fault {

// Records the calling thread as the UI thread and installs the crash filter. Quiet: no box, the
// process ends with the exit code of a failure without a cause of its own. The box is owned by
// the wizard's window while the record given has one.
void arm(bool quiet = false, const state::WizardState* wizard = nullptr);

// Ends the process for a fault described by a UTF-8 text.
[[noreturn]] void report(const char* description);

}   // namespace fault
