/*
 * Gives each test a fresh temporary station folder, the path of its records file, and helpers that
 * read and overwrite that file's bytes, failing the test when it cannot be opened.
 */
#pragma once

#include "records/sql_record_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace korvane {

// A fresh, empty station folder per test, and where its records file goes.
class RecordsFolder : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    std::string folder() const { return folder_.path().toStdString(); }
    // The same name inside each test's own folder, so tests never share a file.
    QString recordsPath() const { return QDir(folder_.path()).filePath(RecordsFileName); }

    QByteArray recordsBytes() const {
        QFile file(recordsPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << recordsPath().toStdString();
        return file.readAll();
    }

    void writeRecordsBytes(const QByteArray& bytes) const {
        QFile file(recordsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir folder_;
};

} // namespace korvane
