/*
 * Provides a frameless, always-on-top tool window for steering the simulated bench, together with
 * the rule that decides where it first opens. The constructor stacks a draggable title strip above
 * a body of controls. Each control either writes straight into the ControllerEmulation or calls an
 * optional hook in BenchActions. A 200 ms timer polls the controller for the status label.
 * applyShape hides or shows the body and resizes the window at once. placeOn and setShape build on
 * that: they measure sizes and keep the window on a screen.
 */
#include "sim/bench_control_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "sim/simulated_focus_ring.h"

#include <algorithm>

namespace korvane {

namespace {
// Period at which refresh polls the controller for the status label.
constexpr int refresh_interval_ms = 200;
constexpr int spacing_px = 4;
constexpr int strip_margin_px = 2;
constexpr int expand_button_size_px = 20;
// Width of the main window, which stands at x 0, so the space beside it begins at this x.
constexpr int main_window_width_px = 1024;

// The top-left corner that keeps `wanted_px` whole inside `available_px`; a window larger
// than that keeps its top-left corner there.
QPoint KeptInside(const QRect& wanted_px, const QRect& available_px) {
    // Worked example: with an available area from x 0 to 1023, a 300 px wide window wanted at x
    // 900 gets right_most_px 724 and is pulled back to 724. A 1200 px wide window gets max(0,
    // -176) = 0, so it sits at the left edge.
    const int right_most_px =
        std::max(available_px.left(), available_px.right() + 1 - wanted_px.width());
    const int bottom_most_px =
        std::max(available_px.top(), available_px.bottom() + 1 - wanted_px.height());
    return {std::clamp(wanted_px.left(), available_px.left(), right_most_px),
            std::clamp(wanted_px.top(), available_px.top(), bottom_most_px)};
}

// Picks the free area of the screen under `at_px`, falling back to the window's own screen and,
// failing both, to the window's own geometry, so KeptInside then holds it where it is.
QRect AvailableAround(const QWidget& window, const QPoint& at_px) {
    const QScreen* screen = QGuiApplication::screenAt(at_px);
    if (!screen) {
        screen = window.screen();
    }
    return screen ? screen->availableGeometry() : window.geometry();
}

// Drags its window by the pointer's travel since the press, measured on global positions:
// the strip moves along under the pointer, so positions relative to it would run away.
class TitleStrip : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // Only a left press starts a drag. Other buttons are ignored so they pass on to the parent as
    // Qt does for ignored events.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        // Records the pointer and the window's top-left at the press; every later move is measured
        // from these two.
        drag_ = Drag{event->globalPosition().toPoint(), window()->pos()};
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        // Moves without a prior left press, or after the button was let go outside a release
        // event, do nothing.
        if (!drag_ || !(event->buttons() & Qt::LeftButton)) {
            event->ignore();
            return;
        }
        QWidget* moved = window();
        const QPoint pointer_px = event->globalPosition().toPoint();
        // Example: pressed at (500, 10) with the window at (1030, 0), the pointer now at (480, 30)
        // gives a wanted top-left of (1010, 20), before it is kept on the screen under the
        // pointer.
        const QRect wanted_px(drag_->window_px + pointer_px - drag_->press_px, moved->size());
        moved->move(KeptInside(wanted_px, AvailableAround(*moved, pointer_px)));
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            drag_.reset();
        }
    }

  private:
    struct Drag {
        QPoint press_px;
        QPoint window_px;
    };
    // Engaged only from a left press until the left release.
    std::optional<Drag> drag_;
};

} // namespace

