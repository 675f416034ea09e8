#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// Reads a station text file the way its line-oriented format expects: numbers separated
// by blanks and line ends, labels as the rest of a line. Errors name the file and the line.
class TextReader {
  public:
    TextReader(std::string file_name, std::string text);

    bool atEnd() const { return position_ >= text_.size(); }
    // The 1-based line the reader stands on.
    int line() const { return line_; }

    // Skips blanks, tabs and line ends, then takes the characters up to the next blank or
    // control character; empty at the end of the file.
    std::string nextToken();
    // The next token as an integer, 0 at the end of the file.
    std::int32_t readInteger();
    // The next token as a real number in decimal or exponent notation, 0 at the end of the file.
    double readReal();
    // The rest of the current line, without its line end; the reader moves to the next line.
    std::string readLine();
    // Skips the rest of the current line.
    void skipLine();

    [[noreturn]] void fail(const std::string& what) const;

  private:
    bool atLineEnd() const;

    std::string file_name_;
    std::string text_;
    std::size_t position_ = 0;
    int line_ = 1;
};

// A whole decimal integer with an optional sign, within 32 bits.
bool ParseInteger(std::string_view text, std::int32_t& value);
// A real in decimal or exponent notation.
bool ParseReal(std::string_view text, double& value);

} // namespace korvane
