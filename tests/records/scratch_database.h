#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {

// A connection of a test's own to an SQLite file, beside the store's: to make files the store
// must refuse and to look at what it wrote.
class ScratchDatabase {
  public:
    explicit ScratchDatabase(const QString& path)
        : name_("scratch-" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(path);
        opened_ = db_.open();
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
