// Standard output and standard error. Nothing is buffered, so nothing is left to flush, however
// the process ends. Output that cannot be written does not stop the work: it sets the exit status.
#pragma once

#include <string_view>

namespace tib {

// Writes the text and a line feed to standard output. Lines of different threads never mix.
void print_line(std::string_view text);

// Writes "tib: ", the text and a line feed to standard error. Safe in a signal handler.
void print_diagnostic(std::string_view text);

// `status`, or 120 if any output was lost. Safe in a signal handler.
int exit_status(int status);

}  // namespace tib
