/*
 * Renders a ReportTemplate as an A4 PDF at 300 dots an inch and writes it to disk in one step.
 * WritePdfReport takes each page in order and hands every object to drawObject. drawObject sends
 * text through FillPlaceholders and the caller's lookup, then to drawFitted, and sends pictures to
 * drawPicture, which looks them up in ReportPictures. Rules and boxes it draws itself. The notices
 * go across the foot of each page after its objects. The whole document is built in memory first
 * and only then saved through QSaveFile.
 */
#include "reports/pdf_report_writer.h"

#include "reports/text_fit.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace korvane {

namespace {

// The painter works in device pixels at this resolution, which the writer is given below. px
// converts millimetres with it: 10 mm becomes 10 × 300 / 25.4 ≈ 118.1 px.
constexpr int PrintDpi = 300;
constexpr double MmPerInch = 25.4;
// Used for rules and box outlines: 0.25 mm is about 2.95 px at PrintDpi.
constexpr double LineWidthMm = 0.25;
constexpr double NoticeSizePt = 6.0;
constexpr double LigatureFreeSpacingPx = 0.02;
const QColor NoticeColour(0xA0, 0x00, 0x00);

double px(double mm) {
    return mm * PrintDpi / MmPerInch;
}

QRectF pxRect(double x_mm, double y_mm, double width_mm, double height_mm) {
    return {px(x_mm), px(y_mm), px(width_mm), px(height_mm)};
}

// Splits a 0xRRGGBB value into its channels: NoticeColour's 0xA00000 would give (160, 0, 0).
QColor colourOf(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QFont reportFont(double size_pt, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size_pt);
    font.setBold(bold);
    // Any letter spacing turns ligatures off, so "fi" stays two letters a search can find.
    font.setLetterSpacing(QFont::AbsoluteSpacing, LigatureFreeSpacingPx);
    return font;
}

// The characters a placeholder name may hold. Any other character ends the name scan in
// FillPlaceholders, so "[A B]" is not a name.
bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Every text keeps to its box: smaller, then cut, rather than over its neighbours.
void drawFitted(QPainter& painter, const QString& text, const QFont& font, const QRectF& box,
                bool wrap, TextAlignment align, TextVerticalAlignment valign,
                const QColor& colour) {
    // FitText may return a smaller font and the lines cut to the box. The sum of their heights
    // gives the block height used for vertical placement.
    const FittedText fitted = FitText(text, font, box.size(), wrap, painter.device());
    double height_px = 0.0;
    for (const FittedLine& line : fitted.lines) {
        height_px += line.height_px;
    }
    painter.setFont(fitted.font);
    painter.setPen(colour);
    // A smaller text at the top keeps its first line on the baseline of the size it was made
    // for where the box has room, so a value stays level with its label.
    const double own_ascent_px = QFontMetricsF(font, painter.device()).ascent();
    // Say the requested font's ascent is 40 px and the fitted font's is 30 px. The text is then
    // lowered 10 px, but never by more than the box's free height, and never raised.
    const double lowered_px = fitted.lines.empty()
                                  ? 0.0
                                  : std::clamp(own_ascent_px - fitted.lines.front().ascent_px, 0.0,
                                               std::max(0.0, box.height() - height_px));
    // Centre splits the spare height evenly above and below the block. Top starts at the box top
    // plus the lowering computed above.
    double top_px =
        box.top() +
        (valign == TextVerticalAlignment::Centre ? (box.height() - height_px) / 2 : lowered_px);
    for (const FittedLine& line : fitted.lines) {
        // Each line is aligned on its own measured width, so the lines of a wrapped text align one
        // by one.
        const double left_px = align == TextAlignment::Centre
                                   ? box.left() + (box.width() - line.width_px) / 2
                               : align == TextAlignment::Right ? box.right() - line.width_px
                                                               : box.left();
        // drawText places text by its baseline, so the line's ascent is added to the line top.
        painter.drawText(QPointF(left_px, top_px + line.ascent_px), line.text);
        top_px += line.height_px;
    }
}

void drawText(QPainter& painter, const ReportObject& object, const ReportValueLookup& lookup) {
    // Wraps the caller's lookup so that join_lines applies only to values, not to the template's
    // own text. Without join_lines a value passes through unchanged.
    const ReportValueLookup joined = [&](std::string_view name) {
        std::optional<std::string> value = lookup(name);
        if (value && object.join_lines) {
            QString lines = QString::fromStdString(*value);
            // The trailing line end is dropped before joining. For example, "a\r\nb\r\n" joined by
            // " / " becomes "a / b", not "a / b / ".
            if (lines.endsWith(QStringLiteral("\r\n"))) {
                lines.chop(2);
            }
            lines.replace(QStringLiteral("\r\n"), QString::fromStdString(*object.join_lines));
            value = lines.toStdString();
        }
        return value;
    };
    QString text = QString::fromStdString(FillPlaceholders(object.text, joined));
    // After filling, line ends become "\n" so that the fitting code breaks lines on them.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    drawFitted(painter, text, reportFont(object.size_pt, object.bold),
               pxRect(object.x_mm, object.y_mm, object.width_mm, object.height_mm), object.wrap,
               object.align, object.valign, colourOf(object.colour_rgb));
}

