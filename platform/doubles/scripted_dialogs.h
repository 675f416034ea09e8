#pragma once

#include "platform/dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// Message boxes and modal dialogs with answers given by the test instead of an operator.
// Without a scripted answer a box gets its first button (OK, or Yes).
class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        MessageKind kind;
        std::string text;
    };

    std::deque<MessageAnswer> answers;
    std::vector<Shown> shown;
    std::deque<int> modal_results;
    std::vector<std::string> modal_dialogs; // object names, in the order shown
    // Runs while a modal dialog "is shown": a test types on its keys here.
    std::function<void(QDialog&)> while_modal;
    // Runs while a message box "is shown", as the real box's own event loop runs: a test lets
    // timers and events through here. The most boxes ever open at once tells whether one
    // opened over another.
    std::function<void()> while_message;
    int most_messages_open = 0;
    struct SaveQuestion {
        std::string title;
        std::string folder;
        std::string filter;
        std::string proposed_name;
    };
    std::vector<SaveQuestion> save_questions;
    // The paths chosen in turn; none answers as Cancel.
    std::deque<std::optional<std::string>> save_answers;

    MessageAnswer showMessage(MessageKind kind, const std::string& text) override;
    int runModal(QDialog& dialog) override;
    std::optional<std::string> askSaveFileName(const std::string& title, const std::string& folder,
                                               const std::string& filter,
                                               const std::string& proposed_name) override;

  private:
    int messages_open_ = 0;
};

} // namespace korvane
