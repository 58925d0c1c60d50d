#pragma once
// The exit statuses of every program, as their help texts name them.

inline constexpr int kExitDone = 0;
// A font, a source or an output could not be used: it is missing, unreadable, of no known format,
// or could not be written.
inline constexpr int kExitFailed = 1;
// What was asked cannot be taken as given: an option, a format, a range, a text or a source the
// program cannot read. Nothing was written.
inline constexpr int kExitBadUsage = 2;
