// Process services: version, country information, environment, clocks.
#include <langinfo.h>
#include <locale.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/posix/country_formats.h"
#include "platform/posix/host_time.h"
#include "platform/posix/posix_platform_impl.h"

extern char** environ;

namespace drav {

namespace {

// Expands the strftime shorthands that stand for a whole date or time.
std::string expand(const std::string& fmt) {
    std::string out;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '%' && i + 1 < fmt.size()) {
            char c = fmt[i + 1];
            size_t skip = 1;
            // The modifier is dropped from the output, so "%OH" becomes "%H" and "%Ex" becomes
            // "%x"; a lone "%E" at the end is copied as "%E".
            if ((c == 'E' || c == 'O') && i + 2 < fmt.size()) {  // %Ex, %Od: alternative forms
                c = fmt[i + 2];
                skip = 2;
            }
            const char* shorthand = nullptr;
            switch (c) {
            case 'D': shorthand = "%m/%d/%y"; break;
            case 'F': shorthand = "%Y-%m-%d"; break;
            case 'T': shorthand = "%H:%M:%S"; break;
            case 'R': shorthand = "%H:%M"; break;
            case 'r': shorthand = "%I:%M:%S %p"; break;
            default: break;
            }
            if (shorthand) out += shorthand;
            else {
                out += '%';
                out += c;
            }
            // Steps past the conversion letter and any modifier; a "%" that ends the string is
            // copied as it stands.
            i += skip;
        } else {
            out += fmt[i];
        }
    }
    return out;
}

}  // namespace

// The date order decides the format, e.g. "%d.%m.%Y" gives order "dmy", separator '.' and
// date_format 1; fewer than three distinct fields, as in "%m/%y", gives false.
bool country_from_formats(const std::string& date_format, const std::string& time_format, CountryInfo& out) {
    std::string d = expand(date_format);
    std::string order;  // the fields in the order they appear: "dmy", "mdy", "ymd"
    char date_sep = '-';
    for (size_t i = 0; i + 1 < d.size(); ++i) {
        if (d[i] != '%') continue;
        char c = d[i + 1];
        // "%e" counts as the day and "%C" as the year; any other conversion is no field.
        char field = c == 'd' || c == 'e' ? 'd' : c == 'm' ? 'm' : c == 'Y' || c == 'y' || c == 'C' ? 'y' : 0;
        if (field && order.find(field) == std::string::npos) {
            order += field;
            // The separator: the character after the first field.
            if (order.size() == 1 && i + 2 < d.size() && d[i + 2] != '%') date_sep = d[i + 2];
        }
        // Skips the conversion letter, so the "%d" in a literal "%%d" is not taken for a field.
        ++i;
    }
    if (order == "mdy") out.date_format = 0;
    else if (order == "dmy") out.date_format = 1;
    else if (order == "ymd") out.date_format = 2;
    else return false;
    out.date_separator = std::string(1, date_sep);

    std::string t = expand(time_format);
    // Any 12-hour or AM/PM conversion means a 12-hour clock, e.g. "%r" expands to "%I:%M:%S %p"
    // and gives false.
    out.clock_24h = t.find("%I") == std::string::npos && t.find("%l") == std::string::npos &&
                    t.find("%p") == std::string::npos && t.find("%P") == std::string::npos;
    char time_sep = ':';
    // The separator is the character after the first hour letter, e.g. "%H.%M" gives '.'; without
    // one it stays ':'.
    size_t h = t.find_first_of("HIkl");
    if (h != std::string::npos && h + 1 < t.size() && t[h + 1] != '%') time_sep = t[h + 1];
    out.time_separator = std::string(1, time_sep);
    return true;
}

std::string time_locale_name() {
    // The first non-empty variable wins, in the order the C library gives them precedence for time
    // formats.
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return {};
}

int PosixPlatform::dos_version() { return 0x0700; }

bool PosixPlatform::country_info(CountryInfo& out) {
    // The outer optional records that the lookup ran; the inner one is empty when the locale gave
    // no usable formats, so later calls return false without looking again.
    if (!country_) {
        std::optional<CountryInfo> info;
        std::string name = time_locale_name();
        // The C and POSIX locales (also C.UTF-8) carry no country of their own.
        bool plain = name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
        if (!plain) {
            // Only the time category is loaded; a locale that cannot be made leaves info empty.
            if (locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0))) {
                CountryInfo ci;
                if (country_from_formats(nl_langinfo_l(D_FMT, loc), nl_langinfo_l(T_FMT, loc), ci)) info = ci;
                freelocale(loc);
            }
        }
        country_ = info;
    }
    if (!*country_) return false;
    out = **country_;
    return true;
}

std::vector<std::string> PosixPlatform::environment() {
    std::vector<std::string> env;
    // Copies each "NAME=value" entry as it is now; a null environ gives an empty list.
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    return env;
}

std::string PosixPlatform::get_env(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
}

std::string PosixPlatform::command_interpreter() {
    // COMSPEC takes precedence over SHELL; an empty value counts as unset.
    for (const char* var : {"COMSPEC", "SHELL"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return "/bin/sh";
}

void PosixPlatform::local_dos_time(int64_t seconds, uint16_t& time, uint16_t& date) {
    pack_host_time(static_cast<time_t>(seconds), time, date);
}

DosDateTime PosixPlatform::now() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm {};
    localtime_r(&ts.tv_sec, &tm);
    DosDateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    // Nanoseconds truncate to hundredths, e.g. 987654321 ns gives 98.
    t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
    return t;
}

uint32_t PosixPlatform::ticks_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The millisecond count wraps modulo 2^32, about every 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

std::string PosixPlatform::executable_path() {
    std::string buf(4096, '\0');
    // readlink writes no terminating NUL, so the string is cut to the n bytes it returned; failure
    // gives "".
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0) return {};
    buf.resize(static_cast<size_t>(n));
    return buf;
}

}  // namespace drav
