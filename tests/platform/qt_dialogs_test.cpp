#include "platform/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Answers the file dialog once it shows: with `name` typed and accepted, or cancelled.
void answerFileDialog(const QString& name) {
    QTimer::singleShot(0, [name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            answerFileDialog(name);
            return;
        }
        if (name.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(name);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
}

class SaveDialog : public ::testing::TestWithParam<bool> {};

// The dialog's icon pictures do not stay behind in the pixmap cache, whichever way it closes:
// a picture cached before it is gone after it, and the name chosen still comes back.
TEST_P(SaveDialog, LeavesNothingInThePixmapCache) {
    const bool accepted = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QPixmap marker(8, 8);
    marker.fill(Qt::red);
    ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("korvane-test-marker"), marker));
    QtDialogs dialogs;
    answerFileDialog(accepted ? folder.filePath(QStringLiteral("report.pdf")) : QString());
    const std::optional<std::string> name = dialogs.askSaveFileName(
        "Save the report", folder.path().toStdString(), "PDF (*.pdf)", "report.pdf");
    EXPECT_EQ(name.has_value(), accepted);
    if (accepted) {
        EXPECT_EQ(*name, folder.filePath(QStringLiteral("report.pdf")).toStdString());
    }
    QPixmap found;
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("korvane-test-marker"), &found));
}

INSTANTIATE_TEST_SUITE_P(Endings, SaveDialog, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Accepted" : "Cancelled");
                         });

} // namespace
} // namespace korvane
