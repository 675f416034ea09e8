#pragma once

#include <QColor>
#include <QWidget>

namespace korvane {

// A bar indicator with its value as text: a filled bar over a dark track, horizontal
// or vertical, for gain, zoom, graph gain, start-up progress and the full-screen contrast bars.
class BarIndicator : public QWidget {
  public:
    explicit BarIndicator(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // Values outside the range are shown clamped; value() returns what was set.
    void setValue(int value);
    int value() const { return value_; }
    void setVertical(bool vertical);
    void setBarColour(const QColor& colour);
    void setShowText(bool show_text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Stores a new value of a setting and repaints, only when it changed.
    template <typename T> void change(T& setting, const T& value) {
        if (setting != value) {
            setting = value;
            update();
        }
    }

    int minimum_ = 0;
    int maximum_ = 100;
    int value_ = 0;
    bool vertical_ = false;
    bool show_text_ = true;
    QColor bar_colour_{0, 120, 215};
};

} // namespace korvane
