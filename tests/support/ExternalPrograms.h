// The programs tests, benchmarks and the test desktop may start: those listed, with their packages,
// in scripts/external-programs, so that a fresh machine installs every one of them.
#pragma once

#include <string>

namespace vantrel::test {

// Throws std::runtime_error naming the program and the list when the program is not listed there.
// Programs given by path (the project's own, or a person's command) are not looked up.
void requireListedProgram(const std::string &program);

} // namespace vantrel::test
