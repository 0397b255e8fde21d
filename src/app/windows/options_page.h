#pragma once
// A page of the options window: it owns its controls and takes its part of the settings
// from, and gives it back to, the working copies the window saves on OK.

#include <QWidget>
#include <functional>
#include <utility>

#include "settings/settings_storage.h"

namespace zelmora::app {

class TOptionsPage : public QWidget {
  public:
    // name: the page's object name; beep: the window's beep (tests replace it).
    TOptionsPage(const char* name, std::function<void()> beep) : beep_(std::move(beep)) {
        setObjectName(name);
    }

    // The parts read once, when the window is made (the rule files).
    virtual void LoadOnCreation(const settings::OptionValues& values) { (void)values; }
    // The parts read again each time the window is shown (the profile's settings).
    virtual void LoadOnShowing(const settings::OptionValues& values) { (void)values; }
    // Puts the page's working copies into values. Throws settings::SettingsError with the
    // message for the user when an entry cannot be stored.
    virtual void Store(settings::OptionValues& values) const = 0;

  protected:
    void Beep() const { beep_(); }

  private:
    std::function<void()> beep_;
};

}  // namespace zelmora::app
