#include "app/mainform.h"

#include "app/history_view.h"
#include "app/notice_line.h"
#include "app/record_keeper.h"
#include "app/service_record.h"
#include "app/version.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace korvane {

BenchIdentity TMainform::thisBench() {
    // The account is the operator: benches are shared by log-in, not by a name typed in. The
    // account database answers where a service or a script started the program without USER.
    std::string account;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr) {
        account = entry->pw_name;
    } else {
        account = qEnvironmentVariable("USER").toStdString();
    }
    return BenchIdentity{
        .station_name = QSysInfo::machineHostName().toStdString(),
        .operator_name = account,
        .program_version = VersionText,
    };
}

void TMainform::setRecordsServer(std::string connection) {
    records_server_ = std::move(connection);
}

void TMainform::openServiceRecord() {
    // Opened on the records thread: a server's connection never holds start-up.
    service_record_->use(std::make_unique<RecordKeeper>(
        state_.Dir, records_server_, [this](const std::string& reason) {
            if (!reason.empty()) {
                tellRecordTrouble("RecordsUnavailable", reason);
            }
        }));
    if (!records_server_.empty()) {
        sendQueuedChecks();
        records_send_timer_.start();
    }
}

void TMainform::keepCheck(const CheckRecord& check) {
    service_record_->keep(check);
    // A check kept while the server answers goes on with the next round, within seconds.
    if (!records_server_.empty()) {
        sendQueuedChecks();
    }
}

void TMainform::sendQueuedChecks() {
    RecordKeeper* keeper = service_record_->keeper();
    if (keeper == nullptr) {
        return;
    }
    keeper->sendQueued([this](const SendReport& report) {
        // Told when it changes, not every round: a server away for an hour is one notice.
        const std::string state =
            report.error.empty() ? std::string() : std::to_string(report.queued) + report.error;
        if (state == records_send_state_) {
            return;
        }
        records_send_state_ = state;
        if (report.error.empty()) {
            showNotice(messageText("RecordsServerBack"), ConfirmationNoticeMs);
            return;
        }
        const QString error = QString::fromStdString(report.error);
        const std::string text =
            report.queued > 0 ? QString::fromStdString(messageText("RecordsServerAway"))
                                    .arg(report.queued)
                                    .arg(error)
                                    .toStdString()
                              : QString::fromStdString(messageText("RecordsServerUnreachable"))
                                    .arg(error)
                                    .toStdString();
        devices_.shell.reportToConsole(text);
        showNotice(text, WarningNoticeMs);
    });
}

void TMainform::showHistory(std::int32_t serial) {
    const LensKey lens{std::to_string(serial), state_.Meting.FocalLenght};
    history_->showLens(lens);
}

void TMainform::tellRecordTrouble(const char* message_key, const std::string& reason) {
    const std::string text = QString::fromStdString(messageText(message_key))
                                 .arg(QString::fromStdString(reason))
                                 .toStdString();
    devices_.shell.reportToConsole(text);
    showNotice(text, WarningNoticeMs);
}

} // namespace korvane