BenchWindowPlacement PlaceBenchWindow(QRect available_px, QSize expanded_size_px,
                                      QSize collapsed_size_px) {
    // The free width beside the main window starts at x 1024, or at the area's left edge if that
    // is further right.
    const int beside_px = std::max(available_px.left(), main_window_width_px);
    // Example: on an area from x 0 to 1919 there are 1920 - 1024 = 896 px beside the main window,
    // so a 300 px wide window opens expanded at (1024, top). On a 1024 px wide screen there are 0
    // px, so it opens collapsed.
    if (available_px.right() + 1 - beside_px >= expanded_size_px.width()) {
        return {QRect(QPoint(beside_px, available_px.top()), expanded_size_px),
                BenchWindowShape::Expanded};
    }
    // The collapsed strip's right edge meets the area's right edge; on a 1024 px wide screen it
    // lands at x 1024 minus its width.
    const QPoint corner_px(available_px.right() + 1 - collapsed_size_px.width(),
                           available_px.top());
    return {QRect(corner_px, collapsed_size_px), BenchWindowShape::Collapsed};
}

// Parentless tool window; it holds the controller by reference, so the controller must outlive it.
BenchControlWindow::BenchControlWindow(ControllerEmulation& controller, BenchActions actions)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      controller_(controller), actions_(std::move(actions)) {
    setWindowTitle(QStringLiteral("Simulated bench"));
    // The program ends with its main window; this one must not keep it alive.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("BenchControlWindow"));
    auto* window_layout = new QVBoxLayout(this);
    window_layout->setContentsMargins(0, 0, 0, 0);
    window_layout->setSpacing(0);
    // The window is always just as large as what it shows: collapsed, it is its title strip.
    window_layout->setSizeConstraint(QLayout::SetFixedSize);
    window_layout->addWidget(makeTitleStrip());
    // The body carries every control; applyShape hides it to collapse the window to the strip
    // alone.
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("Body"));
    window_layout->addWidget(body_);
    auto* layout = new QVBoxLayout(body_);
    layout->setSpacing(spacing_px);

    auto* lens = new QCheckBox(QStringLiteral("Collimator lens fitted"), this);
    // Each control is set from the controller before its signal is connected, so building the
    // window writes nothing back.
    lens->setChecked(controller_.collimatorLens());
    connect(lens, &QCheckBox::toggled, this,
            [this](bool on) { controller_.setCollimatorLens(on); });
    layout->addWidget(lens);

    // This box starts unchecked and is not read from anything; the hook is optional and skipped
    // when empty.
    auto* camera_cable = new QCheckBox(QStringLiteral("Camera cable pulled"), this);
    camera_cable->setObjectName(QStringLiteral("CameraCablePulled"));
    connect(camera_cable, &QCheckBox::toggled, this, [this](bool out) {
        if (actions_.camera_unplugged) {
            actions_.camera_unplugged(out);
        }
    });
    layout->addWidget(camera_cable);

    // A QButtonGroup is exclusive by default, so checking one mount button unchecks the others.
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
        // Only the button turning on writes the position; the toggled(false) of the button it
        // replaces is ignored, so each change writes once.
        connect(button, &QRadioButton::toggled, this, [this, position = position](bool on) {
            if (on) {
                controller_.setMountPosition(position);
            }
        });
        layout->addWidget(button);
    }

    addPlugButtons(*layout);
    addFaultControls(*layout);
    addLensControls(*layout);

    status_ = new QLabel(this);
    layout->addWidget(status_);
    // After start the target stands far from focus and the chart is a blur; say where it is sharp.
    auto* hint = new QLabel(QStringLiteral("The lens is sharp at the \u221e reference:\nfocus menu "
                                           "(third button), Preset, \u221e, OK."),
                            this);
    layout->addWidget(hint);
    // refresh runs once at once so the label is filled before the first timer tick.
    connect(&refresh_timer_, &QTimer::timeout, this, [this] { refresh(); });
    refresh_timer_.start(refresh_interval_ms);
    refresh();
    // applyShape needs both body_ and expand_, so it comes after makeTitleStrip and the body are
    // built. It gives the button its first arrow and tooltip.
    applyShape(shape_);
}

