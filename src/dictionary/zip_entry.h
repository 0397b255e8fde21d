#pragma once
// Where a CsvSource's bytes come from, and the one source that needs libzip: the first .csv
// entry of a zip archive. OpenZipEntry is defined in zip/zip_entry.cpp, a library of its own
// (zelmora_dictionary_zip): every program links it but the window, which reaches the same
// code through src/io_plugin, so that libzip is loaded only when a dictionary is built.

#include <ctime>
#include <memory>
#include <string>

#include "dictionary/csv_source.h"

namespace zelmora::dictionary {

class CsvSource::Input {
  public:
    virtual ~Input() = default;
    // Bytes read into buffer, 0 at the end; throws BuildError on error.
    virtual size_t Read(char* buffer, size_t size) = 0;
};

// The first entry whose name ends in ".csv" (any case) of the zip archive at path; mtime
// gets the entry's time. Throws BuildError naming the file (and a Japanese reason) when the
// archive cannot be opened, holds no .csv entry, or says the entry unpacks to more than
// CsvSource::kMaxSourceBytes.
std::unique_ptr<CsvSource::Input> OpenZipEntry(const std::string& path, timespec& mtime);

}  // namespace zelmora::dictionary
