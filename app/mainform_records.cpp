#include "app/mainform.h"

#include "app/history_view.h"
#include "app/notice_line.h"
#include "app/service_record.h"
#include "app/version.h"
#include "records/sql_record_store.h"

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

void TMainform::openServiceRecord() {
    const std::string reason = service_record_->use(std::make_unique<SqlRecordStore>(state_.Dir));
    if (!reason.empty()) {
        tellRecordTrouble("RecordsUnavailable", reason);
    }
}

void TMainform::keepCheck(const CheckRecord& check) {
    const std::string reason = service_record_->keep(check);
    if (!reason.empty()) {
        tellRecordTrouble("RecordNotKept", reason);
    }
}

void TMainform::showHistory(std::int32_t serial) {
    const LensKey lens{std::to_string(serial), state_.Meting.FocalLenght};
    history_->showLens(lens, service_record_->checksOf(lens));
}

void TMainform::tellRecordTrouble(const char* message_key, const std::string& reason) {
    const std::string text = QString::fromStdString(messageText(message_key))
                                 .arg(QString::fromStdString(reason))
                                 .toStdString();
    devices_.shell.reportToConsole(text);
    showNotice(text, WarningNoticeMs);
}

} // namespace korvane