// The strip takes the window title, so setWindowTitle must run before this is called.
QWidget* BenchControlWindow::makeTitleStrip() {
    auto* strip = new TitleStrip(this);
    strip->setObjectName(QStringLiteral("TitleStrip"));
    // Coloured as a title bar, whose work it does.
    strip->setAutoFillBackground(true);
    strip->setBackgroundRole(QPalette::Highlight);
    strip->setCursor(Qt::SizeAllCursor);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(strip_margin_px * 2, strip_margin_px, strip_margin_px, strip_margin_px);
    row->setSpacing(spacing_px);
    auto* title = new QLabel(windowTitle(), strip);
    title->setForegroundRole(QPalette::HighlightedText);
    // A press on the title drags the window too.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(title, 1);
    expand_ = new QToolButton(strip);
    expand_->setObjectName(QStringLiteral("ExpandButton"));
    expand_->setAutoRaise(true);
    expand_->setFixedSize(expand_button_size_px, expand_button_size_px);
    // The arrow cursor marks the button as a click target, not part of the strip's move cursor.
    expand_->setCursor(Qt::ArrowCursor);
    connect(expand_, &QToolButton::clicked, this, [this] {
        // Goes through setShape rather than applyShape so the button stays where it was clicked.
        setShape(shape_ == BenchWindowShape::Expanded ? BenchWindowShape::Collapsed
                                                      : BenchWindowShape::Expanded);
    });
    row->addWidget(expand_);
    return strip;
}

// pull_plug, plug_back_in and power_cycle are called without a check, unlike the other hooks, so
// these three must be set.
void BenchControlWindow::addPlugButtons(QBoxLayout& layout) {
    auto* pull = new QPushButton(QStringLiteral("Pull the controller's plug"), this);
    pull->setObjectName(QStringLiteral("PullPlug"));
    auto* plug_in = new QPushButton(QStringLiteral("Plug back in"), this);
    plug_in->setObjectName(QStringLiteral("PlugBackIn"));
    plug_in->setEnabled(false);
    auto* power = new QPushButton(QStringLiteral("Power-cycle the controller"), this);
    power->setObjectName(QStringLiteral("PowerCycle"));

    // Pull and plug-in enable each other in turn, so only the step that makes sense next is
    // offered. This state lives in the buttons alone.
    connect(pull, &QPushButton::clicked, this, [this, pull, plug_in] {
        actions_.pull_plug();
        pull->setEnabled(false);
        plug_in->setEnabled(true);
    });
    connect(plug_in, &QPushButton::clicked, this, [this, pull, plug_in] {
        actions_.plug_back_in();
        plug_in->setEnabled(false);
        pull->setEnabled(true);
    });
    connect(power, &QPushButton::clicked, this, [this] { actions_.power_cycle(); });
    layout.addWidget(pull);
    layout.addWidget(plug_in);
    layout.addWidget(power);
}

void BenchControlWindow::addFaultControls(QBoxLayout& layout) {
    auto* group = new QGroupBox(QStringLiteral("Line faults"), this);
    auto* group_layout = new QVBoxLayout(group);
    group_layout->setSpacing(spacing_px);

    auto* split = new QComboBox(group);
    split->setObjectName(QStringLiteral("ReplySplit"));
    const std::pair<const char*, ReplySplit> splits[] = {
        {"Replies whole", ReplySplit::None},
        {"Split every byte", ReplySplit::EveryByte},
        {"Split at a cycling cut", ReplySplit::Cycling},
    };
    for (const auto& [caption, mode] : splits) {
        // Each item carries its ReplySplit as int data, which findData and currentData turn back
        // into the enum.
        split->addItem(QString::fromLatin1(caption), static_cast<int>(mode));
    }
    // Selected before connecting, so the start-up selection does not reach changeFaults; setFaults
    // would otherwise release a held reply and restart the reply count.
    split->setCurrentIndex(split->findData(static_cast<int>(controller_.faults().split)));
    connect(split, &QComboBox::currentIndexChanged, this, [this, split] {
        const auto mode = static_cast<ReplySplit>(split->currentData().toInt());
        changeFaults([mode](ControllerFaults& faults) { faults.split = mode; });
    });
    group_layout->addWidget(split);

    // A pointer to a ControllerFaults member lets one loop build and wire every boolean fault
    // switch.
    struct Switch {
        const char* name;
        const char* caption;
        bool ControllerFaults::*field;
    };
    const Switch switches[] = {
        {"MergePairs", "Merge reply pairs", &ControllerFaults::merge_pairs},
        {"Silent", "Silent", &ControllerFaults::silent},
        {"Garble", "Garble every third reply", &ControllerFaults::garble},
    };
    for (const auto& [name, caption, field] : switches) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), group);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(controller_.faults().*field);
        connect(box, &QCheckBox::toggled, this, [this, field = field](bool on) {
            // Through changeFaults, so only this one field changes and the other faults keep their
            // values.
            changeFaults([field, on](ControllerFaults& faults) { faults.*field = on; });
        });
        group_layout->addWidget(box);
    }
    layout.addWidget(group);
}

