// The program's own version, as the about box shows it and the update query compares it.
#pragma once

// "V" followed by dot-separated numbers.
inline constexpr const char kAppVersion[] = "V1.00";
