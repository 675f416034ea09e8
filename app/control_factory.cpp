/*
 * Creates the window's Qt widgets, either from design records or one by one, and gives each the
 * object name that handlers later use to find it through named(). buildScreenPanel makes an
 * opaque, hidden panel and hands its layout's control list to buildControls. buildControls asks
 * makeControl for each widget, names it, and hides it when the design says so. A toggle comes back
 * as a coloured panel that holds a picture button; showToggle recolours that panel. connectClick
 * finds a button by name under its parent, so the controls must already be built when it is
 * called.
 */
#include "app/control_factory.h"

#include "app/paint_box.h"
#include "app/picture_button.h"
#include "platform/bar_indicator.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace korvane {

// A default (invalid) colour leaves the panel unfilled, so the parent shows through; a valid
// colour turns on auto-fill, which paints the Window role.
QWidget* makePanel(QWidget* parent, const char* name, QRect geometry, const QColor& colour) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(geometry);
    if (colour.isValid()) {
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, colour);
        panel->setPalette(palette);
    }
    return panel;
}

QPushButton* makeButton(QWidget* parent, const char* name, QPoint position, const QString& caption,
                        QSize size) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(QRect(position, size));
    // The button never takes keyboard focus, whether by click or by Tab.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, QRect geometry, const QColor& colour) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    // The edits only show values: they are read-only and cannot take focus.
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    if (colour.isValid()) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, colour);
        // Dark text on a light box, white on a dark one (the red read-out).
        const double luminance =
            0.299 * colour.redF() + 0.587 * colour.greenF() + 0.114 * colour.blueF();
        // Worked numbers: pure red (255,0,0) gives 0.299, which is below 0.5, so the text is
        // white; the button face 0xF0 grey gives about 0.94, so the text is black.
        palette.setColor(QPalette::Text, luminance < 0.5 ? QColor(Qt::white) : QColor(Qt::black));
        edit->setPalette(palette);
    }
    return edit;
}

PaintBox* makePaintBox(QWidget* parent, const char* name, QRect geometry) {
    auto* box = new PaintBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    return box;
}

QLabel* makeLabel(QWidget* parent, const char* name, QPoint position, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(position);
    return label;
}

namespace {

// Maps the PlaceRect fields, in left, top, width, height order, onto QRect's x, y, width, height.
QRect rectOf(const PlaceRect& place) {
    return {place.left, place.top, place.width, place.height};
}

QString captionOf(const ControlDesign& design) {
    // A design with a null caption gets an empty QString.
    return design.caption != nullptr ? QString::fromUtf8(design.caption) : QString();
}

// Returns the widget that the caller names and hides; for a Toggle this is the surrounding panel,
// not the button.
QWidget* makeControl(QWidget* parent, const ControlDesign& design) {
    const QRect place = rectOf(design.place);
    switch (design.kind) {
    case ControlKind::Button: {
        auto* button = new PictureButton(captionOf(design), design.picture, parent);
        button->setGeometry(place);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    }
    case ControlKind::Toggle: {
        QWidget* panel = makePanel(parent, design.panel, place, ButtonFace);
        auto* button = new PictureButton(captionOf(design), design.picture, panel);
        // The button is inset inside its panel, so a border of panel colour shows around it.
        // Example: a 41x41 place with inset 3 puts the button at (3,3) with size 35x35.
        button->setGeometry(
            QRect(QPoint(0, 0), place.size())
                .adjusted(design.inset, design.inset, -design.inset, -design.inset));
        button->setFocusPolicy(Qt::NoFocus);
        // The inner button carries design.name and the panel carries design.panel, which is why
        // buildControls does not rename toggles.
        button->setObjectName(QString::fromLatin1(design.name));
        return panel;
    }
    case ControlKind::Bar: {
        auto* bar = new BarIndicator(parent);
        bar->setGeometry(place);
        bar->setRange(design.minimum, design.maximum);
        return bar;
    }
    case ControlKind::Edit:
        return makeEdit(parent, design.name, place);
    case ControlKind::Label: {
        auto* label = new QLabel(captionOf(design), parent);
        // A label with zero width keeps only its top-left corner and takes the size of its text.
        if (place.width() > 0) {
            label->setGeometry(place);
        } else {
            label->move(place.topLeft());
            label->adjustSize();
        }
        return label;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(captionOf(design), parent);
        box->setGeometry(place);
        return box;
    }
    case ControlKind::SplitButton: {
        auto* button = new QToolButton(parent);
        button->setText(captionOf(design));
        button->setGeometry(place);
        // With MenuButtonPopup, clicking the body emits clicked and the arrow opens the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        return button;
    }
    case ControlKind::Group:
        auto* group = new QGroupBox(captionOf(design), parent);
        group->setGeometry(place);
        return group;
    }
    return nullptr;
}

} // namespace

void buildControls(QWidget* parent, std::span<const ControlDesign> controls) {
    for (const ControlDesign& design : controls) {
        QWidget* control = makeControl(parent, design);
        // Naming the panel too would give two widgets design.name, and named() could find the
        // panel instead of the button.
        if (design.kind != ControlKind::Toggle) {
            control->setObjectName(QString::fromLatin1(design.name));
        }
        if (design.hidden) {
            control->hide();
        }
    }
}

QWidget* buildScreenPanel(QWidget* window, const ScreenLayout& layout) {
    // Opaque: nothing of what lies below shows through, and the panel takes every click on it.
    QWidget* panel = makePanel(window, DesignOf(layout.screen).panel,
                               {ToolPanelLeft, layout.top(), ToolPanelWidth, layout.height},
                               window->palette().color(QPalette::Window));
    // The controls are built into the panel while it is still unshown; showing it is left to the
    // caller.
    buildControls(panel, layout.controls);
    panel->hide();
    return panel;
}

void showToggle(QWidget& panel, bool on, const QColor& on_colour) {
    QPalette palette = panel.palette();
    // When off, the panel always uses ButtonFace, whatever on_colour is passed.
    palette.setColor(QPalette::Window, on ? on_colour : ButtonFace);
    panel.setPalette(palette);
}

void connectClick(QWidget& parent, const char* name, std::function<void()> handler) {
    // The connection uses parent as its context object, so Qt drops it when parent is destroyed;
    // findChild searches the whole subtree below parent.
    QObject::connect(named<QPushButton>(parent, name), &QPushButton::clicked, &parent,
                     std::move(handler));
}

} // namespace korvane
