#include "platform/doubles/scripted_dialogs.h"

#include <QDialog>

namespace korvane {

MessageAnswer ScriptedDialogs::showMessage(MessageKind kind, const std::string& text) {
    shown.push_back({kind, text});
    if (!answers.empty()) {
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return kind == MessageKind::ConfirmYesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

int ScriptedDialogs::runModal(QDialog& dialog) {
    modal_dialogs.push_back(dialog.objectName().toStdString());
    if (modal_results.empty()) {
        return QDialog::Rejected;
    }
    const int result = modal_results.front();
    modal_results.pop_front();
    return result;
}

} // namespace korvane
