#pragma once
// `quillmark --check-erp`: the go-live check (bookings/ErpCheck.h) on the
// ERP that set.ini names, for the IT person before the first shift. It
// prints the report and ends: exit code 0 only when every check passed.
// No window opens and nothing is written, so it may run beside a
// Quillmark that is open.

namespace checkerp {

// Whether the command line asks for the check.
bool requested(int argc, char* argv[]);

// Runs the check and prints the report on standard output (UTF-8); the
// program's exit code.
int run(int& argc, char* argv[]);

} // namespace checkerp
