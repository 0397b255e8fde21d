#include <string>
#include <vector>
namespace zelmora::cli {
int RunBuild(const std::vector<std::string>&) { return 1; }
int RunCode(const std::vector<std::string>&) { return 1; }
}
