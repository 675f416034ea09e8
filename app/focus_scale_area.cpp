/*
 * Builds the focus-scale panel under the camera picture, with its two paint boxes, the
 * focal-length, recall-date and offset boxes and the two popup menus, and wires each button, mouse
 * handler and menu item to the area's handlers. DrawFocusAxis is the repaint path. It asks
 * FineScaleOf and MainAxisOf what the scales should show and compares that with the `shown_`
 * fields, so a frequent caller repaints only what changed. The scales' words are cached per
 * language, and the shim-signage menu stores its choice in the settings through the host's
 * runAction.
 */
#include "app/focus_scale_area.h"

#include "app/caption_fit.h"
#include "app/control_factory.h"
#include "app/paint_box.h"
#include "app/screen_host.h"
#include "app/translations.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>

namespace korvane {

namespace {

// Upper bound for the red small digit in the offset box; a fitted size below it is used as it is
// (std::min in showOffset).
constexpr int SmallDigitPointSize = 7;

// Steps down from the font's own point size until the text's advance width fits width_px, stopping
// above SmallestCaptionPointSize. If nothing larger fits, the floor is returned even though the
// text may still overflow. A font at or below the floor, or one sized in pixels (pointSize() gives
// -1), gets the floor at once. For example, a 10 pt font tries 10, 9, 8 and so on, and returns the
// first size that fits.
int PointSizeToFit(const QFont& font, const QString& text, int width_px) {
    QFont sized = font;
    for (int point_size = font.pointSize(); point_size > SmallestCaptionPointSize; --point_size) {
        sized.setPointSize(point_size);
        if (QFontMetrics(sized).horizontalAdvance(text) <= width_px) {
            return point_size;
        }
    }
    return SmallestCaptionPointSize;
}

} // namespace

FocusScaleArea::FocusScaleArea(QWidget& window, ScreenHost& host, KorvaneState& state,
                               ActuatorLink& actuator, Dialogs& dialogs, FocusScaleHooks hooks)
    : window_(window), host_(host), state_(state), actuator_(actuator), dialogs_(dialogs),
      hooks_(std::move(hooks)) {
    QWidget* Panel2 = makePanel(&window, "Panel2", {2, 545, 1020, 220});
    QWidget* Panel16 = makePanel(Panel2, "Panel16", {47, 2, 920, 130}, Qt::yellow);
    PaintBox2 = makePaintBox(Panel16, "PaintBox2", {0, 0, 920, 130});
    // Ends before the de-squeeze badge the scale draws at 724.
    Edit6 = makeEdit(Panel16, "Edit6", {662, 2, 60, 20});
    Edit1 = makeEdit(Panel16, "Edit1", {545, 2, 100, 20});
    // Edit1 starts hidden; DrawFocusAxis shows it only when the fine-scale drawing asks for the
    // recall date.
    Edit1->hide();
    PaintBox3 = makePaintBox(Panel2, "PaintBox3", {49, 140, 920, 75});
    buildControls(Panel2, FocusScaleButtons());
    // A borderless, read-only, unwrapped box with no scroll bars: showOffset's font fitting is
    // what keeps the figure inside its 62-pixel width.
    RichEdit1 = new QTextEdit(Panel2);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(858, 5, 62, 22);
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This one-pixel margin is taken off both sides when showOffset works out the width the text
    // may use.
    RichEdit1->document()->setDocumentMargin(1);
    CheckBox2 = new QCheckBox(Panel2);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // CheckBox2 is never shown; CalcOffsetValue writes the offset figure into its text.
    CheckBox2->hide();

    connectClick(*Panel2, "SpeedButton27", [this] { SpeedButton27Click(); });
    connectClick(*Panel2, "SpeedButton39", [this] { SpeedButton39Click(); });
    // BitBtn2 is wired to SpeedButton3Click9, the long step down.
    connectClick(*Panel2, "BitBtn2", [this] { SpeedButton3Click9(); });
    connectClick(*Panel2, "SpeedButton29", [this] { SpeedButton29Click(); });
    connectClick(*Panel2, "SpeedButton38", [this] { SpeedButton38Click(); });
    connectClick(*Panel2, "BitBtn1", [this] { BitBtn1Click(); });
    connectClick(*Panel2, "BitBtn3", [this] { BitBtn3Click(); });
    // Only the x coordinate reaches the fine scale's handlers and the mouse button is ignored, so
    // any button can press and drag.
    PaintBox2->setMouseDownHandler(
        [this](Qt::MouseButton, QPoint at) { PaintBox2MouseDown(at.x()); });
    PaintBox2->setMouseMoveHandler(
        [this](Qt::MouseButton, QPoint at) { PaintBox2MouseMove(at.x()); });
    PaintBox2->setMouseUpHandler([this](Qt::MouseButton, QPoint) { PaintBox2MouseUp(); });
    // The main scale reacts to presses only; it has no move or release handler.
    PaintBox3->setMouseDownHandler(
        [this](Qt::MouseButton, QPoint at) { PaintBox3MouseDown(at.x()); });

    buildMoveMenu();
    buildShimSignageMenu();
}

void FocusScaleArea::buildMoveMenu() {
    PopupMenu2 = new QMenu(&window_);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Each entry carries its member-function pointer into the action's lambda, so this table alone
    // sets caption, object name, short-cut and handler.
    struct MenuItem {
        const char* name;
        const char* caption;
        QKeyCombination shortcut;
        void (FocusScaleArea::*handler)();
    };
    const MenuItem items[] = {
        {"Left1", "Course_decrease", Qt::CTRL | Qt::Key_F11, &FocusScaleArea::Left1Click},
        {"Courseincrease1", "Course_increase", Qt::CTRL | Qt::Key_F12,
         &FocusScaleArea::Courseincrease1Click},
        {"finedecrease1", "fine_decrease", Qt::SHIFT | Qt::Key_F11,
         &FocusScaleArea::finedecrease1Click},
        {"fineincrease1", "fine_increase", Qt::SHIFT | Qt::Key_F12,
         &FocusScaleArea::fineincrease1Click},
        {"St1", "Stop", Qt::SHIFT | Qt::Key_F10, &FocusScaleArea::St1Click},
    };
    for (const MenuItem& item : items) {
        QAction* action = PopupMenu2->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(QKeySequence(item.shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, &window_,
                         [this, handler = item.handler] { (this->*handler)(); });
    }
    // The short-cuts work anywhere in the window, the menu open or not.
    window_.addActions(PopupMenu2->actions());
    // With CustomContextMenu the window emits customContextMenuRequested in place of a default
    // menu; the position arrives in window coordinates and is mapped to global ones for popup.
    window_.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        &window_, &QWidget::customContextMenuRequested, &window_,
        [this](const QPoint& position) { PopupMenu2->popup(window_.mapToGlobal(position)); });
}

void FocusScaleArea::buildShimSignageMenu() {
    PopupMenu4 = new QMenu(&window_);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    Signagelookingfromcamera1 = PopupMenu4->addAction(QStringLiteral("Looking from camera"));
    Signagelookingfromcamera1->setObjectName(QStringLiteral("Signagelookingfromcamera1"));
    Signagelookingtowardscamera1 = PopupMenu4->addAction(QStringLiteral("Looking towards camera"));
    Signagelookingtowardscamera1->setObjectName(QStringLiteral("Signagelookingtowardscamera1"));
    // The two actions are checkable but not grouped; showShimSignage sets both marks from the
    // stored ShimSignage, so exactly one is checked after it runs.
    for (QAction* item : PopupMenu4->actions()) {
        item->setCheckable(true);
    }
    QObject::connect(Signagelookingfromcamera1, &QAction::triggered, &window_,
                     [this] { Signagelookingfromcamera1Click(); });
    QObject::connect(Signagelookingtowardscamera1, &QAction::triggered, &window_,
                     [this] { Signagelookingtowardscamera1Click(); });
    // This menu opens over the offset box only, at the point of the right-click mapped from
    // RichEdit1's coordinates.
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        RichEdit1, &QWidget::customContextMenuRequested, &window_,
        [this](const QPoint& position) { PopupMenu4->popup(RichEdit1->mapToGlobal(position)); });
}