void BenchControlWindow::addLensControls(QBoxLayout& layout) {
    constexpr int max_backlash_counts = 5000;
    constexpr int max_astigmatism_counts = 20000;
    constexpr double max_noise_levels = 40.0;
    auto* group = new QGroupBox(QStringLiteral("Lens and drive"), this);
    auto* form = new QFormLayout(group);
    form->setSpacing(spacing_px);

    // Negative backlash cannot be entered here; setBacklashCounts would also raise it to 0.
    auto* backlash = new QSpinBox(group);
    backlash->setObjectName(QStringLiteral("BacklashCounts"));
    backlash->setRange(0, max_backlash_counts);
    backlash->setValue(controller_.backlashCounts());
    connect(backlash, &QSpinBox::valueChanged, this,
            [this](int counts) { controller_.setBacklashCounts(counts); });
    form->addRow(QStringLiteral("Backlash (counts)"), backlash);

    // Astigmatism, noise and chart start at their defaults and call no hook until the operator
    // changes them.
    auto* astigmatism = new QSpinBox(group);
    astigmatism->setObjectName(QStringLiteral("AstigmatismCounts"));
    astigmatism->setRange(-max_astigmatism_counts, max_astigmatism_counts);
    connect(astigmatism, &QSpinBox::valueChanged, this, [this](int counts) {
        if (actions_.set_astigmatism_counts) {
            actions_.set_astigmatism_counts(counts);
        }
    });
    form->addRow(QStringLiteral("Astigmatism H\u2013V (counts)"), astigmatism);

    auto* noise = new QDoubleSpinBox(group);
    noise->setObjectName(QStringLiteral("NoiseLevels"));
    noise->setRange(0.0, max_noise_levels);
    noise->setDecimals(1);
    connect(noise, &QDoubleSpinBox::valueChanged, this, [this](double levels) {
        if (actions_.set_noise_levels) {
            actions_.set_noise_levels(levels);
        }
    });
    form->addRow(QStringLiteral("Picture noise (grey levels)"), noise);

    auto* chart = new QComboBox(group);
    chart->setObjectName(QStringLiteral("Chart"));
    chart->addItems({QStringLiteral("Contrast"), QStringLiteral("Slanted edges")});
    connect(chart, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (actions_.show_slanted_edges) {
            // Index 1 is "Slanted edges", so true selects that chart and false the contrast chart.
            actions_.show_slanted_edges(index == 1);
        }
    });
    form->addRow(QStringLiteral("Chart"), chart);

    ring_ = new QComboBox(group);
    ring_->setObjectName(QStringLiteral("FocusRingMark"));
    // Item 0 is infinity and item i stands for mark i - 1. Example: with marks "A" and "B", index
    // 2 turns the ring to mark 1. An index of -1 means the box holds no item.
    connect(ring_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!actions_.turn_focus_ring || index < 0) {
            return;
        }
        actions_.turn_focus_ring(index == 0 ? std::nullopt : std::optional<int>(index - 1));
    });
    form->addRow(QStringLiteral("Focus ring at"), ring_);

    mark_errors_ = new QLineEdit(group);
    mark_errors_->setObjectName(QStringLiteral("MarkErrors"));
    mark_errors_->setPlaceholderText(QStringLiteral("0, 120, -80"));
    // Applied when editing finishes (Return or focus leaving), not on each keystroke.
    connect(mark_errors_, &QLineEdit::editingFinished, this, [this] { applyMarkErrors(); });
    form->addRow(QStringLiteral("Mark errors (counts)"), mark_errors_);
    mark_errors_problem_ = new QLabel(group);
    mark_errors_problem_->setObjectName(QStringLiteral("MarkErrorsProblem"));
    form->addRow(mark_errors_problem_);
    layout.addWidget(group);
    // Fills the ring box with its infinity entry alone, so it is never empty.
    setFocusRingMarks({});
}

