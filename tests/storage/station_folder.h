#pragma once

#include "common/korvane_state.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace korvane {

// A fresh, empty station folder per test, with a state whose Dir points at it.
class StationFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        state_.Dir = folder_.path().toStdString();
    }

    std::string path(const std::string& name) const { return state_.Dir + "/" + name; }

    void writeFile(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    std::string readFile(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    QTemporaryDir folder_;
    KorvaneState state_;
};

} // namespace korvane
