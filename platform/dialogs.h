#pragma once

#include <optional>
#include <string>

class QDialog;

namespace korvane {

// The fixed kinds of message box the program asks or tells with.
enum class MessageKind {
    Error,           // error icon, OK
    Warning,         // warning icon, OK and Cancel
    WarningOk,       // warning icon, OK: a warning that offers no choice
    ConfirmOk,       // confirmation, OK
    ConfirmYesNo,    // confirmation, Yes and No
    ConfirmOkCancel, // confirmation, OK and Cancel: an instruction the operator may decline
    Information,     // information, OK
};

enum class MessageAnswer { Ok, Cancel, Yes, No };

// Every message box and modal dialog goes through here, so tests can script the answers.
// The real one runs a nested event loop: timers, replies and frames keep arriving.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual MessageAnswer showMessage(MessageKind kind, const std::string& text) = 0;
    // Shows a dialog modally; returns its result code.
    virtual int runModal(QDialog& dialog) = 0;
    // Asks where to save a file: `title`, the folder to start in, a filter such as
    // "PDF (*.pdf)" and the proposed file name. The chosen path, or none when cancelled.
    virtual std::optional<std::string> askSaveFileName(const std::string& title,
                                                       const std::string& folder,
                                                       const std::string& filter,
                                                       const std::string& proposed_name) = 0;
};

} // namespace korvane
