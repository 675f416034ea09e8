/*
 * Gives the PostgreSQL tests a server and a throwaway database of their own. The server comes from
 * an environment variable. TestServerDatabase creates a uniquely named database when it is built
 * and drops it when destroyed. Both steps go through onServer, which opens a short-lived
 * connection to the server's postgres database.
 */
#include "tests/records/test_server.h"

#include "records/server_connection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdlib>

namespace korvane {

namespace {

// Runs one statement on the server's own `postgres` database; empty on success.
std::string onServer(const QString& statement) {
    // A unique connection name, so calls from different tests or threads never share one Qt
    // connection.
    const QString name = "test-server-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::string error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // If the connection string is refused, nothing is opened and its reason is returned.
        const ServerConnection parsed = ParseServerConnection(TestServer() + " dbname=postgres");
        db.setConnectOptions(parsed.driver_options);
        if (!parsed.refusal.empty()) {
            error = parsed.refusal;
        } else if (!db.open()) {
            error = db.lastError().text().toStdString();
        } else {
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                error = statement.toStdString() + ": " + query.lastError().text().toStdString();
            }
        }
        db.close();
    }
    // The block above has already destroyed db and query, as removeDatabase needs no object still
    // using the connection.
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

std::string TestServer() {
    const char* value = std::getenv(TestServerVariable);
    return value == nullptr ? std::string() : std::string(value);
}

TestServerDatabase::TestServerDatabase()
    : name_("korvane_test_" + QUuid::createUuid().toString(QUuid::Id128).toStdString()) {
    error_ = onServer(QString::fromStdString("CREATE DATABASE " + name_));
}

TestServerDatabase::~TestServerDatabase() {
    // Only a database that was created is dropped.
    if (error_.empty()) {
        // FORCE ends what a test left connected, a killed writer's last session among them.
        onServer(QString::fromStdString("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"));
    }
}

std::string TestServerDatabase::connection() const {
    return TestServer() + " dbname=" + name_;
}

} // namespace korvane
