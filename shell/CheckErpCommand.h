#pragma once
// `quillmark --check-erp`: the go-live check (bookings/ErpCheck.h) on the
// ERP that set.ini names, for the IT person before the first shift. It
// prints the report and ends: exit code 0 only when every check passed.
// No window opens and nothing is written, so it may run beside a
// Quillmark that is open.
#include <QString>

#include <functional>

namespace checkerp {

// Whether the command line asks for the check.
bool requested(int argc, char* argv[]);

// Runs the check and prints the report on standard output (UTF-8); the
// program's exit code.
int run(int& argc, char* argv[]);

// The check on the set.ini of the data directory, each part of the report
// handed to print as it is ready; the exit code: 0 only when every check
// passed, 1 otherwise (no usable set.ini, a check that failed).
int check(const std::function<void(const QString&)>& print);

} // namespace checkerp
