/*
 * Reads a station text file held in memory as tokens, integers, reals and whole lines, moving a
 * character position and a 1-based line count together so that fail can name the file and the line
 * the reader stands on. The constructor throws on a zero byte before any read can happen.
 * ParseInteger and ParseReal accept one leading plus, which std::from_chars would refuse, and
 * succeed only when the whole text converts.
 */
#include "storage/text_reader.h"

#include "storage/file_text.h"
#include "storage/station_file_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace korvane {

namespace {

bool isSeparator(char c) {
    // Every byte up to the space separates tokens, control characters included; the unsigned cast
    // keeps bytes above 0x7F, negative as a char, out of that range.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view withoutPlus(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    return text;
}

} // namespace

TextReader::TextReader(std::string file_name, std::string text)
    : file_name_(std::move(file_name)), text_(std::move(text)) {
    // None of the station files holds a zero byte; a file of them (a disk that lost its
    // blocks) would otherwise read as blanks and give zeros everywhere.
    if (const std::size_t zero = text_.find('\0'); zero != std::string::npos) {
        line_ += static_cast<int>(
            std::count(text_.begin(), text_.begin() + static_cast<long>(zero), '\n'));
        fail("holds a zero byte: the file is damaged");
    }
}

bool TextReader::atLineEnd() const {
    return atEnd() || text_[position_] == '\r' || text_[position_] == '\n';
}

std::string TextReader::nextToken() {
    // Line ends are counted while skipping, so a token that follows blank lines reports its own
    // line.
    while (!atEnd() && isSeparator(text_[position_])) {
        if (text_[position_] == '\n') {
            ++line_;
        }
        ++position_;
    }
    const std::size_t start = position_;
    while (!atEnd() && !isSeparator(text_[position_])) {
        ++position_;
    }
    return text_.substr(start, position_ - start);
}

std::int32_t TextReader::readInteger() {
    const std::string token = nextToken();
    std::int32_t value = 0;
    // An empty token, which only happens at the end of the text, gives 0 without an error.
    if (!token.empty() && !ParseInteger(token, value)) {
        fail(QuotedField(token) + " is not a valid integer");
    }
    return value;
}

double TextReader::readReal() {
    const std::string token = nextToken();
    double value = 0;
    if (!token.empty() && !ParseReal(token, value)) {
        fail(QuotedField(token) + " is not a valid number");
    }
    return value;
}

std::string TextReader::readLine() {
    const std::size_t start = position_;
    while (!atLineEnd()) {
        ++position_;
    }
    std::string rest = text_.substr(start, position_ - start);
    // skipLine consumes the line end and advances the line count, so the next read starts on the
    // following line.
    skipLine();
    return rest;
}

void TextReader::skipLine() {
    while (!atLineEnd()) {
        ++position_;
    }
    // Only the LF advances line_, so a CR LF pair counts as a single line end.
    if (!atEnd() && text_[position_] == '\r') {
        ++position_;
    }
    if (!atEnd() && text_[position_] == '\n') {
        ++position_;
        ++line_;
    }
}

void TextReader::fail(const std::string& what) const {
    throw StationFileError(file_name_ + ", line " + std::to_string(line_) + ": " + what);
}

bool ParseInteger(std::string_view text, std::int32_t& value) {
    const std::string_view digits = withoutPlus(text);
    // After one plus is removed, a second one, as in "++5", is refused here.
    if (digits.empty() || digits.front() == '+') {
        return false;
    }
    const char* end = digits.data() + digits.size();
    // from_chars takes a leading minus and reports result_out_of_range for values beyond 32 bits,
    // so such a token fails.
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    return error == std::errc{} && stop == end;
}

bool ParseReal(std::string_view text, double& value) {
    const std::string_view number = withoutPlus(text);
    if (number.empty() || number.front() == '+') {
        return false;
    }
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    // stop == end refuses trailing characters such as "1.5x"; isfinite refuses the infinity and
    // NaN that from_chars would otherwise parse.
    return error == std::errc{} && stop == end && std::isfinite(value);
}

} // namespace korvane
