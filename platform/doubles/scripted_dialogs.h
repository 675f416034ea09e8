#pragma once

#include "platform/dialogs.h"

#include <deque>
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

    MessageAnswer showMessage(MessageKind kind, const std::string& text) override;
    int runModal(QDialog& dialog) override;
};

} // namespace korvane
