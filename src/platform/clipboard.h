#pragma once
// The clipboard as plain CP932 text, read and written whole.

#include <string>

namespace zelmora::platform {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual std::string GetText() = 0;
    virtual void SetText(const std::string& text) = 0;
    // True while the clipboard holds what this program put there itself (its copies and
    // answers), false once another program has copied.
    virtual bool HoldsOwnText() { return false; }
};

// Headless runs and tests.
class InMemoryClipboard : public Clipboard {
  public:
    std::string GetText() override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }

  private:
    std::string text_;
};

}  // namespace zelmora::platform