const FocusScaleWords& FocusScaleArea::focusScaleWords() {
    const Translator& translator = host_.translator();
    // words_language_ starts empty, so the first call always fetches; after that only a change of
    // language fetches again.
    if (words_language_ != translator.language()) {
        words_ = {translator.text("IDS_23"), translator.text("IDS_201")};
        words_language_ = translator.language();
    }
    return words_;
}

void FocusScaleArea::DrawFocusAxis() {
    // shown_fine_scale_ starts empty, so the first call always paints the fine scale; afterwards
    // only a changed content repaints it.
    const FineScaleDrawing drawing = korvane::FineScaleOf(state_, focusScaleWords());
    if (drawing.content != shown_fine_scale_) {
        PaintBox2->setImage(PaintFineScale(drawing.content));
        shown_fine_scale_ = drawing.content;
    }
    Edit1->setVisible(drawing.show_recall);
    // The main scale is drawn for the block in FocusPosRuw and has its own change check in
    // DrawMainFocusAxis.
    DrawMainFocusAxis(state_.Meting.FocusPosRuw);

    // Both the text and the small digit's index are compared, so moving only the red digit still
    // repaints the box.
    if (drawing.offset_text != shown_offset_text_ ||
        drawing.offset_small_digit != shown_offset_small_digit_) {
        showOffset(drawing.offset_text, drawing.offset_small_digit);
    }

    // The comparison is with the box's own text, so anything else written into Edit6 is replaced
    // at the next draw when it differs.
    if (drawing.focal_length_text != Edit6->text()) {
        showFocalLength(drawing.focal_length_text);
    }
}

