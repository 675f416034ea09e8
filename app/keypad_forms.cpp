/*
 * Builds the two keypad dialogs of the main window: the focus-distance and focal-length keypad,
 * and the serial-number keypad of the lens memory. Both dialogs share one dialog setup, one set of
 * hand-drawn button glyphs and one block of digit keys from makeKeyPanel, whose digit and "CE"
 * callbacks go into each form's own handlers. The focal form keeps no entry of its own: each key
 * goes to its FocalKeypad, and the fields are then redrawn from the keypad. Its confirm key turns
 * the keypad's verdict into a main-window action through the hooks. Any action that throws
 * std::exception is caught by runAction, which shows the message and leaves the dialog open.
 */
#include "app/keypad_forms.h"

#include "app/control_factory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <array>
#include <charconv>
#include <exception>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

namespace korvane {

namespace {

// The heights add up from the panels. Focal: a 41-px top panel plus the 191-px key block.
// Store-recall: a 96-px top panel plus the key block ends at 287, and the 84-px bottom panel at y
// 289 reaches 373.
constexpr QSize FocalClientSize{193, 233};
constexpr QSize StoreRecallClientSize{193, 373};
constexpr int PanelWidth = 193;
constexpr int KeyPanelHeight = 191;
constexpr int KeyPointSize = 14; // digits readable at arm's length
constexpr int GlyphSize = 24;

enum class Glyph { CheckMark, ReturnArrow, UpArrow, DownArrow };

// Draws one glyph on a transparent square pixmap, so every coordinate below lies between 0 and
// GlyphSize. The down arrow is the up arrow's outline mirrored top to bottom, with each y becoming
// 24 − y; for example, tip (12, 2) becomes (12, 22).
QIcon glyphIcon(Glyph glyph) {
    QPixmap pixmap(GlyphSize, GlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor green(0x00, 0x80, 0x00);
    const QColor blue(0x00, 0x00, 0xC0);
    QPainterPath arrow;
    switch (glyph) {
    case Glyph::CheckMark:
        painter.setPen(QPen(green, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygon({{4, 13}, {10, 19}, {20, 5}}));
        break;
    case Glyph::ReturnArrow:
        painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPolyline(QPolygon({{19, 4}, {19, 14}, {9, 14}}));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(QPolygon({{3, 14}, {10, 8}, {10, 20}}));
        break;
    case Glyph::UpArrow:
        painter.setPen(Qt::NoPen);
        painter.setBrush(green);
        painter.drawPolygon(
            QPolygon({{12, 2}, {22, 12}, {16, 12}, {16, 22}, {8, 22}, {8, 12}, {2, 12}}));
        break;
    case Glyph::DownArrow:
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue);
        painter.drawPolygon(
            QPolygon({{12, 22}, {22, 12}, {16, 12}, {16, 2}, {8, 2}, {8, 12}, {2, 12}}));
        break;
    }
    return QIcon(pixmap);
}

// Setting the icon size to the pixmap's own size shows the glyph at its drawn 24×24 size.
void setGlyph(QPushButton* button, Glyph glyph) {
    button->setIcon(glyphIcon(glyph));
    button->setIconSize({GlyphSize, GlyphSize});
}

// Both keypads share the dialog font of the main window.
void setUpDialog(QDialog* dialog, const char* name, QSize client_size) {
    dialog->setObjectName(QString::fromLatin1(name));
    // With CustomizeWindowHint and only WindowTitleHint, the frame shows a title but no close,
    // minimise or maximise buttons, so the dialog is ended through its own keys.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setFixedSize(client_size);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    dialog->setFont(font);
}

// A right-aligned value field, which the keypads fill only through setText.
QLineEdit* makeValueField(QWidget* parent, const char* name, QRect geometry) {
    QLineEdit* edit = makeEdit(parent, name, geometry);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// One digit key: its object name, its top-left corner on the key panel, and the digit it types.
struct DigitKey {
    const char* name;
    QPoint position;
    int digit;
};

// Laid out like a numeric keypad, with 7-8-9 on the top row and 1-2-3 on the bottom row. Columns
// sit at x 4, 51 and 98, and rows at y 3, 50 and 97, 47 px apart. Zero is left out because its
// width differs per dialog.
constexpr std::array<DigitKey, 9> digit_keys{{
    {"BitBtn1", {4, 3}, 7},
    {"BitBtn2", {51, 3}, 8},
    {"BitBtn3", {98, 3}, 9},
    {"BitBtn11", {4, 50}, 4},
    {"BitBtn6", {51, 50}, 5},
    {"BitBtn4", {98, 50}, 6},
    {"BitBtn10", {4, 97}, 1},
    {"BitBtn9", {51, 97}, 2},
    {"BitBtn8", {98, 97}, 3},
}};

// The key block both keypads share: digits, "CE" and the back key, which closes the dialog.
template <typename OnDigit, typename OnClear>
QWidget* makeKeyPanel(QDialog* dialog, int top_y, int zero_width, OnDigit on_digit,
                      OnClear on_clear) {
    QWidget* panel = makePanel(dialog, "KeyPanel", QRect(0, top_y, PanelWidth, KeyPanelHeight));
    // The key font is the dialog's font, enlarged and made bold. Setting it on the panel lets
    // every key button inherit it.
    QFont key_font = dialog->font();
    key_font.setPointSize(KeyPointSize);
    key_font.setBold(true);
    panel->setFont(key_font);
    for (const DigitKey& key : digit_keys) {
        QPushButton* button = makeButton(panel, key.name, key.position, QString::number(key.digit));
        QObject::connect(button, &QPushButton::clicked, dialog,
                         [on_digit, digit = key.digit] { on_digit(digit); });
    }
    // Zero sits under the 1. Width 88 in the focal form ends at x 92, leaving room for the point
    // key at x 98. Width 135 in the store form, which has no point key, reaches x 139, short of
    // the right-hand column at 145.
    QPushButton* zero =
        makeButton(panel, "BitBtn13", {4, 144}, QStringLiteral("0"), {zero_width, ButtonSize});
    QObject::connect(zero, &QPushButton::clicked, dialog, [on_digit] { on_digit(0); });
    QPushButton* clear = makeButton(panel, "BitBtn14", {145, 3}, QStringLiteral("CE"));
    QObject::connect(clear, &QPushButton::clicked, dialog, on_clear);
    QPushButton* back = makeButton(panel, "BitBtn15", {145, 50}, QString());
    setGlyph(back, Glyph::ReturnArrow);
    // The back key rejects, so the caller's modal run returns without any main-window action
    // having run.
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    return panel;
}

// A main-window action from a keypad: an error it throws is shown, and the dialog stays open.
template <typename Action>
void runAction(const std::function<void(const std::string&)>& show_error, Action action) {
    // Only std::exception is caught; anything else propagates out of the click handler. Because
    // accept() sits inside the action after the hook, the dialog closes only when the hook
    // returned normally.
    try {
        action();
    } catch (const std::exception& error) {
        show_error(error.what());
    }
}

// Merges the lambdas into one visitor: each lambda's call operator is pulled in, so std::visit
// picks the one whose parameter matches the variant's current alternative.
template <typename... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };

} // namespace

// TooShort maps to "IDS_205". Every other reach maps to "IDS_206"; in this file it is called only
// after the reach was found not Reachable.
const char* RefusalMessageKey(DistanceReach reach) {
    return reach == DistanceReach::TooShort ? "IDS_205" : "IDS_206";
}

TFocalInputForm::TFocalInputForm(KorvaneState& state, FocalInputHooks hooks, QWidget* parent)
    : QDialog(parent), state_(state), hooks_(std::move(hooks)) {
    setUpDialog(this, "FocalInputForm", FocalClientSize);

    QWidget* top = makePanel(this, "TopPanel", QRect(0, 0, PanelWidth, 41));
    // Wraps where a wide fallback font would run into the feet field.
    Label1 = makeLabel(top, "Label1", {4, 2}, QString());
    // The label is enlarged to 80×37 after creation so the word wrap has room for two lines.
    Label1->setGeometry(4, 2, 80, 37);
    Label1->setWordWrap(true);
    // The feet field (Edit2) and the value or inches field (Edit1) overlap here. Only in feet mode
    // is Edit2 shown, and there showMode moves Edit1 to the right of it.
    Edit2 = makeValueField(top, "Edit2", QRect(86, 10, 42, 21));
    Edit1 = makeValueField(top, "Edit1", QRect(120, 10, 40, 21));
    Label3 = makeLabel(top, "Label3", {133, 14}, QStringLiteral("ft"));
    Label3->adjustSize();
    Label2 = makeLabel(top, "Label2", {164, 14}, QString());

    QWidget* keys = makeKeyPanel(
        this, 41, 88, [this](int digit) { digitClick(digit); }, [this] { BitBtn14Click(); });
    BitBtn5 = makeButton(keys, "BitBtn5", {98, 144}, QStringLiteral("."));
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    // The confirm key is 40 wide and 88 tall, two key rows from y 97 to 185, in the right-hand
    // column under the back key.
    QPushButton* confirm = makeButton(keys, "BitBtn7", {145, 97}, QString(), {40, 88});
    setGlyph(confirm, Glyph::CheckMark);
    connect(confirm, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
}

// The order matters. The keypad restarts from the state first; showMode then lays out the labels
// and fields for the new kind and unit; showEntry fills them from the fresh keypad.
void TFocalInputForm::FormShow(FocalInputKind InputSoort) {
    keypad_.FormShow(state_, InputSoort);
    showMode();
    showEntry();
}

// Three layouts. Focal length shows "mm". Feet distance shows feet in Edit2 before "ft", inches in
// Edit1 before the inch mark, and the point key labelled as the inch mark. Metric distance shows
// "M". For example, 12 ft 6 in shows "12" in Edit2 and "6" in Edit1.
void TFocalInputForm::showMode() {
    const FocalKeypadFields& fields = keypad_.fields();
    const bool focal_length = fields.InputSoort == FocalInputKind::FocalLength;
    const bool feet = fields.feet_entry;
    setWindowTitle(focal_length ? QStringLiteral("Set Focal Length")
                                : QStringLiteral("Set focus-distance"));
    Label1->setText(focal_length ? QStringLiteral("Focal Length")
                                 : QStringLiteral("Focus distance"));
    Label2->setText(focal_length ? QStringLiteral("mm")
                    : feet       ? QStringLiteral("\"")
                                 : QStringLiteral("M"));
    Label2->adjustSize();
    Label2->move(feet ? 178 : 164, feet ? 12 : 14); // beside the inch field or the value field
    Edit1->setGeometry(feet ? QRect(150, 10, 25, 21) : QRect(120, 10, 40, 21));
    Edit2->setVisible(feet);
    Label3->setVisible(feet);
    BitBtn5->setText(feet ? QStringLiteral("\"") : QStringLiteral("."));
}

// Keyboard focus follows the keypad's typingField, which shows the operator which field the next
// digit goes into.
void TFocalInputForm::showEntry() {
    const FocalKeypadFields& fields = keypad_.fields();
    Edit1->setText(QString::fromStdString(fields.Edit1));
    Edit2->setText(QString::fromStdString(fields.Edit2));
    (keypad_.typingField() == KeypadField::Edit2 ? Edit2 : Edit1)->setFocus();
}

// Every key forwards to the keypad and then redraws both fields, so the dialog only mirrors the
// keypad's entry.
void TFocalInputForm::digitClick(int digit) {
    keypad_.digitKey(digit);
    showEntry();
}

void TFocalInputForm::BitBtn5Click() {
    keypad_.pointKey();
    showEntry();
}

void TFocalInputForm::BitBtn14Click() {
    keypad_.clearEntry();
    showEntry();
}

// Confirm asks the keypad for a verdict and handles each kind. CloseWithoutEffect rejects.
// StayOpen does nothing. A ConversionError shows its message and keeps the entry. The two action
// kinds run through runAction.
void TFocalInputForm::BitBtn7Click() {
    std::visit(Overloaded{
                   [this](const CloseWithoutEffect&) { reject(); },
                   [](const StayOpen&) {},
                   [this](const ConversionError& error) { hooks_.show_error(error.message); },
                   [this](const StoreFocalLength& store) {
                       // The focal length is stored before accept(), so a store that throws leaves
                       // the dialog open with the entry intact.
                       runAction(hooks_.show_error, [&] {
                           hooks_.store_focal_length(store.FocalLenght_mm);
                           accept();
                       });
                   },
                   [this](const MoveToDistance& move) {
                       runAction(hooks_.show_error, [&] {
                           // Reach is checked before any move. An unreachable distance shows the
                           // refusal in the active language and tells the keypad about the
                           // refusal. It then redraws the fields and returns before
                           // move_to_distance, so the dialog stays open.
                           const DistanceReach reach = hooks_.eind_afslag(move.distance_m);
                           if (reach != DistanceReach::Reachable) {
                               hooks_.show_error(hooks_.message_text(RefusalMessageKey(reach)));
                               keypad_.distanceRefused(state_);
                               showEntry();
                               return;
                           }
                           hooks_.move_to_distance(move.distance_m);
                           accept();
                       });
                   },
               },
               keypad_.confirm(state_));
}

TStoreRecallInputForm::TStoreRecallInputForm(StoreRecallHooks hooks, QWidget* parent)
    : QDialog(parent), hooks_(std::move(hooks)) {
    setUpDialog(this, "StoreRecallInputForm", StoreRecallClientSize);
    setWindowTitle(QStringLiteral("Store- recall previous"));

    QWidget* top = makePanel(this, "TopPanel", QRect(0, 0, PanelWidth, 96));
    makeLabel(top, "Label3", {8, 14}, QStringLiteral("Serial number"))->adjustSize();
    Edit1 = makeValueField(top, "Edit1", QRect(125, 10, 60, 21));
    makeLabel(top, "Label1", {8, 42}, QStringLiteral("Focal Lenght"))->adjustSize();
    Edit2 = makeValueField(top, "Edit2", QRect(125, 38, 60, 21));
    // Free text, typed on the keyboard; the service record keeps it with the lens's checks.
    MakeModelEdit = makeEdit(top, "MakeModelEdit", QRect(8, 66, 177, 23));
    // Made editable and reachable by click and Tab because it is typed on the keyboard. Its length
    // is capped at MakeModelMaxLength characters.
    MakeModelEdit->setReadOnly(false);
    MakeModelEdit->setFocusPolicy(Qt::StrongFocus);
    MakeModelEdit->setPlaceholderText(QStringLiteral("Make and model"));
    MakeModelEdit->setMaxLength(MakeModelMaxLength);

    // The key block starts under the 96-px top panel. Zero is 135 wide because this form has no
    // point key.
    makeKeyPanel(
        this, 96, 135, [this](int digit) { digitClick(digit); }, [this] { BitBtn14Click(); });

    QWidget* bottom = makePanel(this, "BottomPanel", QRect(0, 289, PanelWidth, 84));
    BitBtn12 = makeButton(bottom, "BitBtn12", {4, 4}, QStringLiteral("Store"), {88, 33});
    setGlyph(BitBtn12, Glyph::UpArrow);
    // All three buttons check and convert the typed serial number the same way; only the hook they
    // call differs.
    connect(BitBtn12, &QPushButton::clicked, this, [this] { withSerialNumber(hooks_.store); });
    BitBtn16 = makeButton(bottom, "BitBtn16", {98, 4}, QStringLiteral("Recall"), {88, 34});
    setGlyph(BitBtn16, Glyph::DownArrow);
    connect(BitBtn16, &QPushButton::clicked, this, [this] { withSerialNumber(hooks_.recall); });
    HistoryButton =
        makeButton(bottom, "HistoryButton", {4, 44}, QStringLiteral("Service record"), {182, 34});
    connect(HistoryButton, &QPushButton::clicked, this,
            [this] { withSerialNumber(hooks_.history); });
}

void TStoreRecallInputForm::FormShow(double FocalLenght_mm) {
    // For example, 50 shows "50.0 mm". Clearing the serial number last also disables the three
    // buttons until a digit is typed.
    Edit2->setText(QString::number(FocalLenght_mm, 'f', 1) + QStringLiteral(" mm"));
    MakeModelEdit->clear();
    BitBtn14Click();
}

std::string TStoreRecallInputForm::makeModel() const {
    // simplified() trims both ends and turns every run of whitespace into one space: "  Cooke   S4
    // " gives "Cooke S4".
    return MakeModelEdit->text().simplified().toStdString();
}

void TStoreRecallInputForm::digitClick(int digit) {
    // digit comes only from the keys, 0 to 9, so this appends one ASCII digit.
    SrNummer += static_cast<char>('0' + digit);
    Edit1->setText(QString::fromStdString(SrNummer));
    TestSrNummer();
}

void TStoreRecallInputForm::BitBtn14Click() {
    SrNummer.clear();
    Edit1->clear();
    Edit1->setFocus();
    TestSrNummer();
}

// Runs after every change to SrNummer, so the buttons' state always matches the typed digits.
void TStoreRecallInputForm::TestSrNummer() {
    // Only digits are typed, so there are no blanks to trim.
    const bool typed = !SrNummer.empty();
    BitBtn12->setEnabled(typed);
    BitBtn16->setEnabled(typed);
    // The service-record button also needs a history hook to be set; with an empty hook it stays
    // disabled even with digits typed.
    HistoryButton->setEnabled(typed && static_cast<bool>(hooks_.history));
}

void TStoreRecallInputForm::withSerialNumber(const std::function<void(std::int32_t)>& action) {
    // The buttons are enabled only with digits typed, so a failed conversion means too many;
    // leading zeros are no problem ("007" is 7).
    std::int32_t serial = 0;
    const char* end = SrNummer.data() + SrNummer.size();
    // For example, "2147483648" is one past the int32 maximum and gives result_out_of_range. The
    // stop != end test also refuses a parse that stopped before the last character.
    const auto [stop, error] = std::from_chars(SrNummer.data(), end, serial);
    if (error != std::errc{} || stop != end) {
        hooks_.show_error("The serial number is too long: the largest is " +
                          std::to_string(std::numeric_limits<std::int32_t>::max()) + ".");
        return;
    }
    // The dialog closes only after the hook returns normally; a throwing hook shows its message
    // and leaves the serial number typed.
    runAction(hooks_.show_error, [&] {
        action(serial);
        accept();
    });
}

} // namespace korvane
