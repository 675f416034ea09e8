#include "sim/bench_control_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvane {

namespace {
constexpr int refresh_interval_ms = 200;
}

BenchControlWindow::BenchControlWindow(ControllerEmulation& controller,
                                       std::function<void()> pull_plug)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), controller_(controller) {
    setWindowTitle(QStringLiteral("Simulated bench"));
    setObjectName(QStringLiteral("BenchControlWindow"));
    auto* layout = new QVBoxLayout(this);

    auto* lens = new QCheckBox(QStringLiteral("Collimator lens fitted"), this);
    lens->setChecked(controller_.collimatorLens());
    connect(lens, &QCheckBox::toggled, this,
            [this](bool on) { controller_.setCollimatorLens(on); });
    layout->addWidget(lens);

    auto* mount = new QButtonGroup(this);
    const std::pair<const char*, MountPosition> positions[] = {
        {"Mount short", MountPosition::Short},
        {"Mount long", MountPosition::Long},
        {"Mount in neither position", MountPosition::Neither},
    };
    for (const auto& [caption, position] : positions) {
        auto* button = new QRadioButton(QString::fromLatin1(caption), this);
        button->setChecked(controller_.mountPosition() == position);
        mount->addButton(button);
        connect(button, &QRadioButton::toggled, this, [this, position = position](bool on) {
            if (on) {
                controller_.setMountPosition(position);
            }
        });
        layout->addWidget(button);
    }

    auto* pull = new QPushButton(QStringLiteral("Pull the controller's plug"), this);
    connect(pull, &QPushButton::clicked, this, [pull, pull_plug = std::move(pull_plug)] {
        pull_plug();
        pull->setEnabled(false);
    });
    layout->addWidget(pull);

    status_ = new QLabel(this);
    layout->addWidget(status_);
    connect(&refresh_timer_, &QTimer::timeout, this, [this] { refresh(); });
    refresh_timer_.start(refresh_interval_ms);
    refresh();
}

void BenchControlWindow::refresh() {
    status_->setText(QStringLiteral("Position %1 counts, inputs %2")
                         .arg(controller_.reportedPosition())
                         .arg(controller_.inputValue()));
}

} // namespace korvane
