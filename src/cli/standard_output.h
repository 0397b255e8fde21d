#pragma once
// Standard output of zelmora-cli, checked: a full disk or a closed file shows as an error
// naming the output, never as a short output and status 0.

#include <stdexcept>
#include <string_view>

namespace zelmora::cli {

// Raised when standard output fails (message in CP932, naming the output).
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes bytes; throws OutputError as soon as a write fails.
void WriteOut(std::string_view bytes);
// Flushes and closes standard output (also what printf wrote); throws OutputError when any
// of it was lost.
void FinishOutput();

}  // namespace zelmora::cli