void FocusScaleArea::showOffset(const QString& text, int small) {
    RichEdit1->clear();
    QTextCursor cursor(RichEdit1->document());
    // The offset stays on one line: a longer figure takes a smaller font, never a second line.
    const int width_px = RichEdit1->viewport()->width() -
                         2 * static_cast<int>(RichEdit1->document()->documentMargin());
    // Sizing starts from the window's font each time, so a shorter figure returns to full size;
    // the width is the viewport less both margins, about 60 pixels for this frameless 62-pixel
    // box.
    const int point_size = PointSizeToFit(window_.font(), text, width_px);
    QTextCharFormat normal;
    normal.setFontPointSize(point_size);
    QTextCharFormat small_red = normal;
    small_red.setFontPointSize(std::min(SmallDigitPointSize, point_size));
    small_red.setForeground(Qt::red);
    // The text is split at index small: for "0.123" with small 4, "0.12" is normal, "3" is small
    // and red, and the empty rest is normal.
    cursor.insertText(text.left(small), normal);
    cursor.insertText(text.mid(small, 1), small_red);
    cursor.insertText(text.mid(small + 1), normal);
    // Remembered so that DrawFocusAxis can skip an unchanged offset box.
    shown_offset_text_ = text;
    shown_offset_small_digit_ = small;
}

void FocusScaleArea::showFocalLength(const QString& text) {
    // The box ends before the de-squeeze badge: a long figure takes a smaller font.
    QFont fitted = window_.font();
    // The fitted font is set before the text; four pixels are kept back from the contents width
    // when fitting.
    fitted.setPointSize(PointSizeToFit(window_.font(), text, Edit6->contentsRect().width() - 4));
    Edit6->setFont(fitted);
    Edit6->setText(text);
}

void FocusScaleArea::DrawMainFocusAxis(int Block) {
    const MainAxisContent content = MainAxisOf(state_, Block, focusScaleWords());
    // The same change check as the fine scale: an unchanged main scale is not repainted.
    if (content != shown_main_axis_) {
        PaintBox3->setImage(PaintMainAxis(content));
        shown_main_axis_ = content;
    }
}

void FocusScaleArea::showRecallDate(const QString& date) {
    // Only sets the text; whether Edit1 is visible is decided by DrawFocusAxis.
    Edit1->setText(date);
}

QString FocusScaleArea::offsetShown() const {
    // Plain text drops the small red formatting and gives the whole figure as it was passed to
    // showOffset.
    return RichEdit1->toPlainText();
}

QString FocusScaleArea::focalLengthShown() const {
    return Edit6->text();
}

void FocusScaleArea::showShimSignage() {
    // Any nonzero ShimSignage counts as "towards camera", and only zero counts as "from camera".
    Signagelookingtowardscamera1->setChecked(state_.SetupSettings.ShimSignage != 0);
    Signagelookingfromcamera1->setChecked(state_.SetupSettings.ShimSignage == 0);
}

void FocusScaleArea::chooseShimSignage(int signage) {
    // The new value, the check marks and the stored settings are all changed inside the host's
    // runAction.
    host_.runAction([this, signage] {
        state_.SetupSettings.ShimSignage = signage;
        showShimSignage();
        host_.storeSettings();
    });
}

void FocusScaleArea::Signagelookingfromcamera1Click() {
    chooseShimSignage(0);
}

void FocusScaleArea::Signagelookingtowardscamera1Click() {
    chooseShimSignage(1);
}

} // namespace korvane