void BenchControlWindow::setFocusRingMarks(const std::vector<std::string>& labels) {
    // Blocks currentIndexChanged while the list is rebuilt, so clearing and refilling call no
    // turn_focus_ring and the hook is not told of the reset to infinity.
    const QSignalBlocker quiet(ring_);
    ring_->clear();
    ring_->addItem(QStringLiteral("\u221e"));
    for (const std::string& label : labels) {
        ring_->addItem(QString::fromStdString(label));
    }
    ring_->setCurrentIndex(0);
}

void BenchControlWindow::applyMarkErrors() {
    const MarkErrorsText parsed = ParseMarkErrors(mark_errors_->text().toStdString());
    // A parse error takes precedence; the hook is only asked when the text parsed and the hook is
    // set.
    std::string problem = parsed.error;
    if (problem.empty() && actions_.set_mark_errors &&
        !actions_.set_mark_errors(parsed.error_counts)) {
        // The mark count leaves out the infinity entry. Example: three marks give a ring count of
        // 4 and a message ending "(3)". An empty problem clears the label.
        problem =
            "more errors than the ring has marks (" + std::to_string(ring_->count() - 1) + ")";
    }
    mark_errors_problem_->setText(QString::fromStdString(problem));
}

// Reads, changes and writes back the whole fault set, because the controller takes all faults at
// once.
void BenchControlWindow::changeFaults(const std::function<void(ControllerFaults&)>& change) {
    ControllerFaults faults = controller_.faults();
    change(faults);
    controller_.setFaults(faults);
}

void BenchControlWindow::placeOn(const QRect& available_px) {
    // Polished, the widgets take the sizes they are shown at.
    ensurePolished();
    // Each applyShape resizes the window at once, so size() right after it is that shape's real
    // size. The body must be visible to measure the expanded size.
    applyShape(BenchWindowShape::Expanded);
    const QSize expanded_size_px = size();
    applyShape(BenchWindowShape::Collapsed);
    const QSize collapsed_size_px = size();
    const BenchWindowPlacement placement =
        PlaceBenchWindow(available_px, expanded_size_px, collapsed_size_px);
    applyShape(placement.shape);
    move(placement.geometry_px.topLeft());
}

void BenchControlWindow::setShape(BenchWindowShape shape) {
    // The right edge is taken before the resize because applyShape changes the width.
    const int right_px = geometry().right();
    applyShape(shape);
    // The button stays under the pointer, so a second press undoes the first.
    const QRect wanted_px(QPoint(right_px + 1 - width(), y()), size());
    // The screen is looked up at the top-right corner, where the button is, and the window is then
    // kept whole inside it.
    move(KeptInside(wanted_px, AvailableAround(*this, wanted_px.topRight())));
}

void BenchControlWindow::applyShape(BenchWindowShape shape) {
    shape_ = shape;
    const bool expanded = shape == BenchWindowShape::Expanded;
    body_->setVisible(expanded);
    expand_->setArrowType(expanded ? Qt::UpArrow : Qt::DownArrow);
    expand_->setToolTip(expanded ? QStringLiteral("Collapse to the title")
                                 : QStringLiteral("Expand"));
    // The window takes its new size now, not at the event loop's next pass.
    layout()->activate();
}

// Polled by the timer; shows the position the controller would report, with its offset, and its
// input bits.
void BenchControlWindow::refresh() {
    status_->setText(QStringLiteral("Position %1 counts\nInputs %2")
                         .arg(controller_.reportedPosition())
                         .arg(controller_.inputValue()));
}

} // namespace korvane
