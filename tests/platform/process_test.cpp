// Process services: country information from the host's time locale, the
// environment, the command interpreter and the clocks.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <optional>

#include "platform/posix/country_formats.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

// Sets environment variables for one scope and puts the old values back.
class EnvScope {
public:
    // Saves the variable's value before this change, or nothing if it was unset. It then sets the
    // variable, or unsets it when value is null.
    void set(const char* name, const char* value) {
        const char* old = getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Restores newest first, so a variable set twice ends at its original value. For example,
    // set("X","a") then set("X","b") saves the old X and then "a"; the reverse walk writes "a" and
    // then the old X.
    ~EnvScope() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// date_format follows field order: month-day-year gives 0, day-month-year 1, year-month-day 2. A
// 12-hour time such as "%r" turns clock_24h off. "%F" and "%D" count as the fields they expand to
// in strftime. "%e", "%k" and "%Ey" still count as day, hour and year.
TEST(Country, FromDateAndTimeFormats) {
    struct Case {
        const char* d_fmt;
        const char* t_fmt;
        int date_format;
        const char* date_sep;
        const char* time_sep;
        bool clock_24h;
    } cases[] = {
        {"%m/%d/%Y", "%r", 0, "/", ":", false},            // en_US
        {"%d/%m/%y", "%T", 1, "/", ":", true},             // en_GB
        {"%d.%m.%Y", "%H:%M:%S", 1, ".", ":", true},       // de_DE
        {"%Y-%m-%d", "%H.%M.%S", 2, "-", ".", true},       // sv_SE-like, "." in the time
        {"%F", "%T", 2, "-", ":", true},
        {"%D", "%I:%M:%S %p", 0, "/", ":", false},
        {"%e/%m/%Y", "%k:%M", 1, "/", ":", true},
        {"%Ey/%m/%d", "%H:%M", 2, "/", ":", true},
    };
    for (const auto& c : cases) {
        CountryInfo ci;
        ASSERT_TRUE(country_from_formats(c.d_fmt, c.t_fmt, ci)) << c.d_fmt;
        EXPECT_EQ(ci.date_format, c.date_format) << c.d_fmt;
        EXPECT_EQ(ci.date_separator, c.date_sep) << c.d_fmt;
        EXPECT_EQ(ci.time_separator, c.time_sep) << c.t_fmt;
        EXPECT_EQ(ci.clock_24h, c.clock_24h) << c.t_fmt;
    }
    CountryInfo ci;
    // A date format with no day, month or year field, or an empty one, yields false.
    EXPECT_FALSE(country_from_formats("%A", "%T", ci));
    EXPECT_FALSE(country_from_formats("", "", ci));
}

// LC_ALL wins over LC_TIME, which wins over LANG. An empty value counts as unset, and with none of
// the three set the name is empty.
TEST(Country, LocaleComesFromTheEnvironment) {
    struct Case {
        const char* lc_all;
        const char* lc_time;
        const char* lang;
        const char* want;
    } cases[] = {
        {"de_DE.UTF-8", "en_US.UTF-8", "fr_FR", "de_DE.UTF-8"},
        {nullptr, "en_GB.UTF-8", "fr_FR", "en_GB.UTF-8"},
        {"", "", "fr_FR", "fr_FR"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        EnvScope env;
        env.set("LC_ALL", c.lc_all);
        env.set("LC_TIME", c.lc_time);
        env.set("LANG", c.lang);
        EXPECT_EQ(time_locale_name(), c.want);
    }
}

TEST(Country, PlainAndUnknownLocalesGiveNothing) {
    TempDrives td({{'C', "c"}});
    for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        EnvScope env;
        env.set("LC_ALL", name);
        CountryInfo ci;
        // The platform is rebuilt for each name so that it reads the locale in force for that
        // iteration.
        EXPECT_FALSE(td.remake_platform().country_info(ci)) << name;
    }
}

TEST(Country, InstalledLocales) {
    struct Case {
        const char* locale;
        int date_format;
        const char* date_sep;
        bool clock_24h;
    } cases[] = {
        {"en_US.UTF-8", 0, "/", false},
        {"de_DE.UTF-8", 1, ".", true},
        {"en_GB.UTF-8", 1, "/", true},
    };
    TempDrives td({{'C', "c"}});
    int tried = 0;
    for (const auto& c : cases) {
        // Only locales installed on this host can be checked; newlocale returns null for the
        // others.
        locale_t loc = newlocale(LC_TIME_MASK, c.locale, static_cast<locale_t>(0));
        if (!loc) continue;  // not installed here
        freelocale(loc);
        ++tried;
        EnvScope env;
        env.set("LC_ALL", c.locale);
        CountryInfo ci;
        ASSERT_TRUE(td.remake_platform().country_info(ci)) << c.locale;
        EXPECT_EQ(ci.date_format, c.date_format) << c.locale;
        EXPECT_EQ(ci.date_separator, c.date_sep) << c.locale;
        EXPECT_EQ(ci.clock_24h, c.clock_24h) << c.locale;
    }
    // Skips rather than passes when not one sample could be checked.
    if (tried == 0) GTEST_SKIP() << "none of the sample locales is installed";
}

TEST(Process, InterpreterEnvironmentAndClocks) {
    TempDrives td({{'C', "c"}});
    Platform& p = td.platform();
    {
        EnvScope env;
        env.set("COMSPEC", "/usr/bin/zsh");
        env.set("SHELL", "/bin/bash");
        // COMSPEC wins over SHELL; with both unset, the interpreter falls back to /bin/sh.
        EXPECT_EQ(p.command_interpreter(), "/usr/bin/zsh");
        env.set("COMSPEC", nullptr);
        EXPECT_EQ(p.command_interpreter(), "/bin/bash");
        env.set("SHELL", nullptr);
        EXPECT_EQ(p.command_interpreter(), "/bin/sh");
    }
    {
        EnvScope env;
        env.set(".TXT", "less");
        EXPECT_EQ(p.get_env(".TXT"), "less");
        // An unset variable reads as an empty string.
        EXPECT_EQ(p.get_env("DRAV_SURELY_UNSET"), "");
        bool seen = false;
        for (const auto& e : p.environment()) seen |= e == ".TXT=less";
        EXPECT_TRUE(seen);
    }
    // Only the high byte of the version is checked, and it must be at least 3.
    EXPECT_GE(p.dos_version() >> 8, 3);
    DosDateTime t = p.now();
    EXPECT_GE(t.year, 2020);
    EXPECT_LT(t.hundredths, 100);
    // Two readings in a row must never go backwards.
    uint32_t a = p.ticks_ms(), b = p.ticks_ms();
    EXPECT_LE(a, b);
    EXPECT_NE(p.executable_path().find("test_platform"), std::string::npos);
}

}  // namespace
}  // namespace drav
