// Each command parses its arguments by the usage `help` shows: what the usage names with a
// value takes one, what it names bare is a flag, anything else is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace zelmora::cli {
namespace {

using test::RunProgram;
using test::TempDir;

TEST(CliArguments, OptionsOutsideTheUsageOrInTheWrongFormAreRefused) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
    } cases[] = {
        {{"code", "--bogus", "100"}, 1, "zelmora-cli code: unknown option --bogus"},
        {{"code", "100", "--dir"}, 1, "zelmora-cli code: --dir needs a value"},
        // A flag takes no value.
        {{"build", "KEN_ALL.CSV", "--force=yes"}, 1, "zelmora-cli build: unknown option --force"},
        // Another command's option.
        {{"prefectures", "--jobs", "2"}, 1, "zelmora-cli prefectures: unknown option --jobs"},
        // ask answers bad arguments with its own status.
        {{"ask", "1000001", "--bogus"}, 4, "zelmora-cli ask: unknown option --bogus"},
    };
    for (const auto& c : cases) {
        auto r = RunProgram("zelmora-cli", c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1] << ": " << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

TEST(CliArguments, ValuesComeAfterTheOptionOrAfterAnEqualsSign) {
    TempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"rewrite", "--city", "札幌市", "--dir", dir.Path()},
          std::vector<std::string>{"rewrite", "--city=札幌市", "--dir=" + dir.Path()}}) {
        auto r = RunProgram("zelmora-cli", args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "札幌市\n");
    }
}

}  // namespace
}  // namespace zelmora::cli
