#pragma once

#include "app/screens.h"

#include <functional>
#include <string>

namespace korvane {

class Translator;

// What every screen of the window may ask of the window it stands in: the tool strip's
// switching, the error screen, message texts and the stored settings.
class ScreenHost {
  public:
    // Shows `screen`'s panel in the tool strip and hides every other tool panel.
    virtual void switchTo(Screen screen) = 0;
    // What `screen`'s back button does.
    virtual void leaveScreen(Screen screen) = 0;
    // The error screen with a message text, fetched in the active language now.
    virtual void showErrorScreen(const char* message_key) = 0;
    // A message text in the active language.
    virtual std::string messageText(const std::string& key) const = 0;
    virtual const Translator& translator() const = 0;
    // Runs an operator's action; an error ends it and is shown in an error box.
    virtual void runAction(const std::function<void()>& action) = 0;
    // Writes the settings file, unless it was never read whole.
    virtual void storeSettings() = 0;

  protected:
    ~ScreenHost() = default;
};

} // namespace korvane
