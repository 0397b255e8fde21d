#pragma once
// Update.INI beside the dictionaries: per published file, the address it was fetched from,
// the server's validators and the modification time of the dictionary built from it.
// Validators are sent only while the dictionary is still the one built from that download
// (a dictionary built by hand in between must not be answered "not modified").

#include <string>

#include "update/download.h"

namespace zelmora::update {

inline constexpr const char* kDownloadStateFile = "Update.INI";

// A dictionary file's identity (modification time and size), "" when it is missing: what
// Update.INI and Sample.INI record to tell whether the dictionary is still the one they saw.
std::string DictionaryStamp(const std::string& path);

// The validators to send for url, or none when they do not belong to the dictionary now in
// folder (other address, other file, no dictionary).
Validators StoredValidators(const std::string& folder, const std::string& fileName,
                            const std::string& url, const std::string& dictionaryFile);

// Records a completed update. Throws SettingsError when Update.INI cannot be written.
void StoreValidators(const std::string& folder, const std::string& fileName, const std::string& url,
                     const std::string& dictionaryFile, const Validators& validators);

}  // namespace zelmora::update
