// std::to_chars(first, last, float|double) for the web build's libc++ (see compat/charconv): the
// fewest significant digits that read back as the same value, written plain when that is no
// longer than the scientific form, as to_chars does.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Parses at T's own width, because the short digits of a float match it only after rounding to
// float: "0.1" gives back 0.1f through strtof, but not through strtod.
template <typename T> bool ReadsBack(const char* text, T value) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, nullptr) == value;
    else
        return std::strtod(text, nullptr) == value;
}

template <typename T> std::to_chars_result Shortest(char* first, char* last, T value) {
    std::string out;
    if (std::isnan(value)) {
        out = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        out = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        out = std::signbit(value) ? "-0" : "0";
    } else {
        // Nine digits for a float and seventeen for a double always read back exactly, so the loop
        // ends with a usable text in sci.
        const int most = sizeof(T) == sizeof(float) ? 9 : 17;
        char sci[64];
        for (int digits = 1; digits <= most; ++digits) {
            std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
            if (ReadsBack(sci, value)) break;
        }
        // sci is [-]d[.ddd]e[+-]xx: its digits and exponent.
        const bool negative = sci[0] == '-';
        std::string mantissa(sci + (negative ? 1 : 0), std::strchr(sci, 'e'));
        const int exponent = std::atoi(std::strchr(sci, 'e') + 1);
        std::string digits;
        for (char c : mantissa)
            if (c != '.') digits += c;
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        std::string plain;
        const int n = static_cast<int>(digits.size());
        // 1500 has digits 15 and exponent 3, so two zeros are added; 12.5 has 125 and 1, so the
        // point goes after 12; 0.05 has 5 and -2, so one zero follows the point.
        if (exponent >= 0)
            plain = n <= exponent + 1 ? digits + std::string(static_cast<size_t>(exponent + 1 - n), '0')
                                      : digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                                            digits.substr(static_cast<size_t>(exponent + 1));
        else
            plain = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        char e[16];
        std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        std::string scientific = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + e;
        // A tie goes to plain: 10000 is as long as 1e+04 and stays, while 100000 becomes 1e+05.
        // The sign would lengthen both equally, so it is added afterwards.
        out = (negative ? "-" : "") + (plain.size() <= scientific.size() ? plain : scientific);
    }
    // Checked before any copying, so a range that is too short is left untouched. No terminating
    // null is written; the caller must use the returned end.
    if (static_cast<size_t>(last - first) < out.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

} // namespace

namespace std {
// Stays a separate overload: widened to double, 0.1f would need 0.10000000149011612 to read back.
to_chars_result to_chars(char* first, char* last, float value) {
    return Shortest(first, last, value);
}
to_chars_result to_chars(char* first, char* last, double value) {
    return Shortest(first, last, value);
}
} // namespace std
