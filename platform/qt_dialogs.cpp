#include "platform/qt_dialogs.h"

#include "platform/message_placement.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPixmapCache>

#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QString>

namespace korvane {

namespace {

struct MessageLook {
    const char* title; // the kind of box, in English whatever the operator's language
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton escape; // what closing the box counts as
};

MessageLook lookOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Error:
        return {"Error", QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok};
    case MessageKind::Warning:
        return {"Warning", QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel,
                QMessageBox::Cancel};
    case MessageKind::WarningOk:
        return {"Warning", QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok};
    case MessageKind::ConfirmOk:
        return {"Confirm", QMessageBox::Question, QMessageBox::Ok, QMessageBox::Ok};
    case MessageKind::ConfirmOkCancel:
        return {"Confirm", QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
                QMessageBox::Cancel};
    case MessageKind::ConfirmYesNo:
        return {"Confirm", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No};
    case MessageKind::Information:
        return {"Information", QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok};
    }
    return {"Information", QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok};
}

MessageAnswer answerOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return MessageAnswer::Ok;
    }
}

} // namespace

MessageAnswer QtDialogs::showMessage(MessageKind kind, const std::string& text) {
    const MessageLook look = lookOf(kind);
    QMessageBox box(look.icon, QString::fromLatin1(look.title),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    look.buttons, parent_);
    box.setEscapeButton(look.escape);
    // Modal to the window it belongs to only: the simulated bench's own window stays usable
    // while a message waits, as the real bench's lens ring does.
    if (parent_ != nullptr) {
        box.setWindowModality(Qt::WindowModal);
    }
    if (const QWidget* asking = QApplication::activeModalWidget();
        asking != nullptr && asking->screen() != nullptr) {
        box.adjustSize();
        if (const std::optional<QPoint> at = MessageBesideDialog(
                asking->frameGeometry(), box.size(), asking->screen()->geometry())) {
            box.move(*at);
        }
    }
    run(box);
    QAbstractButton* clicked = box.clickedButton();
    const QMessageBox::StandardButton button =
        clicked != nullptr ? box.standardButton(clicked) : look.escape;
    return answerOf(button == QMessageBox::NoButton ? look.escape : button);
}

int QtDialogs::runModal(QDialog& dialog) {
    return run(dialog);
}

int QtDialogs::run(QDialog& dialog) {
    if (closing_) {
        return QDialog::Rejected;
    }
    open_.push_back(&dialog);
    const int result = dialog.exec();
    std::erase(open_, &dialog);
    return result;
}

void QtDialogs::closeAll() {
    closing_ = true;
    for (auto dialog = open_.rbegin(); dialog != open_.rend(); ++dialog) {
        (*dialog)->reject();
    }
}

std::optional<std::string> QtDialogs::askSaveFileName(const std::string& title,
                                                      const std::string& folder,
                                                      const std::string& filter,
                                                      const std::string& proposed_name) {
    const QString start =
        QDir(QString::fromStdString(folder)).filePath(QString::fromStdString(proposed_name));
    QFileDialog dialog(parent_, QString::fromStdString(title), start,
                       QString::fromStdString(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const bool chosen = run(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    const std::optional<std::string> name =
        chosen ? std::optional(dialog.selectedFiles().front().toStdString()) : std::nullopt;
    // Every file dialog makes its icons anew, and their pictures stay in Qt's pixmap cache after
    // it closes: about 25 kB a report, so the program grew all day until the cache's 10 MB
    // limit. Dropping the cache costs only a redraw of the few pictures the window keeps there.
    QPixmapCache::clear();
    return name;
}

} // namespace korvane
