/*
 * Answers the program's boxes and dialogs from queues the test fills. Each request is recorded
 * before it is answered, and an empty queue falls back to a fixed default.
 */
#include "platform/doubles/scripted_dialogs.h"

#include <QDialog>

#include <algorithm>

namespace korvane {

MessageAnswer ScriptedDialogs::showMessage(MessageKind kind, const std::string& text) {
    shown.push_back({kind, text});
    if (while_message) {
        // Counting before the callback lets a box shown from inside while_message raise
        // most_messages_open to 2.
        most_messages_open = std::max(most_messages_open, ++messages_open_);
        while_message();
        --messages_open_;
    }
    if (!answers.empty()) {
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // With nothing scripted, a Yes/No box gets Yes and every other kind gets Ok, including
    // OK/Cancel boxes.
    return kind == MessageKind::ConfirmYesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

int ScriptedDialogs::runModal(QDialog& dialog) {
    modal_dialogs.push_back(dialog.objectName().toStdString());
    if (while_modal) {
        // Rejected is set first, so a while_modal that sets no result reads as cancelled.
        dialog.setResult(QDialog::Rejected);
        while_modal(dialog);
        return dialog.result();
    }
    if (modal_results.empty()) {
        return QDialog::Rejected;
    }
    const int result = modal_results.front();
    modal_results.pop_front();
    return result;
}

std::optional<std::string> ScriptedDialogs::askSaveFileName(const std::string& title,
                                                            const std::string& folder,
                                                            const std::string& filter,
                                                            const std::string& proposed_name) {
    save_questions.push_back({title, folder, filter, proposed_name});
    if (save_answers.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> answer = save_answers.front();
    save_answers.pop_front();
    return answer;
}

} // namespace korvane
