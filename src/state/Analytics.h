#pragma once
// The game's analytics facade: one event of three strings, e.g. ("MainMenuEvents",
// "ButtonClick", "Play"). Level values are "Level" + number (Level7): use Analytics::level().

#include <string>

namespace sr {

class Analytics {
  public:
    static void LogEvent(const std::string& eventName, const std::string& parameterName,
                         const std::string& parameterValue);
    static std::string level(int number) { return "Level" + std::to_string(number); }
};

}  // namespace sr
