#pragma once

#include "platform/dialogs.h"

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

  private:
    QWidget* parent_;
};

} // namespace korvane
