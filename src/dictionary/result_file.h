#pragma once
// ResultFile: the ResultRow lines of one search, handed to whoever shows or reads them.
// A temporary file "__#…" in the session folder, lines ended by CR LF, in the order found.

#include <string>
#include <string_view>
#include <vector>

namespace zelmora::dictionary {

struct SearchResult {
    int count = 0;
    std::string path;  // the ResultFile; its reader deletes it
};

// Collects rows and writes them as a ResultFile; the file exists, possibly empty, once
// Finish has returned. Throws LookupError when the file cannot be written.
class ResultFileWriter {
  public:
    explicit ResultFileWriter(std::string folder) : folder_(std::move(folder)) {}
    void Add(std::string row) { rows_.push_back(std::move(row)); }
    int Count() const { return static_cast<int>(rows_.size()); }
    SearchResult Finish();

  private:
    std::string folder_;
    std::vector<std::string> rows_;
};

// The lines of a ResultFile; the file is deleted whatever happens.
std::vector<std::string> ReadResultFile(const std::string& path);

}  // namespace zelmora::dictionary