void drawPicture(QPainter& painter, const ReportObject& object, const ReportPictures& pictures) {
    // A non-empty picture_file takes precedence: such objects are looked up by file in by_file,
    // and all others by picture_name in by_name.
    const auto& source = object.picture_file.empty() ? pictures.by_name : pictures.by_file;
    const auto found =
        source.find(object.picture_file.empty() ? object.picture_name : object.picture_file);
    // An unknown or null image draws nothing, which leaves the box empty.
    if (found == source.end() || found->second.isNull()) {
        return;
    }
    const QImage& picture = found->second;
    const QRectF box = pxRect(object.x_mm, object.y_mm, object.width_mm, object.height_mm);
    QSizeF size = picture.size();
    // Scales up or down to the largest size that fits the box with the same aspect ratio. A
    // 400×200 image in a 100×100 box becomes 100×50.
    size.scale(box.size(), Qt::KeepAspectRatio);
    // With Centre, that 100×50 picture sits 25 px below the box top. With TopLeft it starts at the
    // corner.
    const QPointF corner = object.fit == PictureFit::Centre
                               ? box.center() - QPointF(size.width() / 2, size.height() / 2)
                               : box.topLeft();
    painter.drawImage(QRectF(corner, size), picture);
}

void drawObject(QPainter& painter, const ReportObject& object, const ReportValueLookup& lookup,
                const ReportPictures& pictures) {
    switch (object.kind) {
    case ReportObjectKind::Text:
        drawText(painter, object, lookup);
        break;
    case ReportObjectKind::Rule:
        painter.setPen(QPen(colourOf(object.colour_rgb), px(LineWidthMm)));
        // A rule is always horizontal at y_mm, running width_mm to the right; its height is
        // ignored.
        painter.drawLine(QPointF(px(object.x_mm), px(object.y_mm)),
                         QPointF(px(object.x_mm + object.width_mm), px(object.y_mm)));
        break;
    case ReportObjectKind::Box:
        painter.setPen(QPen(colourOf(object.colour_rgb), px(LineWidthMm)));
        // Clears the brush so the box is drawn as an outline only and does not cover what was
        // drawn before it.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(pxRect(object.x_mm, object.y_mm, object.width_mm, object.height_mm));
        break;
    case ReportObjectKind::Picture:
        drawPicture(painter, object, pictures);
        break;
    }
}

// Draws nothing when there are no notices, so a clean report keeps its foot blank.
void drawNotices(QPainter& painter, const std::vector<std::string>& notices) {
    if (notices.empty()) {
        return;
    }
    // All notices are joined, separated by single spaces, into one text that wraps inside the foot
    // strip.
    QString text;
    for (const std::string& notice : notices) {
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromStdString(notice);
    }
    // The strip starts at ReportNoticeTopMm and runs to the bottom of the printable area: 5 mm
    // high and 190 mm wide.
    drawFitted(
        painter, text, reportFont(NoticeSizePt, false),
        pxRect(0.0, ReportNoticeTopMm, ReportAreaWidthMm, ReportAreaHeightMm - ReportNoticeTopMm),
        true, TextAlignment::Left, TextVerticalAlignment::Top, NoticeColour);
}

} // namespace

// Copies the text up to each '[', then either substitutes a known name or keeps the '[' and scans
// on from just after it. In "[[A]", the first '[' has an empty name, so it is kept, and "[A]" is
// then replaced. A value is appended after the scan position, so its text is never searched again.
std::string FillPlaceholders(std::string_view text, const ReportValueLookup& lookup) {
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('[', at);
        if (open == std::string_view::npos) {
            break;
        }
        std::size_t close = open + 1;
        // The name ends at the first character that cannot belong to a name. Only if that
        // character is ']' is this a placeholder.
        while (close < text.size() && isNameChar(text[close])) {
            ++close;
        }
        result.append(text.substr(at, open - at));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        std::optional<std::string> value;
        // The lookup is consulted only for a well-formed, non-empty name. "[]", "[x" and "[x y]"
        // stay as written.
        if (close < text.size() && text[close] == ']' && !name.empty()) {
            value = lookup(name);
        }
        if (!value) {
            result += '[';
            at = open + 1;
            continue;
        }
        // Only one trailing "\r\n" is removed, so a one-line value fits inside a sentence while
        // multi-line values keep their inner breaks.
        if (value->ends_with("\r\n")) {
            value->resize(value->size() - 2);
        }
        result += *value;
        at = close + 1;
    }
    // Appends whatever follows the last placeholder or '['. This is empty when the text ends with
    // a placeholder.
    result.append(text.substr(std::min(at, text.size())));
    return result;
}

void WritePdfReport(const ReportTemplate& layout, const ReportValueLookup& lookup,
                    const ReportPictures& pictures, const std::vector<std::string>& notices,
                    const std::string& title, const std::string& path) {
    // The PDF is rendered into this array, so a failure while drawing never touches an existing
    // file at path.
    QByteArray document;
    {
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                        QMarginsF(ReportMarginMm, ReportMarginMm, ReportMarginMm, ReportMarginMm),
                        QPageLayout::Millimeter));
        writer.setResolution(PrintDpi);
        writer.setTitle(QString::fromStdString(title));
        writer.setCreator(QStringLiteral("Korvane"));
        QPainter painter;
        // Fails before any file is opened, so the old report at path stays untouched.
        if (!painter.begin(&writer)) {
            throw std::runtime_error(path + ": the report could not be prepared");
        }
        bool first = true;
        for (const ReportPage& page : layout.pages) {
            // A new page is started only between template pages; the first page comes from the
            // writer.
            if (!first) {
                writer.newPage();
            }
            first = false;
            for (const ReportObject& object : page.objects) {
                drawObject(painter, object, lookup, pictures);
            }
            // The notices are drawn after the objects, so they sit on top of anything placed in
            // the foot strip.
            drawNotices(painter, notices);
        }
        painter.end();
    }
    // QSaveFile writes to a temporary file and replaces path only on commit. An open, short write
    // or commit failure throws with Qt's error text.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() ||
        !file.commit()) {
        throw std::runtime_error(
            path + ": the report could not be written: " + file.errorString().toStdString());
    }
}

} // namespace korvane
