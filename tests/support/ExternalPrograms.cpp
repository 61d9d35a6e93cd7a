// The programs tests, benchmarks and the test desktop may start: those listed in
// scripts/external-programs.
#include "tests/support/ExternalPrograms.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vantrel::test {

// Accepts a bare program name only if it equals the first whitespace-separated word of some line
// in the table, and throws otherwise. The table is read afresh on each lookup, from a path fixed
// at compile time.
void requireListedProgram(const std::string &program)
{
    if (program.find('/') != std::string::npos)
        return;
    std::ifstream table(VANTREL_EXTERNAL_PROGRAMS);
    if (!table)
        throw std::runtime_error(std::string("cannot read ") + VANTREL_EXTERNAL_PROGRAMS);
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string name;
        // A blank line yields no word and is passed over.
        if (fields >> name && name == program)
            return;
    }
    throw std::runtime_error(program + " is not listed in " + VANTREL_EXTERNAL_PROGRAMS
                             + ": add it with the Debian package that provides it and the install-deps group"
                               " of the command that starts it");
}

} // namespace vantrel::test
