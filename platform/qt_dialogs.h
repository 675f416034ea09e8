#pragma once

#include "platform/dialogs.h"

#include <vector>

class QWidget;

namespace korvane {

// Message boxes and modal dialogs on screen, each in a nested event loop.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    MessageAnswer showMessage(MessageKind kind, const std::string& text) override;
    int runModal(QDialog& dialog) override;
    std::optional<std::string> askSaveFileName(const std::string& title, const std::string& folder,
                                               const std::string& filter,
                                               const std::string& proposed_name) override;

    // The program is ending: every box and dialog open now closes as its Escape key would close
    // it, and every later one answers so at once, without waiting for anyone.
    void closeAll();

  private:
    // Runs `dialog` modally unless the program is ending.
    int run(QDialog& dialog);

    QWidget* parent_;
    bool closing_ = false;
    std::vector<QDialog*> open_; // innermost last
};

} // namespace korvane
