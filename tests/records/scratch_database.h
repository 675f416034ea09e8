#pragma once

#include "records/record_location.h"
#include "records/server_connection.h"
#include "records/sql_record_store.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {

// A connection of a test's own to an SQLite file or a PostgreSQL database, beside the store's:
// to make databases the store must refuse and to look at what it wrote.
class ScratchDatabase {
  public:
    explicit ScratchDatabase(const QString& path)
        : name_("scratch-" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(path);
        opened_ = db_.open();
    }

    explicit ScratchDatabase(const RecordLocation& location)
        : name_("scratch-" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        if (location.back_end == RecordBackEnd::SqliteFile) {
            db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
            db_.setDatabaseName(
                QDir(QString::fromStdString(location.where)).filePath(RecordsFileName));
        } else {
            db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
            db_.setConnectOptions(ParseServerConnection(location.where).driver_options);
        }
        opened_ = db_.open();
        EXPECT_TRUE(opened_) << db_.lastError().text().toStdString();
    }
    ~ScratchDatabase() {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    bool opened() const { return opened_; }
    QSqlDatabase& db() { return db_; }

    // Runs one statement; a failure fails the test with the statement and the error.
    void exec(const QString& statement) {
        QSqlQuery query(db_);
        EXPECT_TRUE(query.exec(statement))
            << statement.toStdString() << ": " << query.lastError().text().toStdString();
    }

    // The first column of every row the statement selects, as text.
    std::vector<std::string> column(const QString& statement) {
        std::vector<std::string> values;
        QSqlQuery query(db_);
        EXPECT_TRUE(query.exec(statement))
            << statement.toStdString() << ": " << query.lastError().text().toStdString();
        while (query.next()) {
            values.push_back(query.value(0).toString().toStdString());
        }
        return values;
    }

  private:
    QString name_;
    QSqlDatabase db_;
    bool opened_ = false;
};

} // namespace korvane
