#pragma once
// A fresh folder under /tmp for one test, removed with everything in it.

#include <string>

namespace zelmora::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes as they stand (CP932 fixtures are built with text::J or Utf8ToSjis).
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

  private:
    std::string path_;
};

// Folder with ken_all.zip and jigyosyo.zip, or "" when it is not there.
std::string SharedDataFolder();

}  // namespace zelmora::test
