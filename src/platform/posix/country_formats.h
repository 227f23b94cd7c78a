// Country information from the host's date and time formats.
#pragma once

#include <string>

#include "platform/dos_types.h"

namespace drav {

// Derives the DOS country fields from strftime formats such as
// nl_langinfo(D_FMT) ("%d.%m.%Y") and nl_langinfo(T_FMT) ("%H:%M:%S",
// "%r", "%I:%M:%S %p"). False when the date format names no day, month and
// year in a recognisable order.
bool country_from_formats(const std::string& date_format, const std::string& time_format, CountryInfo& out);

// The locale that governs LC_TIME by the environment (LC_ALL, then LC_TIME,
// then LANG); "" when none is set.
std::string time_locale_name();

}  // namespace drav
