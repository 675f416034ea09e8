#include <QCoreApplication>
#include <gtest/gtest.h>

// Qt SQL finds its drivers through the application's plugin paths; no widgets are needed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
