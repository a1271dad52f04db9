#pragma once
// The designer's version, as the about window shows it and the update compares it.

inline constexpr const char* kProgramVersion = "1.2.0.0";
